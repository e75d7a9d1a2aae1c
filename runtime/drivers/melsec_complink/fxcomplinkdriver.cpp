#include "fxcomplinkdriver.h"

#include "drivertools.h"

namespace {

DriverIdentity identityOf(const char *name)
{
    return {
        name, "Mitsubishi", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
        "RS232,9600,EVEN,7,1",
        {DEVICE_RS232, "COM2", 9600, 7, 0, 2},
        {500, 3, 0, 0},
        1024, 1024, 1024,
    };
}

// Both boards take requests of 275 characters and replies of 276 bytes;
// counts are two digits.
const ComplinkDriver::Room fxRoom = {275, 276, 255};

QString refusalText(const char *reply)
{
    return QStringLiteral("error code:") + QString::fromLatin1(ComplinkNakCodeText(reply));
}

// The boards' replies carry the PC number, but it is not looked at.
const ComplinkDriver::Texts fxTexts = {"pakcet loss", "check sum error", false, refusalText};

} // namespace

FxComplinkDriver::FxComplinkDriver(const Variant &variant)
    : ComplinkDriver(identityOf(variant.name), ComplinkFormat::Format1, fxRoom, fxTexts)
    , m_wordForm(variant.longWordHeads ? FxComplinkAddress::LongWordHead : FxComplinkAddress::ShortWordHead)
    , m_wordRead(variant.longWordHeads ? "QR" : "WR")
    , m_wordWrite(variant.longWordHeads ? "QW" : "WW")
{
}

QByteArray FxComplinkDriver::readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const FxComplinkAddress address = FxComplinkAddress::parse(command.address);
    if (isBitUnitCommand(command))
        return readBits(channel, address, command.length);
    return readBytes(channel, address, GetSafeDataLen(command));
}

bool FxComplinkDriver::writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    const FxComplinkAddress address = FxComplinkAddress::parse(command.address);
    if (isBitUnitCommand(command))
        return writeBits(channel, address, data, command.length);
    return writeUnits(channel, address, data);
}

int FxComplinkDriver::headWidth(FxComplinkAddress::HeadForm form) const
{
    return form == FxComplinkAddress::LongWordHead ? 7 : 5;
}

QByteArray FxComplinkDriver::headDeviceOf(const FxComplinkAddress &address, FxComplinkAddress::HeadForm form)
{
    const QByteArray head = address.isValid() ? address.headDevice(form) : QByteArray();
    if (head.isEmpty())
        refuse(QStringLiteral("invalid address"));
    return head;
}

bool FxComplinkDriver::wordsOf(const FxComplinkAddress &address, Words &words)
{
    words.head = headDeviceOf(address, m_wordForm);
    words.unitChars = address.isCounter32() ? 8 : 4;
    words.unitBytes = address.isCounter32() ? 4 : 2;
    return !words.head.isEmpty();
}

QByteArray FxComplinkDriver::readBits(AbstractDeviceInterface *channel, const FxComplinkAddress &address,
                                      int points)
{
    quint8 station = 0;
    const QByteArray head = headDeviceOf(address, FxComplinkAddress::BitHead);
    if (head.isEmpty() || !stationOf(channel, station) || !admits(points, unitLimit(5, 0, 1)))
        return QByteArray();
    if (!exchangeData(channel, station, ComplinkRequest(station, "BR", head, points, QByteArray(), format()), points))
        return QByteArray();
    return valuesOrFail(ComplinkReplyBits(reply(), points));
}

QByteArray FxComplinkDriver::readBytes(AbstractDeviceInterface *channel, const FxComplinkAddress &address,
                                       int bytes)
{
    quint8 station = 0;
    Words words;
    if (!wordsOf(address, words) || !stationOf(channel, station))
        return QByteArray();
    const int units = (bytes + words.unitBytes - 1) / words.unitBytes;
    if (!admits(units, unitLimit(headWidth(m_wordForm), 0, words.unitChars)))
        return QByteArray();
    const QByteArray request = ComplinkRequest(station, m_wordRead, words.head, units, QByteArray(), format());
    if (!exchangeData(channel, station, request, units * words.unitChars))
        return QByteArray();
    const QByteArray values = address.isCounter32() ? ComplinkReplyCounters(reply(), units)
                                                    : ComplinkReplyWords(reply(), units);
    return valuesOrFail(values).left(bytes);
}

bool FxComplinkDriver::writeBits(AbstractDeviceInterface *channel, const FxComplinkAddress &address,
                                 const QByteArray &data, int points)
{
    quint8 station = 0;
    const QByteArray head = headDeviceOf(address, FxComplinkAddress::BitHead);
    if (head.isEmpty() || !stationOf(channel, station) || !admits(points, unitLimit(5, 1, 0)))
        return false;
    send(channel, station, ComplinkRequest(station, "BW", head, points, ComplinkBitData(data, points), format()));
    return receiveAck(channel, station);
}

bool FxComplinkDriver::writeUnits(AbstractDeviceInterface *channel, const FxComplinkAddress &address,
                                  const QByteArray &data)
{
    quint8 station = 0;
    Words words;
    if (!wordsOf(address, words) || !stationOf(channel, station))
        return false;
    const QByteArray padded = address.isCounter32() ? To32bitsData(data) : To16bitsData(data);
    const int units = padded.size() / words.unitBytes;
    if (!admits(units, unitLimit(headWidth(m_wordForm), words.unitChars, 0)))
        return false;
    const QByteArray text = address.isCounter32() ? ComplinkCounterData(padded, units)
                                                  : ComplinkWordData(padded, units);
    send(channel, station, ComplinkRequest(station, m_wordWrite, words.head, units, text, format()));
    return receiveAck(channel, station);
}

bool FxComplinkDriver::receiveAck(AbstractDeviceInterface *channel, quint8 station)
{
    const int ackLength = ComplinkAckLength(format());
    if (receive(channel, ackLength) < ackLength)
        return failShort("pakcet loss");
    if (reply()[0] == ComplinkACK) {
        if (ComplinkReplyStation(reply()) == station)
            return true;
        setCommError(QStringLiteral("invalid station id from PLC"));
    }
    // Not this station's acknowledgement: a refusal is two bytes longer.
    const int nakLength = ComplinkNakLength(format());
    if (receive(channel, nakLength) < nakLength) {
        setCommError(QStringLiteral("packet loss"));
        return false;
    }
    const char first = reply()[0];
    if (first != ComplinkNAK && first != ComplinkSTX) {
        setCommError(QStringLiteral("invalid response"));
        return false;
    }
    if (!isFromStation(reply(), station))
        return false;
    if (first == ComplinkNAK)
        return failNak();
    // A data reply answers no write.
    setCommError(QStringLiteral("invalid response"));
    return false;
}
