#ifndef MODBUSRTUTRANSPORT_H
#define MODBUSRTUTRANSPORT_H

#include "latereplyguard.h"
#include "modbustransport.h"

class ModbusErrorState;

// RTU framing over a channel that delivers whole reads (a serial line, or
// a TCP stream carrying bare RTU frames): discard what came before, send
// the frame, read the first 5 bytes of the reply and test them, then the
// rest and the CRC of the whole. Waiting is the channel's: a silent slave
// costs one read time-out.
//
// RTU frames carry no length and no transaction number: once an exchange
// failed (no reply in time, another station, another function, a bad CRC),
// the rest of its reply may still be arriving, and the next request would
// take it as its own. So the next request waits until the line has been
// quiet for the time-out (LateReplyGuard). A whole reply of another
// station (a late one) is passed over: the station asked may answer after
// it.
class ModbusRtuTransport : public ModbusTransport
{
public:
    explicit ModbusRtuTransport(ModbusErrorState &errors);

    bool exchange(AbstractDeviceInterface *channel, const ModbusRequest &request, QByteArray &replyBody) override;
    bool awaitsFailedShape(AbstractDeviceInterface *channel, const ModbusRequest &request) const override;

    // The first test of a reply's 5 bytes: something came, all 5 came,
    // and from the station asked.
    bool checkMinADU(unsigned char station, const char *response, int received);
    // The second: the function byte answers the function asked, or is an
    // exception reply with a sound CRC.
    bool checkException(const char *response, unsigned char function);

protected:
    // Sends the frame; false with the error set when it did not go out (a
    // serial line is not asked).
    virtual bool send(AbstractDeviceInterface *channel, char *frame, int size);
    // After a failure that leaves the rest of a reply unread or unknown
    // (nothing or too little came): a serial line is left as it is.
    virtual void dropConnection(AbstractDeviceInterface *channel);
    // After a refused reply: a serial line is left to the next request,
    // which waits for it to be quiet.
    virtual void discardStrayReply(AbstractDeviceInterface *channel);
    // The error when the rest of a reply came short.
    virtual QString shortReplyText(AbstractDeviceInterface *channel);

    ModbusErrorState &m_errors;

private:
    bool exchangeOnce(AbstractDeviceInterface *channel, const ModbusRequest &request, QByteArray &replyBody);
    // The head of the first reply from `station`, whole replies of other
    // stations before it passed over; what was read of it.
    int readHeadOfStation(AbstractDeviceInterface *channel, unsigned char station, char *head);
    // Reads the rest of the foreign reply whose head is `head`: whether it
    // was a whole reply.
    bool skipForeignFrame(AbstractDeviceInterface *channel, const char *head);
    // An exception reply whose CRC holds has been read whole.
    static bool isWholeException(const char *response, unsigned char function);

    static constexpr int bufferSize = 257;
    static constexpr int headSize = 5;
    static constexpr int crcSize = 2;
    static constexpr int mostSkippedFrames = 4;

    unsigned char m_request[bufferSize];
    unsigned char m_response[bufferSize];
    LateReplyGuard m_lateReplies;
};

#endif // MODBUSRTUTRANSPORT_H
