#ifndef OFFLINETESTING_H
#define OFFLINETESTING_H

#include "communicatorcommand.h"
#include "drivertools.h"

#include <QByteArray>
#include <QString>

inline CommunicatorCommand offlineCommand(const QString &address,
                                          CommunicatorCommand::DataType type = CommunicatorCommand::WordType,
                                          int length = 1)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = type;
    command.length = length;
    return command;
}

// A parameter word as the generators store it: two bytes, low byte first.
inline QByteArray wordBytes(short value)
{
    return shortToByteArray(value);
}

#endif // OFFLINETESTING_H
