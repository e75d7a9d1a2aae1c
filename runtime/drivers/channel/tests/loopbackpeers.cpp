/*
 * Gives tests the far end of a TCP or UDP link inside the test process, using sockets on
 * 127.0.0.1. Both peers bind to port 0 and read back the port the kernel chose, which a test can
 * hand to the code it exercises. The TCP side holds one accepted connection at a time, so sending
 * and receiving need a successful accept first. Receives and accepts wait in poll, so a silent
 * peer ends them by time-out instead of hanging the test.
 */
#include "loopbackpeers.h"

#include <QElapsedTimer>
#include <QList>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Finds out which port a bind to port 0 was given, turned from network to host byte order.
quint16 boundPort(int socket)
{
    sockaddr_in address = {};
    socklen_t size = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &size);
    return ntohs(address.sin_port);
}

bool waitReadable(int socket, int timeoutMs)
{
    pollfd watched = {socket, POLLIN, 0};
    return ::poll(&watched, 1, timeoutMs) > 0;
}

} // namespace

LoopbackTcpServer::LoopbackTcpServer(int backlog)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(0);
    if (::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) < 0
        || ::listen(m_listener, backlog) < 0) {
        ::close(m_listener);
        // A negative descriptor is what isListening() and the destructor test for, so a failed
        // setup is not closed a second time.
        m_listener = -1;
        return;
    }
    m_port = boundPort(m_listener);
}

LoopbackTcpServer::~LoopbackTcpServer()
{
    closeConnection();
    for (int queued : qAsConst(m_queued))
        ::close(queued);
    if (m_listener >= 0)
        ::close(m_listener);
}

bool LoopbackTcpServer::accept(int timeoutMs)
{
    if (!waitReadable(m_listener, timeoutMs))
        return false;
    // The previous connection is dropped only once a new one is waiting; an accept that times out
    // leaves it usable.
    closeConnection();
    m_connection = ::accept(m_listener, nullptr, nullptr);
    return m_connection >= 0;
}

void LoopbackTcpServer::fillQueue()
{
    // Linux takes one connection more than the backlog; a few spare
    // attempts make sure the queue is full whatever the kernel's rule.
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because a connect that meets a full queue would otherwise hold up the test
        // until its handshake ends.
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const sockaddr_in address = loopback(m_port);
        ::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        m_queued.append(client);
    }
    ::usleep(100000);
}

void LoopbackTcpServer::send(const QByteArray &bytes) const
{
    int sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a connection the peer has closed into an error return;
        // SIGPIPE would end the test process.
        const ssize_t count = ::send(m_connection, bytes.constData() + sent, size_t(bytes.size() - sent),
                                     MSG_NOSIGNAL);
        if (count <= 0)
            return;
        sent += int(count);
    }
}

QByteArray LoopbackTcpServer::receive(int count, int timeoutMs) const
{
    QByteArray bytes;
    QElapsedTimer timer;
    timer.start();
    while (bytes.size() < count) {
        // The time-out covers the whole call: with 2000 ms given and 1500 gone, the next poll
        // waits at most 500.
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0 || !waitReadable(m_connection, left))
            break;
        // Asks only for what is still missing, so bytes beyond `count` stay in the socket for the
        // next receive.
        QByteArray chunk(count - bytes.size(), '\0');
        const ssize_t got = ::recv(m_connection, chunk.data(), size_t(chunk.size()), 0);
        if (got <= 0)
            break;
        bytes.append(chunk.constData(), int(got));
    }
    return bytes;
}

void LoopbackTcpServer::closeConnection()
{
    if (m_connection >= 0)
        ::close(m_connection);
    m_connection = -1;
}

void LoopbackTcpServer::resetConnection()
{
    if (m_connection < 0)
        return;
    // Linger switched on with a time of zero makes close send a reset instead of the normal
    // orderly end.
    const linger abort = {1, 0};
    ::setsockopt(m_connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    closeConnection();
}

LoopbackUdpPeer::LoopbackUdpPeer()
{
    m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in address = loopback(0);
    if (::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) < 0) {
        ::close(m_socket);
        m_socket = -1;
        return;
    }
    m_port = boundPort(m_socket);
}

LoopbackUdpPeer::~LoopbackUdpPeer()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

QByteArray LoopbackUdpPeer::receive(int timeoutMs)
{
    if (!waitReadable(m_socket, timeoutMs))
        return QByteArray();
    // More than the largest UDP payload over IPv4, 65507 bytes, so no datagram is cut short.
    QByteArray datagram(65536, '\0');
    sockaddr_in sender = {};
    socklen_t size = sizeof sender;
    const ssize_t got = ::recvfrom(m_socket, datagram.data(), size_t(datagram.size()), 0,
                                   reinterpret_cast<sockaddr *>(&sender), &size);
    if (got < 0)
        return QByteArray();
    m_senderPort = ntohs(sender.sin_port);
    datagram.truncate(int(got));
    return datagram;
}

void LoopbackUdpPeer::sendTo(quint16 port, const QByteArray &datagram) const
{
    const sockaddr_in address = loopback(port);
    ::sendto(m_socket, datagram.constData(), size_t(datagram.size()), 0,
             reinterpret_cast<const sockaddr *>(&address), sizeof address);
}
