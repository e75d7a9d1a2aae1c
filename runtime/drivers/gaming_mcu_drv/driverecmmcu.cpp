#include "driverecmmcu.h"

#include "commandrunner.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "serverlink.h"
#include "serverlistener.h"

#include <QtEndian>

namespace {

const DriverIdentity egmIdentity = {
    "EGM", "iBase", "1.0.0", DEVICE_RS232,
    "RS232,115200,NONE,8,1",
    {DEVICE_RS232, "COM1", 115200, 8, 0, 0},
    {3000, 3, 0, 0},
    1024, 1024, 1024,
};

const int FirmwareVersion = 341;

QByteArray littleEndian32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// The bytes of `buffer` from `offset` on that a tag of `length` elements
// and `dataSize` bytes takes: `length` bytes for an array, `dataSize` for a
// single element.
QByteArray slice(const QByteArray &buffer, int offset, int length, int dataSize)
{
    if (offset < 0 || offset >= buffer.size())
        return QByteArray();
    return buffer.mid(offset, length >= 2 ? length : length * dataSize);
}

// A pair of bytes read at index 0 (the second only for two elements), or
// the second alone at any other index.
QByteArray pairOf(int index, int length, char first, char second)
{
    if (index != 0)
        return QByteArray(1, second);
    QByteArray bytes(1, first);
    if (length == 2)
        bytes.append(second);
    return bytes;
}

char firstByte(const QByteArray &data)
{
    return data.isEmpty() ? '\0' : data.at(0);
}

} // namespace

DriverEcmMcu::DriverEcmMcu(QObject *parent)
    : DriverBase(egmIdentity, parent)
{
    // The panel may be switched off at any time: what was written so far
    // goes to the disk now.
    CommandRunner::instance()->run(QStringLiteral("sync"), {});
}

DriverEcmMcu::~DriverEcmMcu()
{
    // The link's threads report to the driver: they end before any member goes.
    m_server.reset();
}

std::unique_ptr<ServerLink> DriverEcmMcu::createServerLink(AbstractDeviceInterface *channel)
{
    auto link = std::make_unique<ServerListener>(this, ServerListener::Settings::load());
    // Without its threads the link is tried again at the next access.
    setThreadFailure(QStringLiteral("server link"), link->setDeviceInterface(channel));
    if (!threadFailure().isEmpty())
        return nullptr;
    return link;
}

bool DriverEcmMcu::initialize(AbstractDeviceInterface *channel)
{
    startServerLink(channel);
    return true;
}

void DriverEcmMcu::startServerLink(AbstractDeviceInterface *channel)
{
    if (m_server)
        return;
    m_server = createServerLink(channel);
    m_serverConnected = false;
    connectServer();
}

void DriverEcmMcu::releaseChannel(AbstractDeviceInterface *)
{
    m_server.reset();
    m_serverConnected = false;
}

bool DriverEcmMcu::validation(const QString &)
{
    return true;
}

void DriverEcmMcu::updateQRCode(const QByteArray &text)
{
    QMutexLocker lock(&m_qrLock);
    m_qrCode = text;
}

QByteArray DriverEcmMcu::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (channel)
        startServerLink(channel);
    const QString &address = command.address;
    const int index = ExtractPLCDeviceAddress(address, 10);
    const int length = command.length;
    const int dataSize = command.getDataSize();
    auto contains = [&](const char *symbol) { return address.contains(QLatin1String(symbol)); };
    auto matched = [this](const QByteArray &value) {
        clearError();
        return value;
    };

    if (address == QLatin1String("Server_IP0"))
        return matched(littleEndian32(m_serverAddress).left(qMax(0, dataSize)));
    if (contains("ErrorCode"))
        return matched(littleEndian32(m_errorCode));
    if (contains("FWVersion"))
        return matched(littleEndian32(FirmwareVersion));
    if (address == QLatin1String("HMI2Server_Port0"))
        return matched(littleEndian32(m_serverPort).left(qMax(0, dataSize)));
    if (address == QLatin1String("ConnectNetServer0"))
        return matched(QByteArray(1, char(m_serverConnected.load())).left(qMax(0, dataSize)));
    if (contains("EGMEnable"))
        return matched(QByteArray(1, char(m_egmEnable.load())));
    if (contains("ConnectEGM"))
        return matched(QByteArray(1, char(m_server && m_server->getConnectEGM())));
    if (contains("Reserve"))
        return matched(QByteArray(1, char(m_reserve.load())));
    if (contains("GPIOIn"))
        return matched(QByteArray(1, char(m_server && m_server->getGPIOInStatus())));
    if (contains("GPIOOut"))
        return matched(QByteArray(1, char(m_gpioOut.load())));
    if (contains("Service_Call"))
        return matched(pairOf(index, length, char(m_serviceCallResult.load()), char(m_serviceCallEnable.load())));
    if (contains("Server_Result"))
        return matched(pairOf(index, length, m_serverResult, m_egmEnableResult));
    if (contains("CardInfo"))
        return matched(m_server ? slice(m_server->cardInfoBuffer(), index, length, dataSize) : QByteArray());
    if (contains("CreditCondition"))
        return matched(m_server ? slice(m_server->creditConditionBuffer(), index, length, dataSize) : QByteArray());
    if (contains("PromotionalInfo"))
        return matched(m_server ? slice(m_server->promotionalInfoBuffer(), index, length, dataSize) : QByteArray());
    if (contains("PageIndex"))
        return matched(pairOf(index, length, char(m_pageValue0.load()), char(m_pageValue1.load())));
    if (contains("CreditWithdrawDepositAction"))
        return matched(m_server ? slice(m_server->creditWithdrawDepositBuffer(), index, length, dataSize)
                                : QByteArray());
    if (contains("QRCode")) {
        QMutexLocker lock(&m_qrLock);
        return matched(QByteArray(1, '\0') + m_qrCode.left(68));
    }
    if (contains("Carousel"))
        return matched(QByteArray(1, m_carousel.exchange(0)));
    return QByteArray();
}

