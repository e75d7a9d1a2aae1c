/*
 * Reads and writes FX3U devices over TCP with short binary requests. read() and write() refuse an
 * unserved type or address first, then check the number of points, and run the transfer through
 * the base class's connected attempts. The transfers all end in exchange(), which sends the
 * request, has recvMiniRsp() check the reply head and then takes exactly the data bytes it was
 * told to expect. Broken transport or a malformed reply drops the connection, while an end code
 * from the device is recorded as a refused address.
 */
#include "driverfx3uethadapter.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "mcpoints.h"

namespace {

const DriverIdentity fx3uEthAdapterIdentity = {
    "FX3U-ENET-ADP", "Mitsubishi", "1.0.0", DEVICE_TCP, "5001",
    {DEVICE_TCP, "COM2", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

// What one request carries: a reply holds at most 128 data bytes, and the
// points field is one byte.
const int maxReadWords = 64;
// A counter takes 4 of the 128 data bytes, so 32 fill a reply; they go out as 64 word points.
const int maxReadCounters = 32;
// Bits come two to a byte, so 255 of them need 128 bytes and just fit both limits.
const int maxReadBits = 255;
// A write reply carries no data, so the one-byte points field is the limit here.
const int maxWrittenPoints = 255;

// Rounds up, so 3 bytes take 2 words and an odd byte is not lost.
int wordsOf(int bytes)
{
    return (bytes + 1) / 2;
}

// A range test that leans on the order of the enum: a type placed between BitType and BitRunType
// becomes served without a change here.
bool isServed(const CommunicatorCommand &command)
{
    return command.dataType >= CommunicatorCommand::BitType && command.dataType <= CommunicatorCommand::BitRunType;
}

} // namespace

DriverFX3U_ETH_ADAPTER::DriverFX3U_ETH_ADAPTER()
    : DriverBase(fx3uEthAdapterIdentity)
{
}

QByteArray DriverFX3U_ETH_ADAPTER::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    clearError();
    if (!admitsType(command))
        return QByteArray();
    Fx3uEthAdpDevice device;
    if (!deviceOf(command, device))
        return QByteArray();
    // Stays empty when the point count is refused or the transfer fails, and the check before the
    // conversion relies on that. The lambdas assign it afresh on each attempt, so nothing from a
    // failed one is kept.
    QByteArray values;
    if (isBitUnitCommand(command)) {
        if (McAdmitsPoints(*this, command.length, maxReadBits))
            runConnectedAttempts(channel, [&] { values = readBits(channel, device, command.length); });
    } else if (device.is32bitsCounter) {
        // Rounds up to whole counters, 4 bytes each: 6 bytes need (6 + 3) / 4 = 2.
        const int counters = (command.getDataSize() + 3) / 4;
        if (McAdmitsPoints(*this, counters, maxReadCounters))
            runConnectedAttempts(channel, [&] { values = read32bitsCounter(channel, device, counters); });
    } else {
        const int words = wordsOf(command.getDataSize());
        if (McAdmitsPoints(*this, words, maxReadWords))
            runConnectedAttempts(channel, [&] { values = readWords(channel, device, words); });
    }
    if (hasError() || values.isEmpty())
        return QByteArray();
    return ToSafeData(command, values);
}

bool DriverFX3U_ETH_ADAPTER::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                   const QByteArray &data)
{
    clearError();
    if (!admitsType(command))
        return false;
    Fx3uEthAdpDevice device;
    if (!deviceOf(command, device))
        return false;
    if (isBitUnitCommand(command)) {
        return McAdmitsPoints(*this, command.length, maxWrittenPoints)
               && runConnectedAttempts(channel, [&] { writeBits(channel, device, data, command.length); });
    }
    // A 32-bit counter takes whole double words.
    const QByteArray words = device.is32bitsCounter ? To32bitsData(data) : To16bitsData(data);
    // Points are 16-bit words even for 32-bit counters, so 127 counters make 254 points and pass,
    // while 128 make 256 and are over the limit.
    return McAdmitsPoints(*this, words.size() / 2, maxWrittenPoints)
           && runConnectedAttempts(channel, [&] { writeWords(channel, device, words); });
}

bool DriverFX3U_ETH_ADAPTER::admitsType(const CommunicatorCommand &command)
{
    if (isServed(command))
        return true;
    setAddressRefused(QStringLiteral("no support for the data type"));
    return false;
}

bool DriverFX3U_ETH_ADAPTER::deviceOf(const CommunicatorCommand &command, Fx3uEthAdpDevice &device)
{
    if (!Fx3uEthAdpParseDevice(command, device)) {
        setAddressRefused(QStringLiteral("no support"));
        return false;
    }
    // A number that does not convert would address device 0.
    if (Fx3uEthAdpHasDeviceNumber(command.address))
        return true;
    setAddressRefused(QStringLiteral("invalid address"));
    return false;
}

