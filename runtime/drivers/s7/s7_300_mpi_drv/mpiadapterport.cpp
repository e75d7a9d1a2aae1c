#include "mpiadapterport.h"

#include "commandrunner.h"
#include "rootfolder.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A stand-in that stops answering must not hold the poll thread for long.
constexpr int StandInReplyTimeoutMs = 2000;
constexpr int RequestHead = 9;

// The module's own tools on the panel.
const char RemoveModule[] = "/home/dest/drivers/rmmod";
const char LoadModule[] = "/home/dest/drivers/mpad_load.sh";

QMutex moduleLock;
bool moduleLoaded = false;

bool waitReadable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, StandInReplyTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Exactly `length` bytes; false when the peer closed, failed or went silent.
bool receiveAll(int fd, char *out, int length)
{
    int got = 0;
    while (got < length) {
        if (!waitReadable(fd))
            return false;
        const ssize_t n = ::recv(fd, out + got, size_t(length - got), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += int(n);
    }
    return true;
}

bool sendAll(int fd, const QByteArray &bytes)
{
    int sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += int(n);
    }
    return true;
}

} // namespace

MpiAdapterPort::~MpiAdapterPort() = default;

int MpiAdapterPort::openCount() const
{
    QMutexLocker locker(&m_countLock);
    return m_opens;
}

void MpiAdapterPort::countOpen()
{
    QMutexLocker locker(&m_countLock);
    ++m_opens;
}

std::unique_ptr<MpiAdapterPort> MpiAdapterPort::create()
{
    const QString standIn = qEnvironmentVariable("HMI_MPI_ADAPTER");
    if (!standIn.isEmpty())
        return std::make_unique<SocketMpiAdapter>(standIn);
#ifdef HMI_PANEL_MPI_ADAPTER
    return std::make_unique<DeviceFileMpiAdapter>();
#else
    return nullptr;
#endif
}

DeviceFileMpiAdapter::DeviceFileMpiAdapter(const QString &device)
    : m_path(RootFolder::path(device))
{
}

DeviceFileMpiAdapter::~DeviceFileMpiAdapter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void DeviceFileMpiAdapter::forgetModuleLoad()
{
    QMutexLocker locker(&moduleLock);
    moduleLoaded = false;
}

void DeviceFileMpiAdapter::loadModuleOnce()
{
    QMutexLocker locker(&moduleLock);
    if (moduleLoaded)
        return;
    moduleLoaded = true;
    // A module left half loaded goes first; failures show as a missing device.
    CommandRunner::instance()->run(QLatin1String(RemoveModule), {QStringLiteral("mpad")});
    CommandRunner::instance()->run(QLatin1String(LoadModule), {});
}

bool DeviceFileMpiAdapter::open()
{
    QMutexLocker locker(&m_lock);
    if (m_fd >= 0)
        return true;
    if (!QFile::exists(m_path))
        loadModuleOnce();
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    locker.unlock();
    countOpen();
    return true;
}

bool DeviceFileMpiAdapter::isOpen() const
{
    QMutexLocker locker(&m_lock);
    return m_fd >= 0;
}

int DeviceFileMpiAdapter::write(const QByteArray &message)
{
    QMutexLocker locker(&m_lock);
    if (m_fd < 0)
        return -EBADF;
    ssize_t n;
    do {
        n = ::write(m_fd, message.constData(), size_t(message.size()));
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -errno : int(n);
}

int DeviceFileMpiAdapter::read(quint32 offset, int length, QByteArray &data)
{
    QMutexLocker locker(&m_lock);
    data.resize(qMax(0, length));
    if (m_fd < 0)
        return -EBADF;
    ssize_t n;
    do {
        n = ::pread(m_fd, data.data(), size_t(data.size()), off_t(offset));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        data.clear();
        return -errno;
    }
    data.resize(int(n));
    return int(n);
}

SocketMpiAdapter::SocketMpiAdapter(const QString &socketPath)
    : m_path(socketPath)
{
}

SocketMpiAdapter::~SocketMpiAdapter()
{
    closeSocket();
}

void SocketMpiAdapter::closeSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SocketMpiAdapter::open()
{
    QMutexLocker locker(&m_lock);
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || request('O', 0, QByteArray(), 0, nullptr) != 0) {
        closeSocket();
        return false;
    }
    locker.unlock();
    countOpen();
    return true;
}

bool SocketMpiAdapter::isOpen() const
{
    QMutexLocker locker(&m_lock);
    return m_fd >= 0;
}

int SocketMpiAdapter::write(const QByteArray &message)
{
    QMutexLocker locker(&m_lock);
    return request('W', 0, message, 0, nullptr);
}

int SocketMpiAdapter::read(quint32 offset, int length, QByteArray &data)
{
    QMutexLocker locker(&m_lock);
    data.clear();
    return request('R', offset, QByteArray(), qMax(0, length), &data);
}

int SocketMpiAdapter::request(char op, quint32 offset, const QByteArray &payload, int readLength, QByteArray *data)
{
    if (m_fd < 0)
        return -ENOTCONN;
    QByteArray message(RequestHead, '\0');
    message[0] = op;
    qToLittleEndian<quint32>(offset, message.data() + 1);
    qToLittleEndian<quint32>(quint32(op == 'R' ? readLength : payload.size()), message.data() + 5);
    message.append(payload);
    char reply[4];
    if (!sendAll(m_fd, message) || !receiveAll(m_fd, reply, 4)) {
        closeSocket();
        return -EPIPE;
    }
    const qint32 result = qFromLittleEndian<qint32>(reply);
    if (data && result > 0) {
        // More than was asked for is a stand-in out of step: drop the connection.
        if (result > readLength) {
            closeSocket();
            return -EPROTO;
        }
        data->resize(result);
        if (!receiveAll(m_fd, data->data(), result)) {
            data->clear();
            closeSocket();
            return -EPIPE;
        }
    }
    return result;
}
