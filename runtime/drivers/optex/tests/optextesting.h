#ifndef OPTEXTESTING_H
#define OPTEXTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "valuebytes.h"

#include <QByteArray>
#include <QString>

// A one-item access to the setting `address`.
inline CommunicatorCommand optexCommand(const char *address, CommunicatorCommand::DataType type)
{
    return driverCommand(address, type, 1);
}

#endif // OPTEXTESTING_H
