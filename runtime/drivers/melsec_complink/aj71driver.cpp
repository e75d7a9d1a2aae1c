#include "aj71driver.h"

#include "aj71address.h"
#include "drivertools.h"

namespace {

enum Command { BitRead, BitWrite, WordRead, WordWrite };
const char *const shortCommands[] = {"BR", "BW", "WR", "WW"};
const char *const extendedCommands[] = {"JR", "JW", "QR", "QW"};

const int wordChars = 4;

DriverIdentity identityOf(const char *name)
{
    return {
        name, "Mitsubishi", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
        "RS232,19200,ODD,8,1",
        {DEVICE_RS422, "COM2", 19200, 8, 0, 0},
        {500, 3, 0, 0},
        1024, 1024, 1024,
    };
}

ComplinkDriver::Room roomOf(int headWidth)
{
    // The request buffer grows with the head device, the reply buffer
    // holds 64 words in either format.
    return headWidth == 7 ? ComplinkDriver::Room{178, 266, 256} : ComplinkDriver::Room{176, 264, 256};
}

QString refusalText(const char *reply)
{
    return QString::asprintf("error code=%02X", ComplinkNakCode(reply));
}

const ComplinkDriver::Texts aj71Texts = {"packet loss", "checksum error", true, refusalText};

} // namespace

AJ71Driver::AJ71Driver(const Variant &variant)
    : ComplinkDriver(identityOf(variant.name), variant.format, roomOf(variant.headWidth), aj71Texts)
    , m_headWidth(variant.headWidth)
    , m_commands(variant.headWidth == 7 ? extendedCommands : shortCommands)
{
}

QByteArray AJ71Driver::readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const QString &address = command.address;
    if (isBitUnitCommand(command)) {
        if (AJ71IsWordReg(address, m_headWidth))
            return readBitsFromWordReg(channel, address, command.length);
        return readBits(channel, address, command.length);
    }
    const int bytes = GetSafeDataLen(command);
    if (AJ71IsSpecialRelay(address))
        return readBits(channel, address, 8 * bytes);
    return readWords(channel, address, int(NumOfBytesToNumOfWords(uint(bytes)))).left(bytes);
}

bool AJ71Driver::writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                           const QByteArray &data)
{
    const QString &address = command.address;
    if (isBitUnitCommand(command)) {
        if (AJ71IsWordReg(address, m_headWidth))
            return writeBitsToWordReg(channel, address, data, command.length);
        return writeBits(channel, address, data, command.length);
    }
    return writeWords(channel, address, To16bitsData(data));
}

QByteArray AJ71Driver::headDeviceOf(const QString &address)
{
    const QByteArray head = AJ71AddressToHeadDevice(address, m_headWidth);
    if (head.isEmpty())
        refuse(QStringLiteral("invalid address"));
    return head;
}

QByteArray AJ71Driver::readBits(AbstractDeviceInterface *channel, const QString &address, int points)
{
    quint8 station = 0;
    const QByteArray head = headDeviceOf(address);
    if (head.isEmpty() || !stationOf(channel, station) || !admits(points, unitLimit(m_headWidth, 0, 1)))
        return QByteArray();
    const QByteArray request = ComplinkRequest(station, m_commands[BitRead], head, points, QByteArray(), format());
    if (!exchangeData(channel, station, request, points))
        return QByteArray();
    return valuesOrFail(ComplinkReplyBits(reply(), points));
}

QByteArray AJ71Driver::readWords(AbstractDeviceInterface *channel, const QString &address, int words)
{
    quint8 station = 0;
    const QByteArray head = headDeviceOf(address);
    if (head.isEmpty() || !stationOf(channel, station) || !admits(words, unitLimit(m_headWidth, 0, wordChars)))
        return QByteArray();
    const QByteArray request = ComplinkRequest(station, m_commands[WordRead], head, words, QByteArray(), format());
    if (!exchangeData(channel, station, request, wordChars * words))
        return QByteArray();
    return valuesOrFail(ComplinkReplyWords(reply(), words));
}

bool AJ71Driver::writeBits(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data,
                           int points)
{
    quint8 station = 0;
    const QByteArray head = headDeviceOf(address);
    if (head.isEmpty() || !stationOf(channel, station) || !admits(points, unitLimit(m_headWidth, 1, 0)))
        return false;
    send(channel, station,
         ComplinkRequest(station, m_commands[BitWrite], head, points, ComplinkBitData(data, points), format()));
    return receiveAck(channel, station);
}

bool AJ71Driver::writeWords(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data)
{
    quint8 station = 0;
    const int words = data.size() / 2;
    const QByteArray head = headDeviceOf(address);
    if (head.isEmpty() || !stationOf(channel, station) || !admits(words, unitLimit(m_headWidth, wordChars, 0)))
        return false;
    send(channel, station,
         ComplinkRequest(station, m_commands[WordWrite], head, words, ComplinkWordData(data, words), format()));
    return receiveAck(channel, station);
}

QByteArray AJ71Driver::readBitsFromWordReg(AbstractDeviceInterface *channel, const QString &address, int points)
{
    const int bit = AJ71GetBitNo(address);
    if (bit < 0)
        return refuse(QStringLiteral("invalid address"));
    if (!admits(points, 16 * unitLimit(m_headWidth, 0, wordChars) - bit))
        return QByteArray();
    const int words = int(NumOfBitsToNumOfWords(uint(bit), uint(points)));
    const QByteArray values = readWords(channel, AJ71BitWordAddress(address), words);
    if (hasError())
        return QByteArray();
    return BitRunFrom(values, bit, points);
}

bool AJ71Driver::writeBitsToWordReg(AbstractDeviceInterface *channel, const QString &address,
                                    const QByteArray &data, int points)
{
    const int bit = AJ71GetBitNo(address);
    if (bit < 0) {
        refuse(QStringLiteral("invalid address"));
        return false;
    }
    // The words must go back in one request, so the read is not made for
    // a run that cannot be written.
    if (!admits(points, 16 * unitLimit(m_headWidth, wordChars, 0) - bit))
        return false;
    const QString wordAddress = AJ71BitWordAddress(address);
    QByteArray words = readWords(channel, wordAddress, int(NumOfBitsToNumOfWords(uint(bit), uint(points))));
    if (hasError())
        return false;
    for (int i = 0; i < points; ++i)
        setBit(words, bit + i, getBit(data, i));
    return writeWords(channel, wordAddress, words);
}

bool AJ71Driver::receiveAck(AbstractDeviceInterface *channel, quint8 station)
{
    const int ackLength = ComplinkAckLength(format());
    if (receive(channel, ackLength) < ackLength)
        return failShort("packet loss");
    if (ComplinkReplyStation(reply()) != station) {
        setCommError(QStringLiteral("invalid PLC station id from PLC"));
        return false;
    }
    if (ComplinkReplyPcNumber(reply()) != 0xFF) {
        setCommError(QStringLiteral("invalid HMI station id from PLC"));
        return false;
    }
    if (reply()[0] == ComplinkACK)
        return true;
    if (reply()[0] != ComplinkNAK) {
        setCommError(QStringLiteral("invalid response"));
        return false;
    }
    const int nakLength = ComplinkNakLength(format());
    if (receive(channel, nakLength) < nakLength) {
        setCommError(QStringLiteral("packet loss"));
        return false;
    }
    return failNak();
}
