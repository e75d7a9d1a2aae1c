#ifndef VALUEBYTES_H
#define VALUEBYTES_H

#include <QByteArray>

#include <cstring>

// A double as the eight bytes of a tag value, and back (0 for any other size).
inline QByteArray doubleBytes(double value)
{
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

inline double doubleOf(const QByteArray &bytes)
{
    double value = 0;
    if (bytes.size() == 8)
        std::memcpy(&value, bytes.constData(), 8);
    return value;
}

#endif // VALUEBYTES_H
