/*
 * Formats the bounds of a numeric range and decides which bounds a keypad shows. forRange() picks
 * the texts by base and number type, and for integers also returns the numbers behind them, so
 * that the caller can check entries against what it displays. The other functions format single
 * values and keep no state.
 */
#include "numericrangetext.h"

#include "numericentrycheck.h"
#include "numerickeypad.h"

#include <QFontMetrics>

#include <limits>

using namespace NumericKeypad;

namespace {

// Places the point in the text instead of dividing, so 64-bit values keep all their digits. The
// sign is taken off while digits are counted and put back at the end.
template<typename Integer>
QString placeDecimals(Integer value, int decimals, bool padReal)
{
    QString text = QString::number(value);
    if (padReal)
        text += QString(decimals, QLatin1Char('0'));
    const bool negative = text.contains(QLatin1Char('-'));
    text.remove(QLatin1Char('-'));
    // Ensures a digit before the point: 5 with 2 places gets 2 - 1 + 1 = 2 zeros, "005", and
    // becomes "0.05".
    if (decimals >= text.size())
        text.prepend(QString(decimals - text.size() + 1, QLatin1Char('0')));
    if (decimals > 0)
        text.insert(text.size() - decimals, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + text : text;
}

// Integer bounds given by an asker for a keypad that shows no sign.
quint64 unsignedBound(const QVariant &bound, quint64 fallback)
{
    if (!bound.isValid())
        return fallback;
    // A negative signed bound becomes 0; converted directly, -1 would turn into the largest 64-bit
    // number.
    const bool signedType = bound.userType() == QMetaType::Int || bound.userType() == QMetaType::LongLong;
    if (signedType && bound.toLongLong() < 0)
        return 0;
    return bound.toULongLong();
}

QString realText(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

QString NumericRangeText::minLabel(const QString &value)
{
    return QStringLiteral(" Min: ") + value;
}

QString NumericRangeText::maxLabel(const QString &value)
{
    return QStringLiteral(" Max: ") + value;
}

QString NumericRangeText::withDecimals(qint64 value, int decimals, bool padReal)
{
    return placeDecimals(value, decimals, padReal);
}

QString NumericRangeText::withDecimals(quint64 value, int decimals, bool padReal)
{
    return placeDecimals(value, decimals, padReal);
}

QString NumericRangeText::real(double value, int precision, const QFontMetrics &metrics, int width)
{
    const QString fixed = QString::number(value, 'f', precision);
    if (metrics.horizontalAdvance(fixed) <= width)
        return fixed;
    return QString::number(value, 'e', precision);
}

NumericRangeText::Labels NumericRangeText::forRange(int base, int numType, const QVariant &min,
                                                    const QVariant &max, const NumericEntryCheck &stored)
{
    const int digitsRadix = radix(base);
    if (digitsRadix == -1)
        return {};
    // Without bounds this shows the 32-bit range, which reads 0 to ffffffff in hexadecimal.
    const auto unsignedLabels = [&] {
        const quint64 low = unsignedBound(min, 0);
        const quint64 high = unsignedBound(max, 4294967295ULL);
        return Labels{minLabel(QString::number(low, digitsRadix)), maxLabel(QString::number(high, digitsRadix)),
                      std::nullopt, Range<quint64>{low, high}};
    };
    if (base != Decimal)
        return unsignedLabels();

    // For reals the given bounds only choose the source: the labels show the values in `stored`,
    // so its range has to be set beforehand. One bound alone counts as none.
    const bool bothGiven = min.isValid() && max.isValid();
    switch (numType) {
    case SignedInt: {
        const qint64 low = min.isValid() ? min.toLongLong() : std::numeric_limits<qint32>::min();
        const qint64 high = max.isValid() ? max.toLongLong() : std::numeric_limits<qint32>::max();
        return {minLabel(QString::number(low)), maxLabel(QString::number(high)), Range<qint64>{low, high}};
    }
    case UnsignedInt:
        return unsignedLabels();
    case Float:
        return {minLabel(realText(bothGiven ? stored.minFloat() : std::numeric_limits<float>::min())),
                maxLabel(realText(bothGiven ? stored.maxFloat() : std::numeric_limits<float>::max()))};
    case Double:
        return {minLabel(realText(bothGiven ? stored.minDouble() : std::numeric_limits<double>::min())),
                maxLabel(realText(bothGiven ? stored.maxDouble() : std::numeric_limits<double>::max()))};
    case DigitString:
        return {std::nullopt, tr("Max") + QLatin1Char(':') + max.toString()};
    default:
        // An unknown type yields neither texts nor a range, so the caller changes nothing.
        return {};
    }
}
