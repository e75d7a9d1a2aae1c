#include "stationrounds.h"

#include <QMutexLocker>

#include <iterator>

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
    if (!it->deferred.contains(key))
        return Skip::None;
    if (!roundEnd)
        return Skip::Deferred;
    return m_resting.value(key).roundsLeft > 0 ? Skip::Resting : Skip::None;
}

bool StationRounds::answeredThisRound(int station) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_stations.constFind(station);
    return it != m_stations.constEnd() && it->answered;
}

quint64 StationRounds::lastFailure(const QString &key) const
{
    QMutexLocker locker(&m_lock);
    return m_lastFailures.value(key);
}

void StationRounds::noteFailure(const QString &key)
{
    m_lastFailures.insert(key, ++m_failures);
}

void StationRounds::answered(int station, const QString &key)
{
    QMutexLocker locker(&m_lock);
    Station &state = m_stations[station];
    state.answered = true;
    state.failedRounds = 0;
    state.deferred.remove(key);
    m_lastFailures.remove(key);
    m_resting.remove(key);
}

void StationRounds::failedAlone(int station, const QString &key, bool roundEnd)
{
    QMutexLocker locker(&m_lock);
    Station &state = m_stations[station];
    state.deferred.insert(key);
    noteFailure(key);
    // Its rest grows with each failure in a row: 3, 7, 15 rounds (the end of
    // this round counted too).
    static constexpr int rests[] = {3, 7, MostRestingRounds};
    Resting &resting = m_resting[key];
    resting.station = station;
    resting.failuresInRow = qMin(resting.failuresInRow + 1, int(std::size(rests)));
    resting.roundsLeft = rests[resting.failuresInRow - 1] + 1;
    // Amid the round it may be the first sign of a station falling silent:
    // its other reads wait for the next round, which tells the two apart, so
    // that the round costs the line one time-out, not one a command. At the
    // round's end each deferred read has its own time-out.
    if (!roundEnd)
        state.silent = true;
    m_any.store(true, std::memory_order_release);
}

int StationRounds::fellSilent(int station, const QString &key)
{
    QMutexLocker locker(&m_lock);
    Station &state = m_stations[station];
    state.deferred.insert(key);
    noteFailure(key);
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
    for (auto it = m_resting.begin(); it != m_resting.end(); ++it) {
        if (m_stations.value(it->station).answered)
            it->roundsLeft = qMax(0, it->roundsLeft - 1);
    }
    bool any = false;
    for (auto it = m_stations.begin(); it != m_stations.end(); ++it) {
        it->answered = false;
        it->silent = false;
        it->failedThisRound = false;
        any = any || !it->deferred.isEmpty();
    }
    m_any.store(any, std::memory_order_release);
}
