/*
 * Translates a system error number into log lines by searching a fixed table from the top and
 * returning the first match. An error outside the table yields a single fallback line, so the
 * result is never empty.
 */
#include "socketerrorreport.h"

#include <cerrno>

namespace SocketErrorReport {

namespace {

// One row of the table. Both strings are literals, so the pointers stay valid for the whole run.
struct NamedError
{
    int systemError;
    const char *name;
    const char *text;
};

// WSANOTINITIALISED has no counterpart: POSIX sockets need no start-up.
const NamedError Errors[] = {
    {EFAULT, "WSAEFAULT",
     "The Windows Sockets implementation was unable to allocate needed resources  for its internal operations, or "
     "the readfds, writefds, exceptfds, or timeval parameters are not part of the user address space."},
    {ENETDOWN, "WSAENETDOWN", "The network subsystem has failed. "},
    {EINTR, "WSAEINTR", "A blocking Windows Socket 1.1 call was canceled through WSACancelBlockingCall. "},
    {EINPROGRESS, "WSAEINPROGRESS",
     "A blocking Windows Sockets 1.1 call is in progress, or the service provider is still processing a callback "
     "function. "},
    {ECONNRESET, "WSAECONNRESET",
     "An incoming connection was indicated, but was subsequently terminated by the remote peer prior to accepting "
     "the call."},
    {EINVAL, "WSAEINVAL", "The listen function was not invoked prior to accept."},
    {EMFILE, "WSAEMFILE", "The queue is nonempty upon entry to accept and there are no descriptors available."},
    {ENOBUFS, "WSAENOBUFS", "No buffer space is available."},
    {ENOTSOCK, "WSAENOTSOCK", "The descriptor is not a socket."},
    {EOPNOTSUPP, "WSAEOPNOTSUPP", "The referenced socket is not a type that supports connection-oriented service."},
    {EWOULDBLOCK, "WSAEWOULDBLOCK", "The socket is marked as nonblocking and no connections are present to be accepted."},
};

} // namespace

QStringList lines(int systemError)
{
    // EINTR gives two lines, its Windows name and its text, while EPIPE has no row and falls
    // through to the single line below. On Linux EAGAIN has the same value as EWOULDBLOCK and so
    // finds that row.
    for (const NamedError &error : Errors) {
        if (error.systemError == systemError)
            return {QString::fromLatin1(error.name), QString::fromLatin1(error.text)};
    }
    return {QStringLiteral("unknown error wtf!?")};
}

} // namespace SocketErrorReport
