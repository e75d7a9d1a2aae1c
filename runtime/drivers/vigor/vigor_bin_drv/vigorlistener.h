#ifndef VIGORLISTENER_H
#define VIGORLISTENER_H

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

class AbstractDeviceInterface;
class DriverVigorBin;
class QTcpServer;
class QThread;
class QUdpSocket;

// The pass-through of a serial VS link: VS frames from network clients (a
// TCP server and a UDP socket) go unchanged to the PLC through the driver
// and its reply goes back to the sender as received. It runs in a thread
// of its own; the driver's mutex keeps each exchange apart from the poll
// thread's calls. A port that cannot be taken (another VS link serves it)
// is logged and not served.
class VigorListener : public QObject
{
    Q_OBJECT

public:
    // Where the pass-through listens: the file "vigor_passthrough.ini" in
    // the application folder ("address", "tcp_port", "udp_port"); every
    // address and the ports 23 and 33 when it does not say.
    struct Settings
    {
        QHostAddress address = QHostAddress(QHostAddress::Any);
        quint16 tcpPort = 23;
        quint16 udpPort = 33;

        static QString fileName();
        static Settings load();
    };

    // Starts the thread and listens in it before returning.
    VigorListener(DriverVigorBin *driver, AbstractDeviceInterface *channel, const Settings &settings);
    // Stops the thread after the exchange in progress and closes the sockets.
    ~VigorListener() override;

    // The ports served; 0 for one that could not be taken.
    quint16 tcpPort() const { return m_tcpPort; }
    quint16 udpPort() const { return m_udpPort; }

private slots:
    void createTcpSocketServer();
    void createTcpServerConnection();
    void closeSocketConnection();
    void receieveSocketData();
    void receieveUDPData();

private:
    QByteArray exchange(const QByteArray &request);

    DriverVigorBin *const m_driver;
    AbstractDeviceInterface *const m_channel;
    const Settings m_settings;
    QThread *m_thread = nullptr;
    QPointer<QTcpServer> m_server;
    QPointer<QUdpSocket> m_udp;
    quint16 m_tcpPort = 0;
    quint16 m_udpPort = 0;
};

#endif // VIGORLISTENER_H
