#ifndef LABELPRINTERTESTING_H
#define LABELPRINTERTESTING_H

#include "communicatorcommand.h"

#include <QByteArray>

// Commands as link control hands them to the label printer driver.
inline CommunicatorCommand labelCommand(const char *address, CommunicatorCommand::DataType type, int length = 1)
{
    CommunicatorCommand command;
    command.address = QLatin1String(address);
    command.dataType = type;
    command.length = length;
    return command;
}

inline CommunicatorCommand bitCommand(const char *address)
{
    return labelCommand(address, CommunicatorCommand::BitType);
}

inline const QByteArray &on()
{
    static const QByteArray one(1, '\1');
    return one;
}

inline const QByteArray &off()
{
    static const QByteArray zero(1, '\0');
    return zero;
}

#endif // LABELPRINTERTESTING_H
