#include "udpclientsocket.h"

#include "socketio.h"

#include <QDebug>
#include <QStringList>

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

struct UdpClientSocket::Impl
{
    explicit Impl(int *errorSink) : error(errorSink) {}
    ~Impl() { close(); }

    bool open(const QString &target);
    void close();
    bool createSocket();
    bool bindLocalPort(quint16 port);
    bool fail(int number) const;

    int socket = -1;
    int *error;
};

bool UdpClientSocket::Impl::open(const QString &target)
{
    if (socket < 0 && !createSocket())
        return false;

    const QStringList fields = target.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    sockaddr_in peer = {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(fields.value(1).toUShort());
    if (!SocketIo::resolveIPv4(fields.value(0), &peer.sin_addr, error))
        return false;
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&peer), sizeof peer) < 0)
        return fail(errno);

    // Unlike TCP, a given 0 stands: the calls then wait without limit.
    bool isNumber = false;
    const unsigned timeout = fields.value(2).toUInt(&isNumber);
    return SocketIo::setTimeouts(socket, isNumber ? timeout : SocketIo::defaultTimeoutMs, error);
}

void UdpClientSocket::Impl::close()
{
    if (socket < 0)
        return;
    // Linux releases the descriptor even when close() reports an error, so
    // it must not be kept: a later close could hit a reused number.
    if (::close(socket) < 0)
        fail(errno);
    socket = -1;
}

bool UdpClientSocket::Impl::createSocket()
{
    // Programs the panel starts do not inherit it.
    socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (socket < 0)
        return fail(errno);
    return true;
}

bool UdpClientSocket::Impl::bindLocalPort(quint16 port)
{
    // The port is taken on the address the link sends from, where it has
    // one, so that a peer on another address of this host may hold the same
    // port number.
    sockaddr_in local = {};
    socklen_t size = sizeof local;
    if (::getsockname(socket, reinterpret_cast<sockaddr *>(&local), &size) < 0 || local.sin_family != AF_INET)
        local.sin_addr.s_addr = htonl(INADDR_ANY);
    close();
    if (!createSocket())
        return false;
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&local), sizeof local) < 0)
        return fail(errno);
    return true;
}

bool UdpClientSocket::Impl::fail(int number) const
{
    *error = number;
    return false;
}

UdpClientSocket::UdpClientSocket(QObject *parent)
    : SocketDevice(parent)
    , m_impl(std::make_unique<Impl>(&m_error))
{
}

UdpClientSocket::~UdpClientSocket() = default;

bool UdpClientSocket::device_open(QString target)
{
    return m_impl->open(target);
}

void UdpClientSocket::device_close()
{
    m_impl->close();
}

bool UdpClientSocket::device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value)
{
    if (m_impl->socket < 0)
        return false;
    QMutexLocker locker(&m_lock);
    if (const std::optional<bool> done = SocketIo::control(m_impl->socket, mask, code, value, &m_error))
        return *done;
    if (code == IOCTL_LOCAL_PORT)
        return mask == IOCTL_CONFIGURE && m_impl->bindLocalPort(quint16(value.toUInt()));
    qDebug() << "Unsupported control code:" << int(code);
    return false;
}

int UdpClientSocket::socketDescriptor() const
{
    return m_impl->socket;
}
