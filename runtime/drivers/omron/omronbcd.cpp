#include "omronbcd.h"

#include <QtEndian>

namespace {

template<typename Value>
bool toBcd(const QByteArray &values, QByteArray *bcds)
{
    const int width = int(sizeof(Value));
    const int digits = 2 * width;
    if (values.isEmpty() || values.size() % width != 0)
        return false;
    QByteArray result(values.size(), '\0');
    for (int at = 0; at < values.size(); at += width) {
        quint64 rest = qFromLittleEndian<Value>(values.constData() + at);
        Value bcd = 0;
        for (int digit = 0; digit < digits; ++digit, rest /= 10)
            bcd = Value(bcd | Value(rest % 10) << (4 * digit));
        if (rest != 0)
            return false;
        qToLittleEndian(bcd, result.data() + at);
    }
    *bcds = result;
    return true;
}

template<typename Value>
bool fromBcd(const QByteArray &bcds, QByteArray *values)
{
    const int width = int(sizeof(Value));
    if (bcds.isEmpty() || bcds.size() % width != 0)
        return false;
    QByteArray result(bcds.size(), '\0');
    for (int at = 0; at < bcds.size(); at += width) {
        const Value bcd = qFromLittleEndian<Value>(bcds.constData() + at);
        Value value = 0;
        for (int digit = 2 * width - 1; digit >= 0; --digit) {
            const int nibble = (bcd >> (4 * digit)) & 0xF;
            if (nibble > 9)
                return false;
            value = Value(value * 10 + nibble);
        }
        qToLittleEndian(value, result.data() + at);
    }
    *values = result;
    return true;
}

} // namespace

bool uint16sToBcds(const QByteArray &values, QByteArray *bcds)
{
    return toBcd<quint16>(values, bcds);
}

bool uint32sToBcds(const QByteArray &values, QByteArray *bcds)
{
    return toBcd<quint32>(values, bcds);
}

bool bcdToUInt16s(const QByteArray &bcds, QByteArray *values)
{
    return fromBcd<quint16>(bcds, values);
}

bool bcdToUInt32s(const QByteArray &bcds, QByteArray *values)
{
    return fromBcd<quint32>(bcds, values);
}
