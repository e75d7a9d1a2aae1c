/*
 * Answers a client over real loopback TCP from a background thread. serve() polls the listener and
 * the current client, receive() gathers bytes in m_pending, and answerFrames() cuts complete
 * frames from them, logs them and plays the script's replies. The frame log is shared under the
 * mutex and the counters and stop flag are atomic; the client socket and pending bytes belong to
 * the thread until the destructor has joined it.
 */
#include "loopbacktarget.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often the serving thread looks at the stop flag.
constexpr int pollMs = 20;
constexpr int headerSize = 24;

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A listener on a free port; -1 when none could be made.
int listenOnFreePort(int backlog, quint16 &port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    // Binding to port 0 lets the kernel choose; getsockname then overwrites the address with the
    // chosen port, so it has to come last.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), size) != 0
        || ::listen(listener, backlog) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        if (listener >= 0)
            ::close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

int frameLength(const QByteArray &bytes)
{
    // The length is little-endian at offset 2, so 04 00 gives 24 + 4 = 28. The caller must hold
    // those bytes already.
    return headerSize + (uchar(bytes.at(2)) | uchar(bytes.at(3)) << 8);
}

} // namespace

LoopbackTarget::LoopbackTarget(Script script)
    : m_script(std::move(script))
{
    m_listener = listenOnFreePort(4, m_port);
    if (m_listener >= 0)
        m_thread = std::thread([this] { serve(); });
}

LoopbackTarget::~LoopbackTarget()
{
    // The thread is joined before the sockets are closed, so it can't poll or send on a closed
    // descriptor.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    closeClient();
    if (m_listener >= 0)
        ::close(m_listener);
}

QList<QByteArray> LoopbackTarget::frames() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_frames;
}

void LoopbackTarget::serve()
{
    while (!m_stop) {
        // poll() skips a negative descriptor, so having no client needs no special case.
        pollfd watched[2] = {{m_listener, POLLIN, 0}, {m_client, POLLIN, 0}};
        if (::poll(watched, 2, pollMs) <= 0)
            continue;
        if (watched[0].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                // The old client goes first: closeClient() acts on m_client and would otherwise
                // close the new one.
                closeClient();
                const int on = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                m_client = client;
                ++m_connections;
            }
        } else if (m_client >= 0 && watched[1].revents) {
            receive();
        }
    }
}

void LoopbackTarget::receive()
{
    char buffer[4096];
    const ssize_t count = ::recv(m_client, buffer, sizeof buffer, 0);
    if (count <= 0) {
        closeClient();
        return;
    }
    m_pending.append(buffer, int(count));
    answerFrames();
}

void LoopbackTarget::answerFrames()
{
    // The header's size is tested before frameLength() reads from it. A frame of 28 bytes stays
    // pending until all 28 are there, and the client is tested again because a reply may have
    // closed it.
    while (m_client >= 0 && m_pending.size() >= headerSize && m_pending.size() >= frameLength(m_pending)) {
        const QByteArray frame = m_pending.left(frameLength(m_pending));
        m_pending.remove(0, frame.size());
        int index = 0;
        {
            // The lock ends before the script runs, so a script or a slow reply doesn't block
            // frames().
            std::lock_guard<std::mutex> locker(m_lock);
            index = m_frames.size();
            m_frames.append(frame);
        }
        const Reply reply = m_script(frame, index);
        if (reply.delayMs > 0)
            ::usleep(useconds_t(reply.delayMs) * 1000);
        for (int i = 0; i < reply.segments.size(); ++i) {
            if (i > 0 && reply.pauseMs > 0)
                ::usleep(useconds_t(reply.pauseMs) * 1000);
            const QByteArray &segment = reply.segments.at(i);
            ::send(m_client, segment.constData(), size_t(segment.size()), MSG_NOSIGNAL);
        }
        if (!reply.segments.isEmpty())
            ++m_repliesSent;
        if (reply.close)
            closeClient();
    }
}

void LoopbackTarget::closeClient()
{
    if (m_client < 0)
        return;
    ::close(m_client);
    m_client = -1;
    // Half a frame from this connection must not become the start of the next one's.
    m_pending.clear();
}

SilentHost::SilentHost()
{
    m_listener = listenOnFreePort(0, m_port);
    if (m_listener < 0)
        return;
    // Linux queues one connection more than the backlog; once one has
    // completed and the next one hangs, so does every later attempt.
    for (int attempt = 0; attempt < 4 && !m_silent; ++attempt) {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(m_port);
        ::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        // The socket stays open, since closing it could free its place in the queue.
        m_queued.append(client);
        pollfd connecting = {client, POLLOUT, 0};
        m_silent = ::poll(&connecting, 1, 300) == 0;
    }
}

SilentHost::~SilentHost()
{
    for (int client : qAsConst(m_queued))
        ::close(client);
    if (m_listener >= 0)
        ::close(m_listener);
}

quint16 closedLoopbackPort()
{
    quint16 port = 0;
    const int listener = listenOnFreePort(1, port);
    if (listener >= 0)
        ::close(listener);
    return port;
}
