#ifndef DLEESCAPE_H
#define DLEESCAPE_H

#include <QByteArray>

// Frames that mark their start and end with DLE (0x10) control pairs carry
// every 0x10 of their contents doubled, so that a lone 0x10 is always a
// control pair's first byte.

const unsigned char DleByte = 0x10;

// Doubles every 0x10 in positions [from, to).
void EscapeDLE(QByteArray &bytes, int from, int to);
// The bytes with every 0x10 doubled.
QByteArray EscapedDLE(const QByteArray &bytes);
// The `len` bytes with each 0x10 0x10 pair taken as one 0x10; a lone 0x10
// stays as it is.
QByteArray UnescapedDLE(const char *data, int len);

#endif // DLEESCAPE_H
