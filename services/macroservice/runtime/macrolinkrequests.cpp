/*
 * Sends line-protocol requests over sockets borrowed from the device links and waits for the
 * answers on one epoll set. The read, write and block-move calls each pair a function that packs a
 * request with one that checks its answer, and they all end in exchangeAll, which sends one
 * request per link and then matches incoming lines by sequence number. The waits for answers and
 * for delays also watch one end of a socket pair, which requestExit writes to from another thread.
 * A link must be added before a request to it can work, and after an exit request clearExit has to
 * run before a request can succeed again.
 */
#include "macrolinkrequests.h"
#include "communicatorinterface.h"
#include "ksockettools.h"
#include "monotonicclock.h"
#include "synccommtools.h"

#include <QDebug>

#include <cerrno>
#include <climits>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::placeholders;

namespace {

// A stop needs one byte, so the interrupt pair keeps its buffers minimal.
constexpr int InterruptBufferSize = 4;
constexpr int DrainSize = 100;

// Non-blocking mode matters because clearExit drains the pair even when a wait has already taken
// the byte; a blocking receive would then hang the runner.
void makeInterruptEnd(int socket)
{
    KSetNonBlockingMode(socket, true);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &InterruptBufferSize, sizeof InterruptBufferSize);
    ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &InterruptBufferSize, sizeof InterruptBufferSize);
}

// The set is level-triggered, so a socket with unread bytes is reported again by the next wait.
// The descriptor travels as the event data, and the wait loops use it to tell the interrupt end
// from a link.
bool watch(int epoll, int socket)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = socket;
    return ::epoll_ctl(epoll, EPOLL_CTL_ADD, socket, &event) == 0;
}

} // namespace

MacroLinkRequests::MacroLinkRequests()
    : m_sendBuffer(SyncComm::BufferSize, '\0')
    , m_receiveBuffer(SyncComm::BufferSize, '\0')
{
    // Without the pair an exit request still raises its flag, but nothing wakes a wait in
    // progress.
    if (KCreateSocketPair(m_interrupt) != 0) {
        qWarning() << "macro: no interrupt socket pair:" << strerror(errno);
        m_interrupt[0] = m_interrupt[1] = -1;
    } else {
        makeInterruptEnd(m_interrupt[0]);
        makeInterruptEnd(m_interrupt[1]);
    }
    // Made here rather than with the links, so that a delay can be
    // interrupted on a runner without device links.
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0 || (m_interrupt[1] >= 0 && !watch(m_epoll, m_interrupt[1])))
        qWarning() << "macro: no readiness set:" << strerror(errno);
    // epoll_wait refuses an event count of 0, so there is one entry even before a link is added.
    // addLink keeps one per link plus this one: four for three links.
    m_events.resize(1);
}

MacroLinkRequests::~MacroLinkRequests()
{
    if (m_interrupt[0] >= 0) {
        KCloseSocket(m_interrupt[0]);
        KCloseSocket(m_interrupt[1]);
    }
    if (m_epoll >= 0)
        ::close(m_epoll);
}

void MacroLinkRequests::addLink(int linkId, CommunicatorInterface *link)
{
    if (!link || m_sockets.contains(linkId))
        return;
    const int socket = link->allocSocket();
    if (socket < 0) {
        qDebug() << "macro: link" << linkId << "lends no line-protocol socket";
        return;
    }
    // A socket that cannot be watched stays out of m_sockets, so requests to its link fail at once
    // instead of waiting for an answer that no wait would report.
    if (m_epoll < 0 || !watch(m_epoll, socket)) {
        qWarning() << "macro: cannot watch the socket of link" << linkId;
        return;
    }
    m_sockets.insert(linkId, socket);
    m_events.resize(m_sockets.size() + 1);
}

// 0 is not handed out because send returns it for a request that could not go out: 65534 is
// followed by 65535, then by 1.
quint16 MacroLinkRequests::nextSequence()
{
    m_sequence = m_sequence == 0xFFFF ? 1 : quint16(m_sequence + 1);
    return m_sequence;
}

