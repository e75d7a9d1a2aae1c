#include "drivertoshibalink.h"

#include "abstractdeviceinterface.h"
#include "clock.h"
#include "drivertools.h"

#include <QVariant>

using namespace Toshiba;

namespace {

const DriverIdentity toshibaIdentity = {
    "ToshibaLink", "Toshiba", "1.0.0", DEVICE_UDP,
    "50001",
    {DEVICE_RS422, "COM2", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

constexpr qint64 PacingMs = 30;
constexpr int ErrorPauseMs = 2000;
constexpr qint64 LongestExchangeMs = 5000;

const char *readTypeName(CommunicatorCommand::DataType type)
{
    switch (type) {
    case CommunicatorCommand::WordType: return "Word";
    case CommunicatorCommand::DWordType: return "Double Word";
    case CommunicatorCommand::QWordType: return "Quad Word";
    default: return "unknow type";
    }
}

const char *writeTypeName(CommunicatorCommand::DataType type)
{
    switch (type) {
    case CommunicatorCommand::ByteType: return "Byte";
    case CommunicatorCommand::BlockType: return "Ascii/Block";
    default: return readTypeName(type);
    }
}

qint64 now()
{
    return Clock::instance()->monotonicMs();
}

} // namespace

DriverToshibaLink::DriverToshibaLink()
    : DriverBase(toshibaIdentity)
{
}

QByteArray DriverToshibaLink::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!startCommunication(channel))
        return QByteArray();
    QByteArray result;
    if (!runPausingAttempts(channel, [&] { result = readOnce(channel, command); })) {
        prefixLastError("read", command.address);
        return QByteArray();
    }
    return result;
}

bool DriverToshibaLink::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                              const QByteArray &data)
{
    if (!startCommunication(channel))
        return false;
    if (runPausingAttempts(channel, [&] { writeOnce(channel, command, data); }))
        return true;
    prefixLastError("write", command.address);
    return false;
}

bool DriverToshibaLink::startCommunication(AbstractDeviceInterface *channel)
{
    clearError();
    if (m_exchangeTimeoutMs == 0) {
        const qint64 timeout = 3 * qint64(channel->getTimeout());
        m_exchangeTimeoutMs = timeout >= 1 && timeout <= LongestExchangeMs ? timeout : LongestExchangeMs;
    }
    // The controller may send waiting texts for a while: each receive waits
    // the channel's time-out of its own, not what is left since the request.
    channel->configure(IOCTL_AWAIT_REPLIES, false);
    if (!m_portBound && !bindLocalPort(channel)) {
        setCommError(QStringLiteral("can't re-bind local port"));
        return false;
    }
    m_portBound = true;
    if (!m_areasKnown && !readMasks(channel)) {
        setCommError(QStringLiteral("failed to initialize communication driver"));
        return false;
    }
    m_areasKnown = true;
    return true;
}

bool DriverToshibaLink::bindLocalPort(AbstractDeviceInterface *channel)
{
    QVariant port;
    return channel->query(IOCTL_REMOTE_PORT, port) && port.toUInt() > 0 && port.toUInt() <= 0xFFFF
        && channel->configure(IOCTL_LOCAL_PORT, port) && channel->connect();
}

bool DriverToshibaLink::readMasks(AbstractDeviceInterface *channel)
{
    const std::pair<const Area *, QByteArray *> masks[] = {{&Io, &m_ioMask}, {&Gio, &m_gioMask}, {&Pio, &m_pioMask}};
    for (const auto &entry : masks) {
        QByteArray characters;
        if (!readArea(channel, *entry.first, characters) || !maskBits(characters, entry.first->bits, *entry.second))
            return false;
    }
    return true;
}

const QByteArray &DriverToshibaLink::mask(const Area &area) const
{
    if (area.code == Gio.code)
        return m_gioMask;
    if (area.code == Pio.code)
        return m_pioMask;
    return m_ioMask;
}

QByteArray DriverToshibaLink::readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const bool bits = command.dataType == CommunicatorCommand::BitType
        || command.dataType == CommunicatorCommand::BitRunType;
    const bool bytes = command.dataType == CommunicatorCommand::ByteType
        || command.dataType == CommunicatorCommand::BlockType;
    if (!bits && !bytes) {
        setAddressRefused(QStringLiteral("invalid data type: ") + QLatin1String(readTypeName(command.dataType)));
        return QByteArray();
    }
    const int bit = ExtractPLCDeviceAddress(command.address, 10);
    // Bit 0 would move the cut in front of the image.
    if (!isAreaAddress(command.address) || bit < 1) {
        setAddressRefused(QStringLiteral("invalid address"));
        return QByteArray();
    }
    QByteArray characters;
    if (!readArea(channel, areaOf(command.address), characters))
        return QByteArray();
    QByteArray image = imageBits(characters);
    const int count = qMax(0, command.length);
    if (bits) {
        if (uint(image.size()) < NumOfBitsToNumOfBytes(uint(bit - 1), uint(count))) {
            setCommError(QStringLiteral("read IO bit(s): invalid response"));
            return QByteArray();
        }
        RightShiftNBits(image, bit - 1);
        FitBitArray(image, count);
        clearUnnecessaryBits(image, count);
        return image;
    }
    const int first = (bit - 1) / 8;
    if (image.size() < first + count) {
        setCommError(QStringLiteral("read IO byte(s): invalid response"));
        return QByteArray();
    }
    return image.mid(first, count);
}

