/*
 * Translates mailbox blocks between their struct form and the fixed 1024 bytes on the volume, and
 * packs and unpacks the payloads. encode and decode mirror each other, and both reach the integers
 * through putWord and wordAt. Those two do no bounds check, so their callers settle the size
 * first. Nothing here keeps state or does I/O.
 */
#include "mailboxblock.h"

#include <QtEndian>

namespace MailboxBlock {

namespace {

void putWord(QByteArray &bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

quint32 wordAt(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

QByteArray encode(const Block &block)
{
    if (block.payload.size() > MaxPayload)
        return QByteArray();
    QByteArray bytes(Size, '\0');
    putWord(bytes, 0, HeadMagic);
    putWord(bytes, 4, block.sequence);
    putWord(bytes, 8, block.code);
    putWord(bytes, 12, quint32(block.payload.size()));
    bytes.replace(PayloadOffset, block.payload.size(), block.payload);
    // The end magic moves with the payload: 64 bytes put it at 96, and the longest payload, 980,
    // at 1012, just before the sequence copy at 1016.
    putWord(bytes, PayloadOffset + block.payload.size(), EndMagic);
    putWord(bytes, SequenceCopyOffset, block.sequence);
    putWord(bytes, Size - 4, TailMagic);
    return bytes;
}

std::optional<Block> decode(const QByteArray &bytes)
{
    if (bytes.size() != Size || wordAt(bytes, 0) != HeadMagic || wordAt(bytes, Size - 4) != TailMagic)
        return std::nullopt;
    const quint32 length = wordAt(bytes, 12);
    // The length comes from the volume, so it is bounded before it serves as an offset; the order
    // of the two tests matters.
    if (length > quint32(MaxPayload) || wordAt(bytes, PayloadOffset + int(length)) != EndMagic)
        return std::nullopt;
    Block block;
    block.sequence = wordAt(bytes, 4);
    if (wordAt(bytes, SequenceCopyOffset) != block.sequence)
        return std::nullopt;
    block.code = wordAt(bytes, 8);
    block.payload = bytes.mid(PayloadOffset, int(length));
    return block;
}

QByteArray namePayload(const QByteArray &utf8Name)
{
    // A name of 64 bytes or more fills the field and leaves no terminating zero.
    QByteArray payload = utf8Name.left(NameSize);
    payload.append(QByteArray(NameSize - payload.size(), '\0'));
    return payload;
}

QByteArray sizesPayload(quint32 first, quint32 second)
{
    QByteArray payload(8, '\0');
    putWord(payload, 0, first);
    putWord(payload, 4, second);
    return payload;
}

std::optional<quint32> word(const QByteArray &payload, int index)
{
    if (index < 0 || payload.size() < (index + 1) * 4)
        return std::nullopt;
    return wordAt(payload, index * 4);
}

quint32 transferSize(quint32 dataSize)
{
    // 0 stays 0, 1 and 512 give 512, 513 gives 1024. The sum must fit 32 bits.
    return (dataSize + SectorSize - 1) / SectorSize * SectorSize;
}

} // namespace MailboxBlock