bool DriverEcmMcu::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data)
{
    if (channel)
        startServerLink(channel);
    const QString &address = command.address;
    const int index = ExtractPLCDeviceAddress(address, 10);
    auto contains = [&](const char *symbol) { return address.contains(QLatin1String(symbol)); };

    if (contains("Server_IP"))
        return writeServerAddress(address, data);
    if (address == QLatin1String("HMI2Server_Port0"))
        return writeServerPort(data);

    if (contains("ErrorCode")) {
        if (data.size() == 4)
            m_errorCode = qFromLittleEndian<quint32>(data.constData());
    } else if (contains("Service_Call")) {
        if (data.size() == 1 && index == 0 && m_server) {
            m_serviceCallEnable = false;
            m_server->serviceCall(!m_serviceCallResult);
        }
    } else if (contains("Server_Result")) {
        (index == 0 ? m_serverResult : m_egmEnableResult) = firstByte(data);
    } else if (contains("PageIndex")) {
        if (index == 0) {
            m_pageValue0 = quint8(firstByte(data));
        } else {
            m_pageValue1 = quint8(firstByte(data));
            if (m_server)
                m_server->setPageInfo(m_pageValue1);
        }
    } else if (contains("EGMEnable")) {
        m_egmEnable = firstByte(data) != 0;
        if (m_server)
            m_server->sendEGMEnablePoll(m_egmEnable);
    } else if (contains("GPIOOut")) {
        m_gpioOut = firstByte(data) != 0;
        if (m_server)
            m_server->sendGPIOOut(m_gpioOut);
    } else if (contains("CardInfo")) {
        if (m_server) {
            const QByteArray bytes = data.left(command.getDataSize());
            m_server->changeCardInfo([&](QByteArray &cardInfo) {
                // A tag reaching past the buffer writes what lies inside it.
                if (index >= 0 && index < cardInfo.size())
                    cardInfo.replace(index, qMin(bytes.size(), cardInfo.size() - index), bytes.left(cardInfo.size() - index));
            });
        }
    } else if (contains("Reserve")) {
        m_reserve = firstByte(data) != 0;
    } else if (contains("CreditWithdrawDepositAction")) {
        const int length = command.length >= 2 ? command.length : command.length * command.getDataSize();
        if (m_server)
            m_server->updateCreditWithdrawDepositBuffer(data, index, length, index == 0);
    } else if (contains("QRCode")) {
        if (m_server)
            m_server->sendQRCode(data.mid(1, 4));
    }
    clearError();
    return true;
}

bool DriverEcmMcu::writeServerAddress(const QString &address, const QByteArray &data)
{
    if (data.size() != 1) {
        setCommError(tr("The data length of IP is incorrect."));
        return false;
    }
    const quint32 octet = quint8(data.at(0));
    if (address == QLatin1String("Server_IP0"))
        m_serverAddress = octet << 24;
    else if (address == QLatin1String("Server_IP1"))
        m_serverAddress |= octet << 16;
    else if (address == QLatin1String("Server_IP2"))
        m_serverAddress |= octet << 8;
    else if (address == QLatin1String("Server_IP3"))
        m_serverAddress |= octet;
    if (!m_serverConnected)
        connectServer();
    clearError();
    return true;
}

bool DriverEcmMcu::writeServerPort(const QByteArray &data)
{
    if (data.size() != 4) {
        setCommError(tr("The data length of HMI2Server's Port is incorrect. It must be double word type."));
        return false;
    }
    m_serverPort = qFromLittleEndian<quint32>(data.constData());
    if (!m_serverConnected)
        connectServer();
    clearError();
    return true;
}

void DriverEcmMcu::connectServer()
{
    if (m_server && m_serverAddress != 0 && m_serverPort != 0)
        m_serverConnected = m_server->connectToServer(m_serverAddress, m_serverPort);
}
