#ifndef THEMETESTHELPERS_H
#define THEMETESTHELPERS_H

#include "kdatastream.h"

#include <QByteArray>
#include <QDataStream>

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The bytes a value takes on a KDataStream, without the stream's version head.
template<typename T>
QByteArray streamed(const T &value)
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    stream << value;
    return bytes.mid(4);
}

// A value read from its bytes on a stream of the application version.
template<typename T>
T readBack(const QByteArray &body, QDataStream::Status *status = nullptr)
{
    QByteArray bytes = hex("0000005f") + body;
    KDataStream stream(bytes);
    T value;
    stream >> value;
    if (status)
        *status = stream.status();
    return value;
}

// Qt's own form of values at the stream version every file uses.
template<typename... T>
QByteArray qtForm(const T &...values)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    (stream << ... << values);
    return bytes;
}

#endif // THEMETESTHELPERS_H
