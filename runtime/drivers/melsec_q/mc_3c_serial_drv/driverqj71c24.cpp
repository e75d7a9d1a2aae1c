/*
 * Runs one request and one reply per read or write with a station on a serial line. Each of the
 * four access methods takes its route from the channel, packs the frame into m_request, sends it
 * and receives into m_reply, with the reply's length in m_received. The check methods and the
 * converters work on that shared buffer, so a reply has to be used before the next exchange
 * replaces it. Read replies pass start, length, station and sum checks before their text becomes
 * values; writes wait for an acknowledgement. Failure comes back as an empty array or false.
 */
#include "driverqj71c24.h"

#include "abstractdeviceinterface.h"
#include "melsecqascii.h"
#include "qna3cframe.h"
#include "stationframes.h"

#include <cstring>

namespace {

const DriverIdentity qj71c24Identity = {
    "Mitsubishi QJ71C24 Series", "Mitsubishi", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,19200,ODD,8,1",
    {DEVICE_RS422, "COM2", 19200, 8, 1, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

// In order: words read, bits read, words written, bits written. A word takes four characters and a
// bit one, so 64 words and 256 bits both fill 256 characters of a reply. Sixty written words take
// 240 characters; 61 would take 244, more than the 243 that the bit limit allows.
const MelsecQDriver::Limits qj71c24Limits = {64, 256, 60, 243};

// A read reply's first block: a one-point bit read's whole reply, and a refusal.
const int firstReadBlock = QnA3CFrameNakLength;

} // namespace

DriverQJ71C24::DriverQJ71C24()
    : MelsecQDriver(qj71c24Identity, qj71c24Limits)
{
    // An RS-422 or RS-485 line can carry several stations, so a reply heard here need not come
    // from the one just asked.
    takeRepliesOnlyFromTheAskedStation();
}

bool DriverQJ71C24::carries(const MelsecQDevice &device) const
{
    return asciiDeviceFieldHolds(device);
}

DriverQJ71C24::Route DriverQJ71C24::routeOf(AbstractDeviceInterface *channel)
{
    // The frame has one byte for each id, so ids that differ by 256 give the same route.
    return {quint8(channel->getStationId() & 0xFF), quint8(channel->getHmiStationId() & 0xFF)};
}

void DriverQJ71C24::send(AbstractDeviceInterface *channel, int length)
{
    // Bytes left from an earlier exchange could be taken for the start of this reply, so nothing
    // is written unless the line was cleared first.
    if (!clearLineForRequest(channel))
        return;
    channel->write(m_request, length);
}

void DriverQJ71C24::receiveReplyOf(AbstractDeviceInterface *channel, const Route &route, int room)
{
    // Every reply (data, acknowledgement, refusal) runs from its control
    // character to its LF and names its station after "F9"; another
    // station's whole one (a neighbour's late reply) is passed over, one too
    // short to name any is this one's to fail.
    static const char starts[] = {QnA3CFrameSTX, QnA3CFrameACK, QnA3CFrameNAK};
    // A braced char array has no closing NUL, so sizeof gives exactly the three start characters;
    // a string literal would add NUL as a fourth.
    static const StationFrameBounds replyBounds{QByteArray(starts, sizeof starts), '\n'};
    const QByteArray reply = takeAnswer(receiveStationFrame(channel, qMin(room, int(ReplySize)), replyBounds,
                                                            [&route](const QByteArray &reply) {
                                                                return reply.size() < 5
                                                                    || QnA3CFrameRspStationIs(reply.constData(),
                                                                                              route.station);
                                                            }));
    // The checks look at fixed positions whatever length came, so the whole buffer is zeroed
    // first; otherwise a short reply would be judged with bytes of the previous one behind it. The
    // copy has no bound of its own and relies on the ReplySize cap passed to the receive.
    std::memset(m_reply, 0, sizeof m_reply);
    m_received = reply.size();
    std::memcpy(m_reply, reply.constData(), size_t(m_received));
}

bool DriverQJ71C24::failShortFirstBlock()
{
    setCommError(m_received > 0 ? QStringLiteral("pakcet loss") : QStringLiteral("PLC no response"));
    return false;
}

bool DriverQJ71C24::checkStations(const Route &route)
{
    // The station tells which PLC answered, the self-station which panel the answer is for; both
    // have to match the request.
    if (!QnA3CFrameRspStationIs(m_reply, route.station)) {
        setCommError(QStringLiteral("invalid response PLC station id"));
        return false;
    }
    if (!QnA3CFrameRspSelfStationIs(m_reply, route.selfStation)) {
        setCommError(QStringLiteral("invalid response HMI station id"));
        return false;
    }
    return true;
}

bool DriverQJ71C24::checkFirstBytes(const Route &route)
{
    if (m_reply[0] == QnA3CFrameSTX)
        return true;
    // The error text's length is computed from m_received, so callers must have made sure that at
    // least QnA3CFrameNakLength bytes came. A refusal shows that the line works, which is why it
    // is reported as a refused address and not as a communication error.
    if (m_reply[0] == QnA3CFrameNAK && m_reply[1] == 'F' && m_reply[2] == '9') {
        if (checkStations(route))
            setAddressRefused(QStringLiteral("error code: ")
                         + QString::fromLatin1(m_reply + QnA3CFrameRspDataOffset,
                                               m_received - QnA3CFrameRspDataOffset));
        return false;
    }
    setCommError(QStringLiteral("invalid response"));
    return false;
}

bool DriverQJ71C24::receiveReadReply(AbstractDeviceInterface *channel, const Route &route, int total)
{
    receiveReplyOf(channel, route, qMax(total, firstReadBlock));
    if (m_received < firstReadBlock)
        return failShortFirstBlock();
    // The start character is judged before the length: a refusal is usually shorter than the data
    // asked for and would otherwise be reported as packet loss, without its error code. The sum
    // comes last, since it is checked over m_received bytes and means something only once that
    // count is right.
    if (!checkFirstBytes(route))
        return false;
    if (m_received != total) {
        setCommError(QStringLiteral("packet loss"));
        return false;
    }
    if (!checkStations(route))
        return false;
    if (!QnA3CFrameRspSumIsValid(m_reply, m_received)) {
        setCommError(QStringLiteral("checksum error"));
        return false;
    }
    return true;
}

bool DriverQJ71C24::receiveWriteAck(AbstractDeviceInterface *channel, const Route &route)
{
    // Room for a refusal, the longer of the two expected answers, lets one receive serve both.
    receiveReplyOf(channel, route, QnA3CFrameNakLength);
    if (m_received < QnA3CFrameWriteAckLength)
        return failShortFirstBlock();
    if (m_reply[0] == QnA3CFrameACK && QnA3CFrameRspStationIs(m_reply, route.station)
        && QnA3CFrameRspSelfStationIs(m_reply, route.selfStation))
        return true;
    // Not this station's acknowledgement: a refusal is four bytes longer.
    if (m_received < QnA3CFrameNakLength) {
        setCommError(QStringLiteral("packet loss"));
        return false;
    }
    // Whatever came, the write is not acknowledged.
    if (m_reply[0] == QnA3CFrameNAK)
        checkFirstBytes(route);
    else
        setCommError(QStringLiteral("invalid response"));
    return false;
}

QByteArray DriverQJ71C24::valuesOrFail(const QByteArray &values)
{
    // The converters return an empty array for malformed text, which cannot be mistaken for a
    // result because a read of one or more points yields at least one byte.
    if (values.isEmpty())
        setCommError(QStringLiteral("invalid response"));
    return values;
}

QByteArray DriverQJ71C24::readWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points)
{
    const Route route = routeOf(channel);
    send(channel, QnA3CFramePackReadWordsCmd(m_request, RequestSize, route.station, route.selfStation, device, points));
    if (!receiveReadReply(channel, route, QnA3CFrameGetReadWordsRspLen(points)))
        return QByteArray();
    return valuesOrFail(QnA3CFrameRspToWords(m_reply, points));
}

QByteArray DriverQJ71C24::readBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points)
{
    const Route route = routeOf(channel);
    send(channel, QnA3CFramePackReadBitsCmd(m_request, RequestSize, route.station, route.selfStation, device, points));
    if (!receiveReadReply(channel, route, QnA3CFrameGetReadBitsRspLen(points)))
        return QByteArray();
    return valuesOrFail(QnA3CFrameRspToBits(m_reply, points));
}

bool DriverQJ71C24::writeWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, const QByteArray &data)
{
    // The route is taken once, so the reply is checked against the same ids that the request
    // carried.
    const Route route = routeOf(channel);
    send(channel, QnA3CFramePackWriteWordsCmd(m_request, RequestSize, route.station, route.selfStation, device,
                                              data.constData(), data.size() / 2));
    return receiveWriteAck(channel, route);
}

bool DriverQJ71C24::writeBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, const QByteArray &data,
                              int count)
{
    const Route route = routeOf(channel);
    send(channel, QnA3CFramePackWriteBitsCmd(m_request, RequestSize, route.station, route.selfStation, device,
                                             data.constData(), count));
    return receiveWriteAck(channel, route);
}
