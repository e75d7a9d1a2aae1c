/*
 * Exchanges ASCII request and reply frames with the PLC over a TCP channel. The access methods
 * pack a request into m_request and hand its length to exchange, together with the head check that
 * suits the access. There the head is received first, since it announces how much follows, and
 * then the rest; m_received counts what m_reply holds throughout. Reads convert the text left in
 * m_reply afterwards, so this has to happen before the next exchange. Broken exchanges close the
 * channel, while a refusal by the PLC leaves it open.
 */
#include "driverqj71e71ascii.h"

#include "abstractdeviceinterface.h"
#include "melsecqascii.h"
#include "qna3easciiframe.h"

#include <cstring>

namespace {

const DriverIdentity qj71e71AsciiIdentity = {
    "Mitsubishi QJ71E71 Series(ASCII)", "Mitsubishi", "1.0.0", DEVICE_TCP, "1025",
    {DEVICE_TCP, "COM2", 9600, 8, 0, 2},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

// In order: words read, bits read, words written, bits written. A reply's announced length
// includes the four characters of the end code: 63 words make 252 characters, and 252 + 4 = 256.
// For writes, 251 words at four characters equal 1004 bits at one.
const MelsecQDriver::Limits qj71e71AsciiLimits = {63, 252, 251, 1004};

// × 250 ms.
const quint16 monitoringTimer = 4;
// Head, data length and end code: the least a reply brings.
const int replyHeadLength = QnA3EAsciiFrameRspDataOffset;

// A write's reply is judged by its head alone.
bool anyPoints(const char *reply, int length, int, int &dataLength, quint16 &endCode)
{
    return QnA3EAsciiFrameParseRspHeader(reply, length, dataLength, endCode);
}

} // namespace

DriverQJ71E71Ascii::DriverQJ71E71Ascii()
    : MelsecQDriver(qj71e71AsciiIdentity, qj71e71AsciiLimits)
{
}

bool DriverQJ71E71Ascii::carries(const MelsecQDevice &device) const
{
    return asciiDeviceFieldHolds(device);
}

bool DriverQJ71E71Ascii::beginAttempt(AbstractDeviceInterface *channel)
{
    // A failed exchange closes the channel, so the next attempt has to be able to open it again.
    return ensureConnected(channel);
}

int DriverQJ71E71Ascii::receiveHead(AbstractDeviceInterface *channel)
{
    // Clearing m_received bytes is enough, as those are what the last reply filled; the count must
    // therefore still be the old one here.
    std::memset(m_reply, 0, size_t(m_received));
    m_received = 0;
    while (m_received < replyHeadLength) {
        // The whole free room is offered, so characters behind the head may arrive in the same
        // call. They are kept and counted in m_received.
        const int count = channel->readSome(m_reply + m_received, BufferSize - m_received);
        if (count <= 0)
            break;
        m_received += count;
    }
    return m_received;
}

int DriverQJ71E71Ascii::receiveRest(AbstractDeviceInterface *channel, int missing)
{
    int added = 0;
    // The second condition ends the loop when the announced length exceeds the buffer; the count
    // returned is then below missing, and the caller fails the exchange.
    while (added < missing && m_received < BufferSize) {
        const int count = channel->read(m_reply + m_received, qMin(missing - added, BufferSize - m_received));
        if (count <= 0)
            break;
        m_received += count;
        added += count;
    }
    return added;
}

bool DriverQJ71E71Ascii::exchange(AbstractDeviceInterface *channel, int length, HeadCheck check, int points)
{
    // The limits keep every request inside the buffer.
    if (length < 0)
        return failAndDisconnect(channel, channel->getLastError());
    if (!sendOrDisconnect(channel, m_request, length))
        return false;
    if (receiveHead(channel) < replyHeadLength)
        return failAndDisconnect(channel, channel->getLastError());
    // The head is checked against the room the whole reply may take: its
    // rest is received next.
    int dataLength = 0;
    quint16 endCode = 0;
    if (!check(m_reply, BufferSize, points, dataLength, endCode))
        return failAndDisconnect(channel, QStringLiteral("invalid response from PLC"));
    // What came along with the head is subtracted: if a reply of 30 characters has 25 in already,
    // 5 are fetched. At zero or below nothing is read, as waiting for more would end in a timeout.
    const int missing = QnA3EAsciiFrameParseRspLen(dataLength) - m_received;
    if (missing > 0 && receiveRest(channel, missing) < missing)
        return failAndDisconnect(channel, channel->getLastError());
    // The end code is acted on after the rest has been received, so a refusal leaves no characters
    // behind to be taken for the next reply's head.
    if (endCode != 0) {
        setAddressRefused(QString::asprintf("error code: %04X", endCode));
        return false;
    }
    return true;
}

QByteArray DriverQJ71E71Ascii::valuesOrFail(AbstractDeviceInterface *channel, const QByteArray &values)
{
    // An empty result means that a character did not convert.
    if (values.isEmpty())
        failAndDisconnect(channel, QStringLiteral("invalid response from PLC"));
    return values;
}

QByteArray DriverQJ71E71Ascii::readWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points)
{
    const int length =
        QnA3EAsciiFramePackReadWordsCmd(m_request, BufferSize, monitoringTimer, device, quint16(points));
    if (!exchange(channel, length, QnA3EAsciiFrameParseReadWordsRspHeader, points))
        return QByteArray();
    return valuesOrFail(channel, QnA3EAsciiFrameRspToWords(m_reply, points));
}

QByteArray DriverQJ71E71Ascii::readBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points)
{
    const int length = QnA3EAsciiFramePackReadBitsCmd(m_request, BufferSize, monitoringTimer, device, quint16(points));
    if (!exchange(channel, length, QnA3EAsciiFrameParseReadBitsRspHeader, points))
        return QByteArray();
    return valuesOrFail(channel, QnA3EAsciiFrameRspToBits(m_reply, points));
}

bool DriverQJ71E71Ascii::writeWords(AbstractDeviceInterface *channel, const MelsecQDevice &device,
                                    const QByteArray &data)
{
    const int words = data.size() / 2;
    // The word count is passed on to fill the head check's signature; anyPoints ignores it.
    return exchange(channel,
                    QnA3EAsciiFramePackWriteWordsCmd(m_request, BufferSize, monitoringTimer, device, data.constData(),
                                                     words),
                    anyPoints, words);
}

bool DriverQJ71E71Ascii::writeBits(AbstractDeviceInterface *channel, const MelsecQDevice &device,
                                   const QByteArray &data, int count)
{
    return exchange(channel,
                    QnA3EAsciiFramePackWriteBitsCmd(m_request, BufferSize, monitoringTimer, device, data.constData(),
                                                    count),
                    anyPoints, count);
}
