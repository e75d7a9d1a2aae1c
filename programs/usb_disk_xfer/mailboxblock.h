#ifndef MAILBOXBLOCK_H
#define MAILBOXBLOCK_H

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// One 1024-byte block of the panel's mailbox: the tool's command at the
// start of the volume, the panel's reply behind it. Every integer is 32-bit
// little-endian; the payload sits between a head and an end magic, and the
// sequence number is repeated before the tail so that a half-written block
// never passes for a whole one.
namespace MailboxBlock {

constexpr int Size = 1024;
constexpr int SectorSize = 512;
// Where the command, the reply and the data of one transfer lie.
constexpr qint64 CommandOffset = 0;
constexpr qint64 ReplyOffset = 2048;
constexpr qint64 DataOffset = 4096;
// The most one chunk of data moves.
constexpr int MaxChunk = 1048576;

constexpr quint32 HeadMagic = 0x55464F53; // "SOFU"
constexpr quint32 EndMagic = 0x454F46AA;
constexpr quint32 TailMagic = 0x55A5AA5A;
constexpr int PayloadOffset = 32;
constexpr int SequenceCopyOffset = 1016;
// The payload and its end magic end before the sequence's copy.
constexpr int MaxPayload = SequenceCopyOffset - PayloadOffset - 4;

// A file name in a start request or reply, zero-padded.
constexpr int NameSize = 64;

enum Code : quint32 {
    WriteStart = 0x105A,
    AvailableForWriteStart = 0x105B,
    WriteEnd = 0x105C,
    AvailableForWriteEnd = 0x105D,
    ReadyToSend = 0x105E,
    AvailableForSend = 0x105F,
    DataWritten = 0x1060,
    AvailableForFetch = 0x1061,
    ReadStart = 0x20A5,
    AvailableForReadStart = 0x20A6,
    ReadEnd = 0x20A7,
    AvailableForReadEnd = 0x20A8,
    ReadyToReceive = 0x20A9,
    AvailableForReceive = 0x20AA,
    FetchRequest = 0x20AB,
    AvailableForObtain = 0x20AC,
};

struct Block
{
    quint32 sequence = 0;
    quint32 code = 0;
    QByteArray payload;
};

// The 1024 bytes of `block`; an empty array when its payload is too long.
QByteArray encode(const Block &block);

// The block in `bytes` when all three magics are in place and both sequence
// numbers agree; nothing for anything else, a short array included.
std::optional<Block> decode(const QByteArray &bytes);

// Payloads.
QByteArray namePayload(const QByteArray &utf8Name);
QByteArray sizesPayload(quint32 first, quint32 second);
// The 32-bit word at `index` of `payload`; nothing past its end.
std::optional<quint32> word(const QByteArray &payload, int index);

// A data size rounded up to whole sectors.
quint32 transferSize(quint32 dataSize);

} // namespace MailboxBlock

#endif // MAILBOXBLOCK_H
