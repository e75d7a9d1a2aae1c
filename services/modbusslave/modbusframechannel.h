#ifndef MODBUSFRAMECHANNEL_H
#define MODBUSFRAMECHANNEL_H

#include "modbusframes.h"

#include <QByteArray>

// The master's side of one Modbus slave connection: takes requests off the
// transport and sends responses with the transport's framing. Owns its
// descriptor and closes it when destroyed.
class ModbusFrameChannel
{
public:
    // Results of receive().
    enum Received { Closed = 0, Failed = -1, Incomplete = -2 };

    ModbusFrameChannel(int descriptor, int slaveId);
    virtual ~ModbusFrameChannel();
    ModbusFrameChannel(const ModbusFrameChannel &) = delete;
    ModbusFrameChannel &operator=(const ModbusFrameChannel &) = delete;

    int descriptor() const { return m_descriptor; }
    int slaveId() const { return m_slaveId; }

    // The size of the request's data unit (> 0), or a Received value.
    virtual int receive(ModbusRequestFrame &frame) = 0;
    // True when the next receive() has a request (or bytes that cannot
    // begin one) at hand without reading the transport: a master may send
    // several requests at once.
    virtual bool holdsRequest() const { return false; }
    // True when the whole response went out.
    virtual bool send(const ModbusRequestFrame &request, const QByteArray &pdu) = 0;

protected:
    bool writeAll(const QByteArray &bytes);

private:
    int m_descriptor;
    int m_slaveId;
};

// Modbus on TCP over a connected stream socket. The socket is read only
// while no whole request is held, and never beyond the longest frame, so
// a master cannot make the connection hold more than that.
class ModbusTcpChannel : public ModbusFrameChannel
{
public:
    ModbusTcpChannel(int descriptor, int slaveId);

    int receive(ModbusRequestFrame &frame) override;
    bool holdsRequest() const override;
    bool send(const ModbusRequestFrame &request, const QByteArray &pdu) override;

private:
    QByteArray m_received;
};

// Modbus RTU on a serial line. The serial thread finds the frame's end by
// the line's silence and hands the frame over; responses go to the line.
class ModbusRtuChannel : public ModbusFrameChannel
{
public:
    using ModbusFrameChannel::ModbusFrameChannel;

    void setReceivedFrame(const QByteArray &raw) { m_frame = raw; }

    // A frame with a wrong CRC counts as not received.
    int receive(ModbusRequestFrame &frame) override;
    bool send(const ModbusRequestFrame &request, const QByteArray &pdu) override;

private:
    QByteArray m_frame;
};

#endif // MODBUSFRAMECHANNEL_H
