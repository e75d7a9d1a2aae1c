/*
 * Builds the bytes of block writes: one function spreads a value over the whole data size of a
 * command, the other turns a number into a single little-endian item that can serve as such a
 * value.
 */
#include "macrowritedata.h"

#include <QtEndian>

#include <cmath>

namespace MacroWriteData {

namespace {

// The two's-complement bits of the number truncated toward zero; what no
// 64-bit integer holds gives 0.
quint64 truncatedBits(double value)
{
    const double truncated = std::trunc(value);
    if (!std::isfinite(truncated) || truncated <= -9223372036854775808.0 || truncated >= 18446744073709551616.0)
        return 0;
    // Negative numbers go through the signed type to keep their bits: -1 gives all ones, FF FF as
    // a word. Numbers from 2^63 up fit only the unsigned type.
    return truncated >= 0 ? quint64(truncated) : quint64(qint64(truncated));
}

// Keeps the low bytes only, so 70000 (0x11170) as a word becomes 0x1170, or 4464.
QByteArray littleEndian(quint64 bits, int size)
{
    const quint64 stored = qToLittleEndian(bits);
    return QByteArray(reinterpret_cast<const char *>(&stored), size);
}

} // namespace

QByteArray makeWriteData(const CommunicatorCommand &command, const QByteArray &value)
{
    QByteArray data(qMax(0, command.getDataSize()), '\0');
    if (data.isEmpty() || value.isEmpty())
        return data;
    if (command.dataType == CommunicatorCommand::BitType) {
        if (value.at(0) == 0)
            return data;
        data.fill('\xFF');
        // With a length of 10, two bits are used in the last byte, which becomes 0x03.
        const int usedBits = command.length % 8;
        if (usedBits != 0)
            data[data.size() - 1] = char((1u << usedBits) - 1);
        return data;
    }
    // A 2-byte value in 5 bytes is copied to offsets 0, 2 and 4, the last time with one byte.
    for (int offset = 0; offset < data.size(); offset += value.size())
        data.replace(offset, qMin(value.size(), data.size() - offset), value.constData(),
                     qMin(value.size(), data.size() - offset));
    return data;
}

QByteArray doubleToByteArray(CommunicatorCommand::DataType type, double value)
{
    switch (type) {
    case CommunicatorCommand::BitType:
        return QByteArray(1, std::trunc(value) != 0 && !std::isnan(value) ? '\1' : '\0');
    case CommunicatorCommand::ByteType:
        return QByteArray(1, value < 0 ? '\0' : char(quint8(truncatedBits(value))));
    case CommunicatorCommand::WordType:
        return littleEndian(truncatedBits(value), 2);
    case CommunicatorCommand::DWordType:
        return littleEndian(truncatedBits(value), 4);
    case CommunicatorCommand::QWordType:
        return littleEndian(truncatedBits(value), 8);
    default:
        return QByteArray();
    }
}

} // namespace MacroWriteData
