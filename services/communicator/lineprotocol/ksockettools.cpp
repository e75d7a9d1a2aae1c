/*
 * Wraps socket calls so that a line can travel in several partial transfers. The caller owns the
 * descriptors and closes both ends of a pair. On a non-blocking descriptor the transfer loops stop
 * as soon as the socket is empty or full.
 */
#include "ksockettools.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

int KCreateSocketPair(int fds[2])
{
    return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
}

bool KSetNonBlockingMode(int fd, bool on)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    return ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

bool KSocketSetTimeout(int fd, int milliseconds, bool receive)
{
    timeval timeout{};
    timeout.tv_sec = milliseconds / 1000;
    // 1500 ms becomes 1 s and 500000 microseconds; 0 ms means no time-out.
    timeout.tv_usec = (milliseconds % 1000) * 1000;
    return ::setsockopt(fd, SOL_SOCKET, receive ? SO_RCVTIMEO : SO_SNDTIMEO, &timeout, sizeof timeout) == 0;
}

bool KSocketSetTxTimeout(int fd, int milliseconds)
{
    return KSocketSetTimeout(fd, milliseconds, false);
}

bool KSocketSetRxTimeout(int fd, int milliseconds)
{
    return KSocketSetTimeout(fd, milliseconds, true);
}

int KReceiveLine(int fd, char *buffer, int size)
{
    int received = 0;
    while (received < size) {
        const ssize_t n = ::recv(fd, buffer + received, size_t(size - received), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (n == 0)
            break;
        received += int(n);
        // Tests just the last byte of each chunk, so a line feed in its middle does not end the
        // loop.
        if (buffer[received - 1] == '\n')
            break;
    }
    return received;
}

bool KSendAll(int fd, const char *buffer, int size)
{
    int sent = 0;
    while (sent < size) {
        // Without MSG_NOSIGNAL a closed peer would raise SIGPIPE, which by default ends the
        // process.
        const ssize_t n = ::send(fd, buffer + sent, size_t(size - sent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Part of the buffer may already have been sent.
            return false;
        }
        sent += int(n);
    }
    return true;
}

void KCloseSocket(int fd)
{
    ::close(fd);
}
