/*
 * Wraps the socket calls so that failures come back as a result plus an error number in `*error`.
 * A transport hands its control codes to control(), which answers the common ones through the
 * helpers above it and returns nothing for the rest, leaving those to the transport. No state is
 * kept here: the caller owns the socket and the place for the error.
 */
#include "socketio.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace SocketIo {

namespace {

// A flush drops at most this much: one datagram, or this many stream bytes.
constexpr int flushSize = 1500;

// Must directly follow the failed call, before another one can change errno.
bool fail(int *error)
{
    *error = errno;
    return false;
}

bool receiveTimeout(int socket, unsigned long *milliseconds, int *error)
{
    timeval time = {};
    socklen_t size = sizeof time;
    if (::getsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &time, &size) < 0)
        return fail(error);
    *milliseconds = (unsigned long)(time.tv_sec) * 1000 + (unsigned long)(time.tv_usec) / 1000;
    return true;
}

// MSG_DONTWAIT keeps this from blocking on a blocking socket; finding nothing to drop counts as
// success.
bool flush(int socket, int *error)
{
    char discarded[flushSize];
    if (::recv(socket, discarded, sizeof discarded, MSG_DONTWAIT) >= 0)
        return true;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS)
        return true;
    return fail(error);
}

bool peerAddress(int socket, sockaddr_in *peer, int *error)
{
    socklen_t size = sizeof *peer;
    if (::getpeername(socket, reinterpret_cast<sockaddr *>(peer), &size) < 0)
        return fail(error);
    return true;
}

} // namespace

// On a stream, 0 for a positive `len` means that the peer closed its side. An expired receive
// time-out gives -1 with EAGAIN.
int receive(int socket, char *buf, int len, int *error)
{
    ssize_t count;
    do {
        count = ::recv(socket, buf, size_t(qMax(len, 0)), 0);
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        *error = errno;
    return int(count);
}

// May take fewer than `len` bytes; the count tells the caller how many went.
int send(int socket, const char *buf, int len, int *error)
{
    ssize_t count;
    do {
        // A peer that has gone must fail the call, not kill the process.
        count = ::send(socket, buf, size_t(qMax(len, 0)), MSG_NOSIGNAL);
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        *error = errno;
    return int(count);
}

bool setTimeouts(int socket, unsigned milliseconds, int *error)
{
    timeval time = {};
    time.tv_sec = milliseconds / 1000;
    // Only the remainder goes here, as tv_usec must stay below a million: 3250 ms becomes 3 s and
    // 250000 µs.
    time.tv_usec = (milliseconds % 1000) * 1000;
    if (::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &time, sizeof time) < 0
        || ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time) < 0) {
        return fail(error);
    }
    return true;
}

bool resolveIPv4(const QString &host, in_addr *address, int *error, bool *numeric)
{
    const QByteArray name = host.toLocal8Bit();
    // Numeric text is tried first, which spares it the name lookup.
    const bool dotted = !name.isEmpty() && ::inet_aton(name.constData(), address) != 0;
    if (numeric)
        *numeric = dotted;
    if (dotted)
        return true;

    addrinfo hints = {};
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    // getaddrinfo reports failure in codes of its own, not errno values, so a failed lookup is
    // stored as EINVAL.
    if (name.isEmpty() || ::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0 || !found) {
        *error = EINVAL;
        return false;
    }
    *address = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

// An empty result means the code is not handled here; false means it is, but was refused or
// failed.
std::optional<bool> control(int socket, IoCtlMask mask, IoCtlCode code, QVariant &value, int *error)
{
    const bool configuring = mask == IOCTL_CONFIGURE;
    switch (code) {
    case IOCTL_REMOTE_IP: {
        sockaddr_in peer = {};
        if (configuring || !peerAddress(socket, &peer, error))
            return false;
        // In host order the first octet is the top byte, so the shifts print the octets in their
        // usual order.
        const quint32 ip = ntohl(peer.sin_addr.s_addr);
        value = QString::asprintf("%d.%d.%d.%d", (ip >> 24) & 0xFF, (ip >> 16) & 0xFF,
                                  (ip >> 8) & 0xFF, ip & 0xFF);
        return true;
    }
    case IOCTL_REMOTE_PORT: {
        sockaddr_in peer = {};
        if (configuring || !peerAddress(socket, &peer, error))
            return false;
        value = QVariant::fromValue<quint16>(ntohs(peer.sin_port));
        return true;
    }
    case IOCTL_TIMEOUT:
        if (configuring) {
            const unsigned milliseconds = value.toUInt();
            // A plain 0 would reach the socket as "wait without limit", so it is replaced by the
            // default.
            return setTimeouts(socket, milliseconds == 0 ? defaultTimeoutMs : milliseconds, error);
        } else {
            unsigned long milliseconds = 0;
            if (!receiveTimeout(socket, &milliseconds, error))
                return false;
            value = QVariant::fromValue(milliseconds);
            return true;
        }
    case IOCTL_FLUSH:
        return configuring && flush(socket, error);
    default:
        return std::nullopt;
    }
}

} // namespace SocketIo
