#include "driverbacnetbridgeclient.h"

#include "abstractdeviceinterface.h"
#include "apppaths.h"
#include "bacbridgeprotocol.h"
#include "bridgeaddress.h"
#include "bridgeimagereader.h"
#include "commandrunner.h"
#include "devicesetting.h"
#include "drivertools.h"
#include "ownedipc.h"
#include "projectlookup.h"
#include "t24_v4202_bac_shm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using Image = T24_V4202_BAC_SHM;

namespace {

const DriverIdentity Identity = {
    "BELIMO T24-V42BAC",
    "BACnet",
    "1.0.0",
    DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS485,38400,NONE,8,1",
    {DEVICE_RS422, "COM2", 9600, 8, 0, 0},
    {500, 3, 112, 0},
    1024,
    1024,
    1024,
};

// The link table's port of the first serial port (DevStrToHmiPort).
constexpr int FirstSerialHmiPort = 1001;

const QString RestartText = QStringLiteral("restart BACnet IPC server...");
// What a server writes first; one that ended with it left no reason.
const QString InitializeText = QStringLiteral("initialize...");
// How often a wait for the server looks at the image.
constexpr unsigned long WaitStepMs = 20;

// The serial port number of a link's port name, as the other serial links
// count them: the panel's "/dev/ttyO2" and the PC's "COM3" are both 2; -1
// for a name that is no serial port.
int portNumberOf(const QString &portName)
{
    if (portName.startsWith(QLatin1String("ETHERNET")))
        return -1;
    const int hmiPort = DevStrToHmiPort(portName);
    return hmiPort < FirstSerialHmiPort ? -1 : hmiPort - FirstSerialHmiPort;
}

const QString InvalidAddressText = QStringLiteral("invalid address");
const QString LeftOutText = QStringLiteral("left out, the device does not fit the image");
const QString NotPolledText = QStringLiteral("the bridge server does not poll this object");
const QString SharedSixtyFourText =
    QStringLiteral("a Double tag and a 64-bit integer tag name it, and their one value cannot be both");

template <typename Number>
Number numberFrom(const QByteArray &bytes)
{
    Number number;
    std::memcpy(&number, bytes.constData(), sizeof number);
    return number;
}

template <typename Number>
QByteArray bytesOf(Number number)
{
    return QByteArray(reinterpret_cast<const char *>(&number), sizeof number);
}

// A stored value in the byte count of the tag that reads it: a 32-bit tag
// on a Double property gets the float, a 64-bit tag on a REAL the double;
// otherwise the stored bytes are cut, or lengthened with zeros, to size.
QByteArray sizedForTag(const BridgeImageReader::StoredValue &value, int size)
{
    if (value.bytes.isEmpty() || value.bytes.size() == size)
        return value.bytes;
    if (value.tag == BACnet::BACNET_APPLICATION_TAG_DOUBLE && size == int(sizeof(float)))
        return bytesOf(static_cast<float>(numberFrom<double>(value.bytes)));
    if (value.tag == BACnet::BACNET_APPLICATION_TAG_REAL && size == int(sizeof(double)))
        return bytesOf(static_cast<double>(numberFrom<float>(value.bytes)));
    return value.bytes.left(size).leftJustified(size, '\0');
}

bool isFloating(uint32_t tag)
{
    return tag == BACnet::BACNET_APPLICATION_TAG_REAL || tag == BACnet::BACNET_APPLICATION_TAG_DOUBLE;
}

// A stored REAL or Double as a 64-bit whole-number tag holds it, rounded;
// nothing when such a tag cannot hold it.
std::optional<QByteArray> wholeNumberBytes(const BridgeImageReader::StoredValue &value, BridgeWholeNumberTags::Kind kind)
{
    const double number = value.tag == BACnet::BACNET_APPLICATION_TAG_DOUBLE ? numberFrom<double>(value.bytes)
                                                                             : numberFrom<float>(value.bytes);
    const double rounded = std::round(number);
    // 2^63 and 2^64, both exact as doubles; NaN fails every comparison.
    constexpr double SignedEnd = 9223372036854775808.0;
    constexpr double UnsignedEnd = 18446744073709551616.0;
    if (kind == BridgeWholeNumberTags::Kind::Signed) {
        if (!(rounded >= -SignedEnd && rounded < SignedEnd))
            return std::nullopt;
        return bytesOf(static_cast<qint64>(rounded));
    }
    if (!(rounded >= 0 && rounded < UnsignedEnd))
        return std::nullopt;
    return bytesOf(static_cast<quint64>(rounded));
}

// A 64-bit whole-number tag's bytes as the double that a REAL or Double
// property takes.
QByteArray floatingBytesOf(const QByteArray &data, BridgeWholeNumberTags::Kind kind)
{
    return bytesOf(kind == BridgeWholeNumberTags::Kind::Signed ? static_cast<double>(numberFrom<qint64>(data))
                                                               : static_cast<double>(numberFrom<quint64>(data)));
}

} // namespace

