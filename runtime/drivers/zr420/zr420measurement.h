#ifndef ZR420MEASUREMENT_H
#define ZR420MEASUREMENT_H

#include <QByteArray>

// The ZR420's measurement: asked with the single byte 0xA1, answered with
// 7 bytes that echo it. The driver serves the answer decoded into a block
// of 23 bytes that tags pick from by offset:
//
//   0      low nibble of the answer's byte 1
//   1-3    decimal places (0-3), sign (1: negative), low 5 bits of byte 2
//   4, 5   the first value, low byte then high byte
//   6      bit 7 of byte 5
//   7, 8   the second value, low byte then high byte (15 bits)
//   9-14   zero
//   15-18  the first value scaled by its decimal places and signed, float
//   19-22  the second value in tenths, float
//
// The floats are little-endian IEEE single precision.
namespace Zr420Measurement {

constexpr char Request = char(0xA1);
constexpr int AnswerBytes = 7;
constexpr int BlockBytes = 23;
constexpr int FirstValueOffset = 15;
constexpr int SecondValueOffset = 19;

// Whether `answer` is a whole measurement answer: 7 bytes led by the echo.
bool isAnswer(const QByteArray &answer);
// The block of a whole answer; empty for anything else.
QByteArray block(const QByteArray &answer);

} // namespace Zr420Measurement

#endif // ZR420MEASUREMENT_H
