#ifndef COMMANDSTREAMTESTING_H
#define COMMANDSTREAMTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "streamtesting.h"

#include <QByteArray>
#include <QDataStream>

#include <functional>

namespace StreamTesting {

// The expected bytes, spelled field by field with Qt 4.8's encodings after
// the head of the application version.
inline QByteArray expected(const std::function<void(QDataStream &)> &fields)
{
    return versionHead() + qtFormOf(fields);
}

// A command in its stream form: scan time, data type, length, address,
// extra text, chained flag.
inline void putCommand(QDataStream &stream, const CommunicatorCommand &command)
{
    stream << qint32(command.scanTime) << qint32(command.dataType) << qint32(command.length) << command.address
           << command.extraText << command.chained;
}

} // namespace StreamTesting

#endif // COMMANDSTREAMTESTING_H
