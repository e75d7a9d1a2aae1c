#ifndef DATAPACK_H
#define DATAPACK_H

#include <QByteArray>

#include <cstdarg>

// Pack-template style format interpreters for request and reply frames.
// One letter per item: c/C 1 byte; s/S/v 16-bit little-endian; n 16-bit
// big-endian; i/I/l/L/V 32-bit little-endian; N 32-bit big-endian; x a zero
// byte; X a skipped byte. A decimal count in front (k) makes a run taken
// from an array argument: kc/kC bytes, kv/kV 16/32-bit values as stored,
// kn/kN 16/32-bit values in big-endian order, kx zero bytes, kX skipped
// bytes. Packer values are passed as int; the unpacker takes pointers.
// Nothing is bounds-checked: the caller sizes the buffers.

// Answers the bytes from `out` to the final position; 0 for an unknown
// letter, -1 for a refused counted item.
int VDataPack(unsigned char *out, const char *format, va_list args);
int DataPack(unsigned char *out, const char *format, ...);

// Answers the packed bytes, or an empty array for an unknown letter or a
// refused counted item (kx and kX are refused here).
QByteArray VByteArrayPack(const char *format, va_list args);
QByteArray ByteArrayPack(const char *format, ...);

// Answers the bytes consumed; -1 for an unknown letter or a refused counted item.
int VDataUnpack(const unsigned char *in, const char *format, va_list args);
int DataUnpack(const unsigned char *in, const char *format, ...);

#endif // DATAPACK_H
