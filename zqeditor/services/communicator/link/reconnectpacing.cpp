#include "reconnectpacing.h"

#include <QtGlobal>

bool ReconnectPacing::holdsBack(int station, qint64 now) const
{
    if (m_held.loadAcquire() == 0)
        return false;
    QMutexLocker locker(&m_mutex);
    const auto entry = m_notBefore.constFind(station);
    return entry != m_notBefore.constEnd() && now < entry.value();
}

void ReconnectPacing::failedUnconnected(int station, qint64 now, qint64 pollIntervalMs)
{
    QMutexLocker locker(&m_mutex);
    m_notBefore.insert(station, now + qMax(MinimumPauseMs, pollIntervalMs));
    m_held.storeRelease(m_notBefore.size());
}

void ReconnectPacing::release(int station)
{
    if (m_held.loadAcquire() == 0)
        return;
    QMutexLocker locker(&m_mutex);
    m_notBefore.remove(station);
    m_held.storeRelease(m_notBefore.size());
}

qint64 ReconnectPacing::msUntilNextRelease(qint64 now) const
{
    if (m_held.loadAcquire() == 0)
        return 0;
    QMutexLocker locker(&m_mutex);
    qint64 first = 0;
    for (const qint64 notBefore : m_notBefore) {
        if (notBefore <= now)
            return 0;
        first = first == 0 ? notBefore : qMin(first, notBefore);
    }
    return first == 0 ? 0 : first - now;
}
