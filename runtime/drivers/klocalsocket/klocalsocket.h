#ifndef KLOCALSOCKET_H
#define KLOCALSOCKET_H

#include <QString>

#include <memory>

// A blocking client of a Qt local server, usable without an event loop:
// every connect, read and write is bounded by the time-out given at
// construction. One object belongs to one thread at a time.
//
// read() and write() make one system call each and answer the bytes moved;
// 0 or less is a failure (a time-out, an error, or 0 from read() when the
// server closed). A failure leaves the connection open; the caller
// disconnects and connects again later. isConnected() looks only at the
// socket's pending error, so a server that has gone unnoticed still counts
// as connected until a call fails.
class KLocalSocket
{
public:
    explicit KLocalSocket(unsigned long timeoutMs);
    ~KLocalSocket();
    KLocalSocket(const KLocalSocket &) = delete;
    KLocalSocket &operator=(const KLocalSocket &) = delete;

    // Connects to the server listening under `name`; true at once when
    // already connected. A failed connect leaves the object closed.
    bool connect(const QString &name);
    int write(const unsigned char *data, int length);
    int read(unsigned char *buffer, int length);
    bool isConnected();
    // True when closed, also when it was closed already.
    bool disconnect();

    class Impl;

private:
    std::unique_ptr<Impl> d;
};

#endif // KLOCALSOCKET_H
