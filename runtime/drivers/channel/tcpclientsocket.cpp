#include "tcpclientsocket.h"

#include "socketio.h"

#include <QDebug>
#include <QStringList>

#include <atomic>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

struct TcpClientSocket::Impl
{
    explicit Impl(int *errorSink) : error(errorSink) {}
    ~Impl() { close(); }

    bool open(const QString &target);
    // Parses "host port [time-out ms]" into the peer. A target with a dotted
    // address is kept, as a link whose device refuses opens the same text
    // every second; a host name is looked up on every open.
    bool takeTarget(const QString &target);
    // Closes the socket and the spare.
    void close();
    void closeSocket();
    // Keeps the socket of a failed attempt, its association dissolved, for
    // the next attempt: a link whose device refuses then makes and closes
    // no socket per attempt. A socket the kernel cannot dissolve is closed.
    void keepAsSpare();
    bool createSocket();
    bool connectWithin(const sockaddr_in &address, unsigned milliseconds);
    bool waitForConnection(unsigned milliseconds);
    bool setBlocking(bool blocking);
    // Runs the connection check; when it holds, the socket goes back to
    // blocking reads and writes.
    bool connectionMade();
    // Connected when the socket is known sound, or, asked, has no pending
    // error other than EISCONN.
    bool isConnected(bool keepError);
    // After a send or receive of the connection that did not go through.
    void noteFailedTransfer(int number);
    bool fail(int number) const;

    QString knownTarget;
    sockaddr_in peer = {};
    unsigned peerTimeoutMs = 0;
    int socket = -1;
    // Never connected, unbound, non-blocking.
    int spare = -1;
    // A socket that never connected has nothing to shut down.
    bool connected = false;
    // What is known of the connection without asking the kernel: every
    // request would otherwise cost a system call. It is sound from its
    // connection on while every send and receive goes through: a device that
    // resets it fails the next send or receive at once, and one that closes
    // it the next receive. It is gone once a call or the kernel told so: the
    // kernel tells a pending error once. Atomic: the state is asked under
    // the transport's lock while the poll thread reads and writes.
    enum class Health { Unknown, Sound, Gone };
    std::atomic<Health> health{Health::Unknown};
    int *error;
};

bool TcpClientSocket::Impl::open(const QString &target)
{
    closeSocket();
    if (!takeTarget(target) || !createSocket())
        return false;
    if (!connectWithin(peer, peerTimeoutMs)) {
        keepAsSpare();
        return false;
    }
    return true;
}

bool TcpClientSocket::Impl::takeTarget(const QString &target)
{
    if (!knownTarget.isEmpty() && target == knownTarget)
        return true;
    knownTarget.clear();
    const QStringList fields = target.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    peer = {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(fields.value(1).toUShort());
    peerTimeoutMs = fields.value(2).toUInt();
    if (peerTimeoutMs == 0)
        peerTimeoutMs = SocketIo::defaultTimeoutMs;
    bool numeric = false;
    if (!SocketIo::resolveIPv4(fields.value(0), &peer.sin_addr, error, &numeric))
        return false;
    if (numeric)
        knownTarget = target;
    return true;
}

void TcpClientSocket::Impl::close()
{
    closeSocket();
    if (spare >= 0)
        ::close(spare);
    spare = -1;
}

void TcpClientSocket::Impl::closeSocket()
{
    if (socket < 0)
        return;
    if (connected)
        ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    socket = -1;
    connected = false;
    health = Health::Unknown;
}

void TcpClientSocket::Impl::keepAsSpare()
{
    if (connected) {
        closeSocket();
        return;
    }
    // Dissolving an attempt still under way leaves "connection reset"
    // pending; the next connect() clears it.
    sockaddr unspecified = {};
    unspecified.sa_family = AF_UNSPEC;
    if (::connect(socket, &unspecified, sizeof unspecified) < 0) {
        closeSocket();
        return;
    }
    spare = socket;
    socket = -1;
}

namespace {

// The protocol number of "tcp" from the system's table, -1 when it has
// none. A found number is kept: reading the table on every connection
// attempt costs a link whose device refuses it as much as the attempt.
int tcpProtocolNumber()
{
    static std::atomic<int> known{-1};
    int number = known.load(std::memory_order_relaxed);
    if (number >= 0)
        return number;
    protoent entry;
    protoent *tcp = nullptr;
    char buffer[256];
    if (::getprotobyname_r("tcp", &entry, buffer, sizeof buffer, &tcp) != 0 || !tcp)
        return -1;
    known.store(tcp->p_proto, std::memory_order_relaxed);
    return tcp->p_proto;
}

} // namespace

bool TcpClientSocket::Impl::createSocket()
{
    if (spare >= 0) {
        socket = spare;
        spare = -1;
        return true;
    }
    errno = 0;
    const int protocol = tcpProtocolNumber();
    // The protocols' table is a file: with no descriptor left it says so.
    if (protocol < 0)
        return fail(errno == EMFILE || errno == ENFILE ? errno : ENOPROTOOPT);
    // Made non-blocking for the connection's time-out: a device that
    // refuses then costs no switch of the socket's mode. Programs the panel
    // starts do not inherit it: the connection ends when the link ends it.
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (socket < 0)
        return fail(errno);
    return true;
}

bool TcpClientSocket::Impl::connectWithin(const sockaddr_in &address, unsigned milliseconds)
{
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return connectionMade();
    if (errno != EAGAIN && errno != EINPROGRESS)
        return fail(errno);
    // A device on this host refuses before connect() returns: its error
    // is already pending, and no wait is owed for it.
    if (!isConnected(true))
        return false;
    return waitForConnection(milliseconds);
}

bool TcpClientSocket::Impl::waitForConnection(unsigned milliseconds)
{
    pollfd watched = {};
    watched.fd = socket;
    watched.events = POLLIN | POLLOUT | POLLPRI;
    const int timeout = int(qMin<unsigned>(milliseconds, INT_MAX));
    int ready;
    do {
        ready = ::poll(&watched, 1, timeout);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return fail(errno);
    if (ready == 0)
        return fail(ETIMEDOUT);
    if (watched.revents & (POLLIN | POLLOUT))
        return connectionMade();
    isConnected(true);
    return false;
}

// Requests go out at once, unbatched; set only once connected, as a device
// that refuses would otherwise cost the call on every attempt.
bool TcpClientSocket::Impl::connectionMade()
{
    connected = isConnected(true);
    if (!connected)
        return false;
    const int on = 1;
    if (::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) < 0)
        return fail(errno);
    if (!setBlocking(true))
        return false;
    health = Health::Sound;
    return true;
}

bool TcpClientSocket::Impl::setBlocking(bool blocking)
{
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0)
        return fail(errno);
    const int wanted = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    if (::fcntl(socket, F_SETFL, wanted) < 0)
        return fail(errno);
    return true;
}

