/*
 * Decides whether a typed entry may leave the keypad and in what form. The check first settles
 * empty entries and bases without a radix, then splits by base and number type. Integers are
 * parsed and compared in compareWithRange, where one flag selects the signed or the unsigned
 * bounds; reals go through checkReal with the bounds of their own type. Checking changes no state,
 * so base, type, decimals and the matching range must be set beforehand.
 */
#include "numericentrycheck.h"

#include "numerickeypad.h"

using namespace NumericKeypad;

// The last of the two integer range setters to be called decides which bounds count; the other
// pair stays stored but is not read.
void NumericEntryCheck::setSignedRange(qint64 min, qint64 max)
{
    m_unsignedRange = false;
    m_minValue = min;
    m_maxValue = max;
}

void NumericEntryCheck::setUnsignedRange(quint64 min, quint64 max)
{
    m_unsignedRange = true;
    m_minUnsigned = min;
    m_maxUnsigned = max;
}

void NumericEntryCheck::setFloatRange(float min, float max)
{
    m_minFloat = min;
    m_maxFloat = max;
}

void NumericEntryCheck::setDoubleRange(double min, double max)
{
    m_minDouble = min;
    m_maxDouble = max;
}

QString NumericEntryCheck::message(Outcome outcome)
{
    switch (outcome) {
    case OutOfRange:
        return tr("out of range");
    case FormatIncorrect:
        return tr("format is incorrect");
    // Ignored and Accepted end here, as neither has anything to tell the operator.
    default:
        return QString();
    }
}

NumericEntryCheck::Result NumericEntryCheck::check(const QString &entry) const
{
    // An empty digit string is not stopped here; in decimal it goes on to the default case and is
    // accepted.
    if (entry.isEmpty() && m_numType != DigitString)
        return {Ignored, entry};
    // Without a radix there is no number to compare, so the text passes as typed.
    if (radix(m_base) == -1)
        return {Accepted, entry};
    if (m_base != Decimal)
        return checkRadixEntry(entry);

    switch (m_numType) {
    case SignedInt:
    case UnsignedInt:
        return checkDecimalInteger(entry);
    case Float: {
        bool ok = false;
        const float value = entry.toFloat(&ok);
        // The entry is passed twice because an accepted decimal real also leaves as typed: "1.50"
        // stays "1.50".
        return checkReal(value, ok, m_minFloat, m_maxFloat, entry, entry);
    }
    case Double: {
        bool ok = false;
        const double value = entry.toDouble(&ok);
        return checkReal(value, ok, m_minDouble, m_maxDouble, entry, entry);
    }
    default:
        return {Accepted, entry};
    }
}

NumericEntryCheck::Result NumericEntryCheck::checkRadixEntry(const QString &entry) const
{
    const int base = radix(m_base);
    if (m_numType == Float || m_numType == Double) {
        bool ok = false;
        // Whole digits are read as a 32-bit number even for a real type. Hexadecimal "1F" is
        // compared as 31 and leaves as "31", while "100000000" no longer fits and is refused as
        // malformed.
        const uint value = entry.toUInt(&ok, base);
        const QString decimalText = QString::number(value);
        if (m_numType == Float)
            return checkReal(float(value), ok, m_minFloat, m_maxFloat, entry, decimalText);
        return checkReal(double(value), ok, m_minDouble, m_maxDouble, entry, decimalText);
    }

    if (const std::optional<Result> result = rangeResult(entry, base, entry))
        return *result;
    // An entry that does not parse counts as 0 for the range; the line then
    // shows that 0, but the entry is refused all the same.
    return {FormatIncorrect, zeroInRange() ? QStringLiteral("0") : entry};
}

NumericEntryCheck::Result NumericEntryCheck::checkDecimalInteger(const QString &entry) const
{
    // The operator types the shown value (12.3); the tag holds it scaled by
    // the decimal places (1230). Extra places are cut, not rounded.
    QString scaled = entry;
    const int point = entry.lastIndexOf(QLatin1Char('.'));
    if (point < 0) {
        scaled += QString(m_decimals, QLatin1Char('0'));
    } else {
        // With 2 decimals, "12.345" has 6 - 2 - 1 = 3 places, so one digit is chopped from "12345"
        // and 1234 is left. A plain "12" takes the branch above and becomes 1200.
        const int places = entry.size() - point - 1;
        scaled.remove(QLatin1Char('.'));
        if (places > m_decimals)
            scaled.chop(places - m_decimals);
        else
            scaled += QString(m_decimals - places, QLatin1Char('0'));
    }

    // The range is in scaled units: with 2 decimals and a maximum of 1000, "12.3" is refused
    // because 1230 is above it. The refused line still shows "12.3".
    if (const std::optional<Result> result = rangeResult(scaled, 10, entry))
        return *result;
    return {FormatIncorrect, entry};
}

std::optional<NumericEntryCheck::Result> NumericEntryCheck::rangeResult(const QString &digits, int radix,
                                                                       const QString &entry) const
{
    QString decimalText;
    switch (compareWithRange(digits, radix, &decimalText)) {
    case RangeVerdict::Inside:
        return Result{Accepted, decimalText};
    case RangeVerdict::Outside:
        return Result{OutOfRange, entry};
    case RangeVerdict::Unparsed:
        break;
    }
    // Leaves it to the caller which text to show when the digits do not parse.
    return std::nullopt;
}

template<typename Real>
NumericEntryCheck::Result NumericEntryCheck::checkReal(Real value, bool parsed, Real min, Real max,
                                                       const QString &entry, const QString &accepted)
{
    // Must come before the range test, since a failed parse yields 0, which may well lie inside
    // the range.
    if (!parsed)
        return {FormatIncorrect, entry};
    // Both bounds are themselves permitted values.
    if (value < min || value > max)
        return {OutOfRange, entry};
    return {Accepted, accepted};
}

NumericEntryCheck::RangeVerdict NumericEntryCheck::compareWithRange(const QString &digits, int radix,
                                                                    QString *decimalText) const
{
    bool ok = false;
    if (!m_unsignedRange) {
        const qint64 value = digits.toLongLong(&ok, radix);
        if (!ok)
            return RangeVerdict::Unparsed;
        *decimalText = QString::number(value);
        return value < m_minValue || value > m_maxValue ? RangeVerdict::Outside : RangeVerdict::Inside;
    }

    const quint64 value = digits.toULongLong(&ok, radix);
    if (!ok) {
        // A negative entry is below every unsigned range, not malformed.
        digits.toLongLong(&ok, radix);
        // "-5" parses as signed and is Outside; "abc" fails both ways and is Unparsed.
        return ok ? RangeVerdict::Outside : RangeVerdict::Unparsed;
    }
    *decimalText = QString::number(value);
    return value < m_minUnsigned || value > m_maxUnsigned ? RangeVerdict::Outside : RangeVerdict::Inside;
}

bool NumericEntryCheck::zeroInRange() const
{
    // An unsigned maximum is never below 0, so the minimum alone decides.
    if (m_unsignedRange)
        return m_minUnsigned == 0;
    return m_minValue <= 0 && m_maxValue >= 0;
}
