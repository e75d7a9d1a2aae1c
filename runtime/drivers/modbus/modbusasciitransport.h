#ifndef MODBUSASCIITRANSPORT_H
#define MODBUSASCIITRANSPORT_H

#include "latereplyguard.h"
#include "modbustransport.h"

#include <QString>

class ModbusErrorState;

// Modbus ASCII framing on a serial line: discard what came before (after a
// failed exchange, until the line is quiet: see LateReplyGuard), send the
// frame, gather the reply from its colon to its line feed (whole frames of
// other stations passed over) until a read of the line brings nothing,
// then test it: its length, station, LRC, function and, for reads, its
// byte count.
class ModbusAsciiTransport : public ModbusTransport
{
public:
    // Holds every frame within the masters' limits for this framing: a
    // read reply of 125 registers or 2000 bits, a function 16 request of
    // 123 registers, a function 15 request of 1968 coils (511 characters).
    static constexpr int bufferSize = 514;

    explicit ModbusAsciiTransport(ModbusErrorState &errors);

    bool exchange(AbstractDeviceInterface *channel, const ModbusRequest &request, QByteArray &replyBody) override;
    bool awaitsFailedShape(AbstractDeviceInterface *channel, const ModbusRequest &request) const override;

private:
    // The shortest reply, an exception: ":", 3 hex pairs, the LRC, CR LF.
    static constexpr int shortestReply = 11;

    bool exchangeOnce(AbstractDeviceInterface *channel, const ModbusRequest &request, int length,
                      QByteArray &replyBody);
    void receiveFrameOf(AbstractDeviceInterface *channel, unsigned char station);
    bool checkReply(const ModbusRequest &request);
    bool hasException(unsigned char function);
    bool holdsOnlyHexPairs() const;
    QByteArray readData(const ModbusRequest &request);
    bool fail(const QString &text);

    ModbusErrorState &m_errors;
    char m_request[bufferSize];
    char m_response[bufferSize];
    int m_received = 0;
    LateReplyGuard m_lateReplies;
};

#endif // MODBUSASCIITRANSPORT_H
