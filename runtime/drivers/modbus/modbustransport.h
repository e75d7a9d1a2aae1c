#ifndef MODBUSTRANSPORT_H
#define MODBUSTRANSPORT_H

#include <QByteArray>

class AbstractDeviceInterface;

// One request to one station: its protocol data unit and the size of the
// normal reply after the function byte (ModbusPdu::replyBodySize).
struct ModbusRequest
{
    unsigned char station = 0;
    QByteArray pdu;
    int replyBodySize = 0;

    unsigned char function() const { return pdu.isEmpty() ? 0 : uchar(pdu.at(0)); }
    bool isRead() const { return function() >= 1 && function() <= 4; }
    // The first address the request names.
    unsigned short offset() const { return pdu.size() < 3 ? 0 : ushort(uchar(pdu.at(1)) << 8 | uchar(pdu.at(2))); }
    // What tells its reply from another request's (LateReplyGuard): a
    // read's function and length, a write's function and address, which
    // its reply echoes.
    quint32 replyShape() const
    {
        return quint32(function()) << 16 | (isRead() ? quint32(replyBodySize) : quint32(offset()));
    }
    // Station 0 is the broadcast address: slaves act on it and never answer.
    bool isBroadcast() const { return station == 0; }
};

// The framing of a Modbus family on a device channel (RTU on a serial line
// or TCP, MBAP, ASCII): sends a request and receives and tests its reply.
class ModbusTransport
{
public:
    virtual ~ModbusTransport();

    // Answers the reply's bytes after the function byte; on failure false
    // with the driver's error set. A broadcast is sent and answers true
    // without waiting for a reply.
    virtual bool exchange(AbstractDeviceInterface *channel, const ModbusRequest &request, QByteArray &replyBody) = 0;

    // Whether a reply to `request` could be a late reply of a failed
    // request to its station: a read of another length then pays no wait.
    virtual bool awaitsFailedShape(AbstractDeviceInterface *, const ModbusRequest &) const { return false; }

    // Whether station 0 is the broadcast address that no slave answers.
    virtual bool broadcastsStationZero() const { return true; }
};

#endif // MODBUSTRANSPORT_H