QByteArray MacroLinkRequests::read(int linkId, const CommunicatorCommand &command)
{
    QByteArray value;
    const bool answered = exchange(linkId, std::bind(PackSyncReadCmd, _1, _2, _3, command),
                                   [&value](const QByteArray &line, quint16 sequence) {
                                       return SyncReadRspToByteArray(line, sequence, value);
                                   });
    return answered ? value : QByteArray();
}

bool MacroLinkRequests::write(int linkId, const CommunicatorCommand &command, const QByteArray &data, bool readBack)
{
    if (readBack)
        return exchange(linkId, std::bind(PackSyncWriteCmd, _1, _2, _3, command, data), CheckSyncWriteRsp);
    return exchange(linkId, std::bind(PackSyncWriteOnlyCmd, _1, _2, _3, command, data), CheckSyncWriteOnlyRsp);
}

bool MacroLinkRequests::multiRead(int linkId, const QList<CommunicatorCommand> &commands, QList<QByteArray> &values)
{
    LinkValues received;
    if (!multiRead(LinkCommands{{linkId, commands}}, received))
        return false;
    values = received.value(linkId);
    return true;
}

bool MacroLinkRequests::multiWrite(int linkId, const QList<CommunicatorCommand> &commands,
                                   const QList<QByteArray> &data, bool readBack)
{
    return multiWrite(LinkCommands{{linkId, commands}}, LinkValues{{linkId, data}},
                      readBack ? QSet<int>{linkId} : QSet<int>());
}

bool MacroLinkRequests::multiRead(const LinkCommands &commands, LinkValues &values)
{
    using Pack = int (*)(char *, int, quint16, const QList<CommunicatorCommand> &);
    // Every link's answer gets its place before any reference to one is taken.
    LinkValues received;
    for (auto link = commands.cbegin(); link != commands.cend(); ++link)
        received.insert(link.key(), {});
    QVector<Exchange> exchanges;
    for (auto link = commands.cbegin(); link != commands.cend(); ++link) {
        QList<QByteArray> &answer = received[link.key()];
        exchanges.append({link.key(), std::bind(Pack(PackSyncMultiReadCmd), _1, _2, _3, *link),
                          [&answer](const QByteArray &line, quint16 sequence) {
                              // Several lines may be tried before the right one, so each starts
                              // from an empty list and leaves nothing to be counted with the
                              // answer.
                              answer.clear();
                              return SyncMultiReadRspToByteArrayList(line, sequence, answer);
                          }});
    }
    if (!exchangeAll(exchanges))
        return false;
    // Three commands need exactly three values. Any other count fails the whole batch, and the
    // caller's map is left as it was.
    for (auto link = commands.cbegin(); link != commands.cend(); ++link) {
        if (received.value(link.key()).size() != link->size())
            return false;
    }
    values = received;
    return true;
}

bool MacroLinkRequests::multiWrite(const LinkCommands &commands, const LinkValues &data, const QSet<int> &readBack)
{
    using Pack = int (*)(char *, int, quint16, const QList<CommunicatorCommand> &, const QList<QByteArray> &);
    QVector<Exchange> exchanges;
    for (auto link = commands.cbegin(); link != commands.cend(); ++link) {
        const QList<QByteArray> values = data.value(link.key());
        // The requests are only collected here, so a count that does not match fails the batch
        // before anything is sent to any link. A link missing from the data counts as having no
        // values.
        if (values.size() != link->size())
            return false;
        if (readBack.contains(link.key()))
            exchanges.append({link.key(), std::bind(Pack(PackSyncMultiWriteCmd), _1, _2, _3, *link, values),
                              CheckSyncMultiWriteRsp});
        else
            exchanges.append({link.key(), std::bind(PackSyncMultiWriteOnlyCmd, _1, _2, _3, *link, values),
                              CheckSyncMultiWriteOnlyRsp});
    }
    return exchangeAll(exchanges);
}

