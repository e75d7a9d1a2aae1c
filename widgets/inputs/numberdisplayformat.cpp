#include "numberdisplayformat.h"

#include "tagnumbertext.h"
#include "tagvaluecodec.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace NumberDisplayFormat {

namespace {

const QString dec = QStringLiteral("Dec");

bool isPlainNumber(const QString &text, int kind, const QString &baseSystem)
{
    if (text == noDataText())
        return false;
    if (isFloatKind(kind) && baseSystem == dec && text.contains(QLatin1Char('e')))
        return false;
    return !text.contains(QLatin1String("inf")) && !text.contains(QLatin1String("nan"));
}

// A real number cut toward zero, held within the integer's range: a scale
// that leaves the range shows the nearest end, not an undefined number.
template<typename Integer>
Integer truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<Integer>::lowest()))
        return std::numeric_limits<Integer>::lowest();
    if (value >= double(std::numeric_limits<Integer>::max()))
        return std::numeric_limits<Integer>::max();
    return Integer(value);
}

int integerBase(const QString &baseSystem)
{
    if (baseSystem == QLatin1String("Hex") || baseSystem == QLatin1String("Bcd"))
        return 16;
    if (baseSystem == QLatin1String("Oct"))
        return 8;
    if (baseSystem == QLatin1String("Bin"))
        return 2;
    return 10;
}

QString floatText(const QVariant &shown, int kind, const QString &baseSystem, int floatPos)
{
    const double value = kind == SinglePrecision ? double(shown.toFloat()) : shown.toDouble();
    const int base = baseSystem == QLatin1String("Hex") || baseSystem == QLatin1String("Bcd") ? 16
                     : baseSystem == QLatin1String("Oct")                                       ? 8
                                                                                                : 0;
    if (base != 0) {
        bool ok = false;
        const uint whole = shown.toUInt(&ok);
        if (ok)
            return QString::number(whole, base);
    }
    return QString::number(value, 'f', floatPos);
}

