#include "driverkv1k.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "kvaddress.h"

namespace {

// The characters of one reply entry, separator included.
const int wordWidth = 6;    // "01000 "
const int dwordWidth = 11;  // "0000001000 "
const int tripleWidth = 24; // "1,0000000005,0000000010 "
const int bitWidth = 2;     // "1 "
const int longestDevice = 7;

QChar upperAt(const QString &text, int index)
{
    return index < text.size() ? text.at(index).toUpper() : QChar();
}

// 16-bit devices: DM, EM, FM, Z, CM, TM, VM.
bool isWordDevice(const QString &address)
{
    return QStringLiteral("DEFZ").contains(upperAt(address, 0)) || kvStartsWith(address, "CM")
        || kvStartsWith(address, "TM") || kvStartsWith(address, "VM");
}

// Set values, written with WSS: TS, CS, CTC and PCTC.
bool isSetValueWrite(const QString &address)
{
    const QChar first = upperAt(address, 0);
    if (first == QLatin1Char('P'))
        return kvStartsWith(address.mid(1), "CTC");
    return (first == QLatin1Char('C') || first == QLatin1Char('T'))
        && (upperAt(address, 1) == QLatin1Char('S') || kvStartsWith(address.mid(1), "TC"));
}

bool readsSetValue(const QString &address)
{
    return kvStartsWith(address, "PCTC") || kvStartsWith(address, "TS") || kvStartsWith(address, "CS");
}

// The digits a device's number is filled to; 0: as written.
int numberWidth(const QString &address)
{
    const QChar second = upperAt(address, 1);
    const bool digit = second.isDigit();
    switch (upperAt(address, 0).toLatin1()) {
    case 'A': return 1;
    case 'C':
        if (digit || second == QLatin1Char('R') || second == QLatin1Char('S'))
            return 4;
        if (second == QLatin1Char('M'))
            return 5;
        return kvStartsWith(address, "CTC") ? 1 : 0;
    case 'D':
    case 'E':
    case 'F':
    case 'L':
    case 'M':
    case 'R':
        return 5;
    case 'T':
        if (digit || second == QLatin1Char('S'))
            return 4;
        return second == QLatin1Char('M') ? 3 : 0;
    case 'Z': return 2;
    default: return 0;
    }
}

} // namespace

bool kv1kNormalizeAddress(const QString &address, QByteArray &device)
{
    int letters = 0;
    while (letters < address.size() && address.at(letters).unicode() < 0x80 && address.at(letters).isLetter())
        ++letters;
    const QString digits = address.mid(letters);
    if (letters == 0 || digits.isEmpty())
        return false;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    QString text;
    if (kvStartsWith(address, "PCTC")) {
        text = address.mid(1);
    } else {
        const QString zeros(qMax(0, numberWidth(address) - digits.size()), QLatin1Char('0'));
        text = address.left(letters) + zeros + digits;
        if (kvStartsWith(text, "TS") || kvStartsWith(text, "CS"))
            text.remove(1, 1);
        if (kvStartsWith(text, "R")) {
            // A relay goes out as its five digits; more would name another one.
            if (text.size() != 6)
                return false;
            text.remove(0, 1);
        }
    }
    if (text.size() > longestDevice)
        return false;
    device = text.toLatin1();
    return true;
}

DriverKv1k::DriverKv1k()
    : KvSerialUnitDriver("KEYENCE KV-1000")
    , m_wordsRx(QRegularExpression::anchoredPattern(QLatin1String("\\d{5}(?: \\d{5})*\\x0D\\x0A")))
    , m_errorHeadRx(QRegularExpression::anchoredPattern(QLatin1String("E\\d\\x0D")))
{
}

