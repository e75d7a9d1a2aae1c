#ifndef TECOFRAMES_H
#define TECOFRAMES_H

#include <QByteArray>
#include <QString>

// The short ASCII commands of TECO TSDA servo drives. R5 and L5 read a 16-
// and a 32-bit parameter, W5 and M5 write one; the parameter number is one
// byte and a value travels as 4 or 8 hexadecimal digits, most significant
// first. Every command ends with the 8-bit sum of its bytes as two digits
// and has no start or end character; there is no station address. A read
// is answered by a lead character, the value and the same kind of sum over
// both, a write by "%" (done) or "!" (a communication error); "!" leads a
// read answer that failed too.
namespace TecoAsciiServo {

constexpr int R5ReplySize = 7;
constexpr int L5ReplySize = 11;
// A reply fits this buffer; anything longer is no reply of the drive's.
constexpr int ReplyBufferSize = 12;
constexpr char Done = '%';
constexpr char Failed = '!';

QByteArray packR5(quint8 param);
QByteArray packL5(quint8 param);
QByteArray packW5(quint8 param, quint16 value);
QByteArray packM5(quint8 param, quint32 value);

// Whether the last two characters of `reply` (hexadecimal, either case)
// are the 8-bit sum of the bytes before them.
bool checksumHolds(const QByteArray &reply);
// The value of an R5 or L5 reply, least significant byte first (2 or 4
// bytes); false when its digits are not hexadecimal.
bool r5Value(const QByteArray &reply, QByteArray &value);
bool l5Value(const QByteArray &reply, QByteArray &value);

// A word address: "W" and the parameter in hexadecimal for a 16-bit
// parameter, else "DW" (or any two characters) and the number for a 32-bit
// one. False when the number is no hexadecimal byte.
bool parseAddress(const QString &address, quint8 &param, bool &wide);
// A bit address: the word address, "." and the decimal bit number; the
// prefix "DW" in either case, or any one character, is skipped.
bool parseBitAddress(const QString &address, quint8 &param, int &bit);

} // namespace TecoAsciiServo

#endif // TECOFRAMES_H
