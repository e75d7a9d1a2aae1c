/*
 * Converts bit values between a bool vector and the packed or byte-per-bit layouts.
 */
#include "modbusbits.h"

#include "drivertools.h"

namespace ModbusBits {

QVector<bool> unpack(const QByteArray &packed, int count)
{
    QVector<bool> bits;
    bits.reserve(qMax(0, count));
    // A count of zero or less yields an empty vector.
    for (int k = 0; k < count; ++k)
        bits.append(getBit(packed, k));
    return bits;
}

QVector<bool> fromBytes(const QByteArray &bytes)
{
    QVector<bool> bits;
    bits.reserve(bytes.size());
    for (char byte : bytes)
        bits.append(byte != 0);
    return bits;
}

QByteArray pack(const QVector<bool> &bits)
{
    // Rounds up, so 9 bits take 2 bytes; the unused high bits stay zero.
    QByteArray packed((bits.size() + 7) / 8, '\0');
    for (int k = 0; k < bits.size(); ++k)
        setBit(packed, k, bits.at(k));
    return packed;
}

} // namespace ModbusBits
