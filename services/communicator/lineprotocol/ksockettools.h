#ifndef KSOCKETTOOLS_H
#define KSOCKETTOOLS_H

// Local stream sockets of the line protocol between tag clients and poll
// threads. Thin, stateless wrappers over the system calls.

// Connected pair of Unix-domain stream sockets; the system call's result
// (0 on success).
int KCreateSocketPair(int fds[2]);
// True when the descriptor's flags could be written.
bool KSetNonBlockingMode(int fd, bool on);
// Receive (receive true) or send time-out in milliseconds.
bool KSocketSetTimeout(int fd, int milliseconds, bool receive);
bool KSocketSetTxTimeout(int fd, int milliseconds);
bool KSocketSetRxTimeout(int fd, int milliseconds);
// Receives until `size` bytes are in `buffer`, the last byte received is a
// line feed, or the peer has closed. Stops at any error but an interrupt,
// including "nothing waiting" on a non-blocking socket. Returns the bytes
// received (0 when none); adds no terminating zero.
int KReceiveLine(int fd, char *buffer, int size);
// Sends all of `buffer`, repeating interrupted sends; false on any error
// (a non-blocking socket that is full included).
bool KSendAll(int fd, const char *buffer, int size);
void KCloseSocket(int fd);

#endif // KSOCKETTOOLS_H
