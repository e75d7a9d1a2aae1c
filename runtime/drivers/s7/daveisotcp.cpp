// ISO transport over TCP (RFC 1006): TPKT packets carrying COTP units,
// the S7 PDU inside the data units. The TCP connection is the device
// channel's; this transport writes whole packets to it and reads whole
// packets from it, and never takes a packet length it cannot hold.
#include "abstractdeviceinterface.h"
#include "nodave.h"

namespace {

const int tpktHeaderLength = 4;
const int connectRequestLength = 18; // COTP part of the connection request
const int connectConfirmLength = 22;
const int emptyDataPacketLength = 7; // TPKT and COTP data header, no PDU
const int shortestReplyLength = 17;
const int confirmReads = 3;
const int negotiationTries = 3;

void writeConnectRequest(_daveConnection *dc)
{
    uc *b = dc->msgOut + tpktHeaderLength;
    const bool fixedTsaps = dc->iface->protocol == daveProtoISOTCP243;
    const uc request[connectRequestLength] = {
        0x11, 0xE0, 0x00, 0x00, 0x00, 0x01, 0x00,                                  // CR, references, class 0
        0xC1, 0x02, uc(fixedTsaps ? 0x4D : 0x01), uc(fixedTsaps ? 0x57 : 0x00),    // calling TSAP
        0xC2, 0x02, uc(fixedTsaps ? 0x4D : dc->rack + 1), uc(fixedTsaps ? 0x57 : dc->slot), // called TSAP
        0xC0, 0x01, 0x09,                                                          // TPDU size 512
    };
    for (int i = 0; i < connectRequestLength; ++i)
        b[i] = request[i];
}

// Reads one packet and one more in place of an empty data unit.
int readReply(_daveConnection *dc)
{
    int length = _daveReadISOPacket(dc->iface, dc->msgIn);
    if (length == emptyDataPacketLength)
        length = _daveReadISOPacket(dc->iface, dc->msgIn);
    dc->msgInLength = length > 0 ? length : 0;
    if (length < 0)
        return length;
    if (length == 0)
        return daveResTimeout;
    if (length < shortestReplyLength)
        return daveResShortPacket;
    return 0;
}

} // namespace

int _daveSendISOPacket(_daveConnection *dc, int size)
{
    const int length = size + tpktHeaderLength;
    if (size < 0 || length > daveMaxRawLen)
        return daveResRequestTooLong;
    dc->msgOut[0] = 3;
    dc->msgOut[1] = 0;
    dc->msgOut[2] = uc(length >> 8);
    dc->msgOut[3] = uc(length);
    const int written = dc->iface->channel->write(reinterpret_cast<char *>(dc->msgOut), length);
    return written == length ? 0 : daveResCannotSend;
}

int _daveReadISOPacket(_daveInterface *di, uc *buffer)
{
    const int got = di->channel->read(reinterpret_cast<char *>(buffer), tpktHeaderLength);
    if (got <= 0)
        return 0;
    if (got < tpktHeaderLength)
        return daveResShortPacket;
    const int length = (buffer[2] << 8) | buffer[3];
    if (length < tpktHeaderLength || length > daveMaxRawLen)
        return daveResShortPacket; // a length the buffer cannot hold is never read into it
    const int rest = length - tpktHeaderLength;
    if (rest > 0 && di->channel->read(reinterpret_cast<char *>(buffer) + tpktHeaderLength, rest) != rest)
        return daveResShortPacket; // cut short: the time-out ended it
    return length;
}

int _daveConnectPLCTCP(_daveConnection *dc)
{
    writeConnectRequest(dc);
    if (_daveSendISOPacket(dc, connectRequestLength) != 0)
        return -1;
    for (int read = 1;; ++read) {
        const int length = _daveReadISOPacket(dc->iface, dc->msgIn);
        if (length == connectConfirmLength) {
            dc->msgInLength = length;
            break;
        }
        // A broken packet leaves the stream out of step: no use reading on.
        if (length < 0 || read == confirmReads)
            return -1;
    }
    for (int attempt = 0; attempt < negotiationTries; ++attempt) {
        PDU p;
        if (_daveNegPDUlengthRequest(dc, &p) == 0) {
            dc->connected = 1;
            return 0;
        }
    }
    return -1;
}

int _daveExchangeTCP(_daveConnection *dc, PDU *p)
{
    uc *dataHeader = dc->msgOut + tpktHeaderLength;
    dataHeader[0] = 0x02;
    dataHeader[1] = 0xF0;
    dataHeader[2] = 0x80;
    const int result = _daveSendISOPacket(dc, 3 + p->hlen + p->plen + p->dlen);
    return result != 0 ? result : readReply(dc);
}

int _daveGetResponseISO_TCP(_daveConnection *dc)
{
    return readReply(dc);
}