QByteArray DriverKv1k::readValues(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const QString &address = command.address;
    const int size = command.getDataSize();
    if (size < 1)
        return refuseRead(address, invalidLength);
    QByteArray device;
    if (!kv1kNormalizeAddress(address, device))
        return refuseRead(address, invalidAddress);
    const bool doubleWords = command.dataType == CommunicatorCommand::DWordType;
    const bool words = isWordDevice(address);
    const bool trimmers = !words && upperAt(address, 0) == QLatin1Char('A');
    const int valueSize = words ? 2 : 4;
    const int count = (size + valueSize - 1) / valueSize;
    const int width = words ? wordWidth : trimmers ? dwordWidth : tripleWidth;
    const int length = width * count + 1;
    if (!sendRead(channel, address, device, count, length) || !receiveReply(channel, length))
        return QByteArray();

    QByteArray values(count * valueSize, '\0');
    int taken = 0;
    const char *invalid = "invalid response";
    if (words) {
        if (m_reply.matches(m_wordsRx))
            taken = m_reply.parseDecimalWords(values);
        if (command.dataType == CommunicatorCommand::ByteType || command.dataType == CommunicatorCommand::BlockType)
            invalid = "invalid response:";
        else if (doubleWords)
            invalid = "invalid response1";
    } else if (trimmers) {
        if (m_reply.matches(m_dwordsRx))
            taken = m_reply.parseDecimalDWords(values);
        if (doubleWords)
            invalid = "invalid response2";
    } else {
        if (m_reply.matches(m_timerCounterRx))
            taken = readsSetValue(address) ? m_reply.parseSetValues(values) : m_reply.parseCurrentValues(values);
        if (doubleWords)
            invalid = "invalid response3";
    }
    return valuesTaken(channel, values, taken == count, size, invalid);
}

QByteArray DriverKv1k::readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const QString &address = command.address;
    const int count = command.length;
    if (count < 1)
        return refuseRead(address, invalidLength);
    QByteArray device;
    if (!kv1kNormalizeAddress(address, device))
        return refuseRead(address, invalidAddress);
    const bool contacts = isContact(address);
    const int length = (contacts ? tripleWidth : bitWidth) * count + 1;
    if (!sendRead(channel, address, device, count, length))
        return QByteArray();
    if (!contacts && count == 1) {
        // "1" CR LF: an error reply ("E1" CR LF) is told by its first three bytes.
        if (!receiveBytes(channel, m_reply, length))
            return QByteArray();
        if (m_reply.matches(m_errorHeadRx)) {
            const QString reply = m_reply.replyText();
            m_reply.receiveExactly(channel, 1);
            closeConnection(channel);
            failErrorReply(reply);
            return QByteArray();
        }
    } else if (!receiveReply(channel, length)) {
        return QByteArray();
    }

    QByteArray bits(int(NumOfBitsToNumOfBytes(0, unsigned(count))), '\0');
    if (!takeBits(bits, count, contacts))
        return QByteArray();
    return released(channel, ExpandBitsToBytes(bits, 0, count));
}

bool DriverKv1k::sendRead(AbstractDeviceInterface *channel, const QString &address, const QByteArray &device,
                          int count, int replyLength)
{
    const int length = replyLength > ReceiveBufferSize
        ? -1
        : kvBuildReadLine(m_sendBuf, ReadLineSize, device.constData(), count);
    if (length < 0) {
        refuseRead(address, tooLong);
        return false;
    }
    if (!openConnection(channel))
        return false;
    sendLine(channel, m_sendBuf, length, true);
    m_reply.clearReply();
    return true;
}

bool DriverKv1k::receiveReply(AbstractDeviceInterface *channel, int length)
{
    return receiveHead(channel) && receiveRest(channel, length - 4);
}

bool DriverKv1k::receiveHead(AbstractDeviceInterface *channel)
{
    if (!receiveBytes(channel, m_reply, 4))
        return false;
    return !m_reply.matches(m_errorRx) || refusedByUnit(channel);
}

bool DriverKv1k::receiveRest(AbstractDeviceInterface *channel, int length)
{
    return length < 1 || receiveBytes(channel, m_reply, length);
}

