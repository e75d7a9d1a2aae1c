#ifndef TCPDEVICESESSION_H
#define TCPDEVICESESSION_H

#include "scripteddevice.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

#include <functional>

// A test's own TCP connection to a scripted device on 127.0.0.1 whose
// packets carry their length in a header: a request sent, one packet taken
// back. `packetSize` gives a packet's whole size from its first
// `headerSize` bytes; `timeoutMs` bounds a wait for one.
class TcpDeviceSession
{
public:
    TcpDeviceSession(const QString &script, const QStringList &arguments, int headerSize,
                     std::function<int(const QByteArray &header)> packetSize, int timeoutMs)
        : device(script, arguments)
        , m_headerSize(headerSize)
        , m_packetSize(std::move(packetSize))
        , m_timeoutMs(timeoutMs)
    {
        started = device.startTcp() && connect();
    }

    // A new connection in place of the one there was.
    bool connect()
    {
        socket.abort();
        socket.connectToHost(QStringLiteral("127.0.0.1"), device.tcpPort());
        return socket.waitForConnected(3000);
    }

    // Sends the request and collects one packet (or what came within the
    // time-out).
    QByteArray ask(const QByteArray &request) { return ask(request, m_timeoutMs); }
    QByteArray ask(const QByteArray &request, int timeoutMs)
    {
        socket.write(request);
        socket.waitForBytesWritten(timeoutMs);
        return receive(timeoutMs);
    }

    QByteArray receive() { return receive(m_timeoutMs); }
    QByteArray receive(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (true) {
            const QByteArray header = socket.peek(m_headerSize);
            if (header.size() >= m_headerSize) {
                const int total = m_packetSize(header);
                if (socket.bytesAvailable() >= total)
                    return socket.read(total);
            }
            const int left = timeoutMs - int(clock.elapsed());
            if (left <= 0 || !socket.waitForReadyRead(left))
                return socket.readAll();
        }
    }

    ScriptedDevice device;
    QTcpSocket socket;
    bool started = false;

private:
    int m_headerSize;
    std::function<int(const QByteArray &)> m_packetSize;
    int m_timeoutMs;
};

#endif // TCPDEVICESESSION_H
