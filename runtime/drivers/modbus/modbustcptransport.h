#ifndef MODBUSTCPTRANSPORT_H
#define MODBUSTCPTRANSPORT_H

#include "modbustransport.h"

#include <QtGlobal>

class ModbusErrorState;

// Modbus TCP framing: each request goes out behind a 7-byte MBAP header
// (transaction id, protocol id 0, length, unit id) and its reply is read in
// two steps, the header with the function byte and one more byte first.
// A reply that does not belong to the last request (transaction id,
// protocol, length, unit, function) or does not come whole closes the
// connection, so that nothing of it is read as the answer to the next
// request; an exception reply and a write echo that differs from the
// request leave it open.
//
// Unit id 0 is an ordinary unit here: gateways and many devices answer it.
class ModbusTcpTransport : public ModbusTransport
{
public:
    explicit ModbusTcpTransport(ModbusErrorState &errors);

    bool exchange(AbstractDeviceInterface *channel, const ModbusRequest &request, QByteArray &replyBody) override;
    bool broadcastsStationZero() const override { return false; }

    // The transaction id of the last request; the first request carries 1,
    // and 65535 is followed by 0.
    quint16 getTID() const { return m_transactionId; }

    // Tests the header of a reply: the last request's transaction id,
    // protocol id 0, the expected length or 3 (an exception), the unit asked.
    bool checkMBAP(const char *adu, quint16 expectedLength, quint8 station);

private:
    static constexpr int bufferSize = 261;
    static constexpr int mbapSize = 7;
    // The header, the function byte and one more: all of an exception reply.
    static constexpr int headSize = 9;

    bool send(AbstractDeviceInterface *channel, const ModbusRequest &request);
    bool receiveRest(AbstractDeviceInterface *channel, int received, int expectedTotal);
    bool checkEcho(const ModbusRequest &request);
    bool failAndDisconnect(AbstractDeviceInterface *channel, const QString &text);

    ModbusErrorState &m_errors;
    quint16 m_transactionId = 0;
    char m_response[bufferSize];
};

#endif // MODBUSTCPTRANSPORT_H
