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

    // DriverInterface::msBeforeAsking, for framings that keep late replies.
    virtual qint64 msBeforeAsking(AbstractDeviceInterface *) const { return 0; }

    // Whether station 0 is the broadcast address that no slave answers.
    virtual bool broadcastsStationZero() const { return true; }
};

#endif // MODBUSTRANSPORT_H
