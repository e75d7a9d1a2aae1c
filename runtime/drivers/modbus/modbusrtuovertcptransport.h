#ifndef MODBUSRTUOVERTCPTRANSPORT_H
#define MODBUSRTUOVERTCPTRANSPORT_H

#include "modbusrtutransport.h"

// Bare RTU frames (no MBAP header, no transaction id) on a TCP connection.
// Nothing is discarded before a request. A frame that does not go out, a
// reply that does not come and a reply that stops short close the
// connection, so that the next attempt connects again and starts on a
// clean stream. A refused reply leaves it open once the stream has gone
// quiet and what was left of the reply is dropped; a stream that does not
// go quiet within the time-out is closed as well.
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
    void discardStrayReply(AbstractDeviceInterface *channel) override;
    QString shortReplyText(AbstractDeviceInterface *channel) override;

private:
    ShortReply m_shortReply;
};

#endif // MODBUSRTUOVERTCPTRANSPORT_H
