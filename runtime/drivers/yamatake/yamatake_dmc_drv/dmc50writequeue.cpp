/*
 * Holds two queues per station that must stay in step: the pairs, and one entry per write with the
 * number of pairs it still has waiting. takeBatch takes from the front of both; the batch then
 * goes to landed, putBack or failed. The outcome of a followed write is kept under its number
 * until outcome or forget removes it. One non-recursive mutex guards all of it, so it has to be
 * released before tell, which locks it again.
 */
#include "dmc50writequeue.h"

#include <QMutexLocker>

bool Dmc50WriteQueue::enqueue(quint8 station, const QVector<CplAddrArg> &pairs, quint64 *follow)
{
    QMutexLocker lock(&m_mutex);
    Station &queue = m_stations[station];
    // With 3500 pairs waiting, a write of 768 would make 4268, so none of it is queued and it gets
    // no number.
    if (queue.pairs.size() + pairs.size() > MaxPairsPerStation)
        return false;
    const quint64 number = ++m_lastNumber;
    if (follow) {
        *follow = number;
        // Entered while the lock is held, so that a thread taking the batch at once finds it. An
        // empty write never makes a batch that could report, so it counts as Written from the
        // start.
        m_followed.insert(number, Told{pairs.isEmpty() ? Outcome::Written : Outcome::Pending, QString()});
    }
    if (pairs.isEmpty())
        return true;
    for (const CplAddrArg &pair : pairs)
        queue.pairs.enqueue(pair);
    queue.writes.enqueue({pairs.size(), number, 0});
    return true;
}

int Dmc50WriteQueue::size(quint8 station) const
{
    QMutexLocker lock(&m_mutex);
    return m_stations.value(station).pairs.size();
}

bool Dmc50WriteQueue::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    for (const Station &queue : m_stations) {
        if (!queue.pairs.isEmpty())
            return false;
    }
    return true;
}

bool Dmc50WriteQueue::pendingValue(quint8 station, quint32 address, quint32 &value) const
{
    QMutexLocker lock(&m_mutex);
    const QQueue<CplAddrArg> pairs = m_stations.value(station).pairs;
    // Searched from the back, because the pair queued last for an address is the one whose value
    // will stand.
    for (auto pair = pairs.crbegin(); pair != pairs.crend(); ++pair) {
        if (pair->address == address) {
            value = pair->value;
            return true;
        }
    }
    return false;
}

bool Dmc50WriteQueue::takeBatch(int max, const std::function<bool(quint8)> &waits, Batch &batch)
{
    QMutexLocker lock(&m_mutex);
    batch = Batch();
    for (auto it = m_stations.begin(); it != m_stations.end(); ++it) {
        // `waits` is called with the mutex held, so it must not call into this queue.
        if (it->pairs.isEmpty() || waits(it.key()))
            continue;
        batch.station = it.key();
        Write &write = it->writes.head();
        // A write of 30 pairs with `max` 16 goes out as 16 with `last` false, then 14 with `last`
        // true.
        const int count = qMin(max, write.pairs);
        for (int i = 0; i < count; ++i)
            batch.pairs.append(it->pairs.dequeue());
        write.pairs -= count;
        batch.write = write.number;
        batch.last = write.pairs == 0;
        batch.unanswered = write.unanswered;
        if (batch.last)
            it->writes.dequeue();
        return true;
    }
    return false;
}

void Dmc50WriteQueue::putBack(const Batch &batch)
{
    if (batch.pairs.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    Station &queue = m_stations[batch.station];
    // Prepended from the last to the first, so that the pairs end up in their old order.
    for (auto pair = batch.pairs.crbegin(); pair != batch.pairs.crend(); ++pair)
        queue.pairs.prepend(*pair);
    // The write's entry is still at the front unless this batch was its last; in that case
    // takeBatch removed it and it is made anew.
    if (!batch.last && !queue.writes.isEmpty() && queue.writes.head().number == batch.write) {
        queue.writes.head().pairs += batch.pairs.size();
        queue.writes.head().unanswered = batch.unanswered;
    } else {
        queue.writes.prepend({batch.pairs.size(), batch.write, batch.unanswered});
    }
}

void Dmc50WriteQueue::landed(const Batch &batch)
{
    if (batch.last)
        tell(batch.write, Outcome::Written, QString());
}

void Dmc50WriteQueue::failed(const Batch &batch, Outcome outcome, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    // After a last batch the front entry belongs to another write, which must not lose its pairs.
    const int rest = batch.last ? 0 : dropFront(m_stations[batch.station], batch.write);
    m_lost[batch.station] += quint64(batch.pairs.size() + rest);
    lock.unlock();
    tell(batch.write, outcome, text);
}

void Dmc50WriteQueue::failStation(quint8 station, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    Station &queue = m_stations[station];
    m_lost[station] += quint64(queue.pairs.size());
    // Copied before the reset, as `queue` refers to the map's own entry and the numbers are needed
    // after it. A batch already taken is not in here.
    const QQueue<Write> writes = queue.writes;
    queue = Station();
    lock.unlock();
    for (const Write &write : writes)
        tell(write.number, Outcome::NotAnswered, text);
}

QList<quint8> Dmc50WriteQueue::stations() const
{
    QMutexLocker lock(&m_mutex);
    QList<quint8> waiting;
    for (auto it = m_stations.constBegin(); it != m_stations.constEnd(); ++it) {
        if (!it->pairs.isEmpty())
            waiting.append(it.key());
    }
    return waiting;
}

Dmc50WriteQueue::Outcome Dmc50WriteQueue::outcome(quint64 write, QString &text)
{
    QMutexLocker lock(&m_mutex);
    const auto told = m_followed.constFind(write);
    // A number already told or forgotten also ends up here, with `text` left as it was.
    if (told == m_followed.constEnd())
        return Outcome::NotAnswered;
    const Outcome outcome = told->outcome;
    text = told->text;
    if (outcome != Outcome::Pending)
        m_followed.remove(write);
    return outcome;
}

void Dmc50WriteQueue::forget(quint64 write)
{
    QMutexLocker lock(&m_mutex);
    m_followed.remove(write);
}

quint64 Dmc50WriteQueue::lost(quint8 station) const
{
    QMutexLocker lock(&m_mutex);
    return m_lost.value(station);
}

int Dmc50WriteQueue::dropFront(Station &queue, quint64 number)
{
    if (queue.writes.isEmpty() || queue.writes.head().number != number)
        return 0;
    const int rest = queue.writes.dequeue().pairs;
    for (int i = 0; i < rest; ++i)
        queue.pairs.dequeue();
    return rest;
}

void Dmc50WriteQueue::tell(quint64 write, Outcome outcome, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    const auto told = m_followed.find(write);
    // An entry made here for a write nobody follows would never be removed.
    if (told != m_followed.end())
        *told = Told{outcome, text};
}
