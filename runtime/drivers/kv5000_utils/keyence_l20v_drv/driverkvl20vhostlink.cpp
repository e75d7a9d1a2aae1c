#include "driverkvl20vhostlink.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "kvaddress.h"

namespace {

// 32-bit values in decimal: AT, and TC, TS, CC, CS.
bool isDWordAddress(const QString &address)
{
    const QChar first = address.isEmpty() ? QChar() : address.at(0).toUpper();
    const QChar second = address.size() < 2 ? QChar() : address.at(1).toUpper();
    return first == QLatin1Char('A')
        || ((first == QLatin1Char('C') || first == QLatin1Char('T'))
            && (second == QLatin1Char('C') || second == QLatin1Char('S')));
}

// Relays go out with one WRS of bit items; the first character decides as
// written.
bool isRelayAddress(const QString &address)
{
    const QChar first = address.isEmpty() ? QChar() : address.at(0);
    return QStringLiteral("BLMR").contains(first) || address.startsWith(QLatin1String("CR"))
        || address.startsWith(QLatin1String("VB"));
}

} // namespace

struct DriverKV_L20V_HostLink::WordDevice
{
    QByteArray prefix;
    quint32 no = 0;
    QByteArray format;
};

DriverKV_L20V_HostLink::DriverKV_L20V_HostLink()
    : KvSerialUnitDriver("KEYENCE KV-L20V Host Link")
    , m_map(KvFormatTables().deviceNoDataFmtMap)
{
}

bool DriverKV_L20V_HostLink::wordDevice(const QString &address, WordDevice &device) const
{
    if (!kvIsWordDevice(address) || !kvParseAddress(address, device.prefix, device.no))
        return false;
    device.format = m_map.format(device.prefix);
    return !device.format.isEmpty();
}

QByteArray DriverKV_L20V_HostLink::readValues(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const QString &address = command.address;
    const int size = command.getDataSize();
    if (size < 1)
        return refuseRead(address, invalidLength);
    int length = -1;
    int count;
    const char *invalid = "invalid response";
    const bool words = kvIsWordDevice(address);
    if (words) {
        WordDevice device;
        if (!wordDevice(address, device))
            return refuseRead(address, invalidAddress);
        count = (size + 1) / 2;
        if (replyFits(KvReplyReader::entryWidth(KvReplyForm::HexWords), count))
            length = kvBuildReadCmd(m_sendBuf, SendBufferSize, device.prefix.constData(), device.no,
                                    device.format.constData(), count);
        invalid = "invalid response:";
    } else {
        if (!isPlainAddress(address))
            return refuseRead(address, invalidAddress);
        count = (size + 3) / 4;
        const KvReplyForm form = isDWordAddress(address) ? KvReplyForm::Decimals : KvReplyForm::TimerCounter;
        // PCTC is the set value of the CTC of the same number.
        const QString device = kvStartsWith(address, "PCTC") ? address.mid(1) : address;
        if (replyFits(KvReplyReader::entryWidth(form), count))
            length = kvBuildReadLine(m_sendBuf, ReadLineSize, device.toLatin1().constData(), count);
    }
    if (length < 0)
        return refuseRead(address, tooLong);
    if (!exchangeRead(channel, m_sendBuf, length))
        return QByteArray();

    const int valueSize = words ? 2 : 4;
    QByteArray values(count * valueSize, '\0');
    int taken = 0;
    if (words) {
        if (m_reply.isHexWordsReply())
            taken = m_reply.parseHexWords(values);
    } else if (isDWordAddress(address)) {
        if (m_reply.matches(m_dwordsRx))
            taken = m_reply.parseDecimalDWords(values);
    } else if (m_reply.matches(m_timerCounterRx)) {
        taken = kvStartsWith(address, "PCTC") ? m_reply.parseSetValues(values) : m_reply.parseCurrentValues(values);
    }
    return valuesTaken(channel, values, taken == count, size, invalid);
}

QByteArray DriverKV_L20V_HostLink::readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const QString &address = command.address;
    const int count = command.length;
    const bool contacts = isContact(address);
    if (count < 1)
        return refuseRead(address, invalidLength);
    if (!isPlainAddress(address))
        return refuseRead(address, invalidAddress);
    char line[ReadLineSize];
    const KvReplyForm form = contacts ? KvReplyForm::TimerCounter : KvReplyForm::Bits;
    const int length = replyFits(KvReplyReader::entryWidth(form), count)
        ? kvBuildReadLine(line, ReadLineSize, address.toLatin1().constData(), count)
        : -1;
    if (length < 0)
        return refuseRead(address, tooLong);
    if (!exchangeRead(channel, line, length))
        return QByteArray();

    QByteArray bits(int(NumOfBitsToNumOfBytes(0, unsigned(count))), '\0');
    if (!takeBits(bits, count, contacts))
        return QByteArray();
    return released(channel, bits);
}

