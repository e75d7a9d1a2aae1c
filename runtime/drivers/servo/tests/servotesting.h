#ifndef SERVOTESTING_H
#define SERVOTESTING_H

#include "communicatorcommand.h"
#include "drivertools.h"

#include <QByteArray>
#include <QString>

// One access to `address`, `length` units of `type`.
inline CommunicatorCommand servoCommand(const char *address, CommunicatorCommand::DataType type, int length = 1)
{
    CommunicatorCommand command;
    command.address = QString::fromLatin1(address);
    command.dataType = type;
    command.length = length;
    return command;
}

inline QByteArray intBytes(int value)
{
    return intToByteArray(value);
}

#endif // SERVOTESTING_H
