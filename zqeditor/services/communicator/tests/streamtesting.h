#ifndef STREAMTESTING_H
#define STREAMTESTING_H

#include "communicatorcommand.h"
#include "kdatastream.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <functional>

namespace StreamTesting {

// The bytes a KDataStream writer produces for a value, version head included.
template<typename T>
QByteArray written(const T &value)
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    stream << value;
    return bytes;
}

// Reads a value back from bytes that start with the version head.
template<typename T>
QDataStream::Status readInto(const QByteArray &bytes, T &value)
{
    KDataStream stream(bytes);
    stream >> value;
    return stream.status();
}

// The expected bytes, spelled field by field with Qt 4.8's encodings.
inline QByteArray expected(const std::function<void(QDataStream &)> &fields)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << qint32(KDataStream::applicationKVersion());
    fields(stream);
    return bytes;
}

// A command in its stream form: scan time, data type, length, address,
// extra text, chained flag.
inline void putCommand(QDataStream &stream, const CommunicatorCommand &command)
{
    stream << qint32(command.scanTime) << qint32(command.dataType) << qint32(command.length) << command.address
           << command.extraText << command.chained;
}

inline CommunicatorCommand command(const QString &address, CommunicatorCommand::DataType type, int length = 1)
{
    CommunicatorCommand result;
    result.address = address;
    result.dataType = type;
    result.length = length;
    return result;
}

} // namespace StreamTesting

#endif // STREAMTESTING_H