DriverBacnetBridgeClient::DriverBacnetBridgeClient() : DriverBacnetBridgeClient(Timing()) {}

DriverBacnetBridgeClient::DriverBacnetBridgeClient(const Timing &timing)
    : DriverBase(Identity), m_timing(timing), m_socket(static_cast<unsigned long>(timing.socketTimeoutMs))
{
    m_clock.start();
}

// The server ends on its own once its last driver has gone.
DriverBacnetBridgeClient::~DriverBacnetBridgeClient() = default;

bool DriverBacnetBridgeClient::isConnected(AbstractDeviceInterface *)
{
    return m_socket.isConnected();
}

bool DriverBacnetBridgeClient::init(AbstractDeviceInterface *channel)
{
    channel->disconnect();
    HRSleep(static_cast<unsigned long>(m_timing.lineFreeMs));
    if (m_portNumber == -1)
        m_portNumber = portNumberOf(channel->getDeviceSetting()->portName);
    if (m_portNumber == -1) {
        setCommError(QStringLiteral("no serial port number in \"%1\"").arg(channel->getDeviceSetting()->portName));
        return false;
    }
    if (m_baudRate == 0)
        m_baudRate = channel->getDeviceSetting()->baudRate;
    m_station = static_cast<unsigned char>(channel->getStationId());
    m_wholeNumbers = BridgeWholeNumberTags::load(GetDatabaseName(),
                                                 QStringLiteral("bacnet_bridge_tags_%1").arg(quintptr(this)),
                                                 channel->getDeviceSetting()->linkId);
    for (const QString &address : m_wholeNumbers.conflicting())
        qWarning("BACnet bridge: the 64-bit tags at %s are refused: %s", qPrintable(address),
                 qPrintable(SharedSixtyFourText));

    if (!OwnedIpc::setKey(m_shm, BacBridge::imageKey(QString::number(m_portNumber)), &m_imageFailure)) {
        setCommError(QStringLiteral("the BACnet bridge image is refused: %1").arg(m_imageFailure));
        return false;
    }
    if (!m_line)
        m_line = std::make_unique<BridgeLineLock>(static_cast<unsigned int>(m_portNumber));
    // Before any server is started: a server ends once no driver uses it.
    if (!m_users)
        m_users = std::make_unique<BridgeLineUsers>(static_cast<unsigned int>(m_portNumber));
    joinUsers();
    if (!m_line->isHeld()) {
        if (lineRefused())
            return false;
        if (!holdImage()) {
            setCommError(QStringLiteral("the BACnet bridge image cannot be made: %1").arg(m_imageFailure));
            return false;
        }
        // An image left by a dead server is no longer true.
        Image::SetCommError(m_shm, RestartText);
        m_pacing.failed(m_clock.elapsed());
        if (!runServer()) {
            setCommError(QStringLiteral("the BACnet bridge server cannot be started"));
            return false;
        }
        waitForServerStart();
    }
    m_initialised = attachImage();
    return m_initialised;
}

