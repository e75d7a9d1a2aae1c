#ifndef TESTCOMMANDS_H
#define TESTCOMMANDS_H

#include "drivercommand.h"

// A command as the communicator hands it to a driver (station prefix removed).
inline CommunicatorCommand modbusCommand(int dataType, int length, const char *address)
{
    return driverCommand(QString::fromLatin1(address), CommunicatorCommand::DataType(dataType), length);
}

#endif // TESTCOMMANDS_H
