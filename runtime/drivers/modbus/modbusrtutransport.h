#ifndef MODBUSRTUTRANSPORT_H
#define MODBUSRTUTRANSPORT_H

#include "modbustransport.h"

class ModbusErrorState;

// RTU framing over a channel that delivers whole reads (a serial line, or
// a TCP stream carrying bare RTU frames): discard what came before, send
// the frame, read the first 5 bytes of the reply and test them, then the
// rest and the CRC of the whole. Waiting is the channel's: a silent slave
// costs one read time-out.
//
// RTU frames carry no length and no transaction number: once a reply is
// refused (another station, another function, a bad CRC), the rest of it
// may still be arriving, and the next request would take it as its own
// reply. So after a refused reply the line is left to go quiet and what
// came is dropped before the next request.
class ModbusRtuTransport : public ModbusTransport
{
public:
    explicit ModbusRtuTransport(ModbusErrorState &errors);

    bool exchange(AbstractDeviceInterface *channel, const ModbusRequest &request, QByteArray &replyBody) override;

    // The first test of a reply's 5 bytes: something came, all 5 came,
    // and from the station asked.
    bool checkMinADU(unsigned char station, const char *response, int received);
    // The second: the function byte answers the function asked, or is an
    // exception reply with a sound CRC.
    bool checkException(const char *response, unsigned char function);

protected:
    // Sends the frame; false with the error set when it did not go out. A
    // serial line discards what it received before and is not asked.
    virtual bool send(AbstractDeviceInterface *channel, char *frame, int size);
    // After a failure that leaves the rest of a reply unread or unknown
    // (nothing or too little came): a serial line is left as it is.
    virtual void dropConnection(AbstractDeviceInterface *channel);
    // After a refused reply: drops what arrives until the line is quiet.
    virtual void discardStrayReply(AbstractDeviceInterface *channel);
    // The silence that ends a frame on the serial line: 3.5 characters,
    // but no less than USB serial adapters take to pass bytes on.
    static int interFrameGapMs(AbstractDeviceInterface *channel);
    // The error when the rest of a reply came short.
    virtual QString shortReplyText(AbstractDeviceInterface *channel);

    ModbusErrorState &m_errors;

private:
    // An exception reply whose CRC holds has been read whole.
    static bool isWholeException(const char *response, unsigned char function);

    static constexpr int bufferSize = 257;
    static constexpr int headSize = 5;
    static constexpr int crcSize = 2;

    unsigned char m_request[bufferSize];
    unsigned char m_response[bufferSize];
};

#endif // MODBUSRTUTRANSPORT_H
