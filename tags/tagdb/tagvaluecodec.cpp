/*
 * Turns raw tag bytes into typed values and back, and holds the limits of each data type. Reading
 * collects the bytes into a 64-bit pattern that is then narrowed or reinterpreted by type; writing
 * takes the low bytes of such a pattern. decodeStrict and encodeFixed handle a few types
 * differently and leave the rest to decode and encode. isInRange takes its limits from range, so
 * both must treat the numeric types alike.
 */
#include "tagvaluecodec.h"


#include <cstring>
#include <limits>

namespace {

// Starts at the highest byte and shifts it up, so the bytes 34 12 give 0x1234. The caller must
// make sure that count bytes exist; a count of 0 gives 0. Without the quint8 cast, a byte from
// 0x80 up would be sign-extended where char is signed and overwrite the higher bits.
quint64 readLittleEndian(const QByteArray &bytes, int count)
{
    quint64 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(i));
    return value;
}

// The reverse of readLittleEndian: 0x1234 with a count of 2 gives 34 12. Higher bits are dropped
// silently. The count must not exceed 8, or the shift would reach the width of the value.
QByteArray lowBytes(quint64 value, int count)
{
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

// Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0, not 1065353216.
float floatFromBits(quint32 bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double doubleFromBits(quint64 bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray floatBytes(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return lowBytes(bits, 4);
}

QByteArray doubleBytes(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return lowBytes(bits, 8);
}

QByteArray asciiBytes(const QByteArray &text, int length)
{
    // A negative length is treated as 0 and gives an empty array. The array starts out filled with
    // zeros, so copying the shorter of both lengths also pads: "ab" with length 4 becomes 61 62 00
    // 00.
    const int n = qMax(0, length);
    QByteArray bytes(n, '\0');
    std::memcpy(bytes.data(), text.constData(), size_t(qMin(n, text.size())));
    return bytes;
}

} // namespace

// Bit and Ascii count as unsigned too. Float, Double and unknown types give false, so false does
// not imply a signed integer.
bool TagDataType::isUnsigned(int type)
{
    switch (type) {
    case Bit:
    case UInt8:
    case UInt16:
    case UInt32:
    case Ascii:
    case UInt64:
        return true;
    default:
        return false;
    }
}

bool TagValueCodec::decodeWhole(int type, const QByteArray &bytes, qint64 &value)
{
    // The two comparisons rely on Bit to UInt32 being numbered without a gap and without another
    // kind of type between them. On false, value is left untouched.
    if (type < TagDataType::Bit || type > TagDataType::UInt32 || bytes.size() < TagDataType::size(type))
        return false;
    const quint64 raw = readLittleEndian(bytes, TagDataType::size(type));
    switch (type) {
    case TagDataType::Int8:
        // Narrowing to the signed type restores the sign: the byte FF is -1 as Int8, while as
        // UInt8 it takes the default branch and stays 255.
        value = qint8(raw);
        break;
    case TagDataType::Int16:
        value = qint16(raw);
        break;
    case TagDataType::Int32:
        value = qint32(raw);
        break;
    default:
        value = qint64(raw);
    }
    return true;
}

QVariant TagValueCodec::decode(int type, const QByteArray &bytes, int asciiLength)
{
    // Ascii is handled before any size check, so a short text is returned as it is and no bytes
    // give an empty but valid value. Zero bytes within the length are kept.
    if (type == TagDataType::Ascii)
        return bytes.left(qMax(0, asciiLength));
    qint64 whole = 0;
    // UInt32 needs uint, since FF FF FF FF is 4294967295 and does not fit an int. The other whole
    // types fit.
    if (decodeWhole(type, bytes, whole))
        return type == TagDataType::UInt32 ? QVariant(uint(whole)) : QVariant(int(whole));
    // Whole types with too few bytes also arrive here, after decodeWhole has refused them, and end
    // as an invalid value. Past this check only Float, Double and the 64-bit integers remain.
    if (!TagDataType::isValid(type) || bytes.size() < TagDataType::size(type))
        return QVariant();

    const quint64 raw = readLittleEndian(bytes, TagDataType::size(type));
    switch (type) {
    case TagDataType::Float:
        return floatFromBits(quint32(raw));
    case TagDataType::Double:
        return doubleFromBits(raw);
    case TagDataType::Int64:
        return qlonglong(raw);
    default:
        return qulonglong(raw);
    }
}

QVariant TagValueCodec::decodeStrict(int type, const QByteArray &bytes, int asciiLength)
{
    // This check must come before at(0) below. As size() is 1 for Ascii, it also turns an empty
    // text into an invalid value, which decode would accept.
    if (bytes.size() < TagDataType::size(type))
        return QVariant();
    if (type == TagDataType::Bit)
        return bytes.at(0) != 0;
    return decode(type, bytes, asciiLength);
}

QByteArray TagValueCodec::encode(int type, const QVariant &value, int asciiLength)
{
    switch (type) {
    case TagDataType::Bit:
        // Only the lowest bit counts, so 2 is written as 0 and 3 as 1.
        return lowBytes(value.toUInt() & 1u, 1);
    case TagDataType::UInt8:
    case TagDataType::UInt16:
    case TagDataType::UInt32:
        return lowBytes(value.toUInt(), TagDataType::size(type));
    case TagDataType::Int8:
    case TagDataType::Int16:
    case TagDataType::Int32:
        // Widening a negative int fills the upper bits with ones, and the low bytes are then its
        // two's complement in the smaller size: -2 as Int16 gives FE FF.
        return lowBytes(quint64(value.toInt()), TagDataType::size(type));
    case TagDataType::Float:
        return floatBytes(value.toFloat());
    case TagDataType::Double:
        return doubleBytes(value.toDouble());
    case TagDataType::Int64:
    case TagDataType::UInt64:
        return lowBytes(quint64(value.toLongLong()), 8);
    case TagDataType::Ascii:
        return asciiBytes(value.toByteArray(), asciiLength);
    default:
        return QByteArray();
    }
}

QByteArray TagValueCodec::encodeFixed(int type, const QVariant &value, int asciiLength)
{
    switch (type) {
    case TagDataType::Bit:
        return lowBytes(quint64(value.toInt() & 1), 1);
    case TagDataType::Int8:
    case TagDataType::UInt8:
    case TagDataType::Int16:
    case TagDataType::UInt16:
    case TagDataType::Int32:
    case TagDataType::UInt32:
        return lowBytes(quint64(value.toInt()), TagDataType::size(type));
    case TagDataType::Ascii: {
        const QByteArray text = value.toByteArray();
        // Cutting before the padding keeps bytes behind the first zero out of the result: 61 62 00
        // 63 with length 4 becomes 61 62 00 00.
        const int end = text.indexOf('\0');
        return asciiBytes(end < 0 ? text : text.left(end), asciiLength);
    }
    case TagDataType::Float:
    case TagDataType::Double:
    case TagDataType::Int64:
    case TagDataType::UInt64:
        return encode(type, value, asciiLength);
    default:
        return QByteArray(1, '\0');
    }
}

// Mind the parameter order: max comes before min. Both are set for every type, unknown ones
// included.
void TagValueCodec::range(int type, QVariant &max, QVariant &min)
{
    switch (type) {
    case TagDataType::Bit:
        min = 0;
        max = 1;
        break;
    case TagDataType::Int8:
        min = int(std::numeric_limits<qint8>::min());
        max = int(std::numeric_limits<qint8>::max());
        break;
    case TagDataType::UInt8:
        min = 0;
        max = int(std::numeric_limits<quint8>::max());
        break;
    case TagDataType::Int16:
        min = int(std::numeric_limits<qint16>::min());
        max = int(std::numeric_limits<qint16>::max());
        break;
    case TagDataType::UInt16:
        min = 0;
        max = int(std::numeric_limits<quint16>::max());
        break;
    case TagDataType::UInt32:
        min = 0;
        max = std::numeric_limits<uint>::max();
        break;
    case TagDataType::Float:
        // The panel has always offered one decade less than the float range.
        min = QStringLiteral("-3.4e+37").toFloat();
        max = QStringLiteral("3.4e+37").toFloat();
        break;
    case TagDataType::Double:
        min = -std::numeric_limits<double>::max();
        max = std::numeric_limits<double>::max();
        break;
    case TagDataType::Int64:
        min = std::numeric_limits<qlonglong>::min();
        max = std::numeric_limits<qlonglong>::max();
        break;
    case TagDataType::UInt64:
        min = 0;
        max = std::numeric_limits<qulonglong>::max();
        break;
    default: // INT(32), Ascii and unknown types
        min = std::numeric_limits<int>::min();
        max = std::numeric_limits<int>::max();
        break;
    }
}

bool TagValueCodec::isInRange(int type, const QVariant &value)
{
    QVariant max;
    QVariant min;
    range(type, max, min);
    bool ok = false;
    switch (type) {
    case TagDataType::Bit:
    case TagDataType::Int8:
    case TagDataType::UInt8:
    case TagDataType::Int16:
    case TagDataType::UInt16:
    case TagDataType::Int32:
    case TagDataType::UInt32: {
        // A 64-bit number holds every limit of these types, so -1 for a UInt32 is compared as -1
        // and rejected instead of wrapping to 4294967295. A value that cannot be converted leaves
        // ok false and is out of range.
        const qlonglong number = value.toLongLong(&ok);
        return ok && number >= min.toLongLong() && number <= max.toLongLong();
    }
    case TagDataType::Float: {
        // The value is compared at float precision, like the limits. NaN fails both comparisons
        // and is therefore out of range.
        const float number = value.toFloat(&ok);
        return ok && number >= min.toFloat() && number <= max.toFloat();
    }
    case TagDataType::Double: {
        const double number = value.toDouble(&ok);
        return ok && number >= min.toDouble() && number <= max.toDouble();
    }
    default:
        return false;
    }
}

int TagValueCodec::toInt(const QByteArray &bytes)
{
    // Four bytes FF give -1, but a single FF gives 255, because missing bytes count as zero and no
    // sign is extended.
    return int(toUInt(bytes));
}

uint TagValueCodec::toUInt(const QByteArray &bytes)
{
    // Limiting the count to the size keeps the read inside the array: 01 02 03 gives 0x030201, and
    // an empty array gives 0.
    return uint(readLittleEndian(bytes, qMin(4, bytes.size())));
}

QString TagValueCodec::toText(const QVariant &value)
{
    // Only a variant that really holds a float, as decode returns for Float, takes this path. Six
    // digits also mean that 1234567 reads 1.23457e+06.
    if (value.userType() == QMetaType::Float)
        return QString::number(value.toFloat(), 'g', std::numeric_limits<float>::digits10);
    return value.toString();
}

int ByteArrayToInt(const QByteArray &bytes)
{
    return TagValueCodec::toInt(bytes);
}

uint ByteArrayToUInt(const QByteArray &bytes)
{
    return TagValueCodec::toUInt(bytes);
}
