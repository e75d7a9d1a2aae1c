/*
 * Converts little-endian 16-bit values to the PLC's big-endian BCD words and back, with the
 * timer's time base in the top digit.
 */
#include "s7bcd.h"

#include "drivertools.h"

namespace {

bool toWords(const QByteArray &values, int topDigit, QByteArray &words, unsigned short &refused)
{
    QByteArray out;
    for (unsigned short value : littleEndianValues<unsigned short>(To16bitsData(values))) {
        if (value > S7BcdLimit) {
            refused = value;
            return false;
        }
        // 123 with top digit 2 gives 0x21, then 0x23.
        out.append(char(topDigit << 4 | value / 100));
        out.append(char((value / 10 % 10) << 4 | value % 10));
    }
    // Handed over only when complete: a refused value leaves `words` as it was.
    words = out;
    return true;
}

} // namespace

bool uint16sToBcds(const QByteArray &values, QByteArray &words, unsigned short &refused)
{
    return toWords(values, 0, words, refused);
}

bool uint16sToTmrValues(const QByteArray &values, unsigned char timeBase, QByteArray &words, unsigned short &refused)
{
    return toWords(values, timeBase & 0x03, words, refused);
}

QByteArray bcdsToUShorts(const QByteArray &words)
{
    QByteArray values;
    for (int i = 0; i + 1 < words.size(); i += 2) {
        const auto high = static_cast<unsigned char>(words.at(i));
        const auto low = static_cast<unsigned char>(words.at(i + 1));
        // The mask drops the time base: 0x2123 gives 123. An odd last byte is ignored.
        const int value = (high & 0x0F) * 100 + (low >> 4) * 10 + (low & 0x0F);
        values.append(char(value & 0xFF)).append(char(value >> 8));
    }
    return values;
}
