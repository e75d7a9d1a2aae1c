#include "dmc50writequeue.h"

#include <QMutexLocker>

bool Dmc50WriteQueue::enqueue(quint8 station, const QVector<CplAddrArg> &pairs)
{
    QMutexLocker lock(&m_mutex);
    QQueue<CplAddrArg> &queue = m_pairs[station];
    if (queue.size() + pairs.size() > MaxPairsPerStation)
        return false;
    for (const CplAddrArg &pair : pairs)
        queue.enqueue(pair);
    return true;
}

int Dmc50WriteQueue::size(quint8 station) const
{
    QMutexLocker lock(&m_mutex);
    return m_pairs.value(station).size();
}

bool Dmc50WriteQueue::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    for (const QQueue<CplAddrArg> &queue : m_pairs) {
        if (!queue.isEmpty())
            return false;
    }
    return true;
}

bool Dmc50WriteQueue::pendingValue(quint8 station, quint32 address, quint32 &value) const
{
    QMutexLocker lock(&m_mutex);
    const QQueue<CplAddrArg> pairs = m_pairs.value(station);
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
    for (auto it = m_pairs.begin(); it != m_pairs.end(); ++it) {
        if (it->isEmpty() || waits(it.key()))
            continue;
        station = it.key();
        while (!it->isEmpty() && batch.size() < max)
            batch.append(it->dequeue());
        return true;
    }
    return false;
}

void Dmc50WriteQueue::putBack(quint8 station, const QVector<CplAddrArg> &batch)
{
    QMutexLocker lock(&m_mutex);
    QQueue<CplAddrArg> &queue = m_pairs[station];
    for (auto pair = batch.crbegin(); pair != batch.crend(); ++pair)
        queue.prepend(*pair);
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
