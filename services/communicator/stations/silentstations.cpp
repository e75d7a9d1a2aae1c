#include "silentstations.h"

#include <QMutexLocker>

bool SilentStations::failedThisRound(int station) const
{
    if (!m_any.load(std::memory_order_acquire))
        return false;
    QMutexLocker locker(&m_lock);
    return m_failed.contains(station);
}

void SilentStations::failed(int station)
{
    QMutexLocker locker(&m_lock);
    m_failed.insert(station);
    m_any.store(true, std::memory_order_release);
}

void SilentStations::nextRound()
{
    if (!m_any.load(std::memory_order_acquire))
        return;
    QMutexLocker locker(&m_lock);
    m_failed.clear();
    m_any.store(false, std::memory_order_release);
}
