#ifndef SERVERLISTENER_H
#define SERVERLISTENER_H

#include "boardlinkpeer.h"
#include "connectionpacing.h"
#include "listedpeers.h"
#include "protocolcontroller.h"
#include "serverlink.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

class AbstractDeviceInterface;
class ClockTimer;
class DriverEcmMcu;
class QTcpServer;
class QTcpSocket;
class QThread;
class SerialListener;

// The gaming driver's link to the back-office server, on a thread of its
// own: one TCP client connection, reconnected and watched by a check each
// second (receive time-out, the EGM's life signal, resent service calls
// and log-outs); server messages fill the member buffers and update the
// driver, some go on to the board. It owns the board listener and the
// carousel port, on which a maintenance party makes the panel flush its
// file systems or restart.
class ServerListener : public QObject, public ServerLink, public BoardLinkPeer
{
    Q_OBJECT

public:
    // From "gaming_mcu.ini" in the application folder.
    struct Settings
    {
        // Text in a card ID that makes a service card; empty, none does.
        QByteArray serviceCardMarker;
        // Where the carousel port listens: every IPv4 address by default.
        QHostAddress carouselAddress = QHostAddress(QHostAddress::AnyIPv4);
        quint16 carouselPort = 36888;
        // Who may use the carousel port besides the back-office server.
        ListedPeers carouselPeers;

        static QString fileName();
        static Settings load();
    };

    ServerListener(DriverEcmMcu *driver, const Settings &settings);
    // Stops the board listener and the link's thread and waits for both.
    ~ServerListener() override;

    // Starts the link's thread with the carousel port and the board
    // listener on `device`. Call once. Empty, or why one of the two threads
    // does not run (DriverThread).
    QString setDeviceInterface(AbstractDeviceInterface *device);
    // The carousel port served; 0 when it could not be taken.
    quint16 carouselPort() const { return m_carouselPort; }
    // How often a connection to the server was tried.
    int connectAttempts() const { return m_connectAttempts; }

    bool connectToServer(quint32 address, quint32 port) override;
    QByteArray cardInfoBuffer() override;
    QByteArray creditConditionBuffer() override;
    QByteArray promotionalInfoBuffer() override;
    QByteArray creditWithdrawDepositBuffer() override;
    void changeCardInfo(const std::function<void(QByteArray &)> &change) override;
    bool getConnectEGM() const override { return m_egmAlive; }
    bool getGPIOInStatus() const override;
    void serviceCall(bool call) override;
    void sendEGMEnablePoll(bool enable) override;
    void sendQRCode(const QByteArray &code) override;
    void sendGPIOOut(bool on) override;
    void setPageInfo(int page) override;
    void updateCreditWithdrawDepositBuffer(const QByteArray &data, int offset, int length, bool send) override;

    void updateEGMLIFE_Timestamp() override;
    void pushSendData(const QByteArray &frame) override;
    void setGPIOIn(bool on) override;
    void startLogout(const QByteArray &frame) override;
    void updateErrorCode(quint16 code, quint16 detail) override;

    // The whole messages that `read` from the server completes in what
    // `frames` holds, keep-alives (a header alone) left out. A message may
    // come in any number of reads.
    static QList<QByteArray> takeServerMessages(FrameFinder &frames, const QByteArray &read);
    // What holds a carousel client's bytes until its orders are whole.
    static FrameFinder carouselOrderFinder();
    // The orders (E0 and the order's byte) that `read` from a carousel
    // client completes in what `orders` holds. An order may come in any
    // number of reads and several in one; bytes outside an order are
    // skipped, so no more than an order's first byte stays held.
    static QList<QByteArray> takeCarouselOrders(FrameFinder &orders, const QByteArray &read);
    // Applies one server message (header and body).
    void processDetailResponse(const QByteArray &message);

    void resetBuffer();

signals:
    void sendData2ServerSignal(QByteArray data);
    void serviceCallSignal(bool call);

private slots:
    void serviceCallSlot(bool call);
    void readyReadFromServer();
    void disconnectedNet();
    void checkConnection();
    void createServerTcpSocket();
    void sendData2Server(QByteArray data);
    void createTcpSocketServer();
    void createCarouselTcpServerConnection();
    void shutDown();

private:
    qint64 currentTime();
    void applySignInOut(const QByteArray &body, int detail);
    void applyServiceCallResponse(const QByteArray &body, int detail);
    void sendToBoard(const QByteArray &frame);
    // Gives up a log-out: the member counts as gone.
    void dropMember();
    void checkLogout();
    void checkServiceCall();
    void checkEgmLife(bool connected);
    bool mayUseCarousel(const QHostAddress &peer) const;
    void receieveCarouselSocketData(QTcpSocket *connection, FrameFinder &orders);
    void runCarouselOrder(QTcpSocket *connection, const QByteArray &order);
    void startCheckTimer();

    DriverEcmMcu *const m_driver;
    const Settings m_settings;
    ProtocolController m_protocol;
    std::unique_ptr<SerialListener> m_serial;
    QThread *m_thread = nullptr;
    QPointer<QTcpSocket> m_socket;
    QTcpServer *m_carouselServer = nullptr;
    ClockTimer *m_checkTimer = nullptr;
    quint16 m_carouselPort = 0;
    std::atomic<quint32> m_address{0};
    std::atomic<quint32> m_port{0};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_egmAlive{false};
    bool m_relayConnected = false;

    // Guards the member identity and buffers, the GPIO input, and the
    // times and log-out request the board listener sets.
    mutable QMutex m_lock;
    ProtocolInfo m_member;
    QByteArray m_cardInfo;
    QByteArray m_creditCondition;
    QByteArray m_promotionalInfo;
    QByteArray m_creditWithdrawDeposit;
    bool m_gpioIn = false;
    QByteArray m_logoutRequest;
    qint64 m_egmLifeTime = 0;
    qint64 m_logoutTime = 0;

    // The link's thread only.
    quint8 m_serviceCallSeqNum = 1;
    bool m_serviceCall = false;
    QByteArray m_serviceCallRequest;
    const QByteArray m_emptyHead;
    FrameFinder m_serverFrames{ProtocolController::MaximumFrameSize, ProtocolController::scanFrame};
    std::atomic<qint64> m_now{0};
    qint64 m_lastReceiveTime = 0;
    qint64 m_serviceCallRequestTime = 0;
    qint64 m_serviceCallActiveTime = 0;
    int m_serviceCallResends = 0;
    int m_logoutResends = 0;
    // Attempts are paced whether the check or a new address asks for them.
    ConnectionPacing m_connectPacing;
    std::atomic<int> m_connectAttempts{0};
};

#endif // SERVERLISTENER_H
