#ifndef DRIVERCOMMAND_H
#define DRIVERCOMMAND_H

#include "communicatorcommand.h"

#include <QByteArray>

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

// A row of a table of reads: `length` items of `type` at `address` and the
// bytes the driver hands back for them.
struct ExpectedRead
{
    const char *address;
    CommunicatorCommand::DataType type;
    int length;
    QByteArray bytes;
};

#endif // DRIVERCOMMAND_H
