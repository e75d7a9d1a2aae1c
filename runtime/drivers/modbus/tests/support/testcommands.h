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

#endif // TESTCOMMANDS_H
