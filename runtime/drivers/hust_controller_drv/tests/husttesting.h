#ifndef HUSTTESTING_H
#define HUSTTESTING_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QString>

inline CommunicatorCommand hustCommand(const char *address, CommunicatorCommand::DataType type, int length = 1)
{
    CommunicatorCommand command;
    command.address = QString::fromLatin1(address);
    command.dataType = type;
    command.length = length;
    return command;
}

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A double word as the 4 bytes of a tag value.
inline QByteArray dwordBytes(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xff);
    return bytes;
}

#endif // HUSTTESTING_H
