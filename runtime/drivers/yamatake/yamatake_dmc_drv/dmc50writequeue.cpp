#include "dmc50writequeue.h"

#include <QMutexLocker>

bool Dmc50WriteQueue::enqueue(quint8 station, const QVector<CplAddrArg> &pairs)
{
    QMutexLocker lock(&m_mutex);
    Station &queue = m_stations[station];
    if (queue.pairs.size() + pairs.size() > MaxPairsPerStation)
        return false;
    if (pairs.isEmpty())
        return true;
    for (const CplAddrArg &pair : pairs)
        queue.pairs.enqueue(pair);
    queue.writes.enqueue(pairs.size());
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
    for (auto pair = pairs.crbegin(); pair != pairs.crend(); ++pair) {
        if (pair->address == address) {
            value = pair->value;
            return true;
        }
    }
    return false;
}

bool Dmc50WriteQueue::takeBatch(int max, const std::function<bool(quint8)> &waits, quint8 &station,
                                QVector<CplAddrArg> &batch)
{
    QMutexLocker lock(&m_mutex);
    batch.clear();
    for (auto it = m_stations.begin(); it != m_stations.end(); ++it) {
        if (it->pairs.isEmpty() || waits(it.key()))
            continue;
        station = it.key();
        int &write = it->writes.head();
        const int count = qMin(max, write);
        for (int i = 0; i < count; ++i)
            batch.append(it->pairs.dequeue());
        write -= count;
        if (write == 0)
            it->writes.dequeue();
        return true;
    }
    return false;
}

void Dmc50WriteQueue::putBack(quint8 station, const QVector<CplAddrArg> &batch)
{
    if (batch.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    Station &queue = m_stations[station];
    for (auto pair = batch.crbegin(); pair != batch.crend(); ++pair)
        queue.pairs.prepend(*pair);
    queue.writes.prepend(batch.size());
}

void Dmc50WriteQueue::countLost(quint8 station, int pairs)
{
    QMutexLocker lock(&m_mutex);
    m_lost[station] += quint64(pairs);
}

quint64 Dmc50WriteQueue::lost(quint8 station) const
{
    QMutexLocker lock(&m_mutex);
    return m_lost.value(station);
}
