#include "linesocketpool.h"
#include "ksockettools.h"
#include "panelmodel.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/epoll.h>
#include <unistd.h>

int LineSocketPool::pairCountFor(bool x86Panel, int panelType)
{
    return PanelModel::isFastPanel(x86Panel, panelType) ? LargePairCount : DefaultPairCount;
}

LineSocketPool::LineSocketPool(int pairCount)
    : m_capacity(qMax(0, pairCount))
    , m_events(qMax(1, pairCount))
    , m_request(SyncComm::BufferSize, '\0')
    , m_response(SyncComm::BufferSize, '\0')
{
    if (!makeReadinessSet())
        qWarning() << "LineSocketPool: line protocol unusable:" << strerror(errno);
}

LineSocketPool::~LineSocketPool()
{
    QMutexLocker locker(&m_lock);
    for (int serverEnd : qAsConst(m_serverEnds))
        KCloseSocket(serverEnd);
    for (int clientEnd : qAsConst(m_free))
        KCloseSocket(clientEnd);
    for (auto it = m_lent.cbegin(); it != m_lent.cend(); ++it)
        KCloseSocket(it.key());
    if (m_epollFd >= 0)
        ::close(m_epollFd);
}

int LineSocketPool::pairCount() const
{
    QMutexLocker locker(&m_lock);
    return m_serverEnds.size();
}

bool LineSocketPool::makePair()
{
    int fds[2];
    if (KCreateSocketPair(fds) != 0)
        return false;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fds[1];
    // The poll thread may be waiting on the set: adding to it is safe.
    if (!KSetNonBlockingMode(fds[0], true) || !KSetNonBlockingMode(fds[1], true)
        || ::epoll_ctl(m_epollFd, EPOLL_CTL_ADD, fds[1], &event) != 0) {
        KCloseSocket(fds[0]);
        KCloseSocket(fds[1]);
        return false;
    }
    m_serverEnds.append(fds[1]);
    m_free.insert(fds[1], fds[0]);
    return true;
}

bool LineSocketPool::makeReadinessSet()
{
    m_epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    return m_epollFd >= 0;
}

int LineSocketPool::allocSocket()
{
    QMutexLocker locker(&m_lock);
    if (!isValid())
        return -1;
    if (m_free.isEmpty() && (m_serverEnds.size() >= m_capacity || !makePair())) {
        if (m_serverEnds.size() < m_capacity)
            qWarning() << "LineSocketPool: no socket pair for a tag client:" << strerror(errno);
        return -1;
    }
    const auto first = m_free.begin();
    const int clientEnd = first.value();
    m_lent.insert(clientEnd, first.key());
    m_everLent = true;
    m_free.erase(first);
    return clientEnd;
}

void LineSocketPool::freeSocket(int clientEnd)
{
    QMutexLocker locker(&m_lock);
    const auto lent = m_lent.find(clientEnd);
    if (lent == m_lent.end())
        return;
    m_free.insert(lent.value(), clientEnd);
    m_lent.erase(lent);
}

QVector<int> LineSocketPool::readyServerEnds()
{
    QVector<int> ready;
    // Only a lent end can carry a request; a link whose ends nobody ever
    // borrowed skips the system call in every cycle.
    if (!isValid() || !m_everLent)
        return ready;
    int count;
    do {
        count = ::epoll_wait(m_epollFd, m_events.data(), m_events.size(), 0);
    } while (count < 0 && errno == EINTR);
    for (int i = 0; i < count; ++i)
        ready.append(m_events.at(i).data.fd);
    return ready;
}

bool LineSocketPool::receiveRequest(int serverEnd)
{
    std::memset(m_request.data(), 0, size_t(m_requestLength));
    m_requestLength = 0;
    // The last byte stays zero, so a zero byte always follows the request.
    const int received = KReceiveLine(serverEnd, m_request.data(), m_request.size() - 1);
    if (received <= 0)
        return false;
    const bool lineEnded = m_request.at(received - 1) == '\n';
    // A line that did not arrive whole (too long for the buffer, or split
    // by the socket) is dropped whole: what follows, up to its line feed,
    // must never run as a request of its own.
    const bool tailOfCutLine = m_droppingCutLine.contains(serverEnd);
    if (lineEnded)
        m_droppingCutLine.remove(serverEnd);
    else
        m_droppingCutLine.insert(serverEnd);
    if (!lineEnded || tailOfCutLine) {
        std::memset(m_request.data(), 0, size_t(received));
        return false;
    }
    m_requestLength = received;
    return true;
}

QByteArray LineSocketPool::request() const
{
    return QByteArray::fromRawData(m_request.constData(), m_requestLength);
}

bool LineSocketPool::sendLine(int serverEnd, int length)
{
    return KSendAll(serverEnd, m_response.constData(), length);
}
