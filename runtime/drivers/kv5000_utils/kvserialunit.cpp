#include "kvserialunit.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "kvaddress.h"

const char KvSerialUnitDriver::invalidAddress[] = "invalid address";
const char KvSerialUnitDriver::invalidLength[] = "invalid length";
const char KvSerialUnitDriver::tooLong[] = "request too long";

namespace {

QRegularExpression wholeReply(const char *pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
}

} // namespace

KvSerialUnitDriver::KvSerialUnitDriver(const char *name)
    : DriverBase(DriverIdentity{
        name, "KEYENCE", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485, "RS232,9600,EVEN,8,1",
        {DEVICE_RS422, "COM2", 9600, 8, 0, 2},
        {500, 3, 0, 0},
        1024, 1024, 1024,
    })
    , m_bitsRx(wholeReply("[01](?: [01])*\\x0D\\x0A"))
    , m_dwordsRx(wholeReply("\\d{10}(?: \\d{10})*\\x0D\\x0A"))
    , m_timerCounterRx(wholeReply("[01],\\d{10},\\d{10}(?: [01],\\d{10},\\d{10})*\\x0D\\x0A"))
    , m_errorRx(wholeReply("E\\d\\x0D\\x0A"))
{
}

QByteArray KvSerialUnitDriver::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray result;
    runAttempts(channel, [&] {
        result.clear();
        switch (command.dataType) {
        case CommunicatorCommand::BitType:
        case CommunicatorCommand::BitRunType:
            result = readBits(channel, command);
            break;
        case CommunicatorCommand::ByteType:
        case CommunicatorCommand::WordType:
        case CommunicatorCommand::DWordType:
        case CommunicatorCommand::BlockType:
            result = readValues(channel, command);
            break;
        default:
            break; // not served, and no failure
        }
    });
    return hasError() ? QByteArray() : result;
}

bool KvSerialUnitDriver::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                               const QByteArray &data)
{
    bool written = false;
    runAttempts(channel, [&] {
        switch (command.dataType) {
        case CommunicatorCommand::BitType:
        case CommunicatorCommand::BitRunType:
            written = data.isEmpty() ? refuseWrite(command.address, invalidLength) : writeBits(channel, command, data);
            break;
        case CommunicatorCommand::ByteType:
        case CommunicatorCommand::WordType:
        case CommunicatorCommand::DWordType:
        case CommunicatorCommand::BlockType:
            if (kvStartsWith(command.address, "CTC"))
                written = refuseCtcValueWrite(command.address);
            else if (data.isEmpty())
                written = refuseWrite(command.address, invalidLength);
            else
                written = writeValues(channel, command, data);
            break;
        default:
            written = false; // not served, and no failure
            break;
        }
    });
    return written && !hasError();
}

bool KvSerialUnitDriver::handshakeAnswered(const QByteArray &expected)
{
    if (m_handshake.matches(m_errorRx)) {
        setCommError(QStringLiteral("Response During an Error:") + m_handshake.replyText());
        return false;
    }
    if (!m_handshake.replyText().startsWith(QLatin1String(expected))) {
        setCommError(QStringLiteral("invalid response"));
        return false;
    }
    return true;
}

void KvSerialUnitDriver::sendLine(AbstractDeviceInterface *channel, const char *line, int length, bool flush)
{
    if (flush && !clearLineForRequest(channel))
        return;
    channel->write(const_cast<char *>(line), length);
}

bool KvSerialUnitDriver::refusedByUnit(AbstractDeviceInterface *channel)
{
    const QString reply = m_reply.replyText();
    closeConnection(channel);
    return failErrorReply(reply);
}

bool KvSerialUnitDriver::failErrorReply(const QString &reply)
{
    const QString text = QStringLiteral("Response During an Error:") + reply;
    setAddressRefused(text);
    return false;
}

bool KvSerialUnitDriver::refuse(const QString &request, const char *reason)
{
    stopAttempts();
    setCommError(request + QStringLiteral(": ") + QLatin1String(reason));
    return false;
}

QByteArray KvSerialUnitDriver::refuseRead(const QString &address, const char *reason)
{
    refuse(QStringLiteral("read ") + address, reason);
    return QByteArray();
}

bool KvSerialUnitDriver::refuseWrite(const QString &address, const char *reason)
{
    return refuse(QStringLiteral("write ") + address, reason);
}

bool KvSerialUnitDriver::refuseCtcValueWrite(const QString &address)
{
    stopAttempts();
    setCommError(QStringLiteral("can't write word to ") + address);
    return false;
}

QByteArray KvSerialUnitDriver::released(AbstractDeviceInterface *channel, const QByteArray &values)
{
    return closeConnection(channel) ? values : QByteArray();
}

QByteArray KvSerialUnitDriver::valuesTaken(AbstractDeviceInterface *channel, QByteArray values, bool whole,
                                           int size, const char *invalid)
{
    if (!whole) {
        setCommError(QLatin1String(invalid));
        return QByteArray();
    }
    values.truncate(size);
    return released(channel, values);
}

bool KvSerialUnitDriver::acknowledged(AbstractDeviceInterface *channel, bool quoted)
{
    if (m_reply.matches(m_errorRx))
        return refusedByUnit(channel);
    if (m_reply.isOkReply())
        return closeConnection(channel);
    const QString text = QStringLiteral("invalid response");
    setCommError(quoted ? text + QLatin1Char(' ') + m_reply.replyText() : text);
    return false;
}

bool KvSerialUnitDriver::takeBits(QByteArray &bits, int count, bool contacts)
{
    int taken = 0;
    if (contacts && m_reply.matches(m_timerCounterRx))
        taken = m_reply.parseContactBits(bits, count);
    else if (!contacts && m_reply.matches(m_bitsRx))
        taken = m_reply.parseBits(bits, count);
    if (taken == count)
        return true;
    setCommError(QLatin1String(contacts ? "invalid response3" : "invalid response2"));
    return false;
}

bool KvSerialUnitDriver::isPlainAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    for (const QChar c : address)
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    return true;
}

bool KvSerialUnitDriver::replyFits(int width, int count)
{
    return count >= 1 && count <= (ReceiveBufferSize - 1) / width;
}

bool KvSerialUnitDriver::isContact(const QString &address)
{
    const QChar first = address.isEmpty() ? QChar() : address.at(0).toUpper();
    const QString rest = address.mid(1);
    const bool digitFollows = !rest.isEmpty() && rest.at(0).isDigit();
    if (first == QLatin1Char('T'))
        return digitFollows;
    return first == QLatin1Char('C') && (digitFollows || rest.startsWith(QLatin1String("TC")));
}
