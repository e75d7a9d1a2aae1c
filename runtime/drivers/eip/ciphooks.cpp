// The I/O hooks: the TCP connection with its driver pipes, and frames
// through a device channel.
#include "ciphooks.h"

#include "abstractdeviceinterface.h"
#include "ciperror.h"
#include "drivertools.h"
#include "eipencap.h"
#include "ksockettools.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CipCallback::~CipCallback() = default;

int CipSendData(CipCallback *hook, const _Encap_Header *frame)
{
    return hook->sendData(frame);
}

_Encap_Header *CipRecvData(CipCallback *hook, int timeout_ms)
{
    return hook->recvData(timeout_ms);
}

_Encap_Header *CipSendData_WaitReply(CipCallback *hook, const _Encap_Header *frame, int a, int b)
{
    return hook->sendDataWaitReply(frame, a, b);
}

int _CipOpenSock()
{
    return 0;
}

namespace {

constexpr int discardChunk = 1400;
constexpr int maxDiscardReads = 1001;
constexpr short readable = POLLIN | POLLHUP | POLLERR;
constexpr short writable = POLLOUT | POLLHUP | POLLERR;

struct FreeFrame
{
    void operator()(_Encap_Header *frame) const { free(frame); }
};
using Frame = std::unique_ptr<_Encap_Header, FreeFrame>;

// What a wait could not hide from the library: a failed receive.
_Encap_Header *receiveFailed(int type, int code)
{
    CIPERROR(type, code, 0);
    return nullptr;
}

// Makes room for the frame's data behind its header; false (with the
// system error) when there is none.
bool growToLength(Frame &frame)
{
    void *grown = realloc(frame.get(), ENCAP_HEADER_SIZE + size_t(frame->length));
    if (!grown) {
        CIPERROR(CIP_ERR_SYSTEM, errno, 0);
        return false;
    }
    frame.release();
    frame.reset(static_cast<_Encap_Header *>(grown));
    return true;
}

Frame newHeaderBlock()
{
    Frame frame(static_cast<_Encap_Header *>(malloc(ENCAP_HEADER_SIZE)));
    if (!frame)
        CIPERROR(CIP_ERR_SYSTEM, errno, 0);
    return frame;
}

bool isTransient(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// The time left of one wait. Waking for driver input costs what it took,
// and at least 1 ms, so a stream of pipe input cannot hold a wait open.
class WaitBudget
{
public:
    explicit WaitBudget(unsigned long ms)
        : m_left(qint64(ms))
        , m_lastCheck(CurrentMSecsSinceBoot())
    {
    }

    int remainingMs() const { return int(qMin<qint64>(m_left, INT_MAX)); }

    // Takes the time since the last check off; false when the wait is over.
    bool charge()
    {
        const qint64 now = CurrentMSecsSinceBoot();
        const qint64 elapsed = now - m_lastCheck;
        m_lastCheck = now;
        if (elapsed == 0) {
            m_left -= 1;
            return m_left > 0;
        }
        if (elapsed >= m_left)
            return false;
        m_left -= elapsed;
        return true;
    }

private:
    qint64 m_left;
    qint64 m_lastCheck;
};

bool resolve(const char *host, unsigned short port, sockaddr_in &address)
{
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found) {
        address.sin_addr = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
        return true;
    }
    return inet_aton(host, &address.sin_addr) != 0;
}

} // namespace

class CipTcpCallback::Impl
{
public:
    // What one wait saw.
    struct Ready
    {
        int result = 0; // poll's: < 0 failed (errno), 0 timed out
        bool pipe[2] = {false, false};
        bool socket = false;
    };

    explicit Impl(CipTcpCallback *owner);
    ~Impl();

    bool createSocket();
    void closeSocket();
    bool setTcpNoDelay();
    bool connect(const sockaddr_in &address, unsigned long timeoutMs);
    bool verifyConnection();
    void disconnect();

    // One wait on both worker ends and, when `socketEvents` is not 0, the
    // controller socket.
    Ready wait(short socketEvents, int timeoutMs) const;
    void servePipes(const Ready &ready);
    void emptyRxBuffer();
    int sendFailed(int error);
    // Receives bytes `received` up to `total` within one time-out; false,
    // with the library's error set, when they do not all come.
    bool receiveWithin(char *bytes, int &received, int total, int timeoutMs, bool brokenIsSystemError);

    int workerEnd(int pipe) const { return m_pipes[pipe][1]; }
    int clientEnd(int pipe) const { return m_pipes[pipe][0]; }
    static bool isPipe(int pipe) { return pipe == 0 || pipe == 1; }

