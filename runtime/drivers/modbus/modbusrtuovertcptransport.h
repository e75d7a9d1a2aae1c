#ifndef MODBUSRTUOVERTCPTRANSPORT_H
#define MODBUSRTUOVERTCPTRANSPORT_H

#include "modbusrtutransport.h"

// Bare RTU frames (no MBAP header, no transaction id) on a TCP connection.
// Nothing is discarded before a request. A frame that does not go out, a
// reply that does not come and a reply that stops short close the
// connection, so that the next attempt connects again and starts on a
// clean stream; a reply that came whole but is wrong leaves it open.
class ModbusRtuOverTcpTransport : public ModbusRtuTransport
{
public:
    // What a reply whose rest came short reports.
    enum ShortReply {
        PacketLoss,     // "packet loss"
        ChannelError    // the channel's last error text
    };

    explicit ModbusRtuOverTcpTransport(ModbusErrorState &errors, ShortReply shortReply = PacketLoss);

protected:
    bool send(AbstractDeviceInterface *channel, char *frame, int size) override;
    void dropConnection(AbstractDeviceInterface *channel) override;
    QString shortReplyText(AbstractDeviceInterface *channel) override;

private:
    ShortReply m_shortReply;
};

#endif // MODBUSRTUOVERTCPTRANSPORT_H