void DriverToshibaLink::writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                  const QByteArray &data)
{
    if (command.dataType != CommunicatorCommand::BitType && command.dataType != CommunicatorCommand::BitRunType) {
        setAddressRefused(QStringLiteral("invalid data type for write: ")
                     + QLatin1String(writeTypeName(command.dataType)));
        return;
    }
    const Area &area = areaOf(command.address);
    const int first = ExtractPLCDeviceAddress(command.address, 10);
    const int count = qMax(0, command.length);
    bool known = isAreaAddress(command.address) && first >= 1 && first + count - 1 <= area.bits;
    for (int i = 0; known && i < count; ++i)
        known = getBit(mask(area), first + i - 1);
    if (!known) {
        setAddressRefused(QStringLiteral("invalid address for write: %1").arg(command.address));
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!writeBit(channel, area, first + i, getBit(data, i)))
            return;
    }
}

bool DriverToshibaLink::writeBit(AbstractDeviceInterface *channel, const Area &area, int bit, bool value)
{
    QByteArray characters;
    if (!readArea(channel, area, characters))
        return false;
    if (getBit(imageBits(characters), bit - 1) == value)
        return true;
    if (!send(channel, bitWriteRequest(area, bit, value)))
        return false;
    const QString waitedOut = QStringLiteral("failed to write");
    // The controller may be at work on it for a while: its waiting texts
    // are skipped as in an area read, up to the exchange time-out.
    if (!receiveAnswer(channel, now(), waitedOut, &area, bit))
        return false;
    if (holdsBitAnswer(m_received, area, bit))
        return closeExchange(channel, waitedOut);
    if (refusedByController())
        return false;
    if (holdsEot(m_received))
        setCommError(QStringLiteral("receive EOT, try again"));
    else
        failOnMessage(QStringLiteral("unknown response after ACK,TEXT"));
    return false;
}

bool DriverToshibaLink::readArea(AbstractDeviceInterface *channel, const Area &area, QByteArray &characters)
{
    paceAreaRead();
    const QString waitedOut = QStringLiteral("failed to read");
    if (!send(channel, areaReadRequest(area)) || !receiveAnswer(channel, now(), waitedOut))
        return false;
    if (refusedByController())
        return false;
    if (holdsEot(m_received)) {
        setCommError(QStringLiteral("receive EOT, try again"));
        return false;
    }
    if (!findImage(m_received, area, characters)) {
        failOnMessage(QStringLiteral("unknown response after request"));
        return false;
    }
    return closeExchange(channel, waitedOut);
}

bool DriverToshibaLink::closeExchange(AbstractDeviceInterface *channel, const QString &waitedOut)
{
    if (!send(channel, acknowledgement()) || !receiveAnswer(channel, now(), waitedOut))
        return false;
    if (holdsEot(m_received))
        return true;
    failOnMessage(QStringLiteral("unknown response after ACK,TEXT"));
    return false;
}

bool DriverToshibaLink::receiveAnswer(AbstractDeviceInterface *channel, qint64 sinceMs, const QString &waitedOut,
                                      const Area *area, int awaitedBit)
{
    for (;;) {
        if (!receive(channel))
            return false;
        if ((area && holdsBitAnswer(m_received, *area, awaitedBit)) || !holdsWaiting(m_received))
            return true;
        if (exchangeTimedOut(sinceMs)) {
            setCommError(waitedOut);
            return false;
        }
    }
}

bool DriverToshibaLink::receive(AbstractDeviceInterface *channel)
{
    char buffer[MessageSize];
    const int got = channel->readSome(buffer, MessageSize);
    m_received = QByteArray(buffer, qBound(0, got, MessageSize));
    if (got > 0)
        return true;
    setCommError(channel->getLastError());
    return false;
}

bool DriverToshibaLink::send(AbstractDeviceInterface *channel, const QByteArray &message)
{
    if (!clearLineForRequest(channel))
        return false;
    QByteArray bytes = message;
    if (channel->write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    setCommError(channel->getLastError());
    return false;
}

// The controller's error message is its answer: the command fails alone
// and is not tried again, so no pause waits for a next attempt.
bool DriverToshibaLink::refusedByController()
{
    const QByteArray refusal = nakText(m_received);
    if (refusal.isEmpty())
        return false;
    setAddressRefused(QString::fromLatin1(refusal));
    return true;
}

void DriverToshibaLink::failOnMessage(const QString &otherwise)
{
    const QByteArray text = firstText(m_received);
    setCommError(text.isEmpty() ? otherwise : QString::fromLatin1(text));
    m_pauseDue = true;
}

// The pause is the next attempt's: after the last one it would only hold
// up the link's other commands.
bool DriverToshibaLink::runPausingAttempts(AbstractDeviceInterface *channel, const std::function<void()> &attempt)
{
    m_pauseDue = false;
    return runAttempts(channel, [&] {
        if (m_pauseDue)
            Clock::instance()->sleepMs(ErrorPauseMs);
        m_pauseDue = false;
        attempt();
    });
}

void DriverToshibaLink::paceAreaRead()
{
    const qint64 passed = now() - m_lastExchangeMs;
    if (passed < PacingMs)
        Clock::instance()->sleepMs(int(PacingMs - passed + 1));
    m_lastExchangeMs = now();
}

bool DriverToshibaLink::exchangeTimedOut(qint64 sinceMs) const
{
    return now() - sinceMs >= m_exchangeTimeoutMs;
}
