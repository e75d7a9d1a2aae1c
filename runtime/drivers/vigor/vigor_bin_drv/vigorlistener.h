#ifndef VIGORLISTENER_H
#define VIGORLISTENER_H

#include "listedpeers.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSet>

class AbstractDeviceInterface;
class DriverVigorBin;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QThread;
class QUdpSocket;

// The pass-through of a serial VS link: VS frames from network clients (a
// TCP server and a UDP socket) go unchanged to the PLC through the driver
// and its reply goes back to the sender as received. It runs in a thread
// of its own; the driver's mutex keeps each exchange apart from the poll
// thread's calls. A port that cannot be taken (another VS link serves it)
// is logged and not served.
//
// It is a door into the PLC, opened only for the peers the project lists:
// others are refused and told, and with none listed nothing listens. And
// it shares the line: after each exchange it rests twice as long as the
// exchange held the line, counted up to the time-out, so that the panel's
// poll keeps two thirds of the line however many requests its clients send
// or the PLC leaves unanswered. An exchange after a failure holds the line
// longer (a quiet wait, and silence after the answer as long as the failure
// is old): the rest after it stays two time-outs, so that the clients are
// still served while the PLC leaves the panel's reads unanswered. An
// exchange that fails on the panel's own station costs the poll's next read
// of it a wait (DriverVigorBin::passThrough): it counts as held, and the
// rest is longer by that wait again, which the poll pays out of it.
// Requests that wait for the rest are told once while they keep coming.
class VigorListener : public QObject
{
    Q_OBJECT

public:
    // The line's time a pass-through exchange may take, as a share: after
    // an exchange that counts for t ms of the line, the pass-through rests
    // RestFactor * t ms (and the poll's cost of it once more).
    static constexpr int RestFactor = 2;

    // Where the pass-through listens: the file "vigor_passthrough.ini" in
    // the application folder ("address", "tcp_port", "udp_port"); every
    // address and the ports 23 and 33 when it does not say (a port of 0:
    // any free one, as the served port's line tells). Who may use it:
    // "peers", a list of addresses; nobody when it lists none.
    struct Settings
    {
        QHostAddress address = QHostAddress(QHostAddress::Any);
        quint16 tcpPort = 23;
        quint16 udpPort = 33;
        ListedPeers peers;

        static QString fileName();
        static Settings load();
    };

    // Starts the thread and listens in it before returning; where the
    // system refuses the thread nothing listens (threadFailure()).
    VigorListener(DriverVigorBin *driver, AbstractDeviceInterface *channel, const Settings &settings);
    // Stops the thread after the exchange in progress and closes the sockets.
    ~VigorListener() override;

    // The ports served; 0 for one that could not be taken.
    quint16 tcpPort() const { return m_tcpPort; }
    quint16 udpPort() const { return m_udpPort; }
    // Empty, or why the thread does not run (DriverThread).
    QString threadFailure() const { return m_threadFailure; }

private slots:
    void createTcpSocketServer();
    void createTcpServerConnection();
    void closeSocketConnection();
    void receieveSocketData();
    void receieveUDPData();

private:
    QByteArray exchange(const QByteArray &request);
    bool mayUse(const QHostAddress &peer);
    // Serve one request waiting; false when none went to the PLC (a frame
    // not yet whole, datagrams of unlisted peers only).
    bool serveTcp(QTcpSocket *socket);
    bool serveUdp();
    // True while the pass-through rests; the waiting requests are then
    // served once it has rested.
    bool resting();
    // Serves a request that waited while the pass-through rested.
    void serveWaiting();

    DriverVigorBin *const m_driver;
    AbstractDeviceInterface *const m_channel;
    const Settings m_settings;
    QThread *m_thread = nullptr;
    QString m_threadFailure;
    QPointer<QTcpServer> m_server;
    QPointer<QUdpSocket> m_udp;
    quint16 m_tcpPort = 0;
    quint16 m_udpPort = 0;
    // The listener thread's only.
    QTimer *m_rest = nullptr;
    QElapsedTimer m_clock;
    qint64 m_restUntilMs = 0;
    bool m_waitingTold = false;
    bool m_udpTurn = false;
    int m_tcpTurn = 0;
    QSet<QString> m_refusedTold;
};

#endif // VIGORLISTENER_H
