/*
 * Converts bit points between packed bytes and nibble pairs, and refuses point counts that one
 * request cannot carry.
 */
#include "mcpoints.h"

#include "driverbase.h"

namespace {

unsigned char pairMask(int point)
{
    return point % 2 ? 0x0F : 0xF0;
}

} // namespace

QByteArray McPackBitPairs(const QByteArray &bits, int count)
{
    // Rounding up gives an odd last point its own byte: three points on, off, on become 0x10 0x10.
    QByteArray pairs((count + 1) / 2, '\0');
    for (int i = 0; i < count; ++i) {
        const bool on = i / 8 < bits.size() && (uchar(bits.at(i / 8)) >> (i % 8)) & 1;
        if (on)
            pairs[i / 2] = char(uchar(pairs.at(i / 2)) | (i % 2 ? 0x01 : 0x10));
    }
    return pairs;
}

QByteArray McUnpackBitPairs(const char *pairs, int points)
{
    QByteArray bits((points + 7) / 8, '\0');
    for (int i = 0; i < points; ++i) {
        if (uchar(pairs[i / 2]) & pairMask(i))
            bits[i / 8] = char(uchar(bits.at(i / 8)) | 1u << (i % 8));
    }
    return bits;
}

bool McAdmitsPoints(DriverBase &driver, int points, int limit)
{
    // Zero and negative counts are refused along with those above the limit.
    if (points >= 1 && points <= limit)
        return true;
    driver.setAddressRefused(QStringLiteral("%1 points: one request carries 1 to %2").arg(points).arg(limit));
    return false;
}
