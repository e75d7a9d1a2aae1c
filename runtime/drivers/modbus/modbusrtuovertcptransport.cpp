/*
 * Adapts the RTU exchange to a stream connection by overriding the steps the base class calls when
 * sending or after a failure. The base class keeps the order of the exchange; the code here
 * decides when the connection is closed.
 */
#include "modbusrtuovertcptransport.h"

#include "abstractdeviceinterface.h"
#include "modbuserrorstate.h"

ModbusRtuOverTcpTransport::ModbusRtuOverTcpTransport(ModbusErrorState &errors, ShortReply shortReply)
    : ModbusRtuTransport(errors)
    , m_shortReply(shortReply)
{
}

bool ModbusRtuOverTcpTransport::send(AbstractDeviceInterface *channel, char *frame, int size)
{
    if (channel->write(frame, size) == size)
        return true;
    // The error text is taken before disconnecting, so that closing cannot replace it.
    m_errors.set(channel->getLastError());
    dropConnection(channel);
    return false;
}

void ModbusRtuOverTcpTransport::dropConnection(AbstractDeviceInterface *channel)
{
    channel->disconnect();
}

void ModbusRtuOverTcpTransport::discardStrayReply(AbstractDeviceInterface *channel)
{
    // A gateway passes a reply on in pieces as its serial side delivers them.
    constexpr int quietStreamMs = 50;
    // When the flush fails, leftover bytes could be read as the next reply's head, so the
    // connection goes.
    if (!channel->configure(IOCTL_FLUSH, quietStreamMs))
        dropConnection(channel);
}

QString ModbusRtuOverTcpTransport::shortReplyText(AbstractDeviceInterface *channel)
{
    return m_shortReply == ChannelError ? channel->getLastError() : ModbusRtuTransport::shortReplyText(channel);
}
