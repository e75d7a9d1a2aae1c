#ifndef TESTCOMMANDS_H
#define TESTCOMMANDS_H

#include "communicatorcommand.h"

// A command as the communicator hands it to a driver (station prefix removed).
inline CommunicatorCommand modbusCommand(int dataType, int length, const char *address)
{
    CommunicatorCommand command;
    command.dataType = CommunicatorCommand::DataType(dataType);
    command.length = length;
    command.address = QString::fromLatin1(address);
    return command;
}

// The same for any driver: `length` items of `type` at `address`.
inline CommunicatorCommand driverCommand(const char *address, CommunicatorCommand::DataType type, int length = 1)
{
    return modbusCommand(type, length, address);
}

#endif // TESTCOMMANDS_H
