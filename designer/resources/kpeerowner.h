#ifndef KPEEROWNER_H
#define KPEEROWNER_H

#include <QHostAddress>

// Who owns the other end of a TCP connection on this machine, from the
// kernel's table of IPv4 sockets ("/proc/net/tcp", read through the root
// folder): the socket whose local end is the peer's address and whose
// remote end is ours.
namespace KPeerOwner {

constexpr qint64 Unknown = -1;

// The user id owning the peer's socket; Unknown when the table cannot be
// read or has no such socket.
qint64 userOf(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local, quint16 localPort);

// The "address:port" text the table gives an IPv4 end point.
QByteArray endPointText(const QHostAddress &address, quint16 port);

} // namespace KPeerOwner

#endif // KPEEROWNER_H
