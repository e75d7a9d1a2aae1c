#ifndef SIRUBATESTING_H
#define SIRUBATESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "threadedtestline.h"

#include <QByteArray>

// An access to `address` of `length` items of `type`.
inline CommunicatorCommand sirubaCommand(const QString &address,
                                         CommunicatorCommand::DataType type = CommunicatorCommand::ByteType,
                                         int length = 1)
{
    return driverCommand(address, type, length);
}

#endif // SIRUBATESTING_H
