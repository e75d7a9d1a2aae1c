#ifndef WINSOCKERROR_H
#define WINSOCKERROR_H

// Error numbers of the socket calls, as a Windows PC runtime reports them
// (WSAGetLastError); the POSIX side maps errno onto these.
namespace WinsockError {
constexpr int Interrupted = 10004;         // WSAEINTR
constexpr int BadFile = 10009;             // WSAEBADF
constexpr int AccessDenied = 10013;        // WSAEACCES
constexpr int Fault = 10014;               // WSAEFAULT
constexpr int InvalidArgument = 10022;     // WSAEINVAL
constexpr int TooManySockets = 10024;      // WSAEMFILE
constexpr int WouldBlock = 10035;          // WSAEWOULDBLOCK
constexpr int InProgress = 10036;          // WSAEINPROGRESS
constexpr int Already = 10037;             // WSAEALREADY
constexpr int NotSocket = 10038;           // WSAENOTSOCK
constexpr int DestinationRequired = 10039; // WSAEDESTADDRREQ
constexpr int MessageSize = 10040;         // WSAEMSGSIZE
constexpr int ProtocolOption = 10042;      // WSAENOPROTOOPT
constexpr int NotSupported = 10045;        // WSAEOPNOTSUPP
constexpr int FamilyNotSupported = 10047;  // WSAEAFNOSUPPORT
constexpr int AddressInUse = 10048;        // WSAEADDRINUSE
constexpr int AddressNotAvailable = 10049; // WSAEADDRNOTAVAIL
constexpr int NetworkDown = 10050;         // WSAENETDOWN
constexpr int NetworkUnreachable = 10051;  // WSAENETUNREACH
constexpr int ConnectionAborted = 10053;   // WSAECONNABORTED
constexpr int ConnectionReset = 10054;     // WSAECONNRESET
constexpr int NoBuffers = 10055;           // WSAENOBUFS
constexpr int IsConnected = 10056;         // WSAEISCONN
constexpr int NotConnected = 10057;        // WSAENOTCONN
constexpr int Shutdown = 10058;            // WSAESHUTDOWN
constexpr int TimedOut = 10060;            // WSAETIMEDOUT
constexpr int ConnectionRefused = 10061;   // WSAECONNREFUSED
constexpr int HostUnreachable = 10065;     // WSAEHOSTUNREACH
constexpr int SystemCallFailure = 10107;   // WSASYSCALLFAILURE

// The number for an errno value; 0 stays 0, and a number that already is a
// Windows one (or the channel's own "peer closed", below 0) stays as it is.
int fromErrno(int error);
} // namespace WinsockError

#endif // WINSOCKERROR_H
