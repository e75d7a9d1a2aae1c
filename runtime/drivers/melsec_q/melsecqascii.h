#ifndef MELSECQASCII_H
#define MELSECQASCII_H

#include "melsecqdevice.h"

#include <QByteArray>
#include <QtGlobal>

// The ASCII fields the 3E ASCII and 3C frames share: hexadecimal numbers in
// upper case, the head device, word data as four hexadecimal digits a word
// (high byte first) and bit data as one "1" or "0" a point.

// `value` as `digits` upper-case hexadecimal digits.
void appendHexField(QByteArray &frame, quint32 value, int digits);
// Device code and head device: six hexadecimal digits for a hexadecimal
// device, six decimal digits otherwise.
void appendDeviceField(QByteArray &frame, const MelsecQDevice &device);
// Whether the head device's number fits its six digits.
bool asciiDeviceFieldHolds(const MelsecQDevice &device);
// `words` words of `data`, each stored low byte first.
void appendWordData(QByteArray &frame, const char *data, int words);
// Bits 0..count-1 of `data`, least significant bit of each byte first.
void appendBitData(QByteArray &frame, const char *data, int count);

// Copies a frame with a NUL behind it into a buffer of `size` bytes; the
// frame's length, or -1 when frame and NUL do not fit.
int copyFrame(const QByteArray &frame, char *buffer, int size);

// `words` groups of four hexadecimal digits as words stored low byte
// first; empty when a digit is not hexadecimal.
QByteArray readWordData(const char *text, int words);
// `count` characters "1" or "0" as bits, packed least significant bit
// first; empty when a character is neither.
QByteArray readBitData(const char *text, int count);

#endif // MELSECQASCII_H