bool DriverKV_L20V_HostLink::writeValues(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                         const QByteArray &data)
{
    const QString &address = command.address;
    int length;
    if (kvIsWordDevice(address)) {
        WordDevice device;
        if (!wordDevice(address, device))
            return refuseWrite(address, invalidAddress);
        const QByteArray words = To16bitsData(data);
        length = kvBuildWriteWordsCmd(m_sendBuf, SendBufferSize, device.prefix.constData(), device.no,
                                      device.format.constData(),
                                      reinterpret_cast<const unsigned char *>(words.constData()), words.size() / 2);
    } else {
        if (!isPlainAddress(address))
            return refuseWrite(address, invalidAddress);
        const QString device = kvStartsWith(address, "PCTC") ? address.mid(1) : address;
        length = kvBuildWriteLine(m_sendBuf, SendBufferSize, "WRS", device.toLatin1().constData(),
                                  To32bitsData(data), KvItems::DecimalDWords);
    }
    if (length < 0)
        return refuseWrite(address, tooLong);
    return exchange(channel, m_sendBuf, length, false) && acknowledged(channel, true);
}

bool DriverKV_L20V_HostLink::writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                       const QByteArray &data)
{
    const QString &address = command.address;
    if (!isPlainAddress(address))
        return refuseWrite(address, invalidAddress);
    if (isRelayAddress(address)) {
        const int length = kvBuildWriteLine(m_sendBuf, SendBufferSize, "WRS", address.toLatin1().constData(), data,
                                            KvItems::BitBytes);
        if (length < 0)
            return refuseWrite(address, tooLong);
        return exchange(channel, m_sendBuf, length, false) && acknowledged(channel, false);
    }
    // Timer and counter contacts, one after the other from the address on.
    const QByteArray prefix = ExtractPrefixSymbol(address).toUpper();
    const char *dev;
    const char *format = "%04u";
    if (prefix.startsWith('T')) {
        dev = "T";
    } else if (prefix.startsWith("CTC")) {
        dev = "CTC";
        format = "%u";
    } else if (prefix.startsWith('C')) {
        dev = "C";
    } else {
        return refuseWrite(address, invalidAddress);
    }
    const quint32 number = quint32(qMax(0, ExtractPLCDeviceAddress(address, 10)));
    for (int i = 0; i < data.size(); ++i)
        if (!forceContact(channel, dev, format, number + quint32(i), data.at(i) != 0))
            return false;
    return true;
}

bool DriverKV_L20V_HostLink::forceContact(AbstractDeviceInterface *channel, const char *dev, const char *format,
                                          quint32 number, bool on)
{
    const int length = kvBuildSetResetCmd(m_sendBuf, SendBufferSize, dev, number, format, on);
    if (length < 0)
        return refuseWrite(QLatin1String(dev) + QString::number(number), tooLong);
    return exchange(channel, m_sendBuf, length, false) && acknowledged(channel, false);
}

bool DriverKV_L20V_HostLink::exchange(AbstractDeviceInterface *channel, const char *line, int length, bool flush)
{
    if (!openConnection(channel))
        return false;
    sendLine(channel, line, length, flush);
    m_reply.clearReply();
    return receiveLine(channel, m_reply);
}

bool DriverKV_L20V_HostLink::exchangeRead(AbstractDeviceInterface *channel, const char *line, int length)
{
    if (!exchange(channel, line, length, true))
        return false;
    return !m_reply.matches(m_errorRx) || refusedByUnit(channel);
}

bool DriverKV_L20V_HostLink::receiveLine(AbstractDeviceInterface *channel, KvReplyReader &reader)
{
    if (reader.receiveReply(channel) || reader.replyLength() > 0)
        return true;
    setCommError(QStringLiteral("PLC no response"));
    return false;
}

bool DriverKV_L20V_HostLink::openConnection(AbstractDeviceInterface *channel)
{
    const int station = channel->getStationId();
    if (station < 0 || station > 99)
        return refuse(QStringLiteral("connect"), "invalid station number");
    const QByteArray number = QByteArray::number(station).rightJustified(2, '0');
    return handshake(channel, "CR " + number + "\r\n", "CC " + number + "\r\n");
}

bool DriverKV_L20V_HostLink::closeConnection(AbstractDeviceInterface *channel)
{
    return handshake(channel, "CQ\r\n", "CF\r\n");
}

bool DriverKV_L20V_HostLink::handshake(AbstractDeviceInterface *channel, const QByteArray &request,
                                       const QByteArray &expected)
{
    sendLine(channel, request.constData(), request.size(), true);
    m_handshake.clearReply();
    return receiveLine(channel, m_handshake) && handshakeAnswered(expected);
}
