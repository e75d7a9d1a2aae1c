/*
 * Holds a station back after failed connection attempts until a set time, and forgets it on
 * release. m_held mirrors the number of holds, so that the usual case of none is answered without
 * locking.
 */
#include "reconnectpacing.h"

#include <QtGlobal>

bool ReconnectPacing::holdsBack(int station, qint64 now) const
{
    if (m_held.loadAcquire() == 0)
        return false;
    QMutexLocker locker(&m_mutex);
    const auto entry = m_holds.constFind(station);
    // A hold whose time has passed lets the station through but stays entered, so isHeld() remains
    // true until release().
    return entry != m_holds.constEnd() && now < entry->notBefore;
}

void ReconnectPacing::failedUnconnected(int station, qint64 now, qint64 pollIntervalMs)
{
    QMutexLocker locker(&m_mutex);
    Hold &hold = m_holds[station];
    // Counted no further than the pause needs.
    hold.failures = qMin(hold.failures + 1, FailuresAtMinimumPause + 1);
    const qint64 pauseMs = ConnectionPacing::pauseAfter(hold.failures);
    // The longer wait wins: a pause of 200 ms with a poll interval of 500 holds the station for
    // 500.
    hold.notBefore = now + qMax(pauseMs, pollIntervalMs);
    m_held.storeRelease(m_holds.size());
}

void ReconnectPacing::release(int station)
{
    if (m_held.loadAcquire() == 0)
        return;
    QMutexLocker locker(&m_mutex);
    m_holds.remove(station);
    m_held.storeRelease(m_holds.size());
}

bool ReconnectPacing::isHeld(int station) const
{
    if (m_held.loadAcquire() == 0)
        return false;
    QMutexLocker locker(&m_mutex);
    return m_holds.contains(station);
}

qint64 ReconnectPacing::msUntilNextRelease(qint64 now) const
{
    if (m_held.loadAcquire() == 0)
        return 0;
    QMutexLocker locker(&m_mutex);
    qint64 first = 0;
    for (const Hold &hold : m_holds) {
        // One station whose time has come is enough to end the wait.
        if (hold.notBefore <= now)
            return 0;
        first = first == 0 ? hold.notBefore : qMin(first, hold.notBefore);
    }
    return first == 0 ? 0 : first - now;
}