QByteArray DriverFX3U_ETH_ADAPTER::readBits(AbstractDeviceInterface *channel, const Fx3uEthAdpDevice &device,
                                            int points)
{
    QByteArray data;
    // Two points share a byte, so 3 points are answered with 2 bytes. The odd half byte is left
    // out, as just the asked number of points is unpacked.
    if (!exchange(channel, Fx3uEthAdpPackRequest(Fx3uEthAdpReadBits, device, points), (points + 1) / 2, data))
        return QByteArray();
    return McUnpackBitPairs(data.constData(), points);
}

QByteArray DriverFX3U_ETH_ADAPTER::readWords(AbstractDeviceInterface *channel, const Fx3uEthAdpDevice &device,
                                             int points)
{
    QByteArray data;
    if (!exchange(channel, Fx3uEthAdpPackRequest(Fx3uEthAdpReadWords, device, points), 2 * points, data))
        return QByteArray();
    return data;
}

QByteArray DriverFX3U_ETH_ADAPTER::read32bitsCounter(AbstractDeviceInterface *channel,
                                                     const Fx3uEthAdpDevice &device, int counters)
{
    // Two word points per counter; the caller's limit of 32 keeps this within the 64 words of one
    // reply.
    return readWords(channel, device, 2 * counters);
}

bool DriverFX3U_ETH_ADAPTER::writeBits(AbstractDeviceInterface *channel, const Fx3uEthAdpDevice &device,
                                       const QByteArray &bits, int points)
{
    QByteArray none;
    // Length 0 means that the reply ends after its head, so no data is read.
    return exchange(channel, Fx3uEthAdpPackRequest(Fx3uEthAdpWriteBits, device, points, McPackBitPairs(bits, points)),
                    0, none);
}

bool DriverFX3U_ETH_ADAPTER::writeWords(AbstractDeviceInterface *channel, const Fx3uEthAdpDevice &device,
                                        const QByteArray &data)
{
    QByteArray none;
    return exchange(channel, Fx3uEthAdpPackRequest(Fx3uEthAdpWriteWords, device, data.size() / 2, data), 0, none);
}

bool DriverFX3U_ETH_ADAPTER::exchange(AbstractDeviceInterface *channel, const QByteArray &request, int dataLength,
                                      QByteArray &data)
{
    // A partly sent request counts as a failure. The cast is there because the channel's write()
    // takes a non-const pointer.
    if (channel->write(const_cast<char *>(request.constData()), request.size()) != request.size())
        return failAndDisconnect(channel, channel->getLastError());
    // The first byte of the request is its subheader, and the reply head must answer that one.
    if (!recvMiniRsp(channel, Fx3uEthAdpSubheader(uchar(request.at(0)))))
        return false;
    // Sized before the read, so after a failure it may hold zeros or part of the data; callers
    // must drop it when false is returned.
    data = QByteArray(dataLength, '\0');
    // A reply has no length field: data cut short is no value, not zeros.
    if (dataLength > 0 && channel->read(data.data(), dataLength) < dataLength)
        return failAndDisconnect(channel, QStringLiteral("invalid data length"));
    return true;
}

bool DriverFX3U_ETH_ADAPTER::recvMiniRsp(AbstractDeviceInterface *channel, Fx3uEthAdpSubheader subheader)
{
    char head[Fx3uEthAdpRspHeadLength] = {};
    if (channel->read(head, Fx3uEthAdpRspHeadLength) < Fx3uEthAdpRspHeadLength)
        return failAndDisconnect(channel, channel->getLastError());
    // Checked before the end code, because in a reply to some other request that byte would mean
    // nothing.
    if (!Fx3uEthAdpRspAnswers(uchar(head[0]), subheader))
        return failAndDisconnect(channel, QStringLiteral("invalid response"));
    const auto endCode = uchar(head[1]);
    if (endCode == 0x00)
        return true;
    // This end code is followed by two more bytes. Both are read, or they would be taken for the
    // head of the next reply, but just the first goes into the message.
    if (endCode == Fx3uEthAdpAbnormalEndCode) {
        char abnormal[2] = {};
        if (channel->read(abnormal, 2) < 2)
            return failAndDisconnect(channel, channel->getLastError());
        setAddressRefused(QString::asprintf("End Code = %02XH, Abnormal code = %02XH", endCode, uchar(abnormal[0])));
        return false;
    }
    // Other end codes come without further bytes, so the stream is already at the end of the reply
    // and the connection is not dropped here.
    setAddressRefused(QString::asprintf("End code = %02XH", endCode));
    return false;
}
