#include "stationrounds.h"

#include <QMutexLocker>

StationRounds::Skip StationRounds::skip(int station, const QString &key, bool roundEnd) const
{
    if (!m_any.load(std::memory_order_acquire))
        return Skip::None;
    QMutexLocker locker(&m_lock);
    const auto it = m_stations.constFind(station);
    if (it == m_stations.constEnd())
        return Skip::None;
    if (it->silent)
        return Skip::Silent;
    if (!roundEnd && it->deferred.contains(key))
        return Skip::Deferred;
    return Skip::None;
}

bool StationRounds::answeredThisRound(int station) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_stations.constFind(station);
    return it != m_stations.constEnd() && it->answered;
}

void StationRounds::answered(int station, const QString &key)
{
    QMutexLocker locker(&m_lock);
    Station &state = m_stations[station];
    state.answered = true;
    state.failedRounds = 0;
    state.deferred.remove(key);
}

void StationRounds::failedAlone(int station, const QString &key)
{
    QMutexLocker locker(&m_lock);
    m_stations[station].deferred.insert(key);
    m_any.store(true, std::memory_order_release);
}

int StationRounds::fellSilent(int station, const QString &key)
{
    QMutexLocker locker(&m_lock);
    Station &state = m_stations[station];
    state.deferred.insert(key);
    return countFailedRound(state);
}

int StationRounds::gone(int station)
{
    QMutexLocker locker(&m_lock);
    return countFailedRound(m_stations[station]);
}

int StationRounds::countFailedRound(Station &station)
{
    station.silent = true;
    if (!station.failedThisRound) {
        station.failedThisRound = true;
        ++station.failedRounds;
    }
    m_any.store(true, std::memory_order_release);
    return station.failedRounds;
}

void StationRounds::nextRound()
{
    QMutexLocker locker(&m_lock);
    bool any = false;
    for (auto it = m_stations.begin(); it != m_stations.end(); ++it) {
        it->answered = false;
        it->silent = false;
        it->failedThisRound = false;
        any = any || !it->deferred.isEmpty();
    }
    m_any.store(any, std::memory_order_release);
}