// Adds one unit in the last place of a decimal text, carrying over its point.
QString incremented(QString digits)
{
    for (int i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits.at(i);
        if (c == QLatin1Char('.'))
            continue;
        if (c != QLatin1Char('9')) {
            digits[i] = QChar(c.unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

// The first position where two texts differ, or the last one compared when
// the shorter ends first.
int firstDifference(const QString &a, const QString &b)
{
    const int common = qMin(a.size(), b.size());
    for (int i = 0; i < common; ++i) {
        if (a.at(i) != b.at(i))
            return i;
    }
    return common - 1;
}

template<typename Real, typename Bits>
QString shortestText(Real value, int digits)
{
    if (value == 0)
        return QStringLiteral("0.0");
    Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    Real lower;
    Real upper;
    const Bits lowerBits = bits - 1;
    const Bits upperBits = bits + 1;
    std::memcpy(&lower, &lowerBits, sizeof lower);
    std::memcpy(&upper, &upperBits, sizeof upper);
    const QString text = QString::number(double(value), 'f', digits);
    const int i = firstDifference(text, QString::number(double(lower), 'f', digits));
    const int j = firstDifference(text, QString::number(double(upper), 'f', digits));
    const int d = i > 1 && j > 1 ? qMin(i, j) : qMax(i, j);
    const int point = text.indexOf(QLatin1Char('.'));
    if (d - point + 1 <= 0)
        return text;
    return rounding(QString::number(double(value), 'f', d - point + 1), d);
}

} // namespace

QString rounding(const QString &text, int idx)
{
    if (idx < 0 || idx + 1 >= text.size())
        return text;
    QString kept = text.left(idx + 1);
    const bool negative = kept.startsWith(QLatin1Char('-'));
    if (negative)
        kept.remove(0, 1);
    const QChar next = text.at(idx + 1);
    if (next >= QLatin1Char('5') && next <= QLatin1Char('9'))
        kept = incremented(kept);
    return negative ? QLatin1Char('-') + kept : kept;
}

QString getUserInputFloat(float value)
{
    return shortestText<float, quint32>(value, 20);
}

QString getUserInputFloat(double value)
{
    return shortestText<double, quint64>(value, 40);
}

int writeKind(int dataType)
{
    return dataType == TagDataType::UInt64 ? SignedInteger : readKind(dataType);
}

int readKind(int dataType)
{
    switch (dataType) {
    case TagDataType::UInt8:
    case TagDataType::UInt16:
    case TagDataType::UInt32:
    case TagDataType::Ascii:
    case TagDataType::UInt64:
        return UnsignedInteger;
    case TagDataType::Float:
        return SinglePrecision;
    case TagDataType::Double:
        return DoublePrecision;
    default:
        return SignedInteger;
    }
}

QVariant shownValue(const QVariant &deviceValue, int dataType, double scale, int offset)
{
    switch (readKind(dataType)) {
    case SinglePrecision:
        return float(double(offset) + deviceValue.toDouble() * scale);
    case DoublePrecision:
        return double(offset) + deviceValue.toDouble() * scale;
    default:
        break;
    }
    if (dataType == TagDataType::UInt64) {
        const qulonglong value = deviceValue.toULongLong();
        if (scale == 1.0)
            return qulonglong(value + qulonglong(qlonglong(offset)));
        return truncated<qulonglong>(double(offset) + scale * double(value));
    }
    const qlonglong value = deviceValue.toLongLong();
    if (scale == 1.0)
        return qlonglong(value + offset);
    return truncated<qlonglong>(double(offset) + scale * double(value));
}

QString valueText(const QVariant &shown, int dataType, const QString &baseSystem, int floatPos)
{
    const int kind = readKind(dataType);
    if (isFloatKind(kind))
        return floatText(shown, kind, baseSystem, floatPos);
    const int base = integerBase(baseSystem);
    // A decimal text is the shown number itself: scale and offset may take
    // it beyond the width of the tag.
    if (base == 10)
        return dataType == TagDataType::UInt64 ? QString::number(shown.toULongLong())
                                               : QString::number(shown.toLongLong());
    const qlonglong pattern = dataType == TagDataType::UInt64 ? qlonglong(shown.toULongLong()) : shown.toLongLong();
    return TagNumberText::format(dataType, pattern, base);
}

bool isOutOfRange(const QVariant &shown, int dataType, const Limits &limits)
{
    switch (readKind(dataType)) {
    case SinglePrecision: {
        const float value = shown.toFloat();
        return value > limits.maxFltValue.toFloat() || value < limits.minFltValue.toFloat();
    }
    case DoublePrecision: {
        const double value = shown.toDouble();
        return value > limits.maxFltValue.toDouble() || value < limits.minFltValue.toDouble();
    }
    default: {
        const qint64 value = dataType == TagDataType::UInt64 ? qint64(shown.toULongLong()) : shown.toLongLong();
        return value > limits.maxValue || value < limits.minValue;
    }
    }
}

void adjustTotalDigits(QString &text, int kind, const Layout &layout)
{
    const int fraction = layout.fractionDigits();
    if (isFloatKind(kind) && !text.isEmpty()) {
        const int point = text.indexOf(QLatin1Char('.'));
        if (point >= 0 && point + 1 < text.size()) {
            text = text.left(point + 1) + text.mid(point + 1, fraction).leftJustified(fraction, QLatin1Char('0'));
            if (fraction == 0)
                text.chop(1);  // no point without fraction digits
        } else if (point < 0 && fraction > 0) {
            text += QString(fraction, QLatin1Char('0'));
        }
    }
    if (!layout.constantRange)
        return;
    if (text.isEmpty()) {
        text = layout.emptyText;
        return;
    }
    const int digits = text.size() - text.count(QLatin1Char('.'));
    if (digits > layout.totalDigits) {
        // Fewer digits would be another, plausible number.
        text = QString(layout.totalDigits, OverflowDigit);
    } else if (digits < layout.totalDigits) {
        if (layout.zeroFill)
            text.prepend(QString(layout.totalDigits - digits, QLatin1Char('0')));
        else if (fraction >= digits)
            text.prepend(QString(qMin(fraction + 1, layout.totalDigits) - digits, QLatin1Char('0')));
    }
}

void adjustFloatPos(QString &text, int kind, const Layout &layout)
{
    if (!layout.constantRange)
        return;
    const int fraction = layout.fractionDigits();
    if (isFloatKind(kind)) {
        const int point = text.indexOf(QLatin1Char('.'));
        if (point >= 0)
            text = text.left(point) + text.mid(point + 1, fraction);
    }
    if (fraction > 0 && fraction < text.size() && fraction < layout.totalDigits)
        text.insert(text.size() - fraction, QLatin1Char('.'));
}

QString layOut(const QString &text, int kind, const Layout &layout)
{
    if (!isPlainNumber(text, kind, layout.baseSystem))
        return text;
    QString digits = text;
    const bool negative = digits.contains(QLatin1Char('-'));
    digits.remove(QLatin1Char('-'));
    adjustTotalDigits(digits, kind, layout);
    adjustFloatPos(digits, kind, layout);
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace NumberDisplayFormat
