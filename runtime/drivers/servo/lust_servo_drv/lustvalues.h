#ifndef LUSTVALUES_H
#define LUSTVALUES_H

#include <QByteArray>
#include <QString>

// The parameter types of Lust drives and how their values turn into tag
// bytes and back. Tag bytes hold numbers least significant byte first, the
// drive's text most significant first; both fixed-point types are hundredths
// in the tag.
namespace LustValues {

enum class Type {
    Bits8,    // INT8, USIGN8
    Bits16,   // INT16, USIGN16
    Bits32,   // INT32, USIGN32, FLOAT32
    Fixpt16,  // unsigned, in steps of 1/20
    Int32Q16, // signed, in steps of 2^-16
    String,
    Unknown,
};

// The type of a name, compared without regard to case.
Type typeOf(const QString &name);

// Bytes one value of the type fills in the tag (0 for a text or an unknown
// type), and bytes it takes in the drive's text.
int tagBytes(Type type);
int driveBytes(Type type);

quint32 fixpt16ToHundredths(quint32 raw);
qint32 int32q16ToHundredths(qint32 raw);
// False for a value the type cannot hold: FIXPT16 takes 0 to 3276.77,
// INT32Q16 what fits 32 bits after scaling.
bool hundredthsToFixpt16(qint32 hundredths, quint16 &raw);
bool hundredthsToInt32q16(qint32 hundredths, qint32 &raw);

// Tag bytes of the type as the data the drive is sent (whole values, most
// significant byte first), and the number of values in it. False when a
// fixed-point value does not fit, or for a text or an unknown type.
bool driveData(Type type, const QByteArray &tagData, QByteArray &data, int &values);
// The data of `values` values as the drive sent it (most significant byte
// first) as tag bytes; false when its length is not whole values.
bool tagData(Type type, const QByteArray &driveData, QByteArray &data);

} // namespace LustValues

#endif // LUSTVALUES_H
