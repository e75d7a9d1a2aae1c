#include "heldport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// TCP ports tried whose UDP number was taken, before one free over both.
const int portAttempts = 50;

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

} // namespace

HeldPort::HeldPort(Transport transport)
{
    std::vector<int> tried;  // held until the end, so that each try gets another port
    for (int attempt = 0; attempt < portAttempts && m_port == 0; ++attempt) {
        quint16 port = 0;
        const int tcp = (transport & Tcp) ? hold(SOCK_STREAM, port) : -1;
        if ((transport & Tcp) && tcp < 0)
            break;
        const int udp = (transport & Udp) ? hold(SOCK_DGRAM, port) : -1;
        if ((transport & Udp) && udp < 0) {
            if (tcp < 0)
                break;
            tried.push_back(tcp);
            continue;
        }
        m_tcp = tcp;
        m_udp = udp;
        m_port = port;
    }
    for (int socket : tried)
        ::close(socket);
    if (m_port != 0)
        m_error.clear();
}

quint16 HeldPort::bindFreeUdpPort(const std::function<bool(quint16)> &bind)
{
    for (int attempt = 0; attempt < portAttempts; ++attempt) {
        quint16 port = 0;
        {
            const HeldPort probe(Udp);
            port = probe.port();
        }
        if (port != 0 && bind(port))
            return port;
    }
    return 0;
}

HeldPort::~HeldPort()
{
    for (int socket : {m_tcp, m_udp}) {
        if (socket >= 0)
            ::close(socket);
    }
}

int HeldPort::hold(int type, quint16 &port)
{
    const int socket = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in address = loopback(port);
    socklen_t length = sizeof address;
    const auto shared = [&] { return ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0; };
    // A UDP socket is shared only once bound: bound with SO_REUSEADDR, it may
    // be given a port that another such socket holds (a peer's, a hold's).
    bool held = socket >= 0 && (type == SOCK_DGRAM || shared())
        && ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && (type != SOCK_DGRAM || shared())
        && ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    // Connected to itself, a UDP socket takes only what its own port sends.
    if (held && type == SOCK_DGRAM)
        held = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (!held) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        if (socket >= 0)
            ::close(socket);
        return -1;
    }
    port = ntohs(address.sin_port);
    return socket;
}