    CipTcpCallback *m_owner;
    int m_socket = -1;
    // The controller ended the socket's connection.
    bool m_ended = false;
    unsigned long m_txTimeout = defaultTxTimeoutMs;
    int m_lastError = 0;
    // Per pipe: the driver's (client) end, the worker's (server) end.
    int m_pipes[2][2] = {{-1, -1}, {-1, -1}};
    // Stale input is read here and thrown away; one per hook, as each
    // worker thread has its own.
    char m_discard[discardChunk];
};

CipTcpCallback::Impl::Impl(CipTcpCallback *owner)
    : m_owner(owner)
{
    for (auto &pipe : m_pipes) {
        if (KCreateSocketPair(pipe) != 0) {
            pipe[0] = pipe[1] = -1;
            m_lastError = errno;
            continue;
        }
        KSetNonBlockingMode(pipe[1], true);
        KSocketSetRxTimeout(pipe[0], int(defaultPipeTimeoutMs));
        KSocketSetTxTimeout(pipe[0], int(defaultPipeTimeoutMs));
    }
}

CipTcpCallback::Impl::~Impl()
{
    for (auto &pipe : m_pipes) {
        for (int &end : pipe) {
            if (end >= 0)
                KCloseSocket(end);
            end = -1;
        }
    }
    disconnect();
}

bool CipTcpCallback::Impl::createSocket()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_socket < 0) {
        m_lastError = errno;
        return false;
    }
    return true;
}

void CipTcpCallback::Impl::closeSocket()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_ended = false;
}

bool CipTcpCallback::Impl::setTcpNoDelay()
{
    const int on = 1;
    if (::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
        m_lastError = errno;
        return false;
    }
    return true;
}

