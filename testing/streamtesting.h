#ifndef STREAMTESTING_H
#define STREAMTESTING_H

#include "kdatastream.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <initializer_list>

// Golden-byte helpers for the tests of everything that goes through a
// KDataStream: the expected bytes are spelled in Qt's own forms.
namespace StreamTesting {

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// 32-bit ints in little-endian order, the way compiled records hold them.
inline QByteArray littleEndianInts(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((quint32(value) >> shift) & 0xff));
    }
    return bytes;
}

// Qt's own form of what `fields` writes, at the stream version every file uses.
template<typename Fields>
QByteArray qtFormOf(Fields fields)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    fields(stream);
    return bytes;
}

// Qt's own form of values, one after the other.
template<typename... T>
QByteArray qtForm(const T &...values)
{
    return qtFormOf([&](QDataStream &stream) { (stream << ... << values); });
}

// The head a KDataStream writer puts first: its version, big-endian.
inline QByteArray versionHead(int version = KDataStream::applicationKVersion())
{
    return qtForm(qint32(version));
}

// The bytes a KDataStream writer produces, head included, while `write` fills
// it; the operators see `version` (the head keeps the application version).
template<typename Write>
QByteArray writtenBy(Write write, int version = KDataStream::applicationKVersion())
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    stream.setKVersion(version);
    write(stream);
    return bytes;
}

// The bytes a KDataStream writer produces for a value, head included.
template<typename T>
QByteArray written(const T &value)
{
    return writtenBy([&](KDataStream &stream) { stream << value; });
}

// The bytes a value takes on a KDataStream, without the head.
template<typename T>
QByteArray streamBody(const T &value)
{
    return written(value).mid(versionHead().size());
}

// Reads a value back from bytes that start with the head.
template<typename T>
QDataStream::Status readInto(const QByteArray &bytes, T &value)
{
    KDataStream stream(bytes);
    stream >> value;
    return stream.status();
}

// A value read back from its bytes without the head, on a stream of the
// application version.
template<typename T>
T readBack(const QByteArray &body, QDataStream::Status *status = nullptr)
{
    T value;
    const QDataStream::Status result = readInto(versionHead() + body, value);
    if (status)
        *status = result;
    return value;
}

} // namespace StreamTesting

#endif // STREAMTESTING_H
