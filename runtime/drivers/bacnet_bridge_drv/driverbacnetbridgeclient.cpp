#include "driverbacnetbridgeclient.h"

#include "abstractdeviceinterface.h"
#include "apppaths.h"
#include "bacbridgeprotocol.h"
#include "bridgeaddress.h"
#include "bridgeimagereader.h"
#include "commandrunner.h"
#include "devicesetting.h"
#include "drivertools.h"
#include "t24_v4202_bac_shm.h"

#include <QRegularExpression>
#include <QThread>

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

const QString RestartText = QStringLiteral("restart BACnet IPC server...");

// The serial port number of a panel port name ("/dev/ttyO2" gives 2), or -1.
// Below another root folder (a PC) the name has that folder in front.
int portNumberOf(const QString &portName)
{
    static const QRegularExpression pattern(QStringLiteral("/dev/ttyO(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(portName);
    bool ok = false;
    const int number = match.hasMatch() ? match.captured(1).toInt(&ok) : -1;
    return ok ? number : -1;
}

} // namespace

DriverBacnetBridgeClient::DriverBacnetBridgeClient() : DriverBacnetBridgeClient(Timing()) {}

DriverBacnetBridgeClient::DriverBacnetBridgeClient(const Timing &timing)
    : DriverBase(Identity), m_timing(timing), m_socket(static_cast<unsigned long>(timing.socketTimeoutMs))
{
}

// The server outlives the driver: a driver made again for the port goes on
// with the same server.
DriverBacnetBridgeClient::~DriverBacnetBridgeClient() = default;

bool DriverBacnetBridgeClient::init(AbstractDeviceInterface *channel)
{
    channel->disconnect();
    HRSleep(static_cast<unsigned long>(m_timing.lineFreeMs));
    if (m_portNumber == -1)
        m_portNumber = portNumberOf(channel->getDeviceSetting()->portName);
    if (m_portNumber == -1)
        return false;
    if (m_baudRate == 0)
        m_baudRate = channel->getDeviceSetting()->baudRate;
    m_station = static_cast<unsigned char>(channel->getStationId());

    m_shm.setKey(BacBridge::imageKey(QString::number(m_portNumber)));
    // A second server would start the image afresh and take the same line.
    if (!(attachOnce() && serverRunning()) && !runServer())
        return false;
    m_initialised = attachImage();
    return m_initialised;
}

bool DriverBacnetBridgeClient::attachOnce()
{
    return m_shm.isAttached() || m_shm.attach(QSharedMemory::ReadWrite);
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

bool DriverBacnetBridgeClient::serverRunning()
{
    const qint64 pid = Image::GetDriverProcessID(m_shm);
    return pid > 0 && ProcessIsRunning(pid);
}

bool DriverBacnetBridgeClient::runServer()
{
    return CommandRunner::instance()->startDetached(
        AppPaths::filePath(QStringLiteral("drivers/bacnet_bridge_server")),
        {QString::number(m_portNumber), QString::number(m_baudRate), QString::number(m_station)});
}

void DriverBacnetBridgeClient::checkAndRestartServer()
{
    if (!m_shm.isAttached() || serverRunning())
        return;
    Image::SetCommError(m_shm, RestartText);
    runServer();
}

bool DriverBacnetBridgeClient::connectServer()
{
    return m_socket.connect(BacBridge::serverName(static_cast<unsigned int>(m_portNumber)));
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

bool DriverBacnetBridgeClient::recvRsp()
{
    unsigned char buffer[BacBridge::LongestReply];
    int received = 0;
    while (received < BacBridge::LongestReply && (received == 0 || buffer[received - 1] != '\n')) {
        const int count = m_socket.read(buffer + received, BacBridge::LongestReply - received);
        if (count <= 0)
            return false;
        received += count;
    }
    m_response = QByteArray(reinterpret_cast<const char *>(buffer), received);
    return true;
}

bool DriverBacnetBridgeClient::controlServer(const QByteArray &line)
{
    m_response.clear();
    if (!sendCmd(line) || !recvRsp()) {
        m_socket.disconnect();
        return false;
    }
    if (m_response.left(2).toLower() == "ok")
        return true;
    setCommError(QString::fromLatin1(m_response).trimmed());
    return false;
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
    if (m_initialised && m_socket.isConnected()) {
        if (controlServer(startSessionLine(commands))) {
            // The newer session replaces one still waiting to be sent.
            m_pendingSession.clear();
            return;
        }
        checkAndRestartServer();
    }
    m_pendingSession = commands;
}

void DriverBacnetBridgeClient::clearSessionCommand()
{
    m_pendingSession.clear();
    if (m_socket.isConnected() && !controlServer(QByteArray(BacBridge::EndSession) + '\n'))
        checkAndRestartServer();
}

bool DriverBacnetBridgeClient::prepareCall(AbstractDeviceInterface *channel)
{
    if (!m_initialised && !init(channel))
        return false;
    if (Image::HasCommError(m_shm)) {
        if (++m_serverErrorCount >= FailuresBetweenServerChecks) {
            m_serverErrorCount = 0;
            checkAndRestartServer();
        }
        setCommError(Image::GetCommError(m_shm));
        return false;
    }
    if (!m_socket.isConnected() && !connectServer()) {
        checkAndRestartServer();
        return false;
    }
    if (!m_pendingSession.isEmpty()) {
        if (!controlServer(startSessionLine(m_pendingSession)))
            return false;
        m_pendingSession.clear();
    }
    return true;
}

QByteArray DriverBacnetBridgeClient::valueBytes(const CommunicatorCommand &command)
{
    const std::optional<BridgeAddress> address = BridgeAddress::parse(command.address);
    std::optional<QByteArray> bytes;
    if (address) {
        Image::ImageLock lock(m_shm);
        if (unsigned char *base = lock.base())
            bytes = BridgeImageReader::valueBytes(base, *address);
    }
    if (!bytes) {
        setCommError(QStringLiteral("read %1 > invalid address").arg(command.address));
        return {};
    }
    return *bytes;
}

QByteArray DriverBacnetBridgeClient::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!prepareCall(channel))
        return {};
    clearError();
    const int size = command.getDataSize();
    switch (command.dataType) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType: {
        QByteArray bytes = valueBytes(command);
        // The tag's size rules; a shorter value is filled up with zeros.
        if (!bytes.isEmpty() && bytes.size() != size)
            bytes = bytes.left(size).leftJustified(size, '\0');
        return bytes;
    }
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType: {
        const QByteArray bytes = valueBytes(command);
        if (!bytes.isEmpty() && bytes.size() != size)
            return QByteArray(1, char(bytes.at(0) & 1));
        return bytes;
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
    if (!address) {
        setCommError(QStringLiteral("write %1 > invalid address").arg(command.address));
        return false;
    }
    return controlServer(BacBridge::Write + address->digitForm().toLatin1() + ',' + data.toHex() + '\n');
}
