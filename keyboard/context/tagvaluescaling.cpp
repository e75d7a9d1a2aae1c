#include "tagvaluescaling.h"

#include "numerickeypad.h"
#include "tagvaluecodec.h"

#include <QtMath>

#include <cmath>

namespace {

bool isReal(int numType)
{
    return numType == NumericKeypad::Float || numType == NumericKeypad::Double;
}

// The entered value as revertScaleAndOffset reads it, in a type wide
// enough for every 64-bit value.
long double entered(const QVariant &value, int numType, int dataType)
{
    if (isReal(numType))
        return value.toDouble();
    if (dataType == TagDataType::UInt64)
        return value.toULongLong();
    return value.toLongLong();
}

long double bound(const QVariant &limit)
{
    switch (limit.userType()) {
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return limit.toULongLong();
    case QMetaType::Float:
    case QMetaType::Double:
        return limit.toDouble();
    default:
        return limit.toLongLong();
    }
}

bool truncates(int dataType)
{
    return dataType == TagDataType::Int64 || dataType == TagDataType::UInt64;
}

} // namespace

QVariant TagValueScaling::doScaleAndOffset(const QVariant &value, double scale, int offset, int numType)
{
    if (scale == 0)
        return value;
    switch (numType) {
    case NumericKeypad::Float:
        return float(offset + double(value.toFloat()) * scale);
    case NumericKeypad::Double:
        return offset + value.toDouble() * scale;
    default:
        return qint64(offset + double(value.toLongLong()) * scale);
    }
}

QVariant TagValueScaling::revertScaleAndOffset(const QVariant &value, double scale, int offset, int numType,
                                               int dataType)
{
    if (scale == 0)
        return value;
    switch (numType) {
    case NumericKeypad::Float:
        return float((value.toDouble() - offset) / scale);
    case NumericKeypad::Double:
        return (value.toDouble() - offset) / scale;
    default:
        break;
    }
    if (dataType == TagDataType::UInt64) {
        const quint64 shifted = value.toULongLong() - quint64(qint64(offset));
        return scale == 1 ? shifted : quint64(double(shifted) / scale);
    }
    if (dataType == TagDataType::Int64) {
        const qint64 shifted = value.toLongLong() - offset;
        return scale == 1 ? shifted : qint64(double(shifted) / scale);
    }
    return qRound64(double(value.toLongLong() - offset) / scale);
}

bool TagValueScaling::fitsDataType(const QVariant &value, double scale, int offset, int numType, int dataType)
{
    if (dataType == TagDataType::Ascii || !TagDataType::isValid(dataType))
        return true;
    long double raw = entered(value, numType, dataType);
    if (scale != 0) {
        raw = (raw - offset) / scale;
        if (!isReal(numType))
            raw = truncates(dataType) ? std::trunc(raw) : std::floor(raw + 0.5L);
    }
    if (!std::isfinite(raw))
        return false;
    QVariant max;
    QVariant min;
    TagValueCodec::range(dataType, max, min);
    return raw >= bound(min) && raw <= bound(max);
}

QString TagValueScaling::withDecimalPlaces(const QString &integerText, int decimalPlaces)
{
    if (decimalPlaces <= 0)
        return integerText;
    const bool negative = integerText.contains(QLatin1Char('-'));
    QString digits = integerText;
    digits.remove(QLatin1Char('-'));
    const int length = digits.size();
    if (decimalPlaces < length)
        digits.insert(length - decimalPlaces, QLatin1Char('.'));
    else
        digits.prepend(QStringLiteral("0.") + QString(decimalPlaces - length, QLatin1Char('0')));
    return negative ? QLatin1Char('-') + digits : digits;
}
