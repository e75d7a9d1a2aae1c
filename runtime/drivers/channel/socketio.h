#ifndef SOCKETIO_H
#define SOCKETIO_H

#include "devicetypes.h"

#include <QString>
#include <QVariant>

#include <optional>

struct in_addr;

// System calls shared by the TCP and UDP transports. Every failing call
// stores its system error number in `*error` and answers false or -1.
namespace SocketIo {

// A socket time-out of 0 means this many milliseconds.
constexpr unsigned defaultTimeoutMs = 3000;

int receive(int socket, char *buf, int len, int *error);
int send(int socket, const char *buf, int len, int *error);

// Sets the send and then the receive time-out; 0 waits without limit.
bool setTimeouts(int socket, unsigned milliseconds, int *error);

// Host name or dotted IPv4 text; `numeric`, when given, says which it was.
bool resolveIPv4(const QString &host, in_addr *address, int *error, bool *numeric = nullptr);

// The controls both transports share: remote address and port (6, 7),
// time-out (10) and flush (12); nothing for any other code.
std::optional<bool> control(int socket, IoCtlMask mask, IoCtlCode code, QVariant &value, int *error);

} // namespace SocketIo

#endif // SOCKETIO_H
