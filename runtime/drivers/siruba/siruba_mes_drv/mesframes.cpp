#include "mesframes.h"

#include "checksum.h"

#include <QtEndian>

#include <algorithm>

namespace MesFrames {

QByteArray magic()
{
    return QByteArray::fromHex("2176FECB");
}

QByteArray checkSum(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const quint32 crc = quint32(crc_calculate(data, bytes.size(), crc_reset()));
    QByteArray sum(CrcSize, '\0');
    qToLittleEndian(crc, sum.data());
    return sum;
}

QByteArray frame(const QByteArray &data)
{
    QByteArray bytes = magic();
    QByteArray length(2, '\0');
    qToLittleEndian(quint16(2 + data.size() + CrcSize), length.data());
    bytes += length;
    bytes += data;
    return bytes + checkSum(bytes);
}

QByteArray withTextField(const QByteArray &frame)
{
    constexpr int start = HeaderSize + TextFieldOffset;
    if (frame.size() < start + TextFieldSize + CrcSize)
        return frame;
    QByteArray bytes = frame.left(frame.size() - CrcSize);
    char *field = bytes.data() + start;
    std::reverse(field, field + TextFieldSize);
    std::replace(field, field + TextFieldSize, '\0', '*');
    return bytes + checkSum(bytes);
}

int restLength(const QByteArray &header)
{
    if (header.size() != HeaderSize || !header.startsWith(magic()))
        return 0;
    return (quint8(header.at(4)) - 2) & 0xFF;
}

bool hasRightCrc(quint8 lengthByte, const QByteArray &rest)
{
    if (rest.size() < 1 + CrcSize)
        return false;
    QByteArray covered = magic();
    covered += char(lengthByte);
    covered += '\0';
    covered += rest.left(rest.size() - CrcSize);
    return checkSum(covered) == rest.right(CrcSize);
}

FrameFinder::Scan scanFrame(const char *bytes, int size)
{
    using Verdict = FrameFinder::Verdict;
    const QByteArray mark = magic();
    const QByteArray held = QByteArray::fromRawData(bytes, qMin(size, HeaderSize));
    if (!mark.startsWith(held.left(mark.size())))
        return {Verdict::NoFrame};
    if (held.size() < HeaderSize)
        return {Verdict::NeedMore};
    const int rest = restLength(held);
    if (rest < 1 + CrcSize)
        return {Verdict::NoFrame};
    const int length = HeaderSize + rest;
    if (size < length)
        return {Verdict::NeedMore};
    // A damaged length byte may have swallowed the next frame's magic.
    if (!hasRightCrc(quint8(bytes[4]), QByteArray::fromRawData(bytes + HeaderSize, rest)))
        return {Verdict::Damaged, 1};
    return {Verdict::Frame, length};
}

} // namespace MesFrames
