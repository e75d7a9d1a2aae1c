/*
 * Connects with a bounded wait, then leaves all later waiting to the kernel. connect() builds the
 * address, opens a descriptor, connects it in non-blocking mode under poll, checks who is
 * listening, and only then makes the descriptor blocking with receive and send time-outs, on which
 * read() and write() rely. The descriptor is the shared state: -1 means closed, and a connect that
 * fails at any step returns it to -1. The public class at the end only forwards to this
 * implementation.
 */
#include "klocalsocket.h"

#include <QDir>
#include <QElapsedTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The Linux side: an AF_UNIX stream socket at the temporary folder's path
// of the name, which is where QLocalServer listens.
class KLocalSocket::Impl
{
public:
    explicit Impl(unsigned long timeoutMs) : m_timeoutMs(timeoutMs) {}
    ~Impl() { closeHandle(); }

    bool connect(const QString &name)
    {
        if (isConnected())
            return true;
        // A descriptor with a pending error is still open here; without this close the new socket
        // would overwrite it and leak it.
        closeHandle();
        sockaddr_un address;
        if (!getServAddr(name, address))
            return false;
        m_descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_descriptor < 0)
            return fail();
        // The order matters: connecting without blocking lets poll bound the wait, and blocking
        // mode must be back before the first read, or recv would return at once instead of waiting
        // for its time-out.
        if (!setNonBlockingMode(true) || !connect(address) || !setNonBlockingMode(false) || !setTimeout(SO_RCVTIMEO)
            || !setTimeout(SO_SNDTIMEO)) {
            // closeHandle() may record an error of its own, so the cause of the failed connect is
            // kept across it.
            const int error = m_lastError;
            closeHandle();
            m_lastError = error;
            return false;
        }
        return true;
    }

    int write(const unsigned char *data, int length)
    {
        // A negative length counts as 0; converted to size_t as it stands it would become a huge
        // count. The result may be less than length, and the rest is not sent here.
        ssize_t sent;
        do {
            // MSG_NOSIGNAL: a server that has gone fails the call instead
            // of ending this process.
            sent = ::send(m_descriptor, data, size_t(qMax(length, 0)), MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        if (sent < 0)
            m_lastError = errno;
        return int(sent);
    }

    int read(unsigned char *buffer, int length)
    {
        // A result of 0 means the server closed its end, or that length was 0 or less; neither
        // changes m_lastError.
        ssize_t received;
        do {
            received = ::recv(m_descriptor, buffer, size_t(qMax(length, 0)), 0);
        } while (received < 0 && errno == EINTR);
        if (received < 0)
            m_lastError = errno;
        return int(received);
    }

    bool isConnected()
    {
        int error = 0;
        const bool up = verifyConnection(error);
        m_lastError = error;
        return up;
    }

    bool closeHandle()
    {
        if (m_descriptor < 0)
            return true;
        const int descriptor = m_descriptor;
        // Cleared before the close, so that even a failing close leaves the object closed and the
        // number is not closed twice, when another part of the process may already own it. On
        // Linux an interrupted close has released the descriptor, so EINTR counts as success.
        m_descriptor = -1;
        if (::close(descriptor) != 0 && errno != EINTR)
            return fail();
        return true;
    }

private:
    bool fail()
    {
        m_lastError = errno;
        return false;
    }

    // The path must fit the address's path field with its terminator.
    bool getServAddr(const QString &name, sockaddr_un &address)
    {
        // Zeroing the whole address also supplies the path's terminator, since the copy below
        // leaves it out. With a 108-byte path field, 107 bytes fit and 108 give ENAMETOOLONG.
        std::memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        const QByteArray path = (QDir::tempPath() + QLatin1Char('/') + name).toLatin1();
        if (size_t(path.size()) + 1 > sizeof address.sun_path) {
            m_lastError = ENAMETOOLONG;
            return false;
        }
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        return true;
    }

    bool setNonBlockingMode(bool on)
    {
        const int flags = ::fcntl(m_descriptor, F_GETFL);
        if (flags < 0 || ::fcntl(m_descriptor, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0)
            return fail();
        return true;
    }

    bool connect(const sockaddr_un &address)
    {
        if (::connect(m_descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return checkConnection();
        if (errno != EAGAIN && errno != EINPROGRESS)
            return fail();
        // poll, not select: the descriptor may lie past select's fixed sets.
        QElapsedTimer waited;
        waited.start();
        pollfd wanted{m_descriptor, POLLIN | POLLOUT, 0};
        for (;;) {
            // Worked out afresh in each round, so signals that interrupt poll do not lengthen the
            // wait: after 150 of 400 ms the next poll gets 250.
            const qint64 left = qint64(m_timeoutMs) - waited.elapsed();
            if (left <= 0) {
                m_lastError = ETIMEDOUT;
                return false;
            }
            const int ready = ::poll(&wanted, 1, int(left));
            if (ready > 0)
                return checkConnection();
            if (ready == 0) {
                m_lastError = ETIMEDOUT;
                return false;
            }
            if (errno != EINTR)
                return fail();
        }
    }

    bool checkConnection()
    {
        int error = 0;
        if (!verifyConnection(error)) {
            m_lastError = error;
            return false;
        }
        // The name lies in the temporary folder every account shares: a
        // server another user listens with under it is not ours to talk to.
        ucred server{};
        socklen_t size = sizeof server;
        // Credentials that cannot be read count as a foreign server, so both cases end in EACCES.
        if (::getsockopt(m_descriptor, SOL_SOCKET, SO_PEERCRED, &server, &size) != 0 || server.uid != ::geteuid()) {
            m_lastError = EACCES;
            return false;
        }
        return true;
    }

    // Reading SO_ERROR also clears it, so a pending error is reported to one call only. With no
    // descriptor the result is false and `error` stays as passed.
    bool verifyConnection(int &error) const
    {
        if (m_descriptor < 0)
            return false;
        socklen_t size = sizeof error;
        if (::getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        return error == 0 || error == EISCONN;
    }

    bool setTimeout(int option)
    {
        timeval time;
        // Splits milliseconds into seconds and microseconds: 2400 ms gives 2 s and 400000 µs,
        // keeping tv_usec below the one million the kernel accepts.
        time.tv_sec = time_t(m_timeoutMs / 1000);
        time.tv_usec = suseconds_t((m_timeoutMs % 1000) * 1000);
        if (::setsockopt(m_descriptor, SOL_SOCKET, option, &time, sizeof time) != 0)
            return fail();
        return true;
    }

    int m_descriptor = -1;
    unsigned long m_timeoutMs;
    int m_lastError = 0;
};

KLocalSocket::KLocalSocket(unsigned long timeoutMs) : d(std::make_unique<Impl>(timeoutMs)) {}

// Defined here because unique_ptr can destroy Impl only where its type is complete.
KLocalSocket::~KLocalSocket() = default;

bool KLocalSocket::connect(const QString &name)
{
    return d->connect(name);
}

int KLocalSocket::write(const unsigned char *data, int length)
{
    return d->write(data, length);
}

int KLocalSocket::read(unsigned char *buffer, int length)
{
    return d->read(buffer, length);
}

bool KLocalSocket::isConnected()
{
    return d->isConnected();
}

bool KLocalSocket::disconnect()
{
    return d->closeHandle();
}
