#ifndef TAGVALUECODEC_H
#define TAGVALUECODEC_H

#include <QByteArray>
#include <QStringList>
#include <QVariant>

// The twelve tag data types, as the custom tag table stores them.
namespace TagDataType {
enum Type : int {
    Bit = 0,
    Int8 = 1,
    UInt8 = 2,
    Int16 = 3,
    UInt16 = 4,
    Int32 = 5,
    UInt32 = 6,
    Float = 7,
    Ascii = 8,
    Double = 9,
    Int64 = 10,
    UInt64 = 11
};
constexpr int Count = 12;

inline bool isValid(int type) { return type >= Bit && type < Count; }
bool isUnsigned(int type);
// Bytes of one value; an Ascii tag counts its text length in its scale instead.
// Inline: a watch asks it for every value.
inline int size(int type)
{
    switch (type) {
    case Int16:
    case UInt16:
        return 2;
    case Int32:
    case UInt32:
    case Float:
        return 4;
    case Double:
    case Int64:
    case UInt64:
        return 8;
    default:
        return 1;
    }
}
} // namespace TagDataType

// Converts between the raw bytes of a tag (little-endian, IEEE-754 for
// floats) and typed values, and knows the range of each data type. An Ascii
// value is `asciiLength` bytes long. Pure functions: any thread may call them.
namespace TagValueCodec {

// Bit gives the whole first byte as an int; an invalid value when a
// fixed-size type gets too few bytes or the type is unknown.
QVariant decode(int type, const QByteArray &bytes, int asciiLength);
// The value decode() gives a whole-number type of up to 32 bits (Bit to
// UInt32), without a QVariant: false for the other types and for too few
// bytes. A watch turns thousands of values a second into text.
bool decodeWhole(int type, const QByteArray &bytes, qint64 &value);
// As decode, but Bit gives a bool and an Ascii value needs at least one byte.
QVariant decodeStrict(int type, const QByteArray &bytes, int asciiLength);

// The value cut to the low bytes of the type (no range check); an Ascii text
// is cut or zero-padded to asciiLength bytes. Empty for an unknown type.
QByteArray encode(int type, const QVariant &value, int asciiLength);
// Always the size of the type: integer types read the value as int, an
// Ascii text ends at its first zero byte, an unknown type gives one zero byte.
QByteArray encodeFixed(int type, const QVariant &value, int asciiLength);

void range(int type, QVariant &max, QVariant &min);
// Integer types 0 to 6, FLOAT and DOUBLE only; the others are never in range.
bool isInRange(int type, const QVariant &value);

// The first up to four bytes as a little-endian number, zero-extended.
int toInt(const QByteArray &bytes);
uint toUInt(const QByteArray &bytes);

// A decoded value as an operator reads it: a float with the six significant
// digits it holds (Qt 5's QVariant::toString widens it to a double first,
// so that 0.6 would read 0.6000000238418579), anything else as toString.
QString toText(const QVariant &value);

} // namespace TagValueCodec

// The free forms of TagValueCodec::toInt and toUInt, for callers that do not
// include the tag database.
int ByteArrayToInt(const QByteArray &bytes);
uint ByteArrayToUInt(const QByteArray &bytes);

#endif // TAGVALUECODEC_H
