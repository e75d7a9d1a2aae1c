#ifndef SIRUBATESTING_H
#define SIRUBATESTING_H

#include "communicatorcommand.h"
#include "threadedtestline.h"

#include <QByteArray>

// An access to `address` of `length` items of `type`.
inline CommunicatorCommand sirubaCommand(const QString &address,
                                         CommunicatorCommand::DataType type = CommunicatorCommand::ByteType,
                                         int length = 1)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = type;
    command.length = length;
    return command;
}

#endif // SIRUBATESTING_H
