/*
 * Runs a scripted server on the loopback interface. The constructor listens before it starts the
 * thread, so a test can connect as soon as it has the port. The thread then accepts a connection,
 * takes what each receive returns as one request and plays the script's reply. The client socket
 * belongs to that thread until it is joined; counters are atomic and the request list is locked.
 */
#include "scriptedtcppeer.h"

#include "linepace.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often the serving thread looks at the stop flag.
constexpr int pollMs = 20;

} // namespace

ScriptedTcpPeer::ScriptedTcpPeer(Script script)
    : m_script(std::move(script))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port was left 0, so the system picks a free one at bind, and getsockname reads it back.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0
        || ::listen(m_listener, 4) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        return;
    }
    m_port = ntohs(address.sin_port);
    // Segments of a reply must not come further apart than scripted.
    m_thread = std::thread([this] {
        keepPaceLikeALine();
        serve();
    });
}

ScriptedTcpPeer::~ScriptedTcpPeer()
{
    // The thread must be gone before its sockets are closed here.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    closeClient();
    if (m_listener >= 0)
        ::close(m_listener);
}

QList<QByteArray> ScriptedTcpPeer::requests() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_requests;
}

void ScriptedTcpPeer::serve()
{
    while (!m_stop) {
        pollfd watched[2] = {{m_listener, POLLIN, 0}, {m_client, POLLIN, 0}};
        // Without a client only the listener is watched; a timeout leads back to the stop flag.
        if (::poll(watched, m_client >= 0 ? 2 : 1, pollMs) <= 0)
            continue;
        // A waiting connection goes first, and what the old client sent is then dropped with its
        // socket.
        if (watched[0].revents & POLLIN)
            acceptConnection();
        else if (m_client >= 0 && watched[1].revents)
            receive();
    }
}

void ScriptedTcpPeer::acceptConnection()
{
    const int client = ::accept(m_listener, nullptr, nullptr);
    if (client < 0)
        return;
    // A client that connects again has given up its last connection.
    closeClient();
    // Without this, the system could hold small segments back and join them, undoing the scripted
    // split.
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_client = client;
    ++m_connections;
}

void ScriptedTcpPeer::receive()
{
    char buffer[1024];
    const ssize_t count = ::recv(m_client, buffer, sizeof buffer, 0);
    // Zero means the client closed its end; an error is treated alike, and the listener stays open
    // for the next connection.
    if (count <= 0) {
        closeClient();
        return;
    }
    const QByteArray request(buffer, int(count));
    int index = 0;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        // Taken before the append, so the first request has index 0; reconnecting doesn't restart
        // the count.
        index = m_requests.size();
        m_requests.append(request);
    }
    const Reply reply = m_script(request, index);
    for (int i = 0; i < reply.segments.size(); ++i) {
        if (i > 0)
            ::usleep(useconds_t(reply.pauseMs) * 1000);
        const QByteArray &segment = reply.segments.at(i);
        ::send(m_client, segment.constData(), size_t(segment.size()), MSG_NOSIGNAL);
    }
    // Silence and a bare hang-up have no segments and aren't counted.
    if (!reply.segments.isEmpty())
        ++m_repliesSent;
    if (reply.close)
        closeClient();
}

void ScriptedTcpPeer::closeClient()
{
    if (m_client < 0)
        return;
    ::close(m_client);
    // Marks the slot empty, so a second call does nothing and serve() stops watching it.
    m_client = -1;
}
