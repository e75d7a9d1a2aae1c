#ifndef KOYOTESTING_H
#define KOYOTESTING_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QLatin1String>

#include <initializer_list>

inline CommunicatorCommand koyoCommand(const char *address, CommunicatorCommand::DataType type, int length = 1)
{
    CommunicatorCommand command;
    command.address = QLatin1String(address);
    command.dataType = type;
    command.length = length;
    return command;
}

// Bytes written out one by one.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out += char(v);
    return out;
}

#endif // KOYOTESTING_H
