#ifndef CIPBYTES_H
#define CIPBYTES_H

// Little-endian fields for the requests the CIP layers build, and the copy
// into a heap block that the library hands out.

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <cstring>

inline void appendByte(QByteArray &bytes, unsigned value)
{
    bytes.append(char(value & 0xFF));
}

inline void appendLe16(QByteArray &bytes, unsigned value)
{
    appendByte(bytes, value);
    appendByte(bytes, value >> 8);
}

inline void appendLe32(QByteArray &bytes, uint32_t value)
{
    appendLe16(bytes, value & 0xFFFF);
    appendLe16(bytes, value >> 16);
}

// The bytes and, when their count is odd, a zero pad byte.
inline void appendPadded(QByteArray &bytes, const void *data, int length)
{
    bytes.append(static_cast<const char *>(data), length);
    if (length % 2)
        bytes.append('\0');
}

inline uint16_t readLe16(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t readLe32(const uint8_t *p)
{
    return uint32_t(readLe16(p)) | uint32_t(readLe16(p + 2)) << 16;
}

// A copy in a block from malloc (at least one byte), null when there is no
// memory; the caller frees it.
template<typename T = uint8_t>
T *heapCopy(const void *data, int size)
{
    void *block = malloc(size_t(size > 0 ? size : 1));
    if (block && size > 0)
        memcpy(block, data, size_t(size));
    return static_cast<T *>(block);
}

#endif // CIPBYTES_H