bool TcpClientSocket::Impl::isConnected(bool keepError)
{
    if (socket < 0)
        return false;
    switch (health.load(std::memory_order_relaxed)) {
    case Health::Sound:
        return true;
    case Health::Gone:
        return false;
    case Health::Unknown:
        break;
    }
    int pending = 0;
    socklen_t size = sizeof pending;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &size) < 0)
        pending = errno;
    if (keepError)
        *error = pending;
    const bool fine = pending == 0 || pending == EISCONN;
    if (!fine && connected)
        health = Health::Gone;
    return fine;
}

void TcpClientSocket::Impl::noteFailedTransfer(int number)
{
    // A time-out, or a device that closed its side, leaves the kernel to
    // be asked next time, as before.
    const bool gone = number == ECONNRESET || number == EPIPE || number == ENOTCONN || number == ETIMEDOUT;
    if (connected)
        health = gone ? Health::Gone : Health::Unknown;
}

bool TcpClientSocket::Impl::fail(int number) const
{
    *error = number;
    return false;
}

TcpClientSocket::TcpClientSocket(QObject *parent)
    : SocketDevice(parent)
    , m_impl(std::make_unique<Impl>(&m_error))
{
}

TcpClientSocket::~TcpClientSocket() = default;

int TcpClientSocket::device_read(char *buf, int len)
{
    const int count = SocketDevice::device_read(buf, len);
    if (count <= 0 && len > 0) {
        if (count == 0)
            m_error = PeerClosedError;
        m_impl->noteFailedTransfer(count < 0 ? m_error : 0);
    }
    return count;
}

int TcpClientSocket::device_write(char *buf, int len)
{
    const int count = SocketDevice::device_write(buf, len);
    if (count < len)
        m_impl->noteFailedTransfer(count < 0 ? m_error : 0);
    return count;
}

bool TcpClientSocket::device_open(QString target)
{
    if (m_impl->isConnected(false))
        return true;
    if (!m_impl->open(target))
        return false;
    m_name = target;
    return true;
}

void TcpClientSocket::device_close()
{
    m_impl->close();
}

bool TcpClientSocket::device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value)
{
    QMutexLocker locker(&m_lock);
    if (!m_impl->isConnected(false))
        return false;
    if (const std::optional<bool> done = SocketIo::control(m_impl->socket, mask, code, value, &m_error))
        return *done;
    if (code == IOCTL_CONNECTED) {
        if (mask == IOCTL_CONFIGURE)
            return false;
        value = true;  // the test above, which asks the kernel only after a failed transfer
        return true;
    }
    qDebug() << "Unsupported control code:" << int(code);
    return false;
}

int TcpClientSocket::socketDescriptor() const
{
    return m_impl->socket;
}
