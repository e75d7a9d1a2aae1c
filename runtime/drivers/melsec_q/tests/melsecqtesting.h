#ifndef MELSECQTESTING_H
#define MELSECQTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>
#include <QString>

// Bytes written as hexadecimal digits; spaces and other characters between
// them are skipped.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

#endif // MELSECQTESTING_H
