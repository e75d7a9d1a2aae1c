#ifndef WORDBYTES_H
#define WORDBYTES_H

#include <QByteArray>
#include <QtEndian>

#include <cstring>

// A tag value as the device words of a little-endian link hold it, for the
// tests that set a value on an offline link and read what a widget shows.
namespace WordBytes {

template<typename T>
QByteArray littleEndian(T value)
{
    QByteArray bytes(int(sizeof(T)), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray floatBytes(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return littleEndian(bits);
}

inline QByteArray doubleBytes(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return littleEndian(bits);
}

} // namespace WordBytes

#endif // WORDBYTES_H
