/*
 * Exchanges binary request and reply frames with the PLC over a TCP channel. Each access method
 * builds its request as a byte array and calls exchange, which sends it, reads the fixed-length
 * head, then the number of bytes the head announces, and hands back what follows the end code.
 * Reads then check that enough data came before they turn it into values; writes need just the
 * success. The class keeps no buffers between calls, so exchanges share nothing but the channel.
 */
#include "driverqj71e71.h"

#include "abstractdeviceinterface.h"
#include "qna3eframe.h"

namespace {

const DriverIdentity qj71e71Identity = {
    "Mitsubishi QJ71E71 Series", "Mitsubishi", "1.0.0", DEVICE_TCP, "5002",
    {DEVICE_TCP, "COM2", 9600, 8, 0, 2},
    {3000, 3, 1, 0},
    1024, 1024, 1024,
};

// The most points a station serves in one batch read or write; it answers
// a larger request with C051, so such a request is refused unsent.
const MelsecQDriver::Limits qj71e71Limits = {
    960,  // words read
    7168, // bits read
    960,  // words written
    7168, // bits written
};

// × 250 ms.
const quint16 monitoringTimer = 4;
// Room for a write's reply, and the least room for a read's.
const int minimumReplyCapacity = 20;

} // namespace

DriverQJ71E71::DriverQJ71E71()
    : MelsecQDriver(qj71e71Identity, qj71e71Limits)
{
}

bool DriverQJ71E71::carries(const MelsecQDevice &device) const
{
    // One numeric bound serves decimal and hexadecimal devices alike, since the binary frame does
    // not spell the number in digits.
    return device.number <= QnA3EFrameMaxHeadDevice;
}

bool DriverQJ71E71::beginAttempt(AbstractDeviceInterface *channel)
{
    return ensureConnected(channel);
}

bool DriverQJ71E71::exchange(AbstractDeviceInterface *channel, const QByteArray &request, int capacity,
                             QByteArray &data)
{
    if (!sendOrDisconnect(channel, request.constData(), request.size()))
        return false;
    QByteArray reply(qMax(capacity, minimumReplyCapacity), '\0');
    // A failed read and a short one are caught by the same comparison, since both return less than
    // was asked for.
    if (channel->read(reply.data(), QnA3EFrameRspHeadLength) < QnA3EFrameRspHeadLength)
        return failAndDisconnect(channel, channel->getLastError());
    int dataLength = 0;
    // The parser is given the buffer's size because the next read places dataLength bytes behind
    // the head, with no further bound here.
    if (!QnA3EFrameParseRspHeader(reply.constData(), reply.size(), dataLength))
        return failAndDisconnect(channel, QStringLiteral("invalid response"));
    if (channel->read(reply.data() + QnA3EFrameRspHeadLength, dataLength) < dataLength)
        return failAndDisconnect(channel, channel->getLastError());
    // By now the whole reply has been read, so the connection can stay open after a refusal
    // without leftovers reaching the next exchange.
    if (const quint16 endCode = QnA3EFrameRspEndCode(reply.constData())) {
        setAddressRefused(QString::asprintf("error code:%04X", endCode));
        return false;
    }
    // The announced length counts the two-byte end code too: a reply with two words announces 6
    // bytes, and 4 are handed over.
    data = reply.mid(QnA3EFrameRspDataOffset, QnA3EFrameRspHeadLength + dataLength - QnA3EFrameRspDataOffset);
    return true;
}

bool DriverQJ71E71::holds(AbstractDeviceInterface *channel, const QByteArray &data, int expected)
{
    // Padding a short reply would hand zeros over as values.
    if (data.size() >= expected)
        return true;
    return failAndDisconnect(channel, QStringLiteral("invalid data length"));
}

QByteArray DriverQJ71E71::readWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points)
{
    const QByteArray request =
        QnA3EFramePackReadWordsCmd(monitoringTimer, device.nameText(), device.number, quint16(points));
    QByteArray data;
    // The second check runs only after a successful exchange, so it cannot replace an error set
    // there. Two bytes are needed for each word, and anything beyond them is cut off below.
    if (!exchange(channel, request, QnA3EFrameGetReadWordsRspLen(points), data) || !holds(channel, data, 2 * points))
        return QByteArray();
    return data.left(2 * points);
}

QByteArray DriverQJ71E71::readBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points)
{
    const QByteArray request =
        QnA3EFramePackReadBitsCmd(monitoringTimer, device.nameText(), device.number, quint16(points));
    QByteArray data;
    // Two points share a byte and an odd last one takes a byte of its own: 5 points need (5 + 1) /
    // 2 = 3 bytes.
    if (!exchange(channel, request, QnA3EFrameGetReadBitsRspLen(points), data)
        || !holds(channel, data, (points + 1) / 2))
        return QByteArray();
    return QnA3EFrameRspToBits(data.constData(), points);
}

bool DriverQJ71E71::writeWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, const QByteArray &data)
{
    QByteArray ignored;
    // A write's reply brings no values, so the minimum room is enough and its data is dropped.
    return exchange(channel, QnA3EFramePackWriteWordsCmd(monitoringTimer, device.nameText(), device.number, data),
                    minimumReplyCapacity, ignored);
}

bool DriverQJ71E71::writeBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, const QByteArray &data,
                              int count)
{
    QByteArray ignored;
    return exchange(channel,
                    QnA3EFramePackWriteBitsCmd(monitoringTimer, device.nameText(), device.number, data, quint16(count)),
                    minimumReplyCapacity, ignored);
}