bool DriverBacnetBridgeClient::holdImage()
{
    // Made by one and attached by the other at once: attached again.
    return attachOnce() || OwnedIpc::create(m_shm, int(Image::ImageSize), &m_imageFailure) || attachOnce();
}

void DriverBacnetBridgeClient::waitForServerStart()
{
    // A server takes the line, writes "initialize..." and then opens the
    // port; one that cannot ends at once with its reason in the image.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < m_timing.serverStartMs) {
        const QString text = Image::GetCommError(m_shm);
        if (text != RestartText && (text != InitializeText || !m_line->isHeld()))
            return;
        HRSleep(WaitStepMs);
    }
}

QString DriverBacnetBridgeClient::endedServerFailure()
{
    if (!Image::HasCommError(m_shm))
        return {};
    const QString text = Image::GetCommError(m_shm);
    return text == RestartText || text == InitializeText ? QString() : text;
}

bool DriverBacnetBridgeClient::attachOnce()
{
    return OwnedIpc::attach(m_shm, QSharedMemory::ReadWrite, &m_imageFailure);
}

bool DriverBacnetBridgeClient::attachImage()
{
    for (int attempt = 0; attempt < m_timing.attachTries; ++attempt) {
        if (attempt > 0)
            HRSleep(static_cast<unsigned long>(m_timing.attachPauseMs));
        if (attachOnce())
            return true;
    }
    return false;
}

bool DriverBacnetBridgeClient::runServer()
{
    return CommandRunner::instance()->startDetached(
        AppPaths::filePath(QStringLiteral("drivers/bacnet_bridge_server")),
        {QString::number(m_portNumber), QString::number(m_baudRate), QString::number(m_station)});
}

bool DriverBacnetBridgeClient::lineRefused()
{
    // A server could not take the line either: none is started.
    if (m_line->refusal().isEmpty())
        return false;
    setCommError(QStringLiteral("the BACnet bridge line's lock file is refused: %1").arg(m_line->refusal()));
    return true;
}

void DriverBacnetBridgeClient::checkAndRestartServer()
{
    if (!m_line || m_line->isHeld() || lineRefused())
        return;
    m_socket.disconnect();
    m_sessionSent = false;
    if (const QString failure = endedServerFailure(); !failure.isEmpty())
        m_serverFailure = failure;
    setCommError(m_serverFailure.isEmpty() ? RestartText
                                           : QStringLiteral("the BACnet bridge server ended: %1").arg(m_serverFailure));
    const qint64 now = m_clock.elapsed();
    if (!m_pacing.mayTry(now))
        return;
    m_pacing.failed(now);
    Image::SetCommError(m_shm, RestartText);
    // The new server must find this host among the users, or it ends at
    // once and leaves the line unserved.
    joinUsers();
    runServer();
}

void DriverBacnetBridgeClient::joinUsers()
{
    if (!m_users->join())
        qWarning("%s: this host is not counted among the line's users", qPrintable(m_users->path(m_portNumber)));
}

bool DriverBacnetBridgeClient::serverAlive()
{
    if (m_line->isHeld()) {
        // From now on the server's own text tells.
        m_serverFailure.clear();
        return true;
    }
    checkAndRestartServer();
    return false;
}

bool DriverBacnetBridgeClient::connectServer()
{
    if (!m_socket.connect(BacBridge::serverName(static_cast<unsigned int>(m_portNumber))))
        return false;
    m_pacing.succeeded();
    // A server connected to anew may be a new server.
    m_sessionSent = false;
    return true;
}

