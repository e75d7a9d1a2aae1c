/*
 * Looks up a text for an error number and appends the number in parentheses. Serial port and
 * socket errors share one table, so the caller need not say which kind it has. A number without an
 * entry still gives a readable result, with a general word in place of the text.
 */
#include "pcerrortext.h"

#include "serialportapi.h"
#include "winsockerror.h"

namespace {

struct NumberText
{
    int number;
    const char *text;
};

// The first entry with a matching number wins, so two entries with equal numbers would hide the
// later one. The texts are read as Latin-1 and must not contain a percent sign followed by a
// digit, because the number is filled in after the text and could land there instead.
constexpr NumberText texts[] = {
    {PortError::InvalidFunction, "ERROR_INVALID_FUNCTION: the port cannot do this"},
    {PortError::FileNotFound, "ERROR_FILE_NOT_FOUND: no such port"},
    {PortError::AlreadyOpen, "ERROR_TOO_MANY_OPEN_FILES: the port is open already"},
    {PortError::AccessDenied, "ERROR_ACCESS_DENIED: the port is in use or not allowed"},
    {PortError::InvalidHandle, "ERROR_INVALID_HANDLE: the port is not open"},
    {PortError::NotReady, "ERROR_NOT_READY: the port is not open"},
    {PortError::GeneralFailure, "ERROR_GEN_FAILURE: the port failed"},
    {PortError::InvalidParameter, "ERROR_INVALID_PARAMETER: a line setting the port does not take"},
    {PortError::WaitTimeout, "WAIT_TIMEOUT: nothing came in time"},
    {PortError::OperationAborted, "ERROR_OPERATION_ABORTED: the transfer was stopped"},
    {PortError::IoDevice, "ERROR_IO_DEVICE: the port's device failed"},
    {WinsockError::Interrupted, "WSAEINTR: the call was interrupted"},
    {WinsockError::BadFile, "WSAEBADF: no such socket"},
    {WinsockError::AccessDenied, "WSAEACCES: not allowed"},
    {WinsockError::Fault, "WSAEFAULT: bad address"},
    {WinsockError::InvalidArgument, "WSAEINVAL: invalid argument"},
    {WinsockError::TooManySockets, "WSAEMFILE: too many open sockets"},
    {WinsockError::WouldBlock, "WSAEWOULDBLOCK: the call would wait"},
    {WinsockError::InProgress, "WSAEINPROGRESS: a call is in progress"},
    {WinsockError::Already, "WSAEALREADY: the call is already in progress"},
    {WinsockError::NotSocket, "WSAENOTSOCK: not a socket"},
    {WinsockError::DestinationRequired, "WSAEDESTADDRREQ: no peer address"},
    {WinsockError::MessageSize, "WSAEMSGSIZE: the message is too long"},
    {WinsockError::ProtocolOption, "WSAENOPROTOOPT: option not supported"},
    {WinsockError::NotSupported, "WSAEOPNOTSUPP: not supported on this socket"},
    {WinsockError::FamilyNotSupported, "WSAEAFNOSUPPORT: address family not supported"},
    {WinsockError::AddressInUse, "WSAEADDRINUSE: the address is in use"},
    {WinsockError::AddressNotAvailable, "WSAEADDRNOTAVAIL: the address is not available here"},
    {WinsockError::NetworkDown, "WSAENETDOWN: the network is down"},
    {WinsockError::NetworkUnreachable, "WSAENETUNREACH: the network cannot be reached"},
    {WinsockError::ConnectionAborted, "WSAECONNABORTED: the connection was aborted"},
    {WinsockError::ConnectionReset, "WSAECONNRESET: the peer reset the connection"},
    {WinsockError::NoBuffers, "WSAENOBUFS: no buffer space"},
    {WinsockError::IsConnected, "WSAEISCONN: already connected"},
    {WinsockError::NotConnected, "WSAENOTCONN: not connected"},
    {WinsockError::Shutdown, "WSAESHUTDOWN: the connection was shut down"},
    {WinsockError::TimedOut, "WSAETIMEDOUT: the peer did not answer in time"},
    {WinsockError::ConnectionRefused, "WSAECONNREFUSED: the peer refused the connection"},
    {WinsockError::HostUnreachable, "WSAEHOSTUNREACH: the host cannot be reached"},
    {WinsockError::SystemCallFailure, "WSASYSCALLFAILURE: a system call failed"},
};

} // namespace

QString PcErrorText::of(int number)
{
    // A plain walk through the table in its written order, so entries need no sorting. The wait
    // time-out, 258, gives "WAIT_TIMEOUT: nothing came in time(258)".
    for (const NumberText &entry : texts) {
        if (entry.number == number)
            return QStringLiteral("%1(%2)").arg(QLatin1String(entry.text)).arg(number);
    }
    // Reached when no entry matches. Zero gives "no error(0)", and an unlisted number such as
    // 99999 gives "error(99999)", so the number itself is still shown.
    return QStringLiteral("%1(%2)").arg(number == 0 ? QStringLiteral("no error") : QStringLiteral("error"))
        .arg(number);
}
