#ifndef OFFLINETESTING_H
#define OFFLINETESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "drivertools.h"

#include <QByteArray>
#include <QString>

inline CommunicatorCommand offlineCommand(const QString &address,
                                          CommunicatorCommand::DataType type = CommunicatorCommand::WordType,
                                          int length = 1)
{
    return driverCommand(address, type, length);
}

// A parameter word as the generators store it: two bytes, low byte first.
inline QByteArray wordBytes(short value)
{
    return shortToByteArray(value);
}

#endif // OFFLINETESTING_H