bool DriverKv1k::receiveBytes(AbstractDeviceInterface *channel, KvReplyReader &reader, int length)
{
    if (reader.receiveExactly(channel, length))
        return true;
    setCommError(QStringLiteral("packet loss"));
    return false;
}

bool DriverKv1k::writeValues(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                             const QByteArray &data)
{
    const QString &address = command.address;
    QByteArray device;
    if (!kv1kNormalizeAddress(address, device))
        return refuseWrite(address, invalidAddress);
    const bool words = isWordDevice(address);
    const char *head = isSetValueWrite(address) ? "WSS" : "WRS";
    const int length = words
        ? kvBuildWriteLine(m_sendBuf, SendBufferSize, head, device.constData(), To16bitsData(data),
                           KvItems::DecimalWords)
        : kvBuildWriteLine(m_sendBuf, SendBufferSize, head, device.constData(), To32bitsData(data),
                           KvItems::DecimalDWords);
    if (length < 0)
        return refuseWrite(address, tooLong);
    return sendWrite(channel, length, true);
}

bool DriverKv1k::writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                           const QByteArray &data)
{
    const QString &address = command.address;
    const QByteArray prefix = ExtractPrefixSymbol(address).toUpper();
    const char *dev;
    const char *format = "%04u";
    if (prefix.startsWith("CTC")) {
        dev = "CTC";
        format = "%u";
    } else if (prefix.startsWith("CR")) {
        dev = "CR";
    } else if (prefix.startsWith('C')) {
        dev = "C";
    } else if (prefix.startsWith('L')) {
        dev = "LR";
        format = "%05u";
    } else if (prefix.startsWith('M')) {
        dev = "MR";
        format = "%05u";
    } else if (prefix.startsWith('R')) {
        dev = "";
        format = "%05u";
    } else if (prefix.startsWith('T')) {
        dev = "T";
    } else {
        return refuseWrite(address, invalidAddress);
    }
    if (!isPlainAddress(address))
        return refuseWrite(address, invalidAddress);
    // Contacts step one by one, relays through the bits 00 to 15 of a channel.
    const bool contacts = prefix == "T" || prefix == "C" || prefix == "CTC";
    quint32 number = quint32(qMax(0, ExtractPLCDeviceAddress(address, 10)));
    for (int i = 0; i < data.size(); ++i) {
        if (!forceBit(channel, dev, format, number, data.at(i) != 0))
            return false;
        number = contacts || number % 100 < 15 ? number + 1 : number / 100 * 100 + 100;
    }
    return true;
}

bool DriverKv1k::forceBit(AbstractDeviceInterface *channel, const char *dev, const char *format, quint32 number,
                          bool on)
{
    const int length = kvBuildSetResetCmd(m_sendBuf, SendBufferSize, dev, number, format, on);
    if (length < 0)
        return refuseWrite(QLatin1String(dev) + QString::number(number), tooLong);
    return sendWrite(channel, length, false);
}

bool DriverKv1k::sendWrite(AbstractDeviceInterface *channel, int length, bool quoteAnswer)
{
    if (!openConnection(channel))
        return false;
    sendLine(channel, m_sendBuf, length, false);
    m_reply.clearReply();
    if (!receiveBytes(channel, m_reply, 4))
        return false;
    return acknowledged(channel, quoteAnswer);
}

bool DriverKv1k::openConnection(AbstractDeviceInterface *channel)
{
    return handshake(channel, "CR\r\n", "CC\r\n");
}

bool DriverKv1k::closeConnection(AbstractDeviceInterface *channel)
{
    return handshake(channel, "CQ\r\n", "CF\r\n");
}

bool DriverKv1k::handshake(AbstractDeviceInterface *channel, const char *request, const char *expected)
{
    sendLine(channel, request, 4, true);
    m_handshake.clearReply();
    if (!receiveBytes(channel, m_handshake, 4))
        return false;
    return handshakeAnswered(expected);
}
