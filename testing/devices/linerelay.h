#ifndef LINERELAY_H
#define LINERELAY_H

#include "peerprocess.h"
#include "ptylinks.h"

#include <QJsonObject>
#include <QString>
#include <QTcpSocket>

#include <memory>

// The misbehaving line of linerelay.py between a driver and a scripted
// device, whatever their protocol: on a serial line two pty pairs (the
// driver opens driverSide(), the device deviceSide()), on UDP a port of its
// own that the driver sends to and that passes datagrams on to the device's
// port (a controller answering to its own port number has the relay serve
// that number on a loopback address of its own). Requests pass unchanged; replies can be held, split into small
// pieces and led by noise.
class LineRelay
{
public:
    LineRelay() = default;
    ~LineRelay();
    LineRelay(const LineRelay &) = delete;
    LineRelay &operator=(const LineRelay &) = delete;

    bool startSerial();
    // Relays datagrams between the driver and the device at `deviceHost`,
    // `devicePort`, serving the driver on `host` and `port` (0: a free one).
    bool startUdp(quint16 devicePort, const QString &deviceHost = QStringLiteral("127.0.0.1"),
                  const QString &host = QStringLiteral("127.0.0.1"), quint16 port = 0);
    void stop();
    QString lastError() const { return m_lastError; }

    QString driverSide() const { return m_driverSide; }
    QString deviceSide() const { return m_deviceSide; }
    quint16 udpPort() const { return m_udpPort; }

    // How the next `count` replies (-1: all until clear()) reach the driver.
    struct Shape
    {
        int count = 1;
        int delayMs = 0;
        // Pieces of smallest, smallest + 1, ... largest bytes (serial only);
        // 0 leaves a reply whole.
        int smallestPiece = 0;
        int largestPiece = 0;
        int pauseMs = 0;
        QByteArray noise;
    };
    bool shape(const Shape &shape);
    bool clear();
    // Replies the device sent so far.
    int replies();

private:
    bool start(const QStringList &transport);
    QJsonObject control(const QJsonObject &order);

    std::unique_ptr<PeerProcess> m_process;
    PtyLinks m_links;
    QTcpSocket m_control;
    QString m_driverSide;
    QString m_deviceSide;
    quint16 m_udpPort = 0;
    QString m_lastError;
};

#endif // LINERELAY_H
