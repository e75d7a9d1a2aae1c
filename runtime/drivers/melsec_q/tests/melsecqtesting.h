#ifndef MELSECQTESTING_H
#define MELSECQTESTING_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QString>

// Bytes written as hexadecimal digits; spaces and other characters between
// them are skipped.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A command as link control hands it to a driver.
inline CommunicatorCommand command(const QString &address, CommunicatorCommand::DataType type, int length = 1)
{
    CommunicatorCommand c;
    c.address = address;
    c.dataType = type;
    c.length = length;
    return c;
}

#endif // MELSECQTESTING_H
