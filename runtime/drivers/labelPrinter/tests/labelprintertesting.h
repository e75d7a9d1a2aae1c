/*
 * Short forms for the driver's tests: a bit command for an address, and the one-byte data for 1
 * and 0, kept in function statics so that the returned references stay valid.
 */
#ifndef LABELPRINTERTESTING_H
#define LABELPRINTERTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>

inline CommunicatorCommand bitCommand(const char *address)
{
    return driverCommand(address, CommunicatorCommand::BitType);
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
