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
    : m_request(SyncComm::BufferSize, '\0')
    , m_response(SyncComm::BufferSize, '\0')
{
    if (makePairs(pairCount) && makeReadinessSet())
        return;
    qWarning() << "LineSocketPool: line protocol unusable:" << strerror(errno);
    for (int serverEnd : qAsConst(m_serverEnds))
        KCloseSocket(serverEnd);
    for (int clientEnd : qAsConst(m_free))
        KCloseSocket(clientEnd);
    m_serverEnds.clear();
    m_free.clear();
}

LineSocketPool::~LineSocketPool()
{
    for (int serverEnd : qAsConst(m_serverEnds))
        KCloseSocket(serverEnd);
    QMutexLocker locker(&m_lock);
    for (int clientEnd : qAsConst(m_free))
        KCloseSocket(clientEnd);
    for (auto it = m_lent.cbegin(); it != m_lent.cend(); ++it)
        KCloseSocket(it.key());
    if (m_epollFd >= 0)
        ::close(m_epollFd);
}

bool LineSocketPool::makePairs(int pairCount)
{
    for (int i = 0; i < pairCount; ++i) {
        int fds[2];
        if (KCreateSocketPair(fds) != 0)
            return false;
        m_serverEnds.append(fds[1]);
        m_free.insert(fds[1], fds[0]);
        if (!KSetNonBlockingMode(fds[0], true) || !KSetNonBlockingMode(fds[1], true))
            return false;
    }
    std::sort(m_serverEnds.begin(), m_serverEnds.end());
    return true;
}

bool LineSocketPool::makeReadinessSet()
{
    const int fd = ::epoll_create1(EPOLL_CLOEXEC);
    if (fd < 0)
        return false;
    for (int serverEnd : qAsConst(m_serverEnds)) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = serverEnd;
        if (::epoll_ctl(fd, EPOLL_CTL_ADD, serverEnd, &event) != 0) {
            ::close(fd);
            return false;
        }
    }
    m_epollFd = fd;
    return true;
}

int LineSocketPool::allocSocket()
{
    QMutexLocker locker(&m_lock);
    if (m_free.isEmpty())
        return -1;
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
    m_events.resize(m_serverEnds.size());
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
    // A line too long for the buffer is dropped whole: what follows the
    // cut, up to its line feed, must never run as a request of its own.
    const bool tailOfLongLine = m_droppingLongLine.contains(serverEnd);
    if (lineEnded)
        m_droppingLongLine.remove(serverEnd);
    else if (received == m_request.size() - 1)
        m_droppingLongLine.insert(serverEnd);
    if (!lineEnded || tailOfLongLine) {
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
