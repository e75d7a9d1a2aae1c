#ifndef MODBUSFRAMECHANNEL_H
#define MODBUSFRAMECHANNEL_H

#include "modbusframes.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The master's side of one Modbus slave connection: takes requests off the
// transport and sends responses with the transport's framing. Owns its
// descriptor and closes it when destroyed.
class ModbusFrameChannel
{
public:
    // Results of receive() and hold(); failure() says what a Closed or
    // Failed one met.
    enum Received { Closed = 0, Failed = -1, Incomplete = -2 };

    ModbusFrameChannel(int descriptor, int slaveId);
    virtual ~ModbusFrameChannel();
    ModbusFrameChannel(const ModbusFrameChannel &) = delete;
    ModbusFrameChannel &operator=(const ModbusFrameChannel &) = delete;

    int descriptor() const { return m_descriptor; }
    int slaveId() const { return m_slaveId; }

    // The size of the request's data unit (> 0), or a Received value.
    virtual int receive(ModbusRequestFrame &frame) = 0;
    // While a request waits for its answers: keeps what the master sends
    // for later receive() calls, Incomplete while the connection is sound;
    // a transport that gets its frames handed over has nothing to keep.
    virtual int hold() { return Incomplete; }
    // True while what hold() kept fills the room it has: the master's
    // further requests stay with the system until one is served, which
    // slows the master down.
    virtual bool full() const { return false; }
    // True when the next receive() has a request (or bytes that cannot
    // begin one) at hand without reading the transport: a master may send
    // several requests at once.
    virtual bool holdsRequest() const { return false; }
    // True when the whole response went out, or (on a transport that can
    // wait) is queued behind what the master has not taken yet.
    virtual bool send(const ModbusRequestFrame &request, const QByteArray &pdu) = 0;
    // True while a response waits for the master to take what was sent
    // before; no request is served meanwhile.
    virtual bool sending() const { return false; }

    // Why the connection was found closed or failed; empty while sound.
    QString failure() const { return m_failure; }
    // The clock's time of the last byte taken from or given to the master
    // (the channel's making before any).
    quint64 lastTrafficMs() const { return m_lastTrafficMs; }
    // When the first byte of a request that is not complete yet came;
    // none while no such bytes are held.
    virtual std::optional<quint64> incompleteRequestSinceMs() const { return std::nullopt; }

protected:
    bool writeAll(const QByteArray &bytes);
    // Keeps `why` for failure() and answers `result`.
    int fail(int result, const QString &why);
    void noteTraffic();

private:
    int m_descriptor;
    int m_slaveId;
    QString m_failure;
    quint64 m_lastTrafficMs = 0;
};

// Modbus on TCP over a connected stream socket. While the connection
// waits for a request, the socket is read only while no whole request is
// held, and never beyond the longest frame. While a request waits for its
// answers, what the master sends is kept up to MaxHeldBytes, and then no
// more is read until the held requests are served: a master that sends
// many requests at once is slowed down by TCP, never cut off. A response
// the socket cannot take yet is kept until it can, and the master's
// further requests stay with the system meanwhile: a master that reads
// its answers slowly is slowed down the same way, and costs no more than
// one response.
class ModbusTcpChannel : public ModbusFrameChannel
{
public:
    // What the requests held while one waits may fill: many longest
    // frames, far more short ones.
    static constexpr int MaxHeldBytes = 16 * ModbusFrames::MaxMbapFrameSize;

    ModbusTcpChannel(int descriptor, int slaveId);

    int receive(ModbusRequestFrame &frame) override;
    int hold() override;
    bool full() const override { return m_received.size() >= MaxHeldBytes; }
    bool holdsRequest() const override;
    bool send(const ModbusRequestFrame &request, const QByteArray &pdu) override;
    bool sending() const override { return !m_unsent.isEmpty(); }
    std::optional<quint64> incompleteRequestSinceMs() const override;

private:
    // Reads at most `room` bytes onto what is held; a Received value.
    int readInto(int room);
    // Sends what the socket takes of the queued response; false when the
    // socket failed.
    bool sendQueued();

    QByteArray m_received;
    QByteArray m_unsent;
    // When the first byte held in m_received came.
    quint64 m_heldSinceMs = 0;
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