bool CipTcpCallback::Impl::connect(const sockaddr_in &address, unsigned long timeoutMs)
{
    if (!KSetNonBlockingMode(m_socket, true)) {
        m_lastError = errno;
        return false;
    }
    if (::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return verifyConnection();
    if (errno != EINPROGRESS && errno != EAGAIN) {
        m_lastError = errno;
        return false;
    }
    WaitBudget budget(timeoutMs);
    Ready ready;
    for (;;) {
        ready = wait(POLLIN | POLLOUT, budget.remainingMs());
        if (ready.result < 0) {
            if (errno == EINTR)
                continue;
            m_lastError = errno;
            return false;
        }
        if (ready.result == 0) {
            m_lastError = ETIMEDOUT;
            return false;
        }
        servePipes(ready);
        if (ready.socket)
            break;
        if (!budget.charge()) {
            m_lastError = ETIMEDOUT;
            return false;
        }
    }
    return verifyConnection();
}

bool CipTcpCallback::Impl::verifyConnection()
{
    if (m_socket < 0)
        return false;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    m_lastError = error;
    return error == 0 || error == EISCONN;
}

void CipTcpCallback::Impl::disconnect()
{
    if (m_socket < 0)
        return;
    ::shutdown(m_socket, SHUT_RDWR);
    closeSocket();
}

CipTcpCallback::Impl::Ready CipTcpCallback::Impl::wait(short socketEvents, int timeoutMs) const
{
    pollfd watched[3] = {
        {workerEnd(0), POLLIN, 0},
        {workerEnd(1), POLLIN, 0},
        {socketEvents ? m_socket : -1, socketEvents, 0},
    };
    Ready ready;
    ready.result = ::poll(watched, 3, timeoutMs);
    if (ready.result <= 0)
        return ready;
    for (int pipe = 0; pipe < 2; ++pipe)
        ready.pipe[pipe] = watched[pipe].revents & readable;
    ready.socket = watched[2].revents & (socketEvents | POLLHUP | POLLERR);
    return ready;
}

void CipTcpCallback::Impl::servePipes(const Ready &ready)
{
    for (int pipe = 0; pipe < 2; ++pipe) {
        if (ready.pipe[pipe])
            m_owner->serverPipeOnReceive(pipe);
    }
}

void CipTcpCallback::Impl::emptyRxBuffer()
{
    const Ready ready = wait(POLLIN, 0);
    if (ready.result <= 0)
        return;
    if (ready.socket) {
        for (int reads = 0; reads < maxDiscardReads; ++reads) {
            if (::recv(m_socket, m_discard, sizeof m_discard, 0) <= 0)
                break;
        }
    }
    servePipes(ready);
}

int CipTcpCallback::Impl::sendFailed(int error)
{
    if (error != 0) {
        m_lastError = error;
        CIPERROR(CIP_ERR_SYSTEM, error, 0);
    } else {
        CIPERROR(CIP_ERR_INTERNAL, E_TimeOut, 0);
    }
    return 0;
}

bool CipTcpCallback::Impl::receiveWithin(char *bytes, int &received, int total, int timeoutMs,
                                         bool brokenIsSystemError)
{
    WaitBudget budget(unsigned(qMax(timeoutMs, 0)));
    while (received < total) {
        const Ready ready = wait(POLLIN, budget.remainingMs());
        if (ready.result < 0) {
            if (errno == EINTR)
                continue;
            receiveFailed(CIP_ERR_SYSTEM, errno);
            return false;
        }
        if (ready.result == 0) {
            receiveFailed(CIP_ERR_INTERNAL, E_RcvTimeOut);
            return false;
        }
        servePipes(ready);
        if (ready.socket) {
            const ssize_t count = ::recv(m_socket, bytes + received, size_t(total - received), 0);
            if (count > 0) {
                received += int(count);
                if (received == total)
                    return true;
            } else if (count == 0 || !isTransient(errno)) {
                // 0: the controller closed the connection.
                m_ended = true;
                if (count < 0 && brokenIsSystemError)
                    receiveFailed(CIP_ERR_SYSTEM, errno);
                else
                    receiveFailed(CIP_ERR_INTERNAL, E_RcvTimeOut);
                return false;
            }
        }
        if (!budget.charge()) {
            receiveFailed(CIP_ERR_INTERNAL, E_RcvTimeOut);
            return false;
        }
    }
    return true;
}

CipTcpCallback::CipTcpCallback()
    : d(new Impl(this))
{
}

CipTcpCallback::~CipTcpCallback() = default;

void CipTcpCallback::serverPipeOnReceive(int)
{
}

bool CipTcpCallback::connect(const char *host, unsigned short port, unsigned long timeout_ms)
{
    if (d->verifyConnection())
        return true;
    d->closeSocket();
    if (!d->createSocket())
        return false;
    if (!d->setTcpNoDelay()) {
        d->closeSocket();
        return false;
    }
    sockaddr_in address;
    if (!host || !resolve(host, port ? port : defaultPort, address)) {
        d->m_lastError = errno ? errno : EINVAL;
        d->closeSocket();
        return false;
    }
    if (!d->connect(address, timeout_ms)) {
        d->closeSocket();
        return false;
    }
    return true;
}

void CipTcpCallback::disconnect()
{
    d->disconnect();
}

bool CipTcpCallback::isConnected()
{
    return d->verifyConnection();
}

bool CipTcpCallback::controllerEnded() const
{
    return d->m_ended;
}

QString CipTcpCallback::lastError() const
{
    return QStringLiteral("%1(%2)").arg(QString::fromLocal8Bit(strerror(d->m_lastError))).arg(d->m_lastError);
}

void CipTcpCallback::setTxTimeout(unsigned long ms)
{
    d->m_txTimeout = ms;
}

void CipTcpCallback::sleep(unsigned long ms)
{
    if (ms == 0)
        return;
    const Impl::Ready ready = d->wait(0, int(qMin<unsigned long>(ms, INT_MAX)));
    if (ready.result > 0)
        d->servePipes(ready);
}

void CipTcpCallback::emptyRxBuffer()
{
    d->emptyRxBuffer();
}

int CipTcpCallback::sendData(const _Encap_Header *frame)
{
    if (d->m_socket < 0)
        return d->sendFailed(ENOTCONN);
    d->emptyRxBuffer();
    const auto *bytes = reinterpret_cast<const char *>(frame);
    const int total = ENCAP_HEADER_SIZE + frame->length;
    int sent = 0;
    WaitBudget budget(d->m_txTimeout);
    for (;;) {
        const Impl::Ready ready = d->wait(POLLOUT, budget.remainingMs());
        if (ready.result < 0) {
            if (errno == EINTR)
                continue;
            return d->sendFailed(errno);
        }
        if (ready.result == 0)
            return d->sendFailed(0);
        d->servePipes(ready);
        if (ready.socket) {
            // No SIGPIPE: a controller that closed the connection makes the
            // send fail, it does not end the process.
            const ssize_t count = ::send(d->m_socket, bytes + sent, size_t(total - sent), MSG_NOSIGNAL);
            if (count > 0) {
                sent += int(count);
                if (sent == total)
                    return total;
            } else if (count == 0 || !isTransient(errno)) {
                if (count < 0)
                    d->m_ended = true;
                return d->sendFailed(count < 0 ? errno : 0);
            }
        }
        if (!budget.charge())
            return d->sendFailed(0);
    }
}

_Encap_Header *CipTcpCallback::recvData(int timeout_ms)
{
    Frame frame = newHeaderBlock();
    if (!frame)
        return nullptr;
    int received = 0;
    // The header, over as many segments as it comes in; a broken connection
    // here has its system reason.
    if (!d->receiveWithin(reinterpret_cast<char *>(frame.get()), received, ENCAP_HEADER_SIZE, timeout_ms, true))
        return nullptr;
    if (!growToLength(frame))
        return nullptr;
    // The data, with a time-out of its own.
    if (!d->receiveWithin(reinterpret_cast<char *>(frame.get()), received, ENCAP_HEADER_SIZE + frame->length,
                          timeout_ms, false))
        return nullptr;
    return frame.release();
}

_Encap_Header *CipTcpCallback::sendDataWaitReply(const _Encap_Header *frame, int, int rx_timeout_ms)
{
    // A request that did not go out has no reply to wait for.
    if (sendData(frame) <= 0)
        return nullptr;
    return recvData(rx_timeout_ms);
}

int CipTcpCallback::sendServerPipe(int pipe, const char *data, int len)
{
    if (!Impl::isPipe(pipe))
        return -1;
    return int(::send(d->workerEnd(pipe), data, size_t(qMax(len, 0)), MSG_NOSIGNAL));
}

int CipTcpCallback::recvServerPipe(int pipe, char *buf, int len)
{
    if (!Impl::isPipe(pipe))
        return -1;
    int received = 0;
    while (received < len) {
        const ssize_t count = ::recv(d->workerEnd(pipe), buf + received, size_t(len - received), 0);
        if (count <= 0)
            break;
        received += int(count);
    }
    return received;
}

namespace {

int receiveLine(int end, char *buf, int len, bool *complete)
{
    if (complete)
        *complete = false;
    const int received = KReceiveLine(end, buf, len);
    if (complete && received > 0 && buf[received - 1] == '\n')
        *complete = true;
    return received;
}

} // namespace

int CipTcpCallback::recvServerPipeUntilLF(int pipe, char *buf, int len, bool *complete)
{
    if (!Impl::isPipe(pipe))
        return -1;
    return receiveLine(d->workerEnd(pipe), buf, len, complete);
}

int CipTcpCallback::sendClientPipe(int pipe, const char *data, int len)
{
    if (!Impl::isPipe(pipe))
        return -1;
    return int(::send(d->clientEnd(pipe), data, size_t(qMax(len, 0)), MSG_NOSIGNAL));
}

int CipTcpCallback::recvClientPipeUntilLF(int pipe, char *buf, int len, bool *complete)
{
    if (!Impl::isPipe(pipe))
        return -1;
    return receiveLine(d->clientEnd(pipe), buf, len, complete);
}

bool CipTcpCallback::setClientPipeRxTimeout(int pipe, unsigned long ms)
{
    return Impl::isPipe(pipe) && KSocketSetRxTimeout(d->clientEnd(pipe), int(qMin<unsigned long>(ms, INT_MAX)));
}

bool CipTcpCallback::setClientPipeTxTimeout(int pipe, unsigned long ms)
{
    return Impl::isPipe(pipe) && KSocketSetTxTimeout(d->clientEnd(pipe), int(qMin<unsigned long>(ms, INT_MAX)));
}

CipDirectCallback::CipDirectCallback(AbstractDeviceInterface *channel)
    : m_channel(channel)
{
}

int CipDirectCallback::sendData(const _Encap_Header *frame)
{
    // Whatever came in unasked belongs to an earlier request.
    m_channel->configure(IOCTL_FLUSH, 0);
    auto *bytes = const_cast<char *>(reinterpret_cast<const char *>(frame));
    const int written = m_channel->write(bytes, ENCAP_HEADER_SIZE + frame->length);
    if (written <= 0)
        CIPERROR(CIP_ERR_INTERNAL, E_TimeOut, 0);
    return written;
}

_Encap_Header *CipDirectCallback::recvData(int)
{
    Frame frame = newHeaderBlock();
    if (!frame)
        return nullptr;
    // Nothing at all is a time-out; part of what was asked, a broken line.
    auto shortRead = [](int count) {
        return count <= 0 ? receiveFailed(CIP_ERR_INTERNAL, E_RcvTimeOut)
                          : receiveFailed(CIP_ERR_SYSTEM, errno ? errno : EIO);
    };
    int count = m_channel->read(reinterpret_cast<char *>(frame.get()), ENCAP_HEADER_SIZE);
    if (count != ENCAP_HEADER_SIZE)
        return shortRead(count);
    if (!growToLength(frame))
        return nullptr;
    const int length = frame->length;
    if (length == 0)
        return frame.release();
    count = m_channel->read(reinterpret_cast<char *>(EncapData(frame.get())), length);
    if (count != length)
        return shortRead(count);
    return frame.release();
}

_Encap_Header *CipDirectCallback::sendDataWaitReply(const _Encap_Header *frame, int, int rx_timeout_ms)
{
    if (sendData(frame) <= 0)
        return nullptr;
    return recvData(rx_timeout_ms);
}