bool MacroLinkRequests::blockMove(int linkId, const QList<CommunicatorCommand> &sources,
                                  const QList<CommunicatorCommand> &destinations, bool throughCache)
{
    if (throughCache)
        return exchange(linkId, std::bind(PackSyncInplaceBmovCmd, _1, _2, _3, sources, destinations),
                        CheckSyncInplaceBmovRsp);
    return exchange(linkId, std::bind(PackSyncInplaceBmovDirectCmd, _1, _2, _3, sources, destinations),
                    CheckSyncInplaceBmovDirectRsp);
}

quint16 MacroLinkRequests::send(int socket, const Packer &pack)
{
    const quint16 sequence = nextSequence();
    // One buffer serves all requests, as each is sent completely before the next is packed. A
    // length of 0 or less, or one beyond the buffer, counts as a failure; the sequence number is
    // used up all the same.
    const int length = pack(m_sendBuffer.data(), m_sendBuffer.size(), sequence);
    const bool sent = length > 0 && length <= m_sendBuffer.size()
                      && KSendAll(socket, m_sendBuffer.constData(), length);
    return sent ? sequence : 0;
}

bool MacroLinkRequests::exchange(int linkId, const Packer &pack, const Checker &check)
{
    return exchangeAll({{linkId, pack, check}});
}

bool MacroLinkRequests::exchangeAll(const QVector<Exchange> &exchanges)
{
    // Looked at for the whole batch first, so that one link without a socket keeps the others from
    // being sent half of it.
    for (const Exchange &exchange : exchanges) {
        if (!m_sockets.contains(exchange.linkId))
            return false;
    }
    struct Outstanding
    {
        int exchange;
        quint16 sequence;
    };
    QHash<int, Outstanding> waiting;  // socket -> its request
    for (int i = 0; i < exchanges.size(); ++i) {
        const int socket = m_sockets.value(exchanges.at(i).linkId);
        const quint16 sequence = send(socket, exchanges.at(i).pack);
        if (sequence == 0)
            return false;
        m_requestSent = true;
        waiting.insert(socket, {i, sequence});
    }
    // The flag is tested besides the interrupt socket because an earlier wait may have drained the
    // byte already. The requests have gone out by now; only the wait for their answers is skipped.
    if (exitRequested())
        return false;

    bool failed = false;
    // One deadline covers all links: with 5000 ms and a first answer after 3000 ms, the remaining
    // links have 2000 ms left.
    const qint64 deadline = MonotonicClock::now() + m_timeoutMs;
    while (!waiting.isEmpty()) {
        const qint64 left = deadline - MonotonicClock::now();
        const int ready = left > 0 ? waitReady(int(qMin<qint64>(left, INT_MAX))) : 0;
        if (ready <= 0)
            return false;
        for (int i = 0; i < ready; ++i) {
            const int fd = m_events.at(i).data.fd;
            // Taking the byte does not lower the flag, so later requests still fail until
            // clearExit.
            if (fd == m_interrupt[1]) {
                drainInterrupt();
                return false;
            }
            const auto request = waiting.constFind(fd);
            // This link has answered already or was not asked. Its bytes must still be read, or
            // the level-triggered set would report them again at once and the loop would spin.
            if (request == waiting.cend()) {
                dropLines(fd);
                continue;
            }
            const Checker &check = exchanges.at(request->exchange).check;
            const quint16 sequence = request->sequence;
            int outcome = SyncComm::NotFound;
            // Late answers give NotFound and the reading goes on; the first line with another
            // outcome stops it. If none came and the socket is still open, the request stays
            // outstanding for the next wait.
            const bool open = receiveLines(fd, [&](const QByteArray &line) {
                outcome = check(line, sequence);
                return outcome == SyncComm::NotFound;
            });
            if (outcome != SyncComm::NotFound) {
                failed = failed || outcome != SyncComm::Success;
                waiting.remove(fd);
            } else if (!open) {
                return false;
            }
        }
        // An exit request raised during this round fails the batch even when the last answer has
        // just come in.
        if (exitRequested())
            return false;
    }
    return !failed;
}

