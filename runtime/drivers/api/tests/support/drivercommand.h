#ifndef DRIVERCOMMAND_H
#define DRIVERCOMMAND_H

#include "communicatorcommand.h"

// A command as link control hands it to a driver: `length` items of
// `type` at `address` (the station prefix already taken off).
inline CommunicatorCommand driverCommand(const QString &address, CommunicatorCommand::DataType type, int length = 1)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = type;
    command.length = length;
    return command;
}

#endif // DRIVERCOMMAND_H
