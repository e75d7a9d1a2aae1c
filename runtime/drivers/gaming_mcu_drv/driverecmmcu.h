#ifndef DRIVERECMMCU_H
#define DRIVERECMMCU_H

#include "driverbase.h"
#include "driverchanneluser.h"

#include <QByteArray>
#include <QMutex>

#include <atomic>
#include <memory>

class ServerLink;

// The panel on a gaming machine: the machine's board on the serial line
// and a back-office server over TCP. Reads and writes exchange no frame:
// a tag's address names a value the driver or its server link holds, and
// some writes make the link send a request to the server or the board.
// The server link, with its threads, comes with initialize() and goes
// with the driver.
class DriverEcmMcu : public DriverBase, public DriverChannelUser
{
    Q_OBJECT
    Q_INTERFACES(DriverChannelUser)

public:
    explicit DriverEcmMcu(QObject *parent = nullptr);
    ~DriverEcmMcu() override;

    bool initialize(AbstractDeviceInterface *channel) override;
    bool validation(const QString &text) override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    // Ends the server link with its threads; the next access on a channel
    // starts it again.
    void releaseChannel(AbstractDeviceInterface *channel) override;

    // What the server link and the board listener report.
    void updateServerResult(const int &result) { m_serverResult = char(result); }
    void updateEgmDisableEnableResult(const int &result) { m_egmEnableResult = char(result); }
    void updateServiceCallEnable(const bool &on) { m_serviceCallEnable = on; }
    void updateServiceCallResult(const bool &on) { m_serviceCallResult = on; }
    void updateErrorCode(const unsigned short &kind, const unsigned short &detail)
    {
        m_errorCode = quint32(kind) << 16 | detail;
    }
    void updateReserve(const bool &on) { m_reserve = on; }
    void connectedNet() { m_serverConnected = true; }
    void disconnectedNet() { m_serverConnected = false; }
    void updateQRCode(const QByteArray &text);

    quint32 serverAddress() const { return m_serverAddress; }

protected:
    // The link to the back-office server for the board on `channel`.
    virtual std::unique_ptr<ServerLink> createServerLink(AbstractDeviceInterface *channel);

private:
    void startServerLink(AbstractDeviceInterface *channel);
    void connectServer();
    bool writeServerAddress(const QString &address, const QByteArray &data);
    bool writeServerPort(const QByteArray &data);

    std::unique_ptr<ServerLink> m_server;
    std::atomic<quint32> m_serverAddress{0};
    std::atomic<quint32> m_serverPort{0};
    std::atomic<int> m_pageValue1{1};
    std::atomic<int> m_pageValue0{0};
    std::atomic<char> m_serverResult{0};
    std::atomic<char> m_egmEnableResult{0};
    std::atomic<bool> m_serviceCallResult{false};
    std::atomic<bool> m_serviceCallEnable{true};
    std::atomic<bool> m_egmEnable{true};
    std::atomic<bool> m_serverConnected{false};
    std::atomic<quint32> m_errorCode{0};
    std::atomic<bool> m_reserve{false};
    std::atomic<bool> m_gpioOut{false};
    std::atomic<char> m_carousel{0};
    QMutex m_qrLock;
    QByteArray m_qrCode;
};

#endif // DRIVERECMMCU_H
