/*
 * Converts values between the tag's bytes, least significant first, and the drive's, most
 * significant first. typeOf turns a type name into a Type, whose sizes from tagBytes and
 * driveBytes steer the conversions. driveData serves writes and tagData reads; plain numbers just
 * change byte order, while the two fixed-point types also go through the hundredths functions.
 * Nothing is kept between calls, and a conversion that returns false leaves its outputs unchanged.
 */
#include "lustvalues.h"

#include "drivertools.h"

#include <QtEndian>

#include <cmath>
#include <cstdint>

namespace LustValues {

namespace {

constexpr double Q16Steps = 65536.0;

} // namespace

Type typeOf(const QString &name)
{
    static const struct
    {
        const char *name;
        Type type;
    } names[] = {
        {"INT8", Type::Bits8},      {"USIGN8", Type::Bits8},     {"INT16", Type::Bits16},
        {"USIGN16", Type::Bits16},  {"INT32", Type::Bits32},     {"USIGN32", Type::Bits32},
        {"FLOAT32", Type::Bits32},  {"FIXPT16", Type::Fixpt16},  {"INT32Q16", Type::Int32Q16},
        {"STRING", Type::String},
    };
    for (const auto &n : names) {
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.type;
    }
    return Type::Unknown;
}

int tagBytes(Type type)
{
    switch (type) {
    case Type::Bits8:
        return 1;
    case Type::Bits16:
        return 2;
    case Type::Bits32:
    case Type::Fixpt16:
    case Type::Int32Q16:
        return 4;
    default:
        return 0;
    }
}

int driveBytes(Type type)
{
    // FIXPT16 is the one type whose sizes differ: 2 bytes on the drive, 4 in the tag.
    return type == Type::Fixpt16 ? 2 : tagBytes(type);
}

// A raw 25 is 25/20 = 1.25 and gives 125.
quint32 fixpt16ToHundredths(quint32 raw)
{
    // raw × 100 / 20 is whole: nothing to round.
    return quint32(quint64(raw) * 5);
}

// A raw 98304 is 1.5 and gives 150. Even the extremes of 32 bits come to about 3276800 hundredths,
// so the result fits.
qint32 int32q16ToHundredths(qint32 raw)
{
    // Rounded half away from zero, for negative values as for positive.
    return qint32(std::llround(raw * 100.0 / Q16Steps));
}

bool hundredthsToFixpt16(qint32 hundredths, quint16 &raw)
{
    // Adding 50 rounds to the nearest step: 124 gives 2530 / 100 = 25 steps, which reads back as
    // 125.
    const qint64 steps = (qint64(hundredths) * 20 + 50) / 100;
    // The sign needs its own test, because -1 would round to 0 steps and pass the range check.
    if (hundredths < 0 || steps > 0xFFFF)
        return false;
    raw = quint16(steps);
    return true;
}

bool hundredthsToInt32q16(qint32 hundredths, qint32 &raw)
{
    // The product is formed in double, so it cannot overflow an integer before the range test.
    // 3276799 still fits; 3276800 gives 2^31 and is refused.
    const long long steps = std::llround(hundredths * Q16Steps / 100);
    if (steps < INT32_MIN || steps > INT32_MAX)
        return false;
    raw = qint32(steps);
    return true;
}

bool driveData(Type type, const QByteArray &tag, QByteArray &data, int &values)
{
    switch (type) {
    case Type::Bits8:
        data = tag;
        break;
    case Type::Bits16:
        data = toBigEndianUShortArray(tag);
        break;
    case Type::Bits32:
        // FLOAT32 comes this way too: its bit pattern is reordered, not converted.
        data = toBigEndianULongArray(tag);
        break;
    case Type::Fixpt16:
    case Type::Int32Q16: {
        QByteArray converted;
        for (qint32 hundredths : littleEndianValues<qint32>(To32bitsData(tag))) {
            if (type == Type::Fixpt16) {
                quint16 raw = 0;
                // One value out of range refuses the whole array, so no part of it is handed on.
                if (!hundredthsToFixpt16(hundredths, raw))
                    return false;
                appendBigEndianUShort(converted, raw);
            } else {
                qint32 raw = 0;
                if (!hundredthsToInt32q16(hundredths, raw))
                    return false;
                char bytes[4];
                qToBigEndian(raw, bytes);
                converted.append(bytes, 4);
            }
        }
        data = converted;
        break;
    }
    default:
        return false;
    }
    // Types of size 0 have already returned through default, so this never divides by zero. One
    // FIXPT16 value is 4 tag bytes, 2 drive bytes and counts as 1.
    values = data.size() / driveBytes(type);
    return true;
}

bool tagData(Type type, const QByteArray &drive, QByteArray &data)
{
    const int size = driveBytes(type);
    // The zero test must come first, as it guards the remainder. Empty input passes and gives
    // empty data.
    if (size == 0 || drive.size() % size)
        return false;
    const auto bytes = reinterpret_cast<const uchar *>(drive.constData());
    QByteArray converted;
    for (int at = 0; at < drive.size(); at += size) {
        switch (type) {
        case Type::Bits8:
            converted += drive.at(at);
            break;
        case Type::Bits16:
            converted += wordToByteArray(qFromBigEndian<quint16>(bytes + at));
            break;
        case Type::Bits32:
            converted += intToByteArray(int(qFromBigEndian<quint32>(bytes + at)));
            break;
        case Type::Fixpt16:
            converted += intToByteArray(int(fixpt16ToHundredths(qFromBigEndian<quint16>(bytes + at))));
            break;
        // Int32Q16 is all that can arrive here, since a text or an unknown type has size 0.
        default:
            converted += intToByteArray(int32q16ToHundredths(qFromBigEndian<qint32>(bytes + at)));
            break;
        }
    }
    data = converted;
    return true;
}

} // namespace LustValues
