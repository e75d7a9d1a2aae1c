/*
 * Converts between number texts and tag values at register width. parse reads the text as a signed
 * 64-bit number, checks it against the range of the type and folds an unsigned pattern into a
 * signed value; format masks the value to the width and restores the sign for base 10 alone.
 * Because both use the same width helpers, -1 in an Int8 tag is written as "ff" in base 16 and
 * read back as -1. The fixed-point function stands apart and works on digits as text.
 */
#include "tagnumbertext.h"
#include "tagvaluecodec.h"

namespace {

struct Bounds
{
    qlonglong min;
    qlonglong max;
};

// Operators may enter the bit pattern of a signed register outside base 10.
Bounds signedBounds(int bits, int base)
{
    // Eight bits give -128 to 127 in base 10 and 0 to 255 in other bases. The width must stay
    // below 64, or the shifts overflow.
    if (base == 10)
        return {-(qlonglong(1) << (bits - 1)), (qlonglong(1) << (bits - 1)) - 1};
    return {0, (qlonglong(1) << bits) - 1};
}

int bitWidth(int type)
{
    switch (type) {
    case TagDataType::Int8:
    case TagDataType::UInt8:
        return 8;
    case TagDataType::Int16:
    case TagDataType::UInt16:
        return 16;
    case TagDataType::Int64:
    case TagDataType::UInt64:
        return 64;
    default:
        return 32;
    }
}

// Float and Double count as signed because format writes them as 32-bit integers.
bool isSignedForBase10(int type)
{
    switch (type) {
    case TagDataType::Int8:
    case TagDataType::Int16:
    case TagDataType::Int32:
    case TagDataType::Float:
    case TagDataType::Double:
    case TagDataType::Int64:
        return true;
    default:
        return false;
    }
}

quint64 lowBits(qlonglong value, int bits)
{
    // A shift by the full 64 bits is undefined, so that width skips the mask.
    return bits == 64 ? quint64(value) : quint64(value) & ((quint64(1) << bits) - 1);
}

qlonglong signExtended(quint64 value, int bits)
{
    // Moves the sign bit of the narrow value to the top and shifts back, which copies it
    // downwards: at 8 bits 0xFF becomes -1 and 0x7F stays 127.
    const int shift = 64 - bits;
    return qlonglong(value << shift) >> shift;
}

} // namespace

qlonglong TagNumberText::parse(int type, const QString &text, bool &ok, int base, bool &notNumber)
{
    notNumber = false;
    bool parsed = false;
    const qlonglong value = text.toLongLong(&parsed, base);
    if (!parsed) {
        notNumber = true;
        return 0;
    }
    if (TagDataType::isUnsigned(type) && value < 0) {
        ok = false;
        return 0;
    }
    // The conversion above has already bounded these values, so they skip both the length limit
    // and the range check.
    if (type == TagDataType::Int64 || type == TagDataType::UInt64) {
        ok = true;
        return value;
    }
    // Every other entry goes through a fixed work buffer of the panel.
    if (text.size() > MaxTextLength) {
        ok = false;
        return 0;
    }

    auto fits = [&](Bounds bounds) { return value >= bounds.min && value <= bounds.max; };
    switch (type) {
    case TagDataType::Int8:
    case TagDataType::Int16:
    case TagDataType::Int32: {
        const int bits = bitWidth(type);
        ok = fits(signedBounds(bits, base));
        // For Int16 in base 16, "FFFE" is 65534, lies within 0 to 65535 and comes back as -2.
        return ok ? signExtended(lowBits(value, bits), bits) : 0;
    }
    case TagDataType::UInt8:
    case TagDataType::UInt16:
    case TagDataType::UInt32:
        ok = fits({0, (qlonglong(1) << bitWidth(type)) - 1});
        return ok ? value : 0;
    // The requested base does not apply here: "10" in base 16 gives 10, and "1F" passes the first
    // conversion but ends with `ok` false.
    default: {
        // Bit, FLOAT, DOUBLE and Ascii take the text as a decimal integer as well.
        const qlonglong decimal = text.toLongLong(&ok, 10);
        return ok ? decimal : 0;
    }
    }
}

QString TagNumberText::format(int type, qlonglong value, int base)
{
    if (base < 2 || base > 36)
        return QString();
    const int bits = bitWidth(type);
    const quint64 pattern = lowBits(value, bits);
    if (base == 10 && isSignedForBase10(type))
        return QString::number(signExtended(pattern, bits));
    return QString::number(pattern, base);
}

QString TagNumberText::withShiftedDecimalPoint(const QVariant &value, int digits, int decimals, bool leadingZeros)
{
    QString text = value.toString();
    // The sign is set aside so that `digits` counts digits alone; it returns at the end.
    const bool negative = text.contains(QLatin1Char('-'));
    text.remove(QLatin1Char('-'));
    text.remove(QLatin1Char('.'));

    const int length = text.size();
    if (length > digits)
        text = text.right(digits);
    else if (leadingZeros)
        text = text.rightJustified(digits, QLatin1Char('0'));
    else if (decimals >= length)
        text = text.rightJustified(qMin(decimals + 1, digits), QLatin1Char('0'));

    // With 4 digits and 2 decimals, 5 was padded to "005" and becomes "0.05", while 12345 was cut
    // to "2345" and becomes "23.45". No point is set when the decimals would take up all the
    // digits.
    if (decimals > 0 && decimals != text.size() && decimals < digits && text.size() > decimals)
        text.insert(text.size() - decimals, QLatin1Char('.'));
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}