int MacroLinkRequests::waitReady(int milliseconds)
{
    if (m_epoll < 0)
        return -1;
    for (;;) {
        const int ready = ::epoll_wait(m_epoll, m_events.data(), m_events.size(), milliseconds);
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

bool MacroLinkRequests::receiveLines(int socket, const std::function<bool(const QByteArray &)> &onLine)
{
    // This refers into the hash, so onLine must not add or remove entries there.
    QByteArray &pending = m_partialLines[socket];
    for (;;) {
        // Reading goes on until the socket is empty, which relies on a non-blocking end: a
        // blocking one would hang here after the last byte.
        const ssize_t received = ::recv(socket, m_receiveBuffer.data(), size_t(m_receiveBuffer.size()), 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        if (received == 0)
            return false;
        pending.append(m_receiveBuffer.constData(), int(received));
        int end;
        // One receive can hold several lines or a part of one: from "ab\ncd" the callback gets
        // "ab\n" and "cd" waits for its line feed. When the callback stops the reading, the lines
        // behind stay here for the next call.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end + 1);
            pending.remove(0, end + 1);
            if (!onLine(line))
                return true;
        }
        // A line longer than any answer is garbage; its rest is dropped
        // with the next line feed.
        if (pending.size() >= SyncComm::BufferSize)
            pending.clear();
    }
}

void MacroLinkRequests::dropLines(int socket)
{
    if (!receiveLines(socket, [](const QByteArray &) { return true; })) {
        // A link that has gone would keep the set ready for ever.
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, socket, nullptr);
    }
}

void MacroLinkRequests::drainInterrupt()
{
    char scratch[DrainSize];
    while (::recv(m_interrupt[1], scratch, sizeof scratch, 0) < 0 && errno == EINTR) {
    }
}

MacroLinkRequests::DelayResult MacroLinkRequests::delay(unsigned long milliseconds)
{
    // Decided before the flag is looked at, so a delay of 0 has elapsed even while an exit request
    // stands.
    if (milliseconds == 0)
        return DelayResult::Elapsed;
    if (exitRequested())
        return DelayResult::Interrupted;
    qint64 start = MonotonicClock::now();
    qint64 remaining = qint64(qMin<unsigned long>(milliseconds, LLONG_MAX));
    for (;;) {
        // epoll_wait takes an int, so a longer delay is waited in pieces: of 3000000000 ms the
        // first wait covers 2147483647 and leaves 852516353. A wait ended early by a late answer
        // likewise goes on with the rest.
        const int ready = waitReady(int(qMin<qint64>(remaining, INT_MAX)));
        if (ready < 0)
            return DelayResult::Failed;
        // Noted rather than returned at once, so that the other ready sockets are emptied in the
        // same round.
        bool interrupted = false;
        for (int i = 0; i < ready; ++i) {
            const int fd = m_events.at(i).data.fd;
            if (fd == m_interrupt[1]) {
                drainInterrupt();
                interrupted = true;
            } else {
                dropLines(fd);
            }
        }
        if (interrupted)
            return DelayResult::Interrupted;
        const qint64 now = MonotonicClock::now();
        if (now - start >= remaining)
            return DelayResult::Elapsed;
        remaining -= now - start;
        start = now;
    }
}

void MacroLinkRequests::requestExit()
{
    // The exchange lets only the first of repeated calls write a byte, so they cannot fill the
    // small socket buffer. The flag is up before the byte goes out, and a woken runner finds it
    // set.
    if (m_exitRequested.exchange(true) || m_interrupt[0] < 0)
        return;
    const char stop = 1;
    while (::send(m_interrupt[0], &stop, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

void MacroLinkRequests::clearExit()
{
    if (!m_exitRequested.load())
        return;
    // The byte goes before the flag: in the other order, a request made between the two steps
    // could lose its byte and fail to wake the next wait.
    if (m_interrupt[1] >= 0)
        drainInterrupt();
    m_exitRequested.store(false);
}
