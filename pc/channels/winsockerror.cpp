/*
 * Translates errno values into the Windows socket numbers through one stateless switch, so that
 * POSIX results can be compared with the WinsockError constants. Where one Windows number serves
 * two errno values, their cases fall together.
 */
#include "winsockerror.h"

#include <cerrno>

int WinsockError::fromErrno(int error)
{
    switch (error) {
    case EINTR: return Interrupted;
    case EBADF: return BadFile;
    case EACCES:
    case EPERM: return AccessDenied;
    case EFAULT: return Fault;
    case EINVAL: return InvalidArgument;
    case EMFILE:
    case ENFILE: return TooManySockets;
    // On Linux EWOULDBLOCK has the same value as EAGAIN, so this case covers both; a second label
    // would not compile.
    case EAGAIN: return WouldBlock;
    case EINPROGRESS: return InProgress;
    case EALREADY: return Already;
    case ENOTSOCK: return NotSocket;
    case EDESTADDRREQ: return DestinationRequired;
    case EMSGSIZE: return MessageSize;
    case ENOPROTOOPT: return ProtocolOption;
    case EOPNOTSUPP: return NotSupported;
    case EAFNOSUPPORT: return FamilyNotSupported;
    case EADDRINUSE: return AddressInUse;
    case EADDRNOTAVAIL: return AddressNotAvailable;
    case ENETDOWN: return NetworkDown;
    case ENETUNREACH: return NetworkUnreachable;
    case ECONNABORTED: return ConnectionAborted;
    case ECONNRESET: return ConnectionReset;
    case ENOBUFS: return NoBuffers;
    case EISCONN: return IsConnected;
    case ENOTCONN: return NotConnected;
    case EPIPE: return Shutdown;
    case ETIMEDOUT: return TimedOut;
    case ECONNREFUSED: return ConnectionRefused;
    case EHOSTUNREACH: return HostUnreachable;
    // For example, ENOENT (2) becomes 10107, while 10054 and -1 come back unchanged.
    default:
        // 0, the channel's own numbers below 0, and numbers that already
        // are Windows ones stay; any other errno has no socket meaning.
        return error <= 0 || error >= Interrupted ? error : SystemCallFailure;
    }
}
