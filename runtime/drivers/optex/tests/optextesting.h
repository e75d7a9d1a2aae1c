#ifndef OPTEXTESTING_H
#define OPTEXTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>
#include <QString>

#include <cstring>

// A one-item access to the setting `address`.
inline CommunicatorCommand optexCommand(const char *address, CommunicatorCommand::DataType type)
{
    return driverCommand(address, type, 1);
}

// A double as the eight bytes of a tag value, and back (0 for any other size).
inline QByteArray doubleBytes(double value)
{
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

inline double doubleOf(const QByteArray &bytes)
{
    double value = 0;
    if (bytes.size() == 8)
        std::memcpy(&value, bytes.constData(), 8);
    return value;
}

#endif // OPTEXTESTING_H
