/*
 * Supplies the fallback answers for links without sockets, cached bytes or refused addresses.
 */
#include "communicatorinterface.h"

int CommunicatorInterface::allocSocket()
{
    return -1;
}

void CommunicatorInterface::freeSocket(int)
{
}

QByteArray CommunicatorInterface::readCache(const CommunicatorCommand &)
{
    return QByteArray();
}

QString CommunicatorInterface::refusedAddresses(int)
{
    return QString();
}

bool CommunicatorInterface::writeStationSound(const CommunicatorCommand &)
{
    return !hasError();
}

bool CommunicatorInterface::isMeasured(const CommunicatorCommand &command)
{
    // Stays false for a link that inherits the empty readCache above, however sound its station.
    return writeStationSound(command) && !readCache(command).isEmpty();
}
