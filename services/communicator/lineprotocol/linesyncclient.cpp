/*
 * Sends line-protocol requests over a socket end and blocks until the matching answer or the
 * time-out. A public request call binds its arguments to a packer and passes it with the matching
 * checker to exchange, which sends the line and then gathers received bytes until the checker
 * recognises an answer. m_sequence ties the two halves together: sendRequest takes a new number
 * and the checker looks for that same one. m_buffer serves first for the outgoing line and then
 * for incoming bytes, so a second request must not start before the first has ended.
 */
#include "linesyncclient.h"
#include "ksockettools.h"
#include "synccommtools.h"

#include <QElapsedTimer>

#include <cerrno>
#include <poll.h>

using namespace std::placeholders;

LineSyncClient::LineSyncClient(int socketEnd, int timeoutMs)
    : m_socket(socketEnd)
    , m_timeoutMs(timeoutMs)
    , m_buffer(SyncComm::BufferSize, '\0')
{
}

quint16 LineSyncClient::nextSequence()
{
    // After 65535 comes 1, so 0, the value before the first request, is not sent as a number.
    m_sequence = m_sequence == 0xFFFF ? 1 : quint16(m_sequence + 1);
    return m_sequence;
}

bool LineSyncClient::sendRequest(const Packer &pack)
{
    // The number is used up even when packing fails with -1, so the next request still gets a
    // fresh one.
    const int length = pack(m_buffer.data(), m_buffer.size(), nextSequence());
    return length > 0 && KSendAll(m_socket, m_buffer.constData(), length);
}

int LineSyncClient::exchange(const Packer &pack, const Checker &check)
{
    if (!isValid() || !sendRequest(pack))
        return SyncComm::NotFound;
    QElapsedTimer clock;
    clock.start();
    QByteArray received;
    for (;;) {
        // Taken anew on each pass, so late answers and signals do not stretch the wait: with 3000
        // ms allowed and 1200 gone, poll gets 1800.
        const qint64 left = m_timeoutMs - clock.elapsed();
        pollfd readable{m_socket, POLLIN, 0};
        // A negative time-out would make poll wait without limit, so once the time is up poll is
        // skipped and 0 stands for nothing ready.
        const int ready = left > 0 ? ::poll(&readable, 1, int(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return SyncComm::NotFound;
        const int count = KReceiveLine(m_socket, m_buffer.data(), m_buffer.size());
        if (count <= 0 && (readable.revents & (POLLHUP | POLLERR)))
            return SyncComm::NotFound;
        received.append(m_buffer.constData(), count);
        // Only whole lines are looked at; what came before them is
        // answers to requests given up on.
        const int lastLineEnd = received.lastIndexOf('\n');
        // Half a line stays in received until a later pass brings its line feed.
        if (lastLineEnd < 0)
            continue;
        const int result = check(received.left(lastLineEnd + 1), m_sequence);
        if (result != SyncComm::NotFound)
            return result;
        // Drops the lines that did not match but keeps the start of a line still arriving.
        received.remove(0, lastLineEnd + 1);
    }
}

bool LineSyncClient::write(const CommunicatorCommand &command, const QByteArray &data)
{
    // The placeholders take the buffer, its size and the sequence number from sendRequest. A
    // refused write and a time-out both come out as false.
    return exchange(std::bind(PackSyncWriteCmd, _1, _2, _3, command, data), CheckSyncWriteRsp) == 0;
}

bool LineSyncClient::writeOnly(const CommunicatorCommand &command, const QByteArray &data)
{
    return exchange(std::bind(PackSyncWriteOnlyCmd, _1, _2, _3, command, data), CheckSyncWriteOnlyRsp) == 0;
}

QByteArray LineSyncClient::read(const CommunicatorCommand &command)
{
    QByteArray value;
    const int result = exchange(std::bind(PackSyncReadCmd, _1, _2, _3, command),
                                [&value](const QByteArray &text, quint16 sequence) {
                                    return SyncReadRspToByteArray(text, sequence, value);
                                });
    // A failure answer ends the wait at once, and like a time-out it gives an empty array.
    return result == 0 ? value : QByteArray();
}

bool LineSyncClient::multiRead(const QList<CommunicatorCommand> &commands, QList<QByteArray> &values)
{
    using MultiRead = int (*)(char *, int, quint16, const QList<CommunicatorCommand> &);
    // Collected apart, so the caller's list stays as it was unless the whole call succeeds.
    QList<QByteArray> received;
    // The cast picks the overload that packs the whole list; the other one takes a range.
    const int result = exchange(std::bind(MultiRead(PackSyncMultiReadCmd), _1, _2, _3, commands),
                                [&received](const QByteArray &text, quint16 sequence) {
                                    return SyncMultiReadRspToByteArrayList(text, sequence, received);
                                });
    if (result != 0 || received.size() != commands.size())
        return false;
    values = received;
    return true;
}

bool LineSyncClient::multiWrite(const QList<CommunicatorCommand> &commands, const QList<QByteArray> &data)
{
    using MultiWrite = int (*)(char *, int, quint16, const QList<CommunicatorCommand> &, const QList<QByteArray> &);
    // Here the cast picks the overload without a code argument.
    return exchange(std::bind(MultiWrite(PackSyncMultiWriteCmd), _1, _2, _3, commands, data), CheckSyncMultiWriteRsp)
           == 0;
}

bool LineSyncClient::multiWriteOnly(const QList<CommunicatorCommand> &commands, const QList<QByteArray> &data)
{
    return exchange(std::bind(PackSyncMultiWriteOnlyCmd, _1, _2, _3, commands, data), CheckSyncMultiWriteOnlyRsp)
           == 0;
}

bool LineSyncClient::blockMove(const QList<CommunicatorCommand> &sources,
                               const QList<CommunicatorCommand> &destinations)
{
    // Only keys travel in the request and only a result comes back; the moved bytes do not pass
    // through this socket.
    return exchange(std::bind(PackSyncInplaceBmovCmd, _1, _2, _3, sources, destinations), CheckSyncInplaceBmovRsp)
           == 0;
}

bool LineSyncClient::blockMoveDirect(const QList<CommunicatorCommand> &sources,
                                     const QList<CommunicatorCommand> &destinations)
{
    return exchange(std::bind(PackSyncInplaceBmovDirectCmd, _1, _2, _3, sources, destinations),
                    CheckSyncInplaceBmovDirectRsp)
           == 0;
}