bool DriverBacnetBridgeClient::sendCmd(const QByteArray &line)
{
    const auto *data = reinterpret_cast<const unsigned char *>(line.constData());
    for (int sent = 0; sent < line.size();) {
        const int count = m_socket.write(data + sent, line.size() - sent);
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

DriverBacnetBridgeClient::Reply DriverBacnetBridgeClient::recvRsp(int replyMs)
{
    unsigned char buffer[BacBridge::LongestReply];
    int received = 0;
    QElapsedTimer waited;
    waited.start();
    while (received < BacBridge::LongestReply && (received == 0 || buffer[received - 1] != '\n')) {
        const qint64 readStart = waited.elapsed();
        const int count = m_socket.read(buffer + received, BacBridge::LongestReply - received);
        // 0 is the server's close, and so is a read that fails well before
        // its time-out; one that timed out is waited for again while the
        // reply may still come.
        if (count == 0 || (count < 0 && waited.elapsed() - readStart < m_timing.socketTimeoutMs / 2))
            return Reply::Closed;
        if (count < 0 && waited.elapsed() + m_timing.socketTimeoutMs > replyMs)
            return Reply::TimedOut;
        if (count > 0)
            received += count;
    }
    m_response = QByteArray(reinterpret_cast<const char *>(buffer), received);
    m_lastAnswerAt = m_clock.elapsed();
    return Reply::Received;
}

bool DriverBacnetBridgeClient::controlServer(const QByteArray &line, int replyMs)
{
    m_response.clear();
    const Reply reply = sendCmd(line) ? recvRsp(replyMs) : Reply::Closed;
    if (reply != Reply::Received) {
        m_socket.disconnect();
        setCommError(QStringLiteral("no reply from the BACnet IPC server"));
        if (reply == Reply::TimedOut)
            endHungServer();
        return false;
    }
    if (m_response.left(2).toLower() == "ok")
        return true;
    const QString answer = QString::fromLatin1(m_response).trimmed();
    // The server, or the device through it, refused this command's address
    // alone: the device answers as before.
    if (m_response.startsWith(BacBridge::ReplyWriteRefused) || m_response == BacBridge::ReplyInvalidAddress)
        setAddressRefused(answer);
    else
        setCommError(answer);
    return false;
}

void DriverBacnetBridgeClient::endHungServer()
{
    if (m_line && m_line->endHolder(m_timing.hungServerEndMs))
        checkAndRestartServer();
}

bool DriverBacnetBridgeClient::serverAnswers()
{
    if (!m_socket.isConnected() || m_clock.elapsed() - m_lastAnswerAt < m_timing.probeIntervalMs)
        return true;
    return controlServer(QByteArray(BacBridge::Alive) + '\n');
}

QByteArray DriverBacnetBridgeClient::startSessionLine(const QList<CommunicatorCommand> &commands)
{
    QStringList keys;
    Image::ImageLock lock(m_shm);
    if (unsigned char *base = lock.base()) {
        for (const CommunicatorCommand &command : commands) {
            const std::optional<BridgeAddress> address = BridgeAddress::parse(command.address);
            if (!address || !Image::FindObjectInstancesPtr(base, address->type, address->instance))
                continue;
            const QString key = address->objectKey();
            if (!keys.contains(key))
                keys.append(key);
        }
    }
    return BacBridge::StartSession + keys.join(QLatin1Char(',')).toLatin1() + '\n';
}

void DriverBacnetBridgeClient::setSessionCommand(QList<CommunicatorCommand> commands)
{
    if (commands.isEmpty())
        return;
    m_session = commands;
    m_readOutside.clear();
    m_sessionSent = false;
    if (m_initialised && m_socket.isConnected() && !sendSessionIfDue())
        checkAndRestartServer();
}

void DriverBacnetBridgeClient::clearSessionCommand()
{
    m_session.clear();
    m_readOutside.clear();
    m_sessionSent = false;
    if (m_socket.isConnected() && !controlServer(QByteArray(BacBridge::EndSession) + '\n'))
        checkAndRestartServer();
}

bool DriverBacnetBridgeClient::sendSessionIfDue()
{
    const QList<CommunicatorCommand> commands = sessionCommands();
    if (commands.isEmpty() || m_sessionSent)
        return true;
    m_sessionSent = controlServer(startSessionLine(commands));
    m_firstPollsDue = m_sessionSent;
    return m_sessionSent;
}

void DriverBacnetBridgeClient::waitForFirstPolls()
{
    const auto polled = [this] {
        Image::ImageLock lock(m_shm);
        unsigned char *base = lock.base();
        // A raised flag fails the calls with its own text.
        if (!base || base[Image::ErrorFlagOffset] != 0)
            return true;
        for (const CommunicatorCommand &command : sessionCommands()) {
            const std::optional<BridgeAddress> address = BridgeAddress::parse(command.address);
            if (address && BridgeImageReader::value(base, *address) && !BridgeImageReader::polled(base, *address))
                return false;
        }
        return true;
    };
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < m_timing.firstPollMs && !polled())
        HRSleep(WaitStepMs);
}

bool DriverBacnetBridgeClient::prepareCall(AbstractDeviceInterface *channel)
{
    if (!m_initialised && !init(channel))
        return false;
    if (!serverAlive())
        return false;
    // Before the image is locked: a hung server may hold its lock.
    if (!serverAnswers()) {
        checkAndRestartServer();
        return false;
    }
    if (Image::HasCommError(m_shm)) {
        const QString serverError = Image::GetCommError(m_shm);
        // The server lowers its flag once it has read the session whole
        // again, so it must have the session even while the flag is up.
        if (!sessionCommands().isEmpty() && !m_sessionSent && (m_socket.isConnected() || connectServer()))
            sendSessionIfDue();
        setCommError(serverError);
        return false;
    }
    if (!m_socket.isConnected() && !connectServer()) {
        setCommError(QStringLiteral("BACnet IPC server not reachable"));
        checkAndRestartServer();
        return false;
    }
    if (!sendSessionIfDue())
        return false;
    // In the poll thread, not in the caller of setSessionCommand.
    if (m_firstPollsDue) {
        m_firstPollsDue = false;
        waitForFirstPolls();
    }
    return true;
}

QByteArray DriverBacnetBridgeClient::valueBytes(const CommunicatorCommand &command)
{
    const std::optional<BridgeImageReader::StoredValue> value = storedValue(command);
    if (!value)
        return {};
    const BridgeWholeNumberTags::Kind kind = wholeNumberKind(command);
    if (kind == BridgeWholeNumberTags::Kind::Conflicting) {
        setAddressRefused(QStringLiteral("read %1 > %2").arg(command.address, SharedSixtyFourText));
        return {};
    }
    if (kind == BridgeWholeNumberTags::Kind::None || !isFloating(value->tag))
        return sizedForTag(*value, command.getDataSize());
    const std::optional<QByteArray> number = wholeNumberBytes(*value, kind);
    if (!number)
        setAddressRefused(QStringLiteral("read %1 > the value does not fit a 64-bit whole number").arg(command.address));
    return number.value_or(QByteArray());
}

BridgeWholeNumberTags::Kind DriverBacnetBridgeClient::wholeNumberKind(const CommunicatorCommand &command) const
{
    const std::optional<BridgeAddress> address = BridgeAddress::parse(command.address);
    if (command.dataType != CommunicatorCommand::QWordType || !address)
        return BridgeWholeNumberTags::Kind::None;
    return m_wholeNumbers.kindOf(*address);
}

QByteArray DriverBacnetBridgeClient::bytesToWrite(const CommunicatorCommand &command, const BridgeAddress &address,
                                                  const QByteArray &data)
{
    const BridgeWholeNumberTags::Kind kind = wholeNumberKind(command);
    if (kind == BridgeWholeNumberTags::Kind::None || data.size() != int(sizeof(qint64)))
        return data;
    Image::ImageLock lock(m_shm);
    unsigned char *base = lock.base();
    const std::optional<BridgeImageReader::StoredValue> stored =
        base ? BridgeImageReader::value(base, address) : std::nullopt;
    return stored && isFloating(stored->tag) ? floatingBytesOf(data, kind) : data;
}

std::optional<BridgeImageReader::StoredValue> DriverBacnetBridgeClient::storedValue(const CommunicatorCommand &command)
{
    const std::optional<BridgeAddress> address = BridgeAddress::parse(command.address);
    std::optional<BridgeImageReader::StoredValue> value;
    bool leftOut = false;
    bool polled = false;
    const auto look = [&] {
        Image::ImageLock lock(m_shm);
        if (unsigned char *base = lock.base()) {
            value = BridgeImageReader::value(base, *address);
            leftOut = !value && BridgeImageReader::leftOut(base, *address);
            polled = BridgeImageReader::polled(base, *address);
        }
    };
    if (address) {
        look();
        // An object read outside the session (a written tag read back) is
        // polled from now on, so that its value is the device's.
        if (value && !polled && pollAlso(command, *address))
            look();
    }
    // The image's objects and properties are the device's: an address it
    // lacks is refused, whatever the other tags do.
    if (!value) {
        setAddressRefused(
            QStringLiteral("read %1 > %2").arg(command.address, leftOut ? LeftOutText : InvalidAddressText));
        return std::nullopt;
    }
    // A value that nobody keeps fresh is one the device gave long ago.
    if (!polled) {
        setCommError(QStringLiteral("read %1 > %2").arg(command.address, NotPolledText));
        return std::nullopt;
    }
    return value;
}

bool DriverBacnetBridgeClient::pollAlso(const CommunicatorCommand &command, const BridgeAddress &address)
{
    const QList<CommunicatorCommand> asked = sessionCommands();
    const bool known = std::any_of(asked.cbegin(), asked.cend(), [&address](const CommunicatorCommand &other) {
        const std::optional<BridgeAddress> otherAddress = BridgeAddress::parse(other.address);
        return otherAddress && otherAddress->objectKey() == address.objectKey();
    });
    if (known)
        return false;
    m_readOutside.append(command);
    m_sessionSent = false;
    if (!sendSessionIfDue())
        return false;
    m_firstPollsDue = false;
    waitForFirstPolls();
    return true;
}

QList<CommunicatorCommand> DriverBacnetBridgeClient::sessionCommands() const
{
    return m_session + m_readOutside;
}

bool DriverBacnetBridgeClient::isLeftOut(const BridgeAddress &address)
{
    Image::ImageLock lock(m_shm);
    unsigned char *base = lock.base();
    return base && BridgeImageReader::leftOut(base, address);
}

QByteArray DriverBacnetBridgeClient::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!prepareCall(channel))
        return {};
    clearError();
    switch (command.dataType) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::QWordType:
    case CommunicatorCommand::BlockType:
        return valueBytes(command);
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType: {
        const std::optional<BridgeImageReader::StoredValue> value = storedValue(command);
        if (!value)
            return {};
        if (!value->bytes.isEmpty() && value->bytes.size() != command.getDataSize())
            return QByteArray(1, char(value->bytes.at(0) & 1));
        return value->bytes;
    }
    default:
        return {};
    }
}

bool DriverBacnetBridgeClient::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                     const QByteArray &data)
{
    if (!prepareCall(channel))
        return false;
    const std::optional<BridgeAddress> address = BridgeAddress::parse(command.address);
    if (!address || isLeftOut(*address)) {
        setAddressRefused(
            QStringLiteral("write %1 > %2").arg(command.address, address ? LeftOutText : InvalidAddressText));
        return false;
    }
    if (wholeNumberKind(command) == BridgeWholeNumberTags::Kind::Conflicting) {
        setAddressRefused(QStringLiteral("write %1 > %2").arg(command.address, SharedSixtyFourText));
        return false;
    }
    return controlServer(BacBridge::Write + address->digitForm().toLatin1() + ','
                             + bytesToWrite(command, *address, data).toHex() + '\n',
                         m_timing.writeReplyMs);
}
