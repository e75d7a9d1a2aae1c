#ifndef LOOPBACKPEERS_H
#define LOOPBACKPEERS_H

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// A TCP listener on 127.0.0.1 with a free port; the test accepts and talks
// on the accepted connection itself.
class LoopbackTcpServer
{
public:
    explicit LoopbackTcpServer(int backlog = 8);
    ~LoopbackTcpServer();

    LoopbackTcpServer(const LoopbackTcpServer &) = delete;
    LoopbackTcpServer &operator=(const LoopbackTcpServer &) = delete;

    bool isListening() const { return m_listener >= 0; }
    quint16 port() const { return m_port; }

    // Takes the next waiting connection; false when none comes in time.
    bool accept(int timeoutMs = 2000);
    // Fills the accept queue, so that later connection attempts go unanswered.
    void fillQueue();
    void send(const QByteArray &bytes) const;
    QByteArray receive(int count, int timeoutMs = 2000) const;
    // Closes the accepted connection.
    void closeConnection();
    // Aborts the accepted connection: the peer is sent a reset.
    void resetConnection();

private:
    int m_listener = -1;
    int m_connection = -1;
    quint16 m_port = 0;
    QList<int> m_queued;
};

// A UDP socket on 127.0.0.1 with a free port.
class LoopbackUdpPeer
{
public:
    LoopbackUdpPeer();
    ~LoopbackUdpPeer();

    LoopbackUdpPeer(const LoopbackUdpPeer &) = delete;
    LoopbackUdpPeer &operator=(const LoopbackUdpPeer &) = delete;

    bool isValid() const { return m_socket >= 0; }
    quint16 port() const { return m_port; }

    // Next datagram, remembering its sender; empty when none comes in time.
    QByteArray receive(int timeoutMs = 2000);
    quint16 lastSenderPort() const { return m_senderPort; }
    // Sends to 127.0.0.1:port.
    void sendTo(quint16 port, const QByteArray &datagram) const;

private:
    int m_socket = -1;
    quint16 m_port = 0;
    quint16 m_senderPort = 0;
};

#endif // LOOPBACKPEERS_H
