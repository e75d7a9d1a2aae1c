/*
 * Opens a closed channel, noting the try before connect() so that a failed one counts too.
 */
#include "commandconnection.h"

#include "abstractdeviceinterface.h"

CommandConnection::Outcome CommandConnection::ensureOpen(AbstractDeviceInterface *channel)
{
    if (channel->isConnected())
        return Open;
    if (m_opened)
        return NotAgain;
    m_opened = true;
    return channel->connect() ? Open : Failed;
}
