#include "stationrounds.h"

#include <QMutexLocker>

#include <chrono>
#include <iterator>

StationRounds::StationRounds(qint64 (*now)())
    : m_now(now)
{
}

qint64 StationRounds::now() const
{
    using namespace std::chrono;
    return m_now ? m_now() : duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

StationRounds::Skip StationRounds::skip(int station, const QString &key, bool roundEnd) const
{
    if (!m_any.load(std::memory_order_acquire))
        return Skip::None;
    QMutexLocker locker(&m_lock);
    const auto it = m_stations.constFind(station);
    if (it == m_stations.constEnd())
        return Skip::None;
    if (it->silent || it->backOff.holds(now()))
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

int StationRounds::failedRoundsInRow(int station) const
{
    if (!m_any.load(std::memory_order_acquire))
        return 0;
    QMutexLocker locker(&m_lock);
    const auto it = m_stations.constFind(station);
    return it == m_stations.constEnd() ? 0 : it->failedRounds;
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
    state.backOff.answered();
    state.deferred.remove(key);
    m_lastFailures.remove(key);
    m_resting.remove(key);
}

void StationRounds::failedAlone(int station, const QString &key, bool roundEnd, qint64 holdMs)
{
    QMutexLocker locker(&m_lock);
    Station &state = m_stations[station];
    state.backOff.holdFor(now(), holdMs);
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

int StationRounds::fellSilent(int station, const QString &key, int roundsBeforeBackOff, qint64 holdMs)
{
    QMutexLocker locker(&m_lock);
    Station &state = m_stations[station];
    state.deferred.insert(key);
    noteFailure(key);
    const bool counted = !state.failedThisRound;
    const int failedRounds = countFailedRound(state);
    if (counted && failedRounds >= roundsBeforeBackOff)
        state.backOff.roundFailed(now());
    else
        state.backOff.holdFor(now(), holdMs);
    return failedRounds;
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
    for (auto it = m_resting.begin(); it != m_resting.end(); ++it)
        it->roundsLeft = qMax(0, it->roundsLeft - 1);
    bool any = false;
    for (auto it = m_stations.begin(); it != m_stations.end(); ++it) {
        it->answered = false;
        it->silent = false;
        it->failedThisRound = false;
        any = any || !it->deferred.isEmpty() || it->backOff.isSet();
    }
    m_any.store(any, std::memory_order_release);
}

qint64 StationRounds::msUntilBackOffEnds() const
{
    if (!m_any.load(std::memory_order_acquire))
        return 0;
    QMutexLocker locker(&m_lock);
    qint64 soonest = 0;
    const qint64 at = now();
    for (const Station &station : m_stations) {
        const qint64 left = station.backOff.msLeft(at);
        if (left > 0)
            soonest = soonest == 0 ? left : qMin(soonest, left);
    }
    return soonest;
}
