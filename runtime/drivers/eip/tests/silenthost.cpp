/*
 * Makes a loopback port that leaves connection attempts hanging. The constructor listens without
 * accepting and opens connections until one gets no answer; the sockets stay open until the
 * destructor, which keeps the queue full.
 */
#include "silenthost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in loopbackAddress(quint16 port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A listener on a free port of 127.0.0.1; -1 when none could be made.
int listenOnFreePort(int backlog, quint16 &port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopbackAddress(0);
    socklen_t size = sizeof address;
    // Port 0 makes the kernel choose one, and getsockname reads it back into the address; a
    // failure at any step closes the socket.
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

} // namespace

SilentHost::SilentHost()
{
    m_listener = listenOnFreePort(0, m_port);
    if (m_listener < 0)
        return;
    // The kernel queues a connection or so beyond the backlog; once an
    // attempt hangs, so does every later one.
    for (int attempt = 0; attempt < 4 && !m_silent; ++attempt) {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopbackAddress(m_port);
        ::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        m_queued.append(client);
        pollfd connecting = {client, POLLOUT, 0};
        // poll() returns 0 when 300 ms pass without the socket becoming writable, which means this
        // attempt hangs. If none of the four does, isSilent() stays false.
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
