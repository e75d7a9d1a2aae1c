/*
 * Keeps the per-station record that tells the polling whom to ask in a round and when a station is
 * in error. An answer wipes a station's count of failed rounds and its back-off, a failure adds to
 * them, and nextRound clears just what belongs to the round that ended.
 */
#include "dmc50rounds.h"

#include "clock.h"

Dmc50Rounds::Dmc50Rounds(const Dmc50Retries &retries)
    : m_retries(retries)
{
}

void Dmc50Rounds::answered(quint8 station)
{
    m_answered.insert(station);
    m_answeredThisRound.insert(station);
    m_failedRounds.remove(station);
    m_backOffs.remove(station);
}

bool Dmc50Rounds::failed(quint8 station, const QString &text)
{
    // A round counts once, whatever else of the station failed in it, and
    // not when the station answered in it.
    const bool alone = answeredThisRound(station);
    const bool counted = !m_failures.contains(station) && !alone;
    if (counted)
        ++m_failedRounds[station];
    m_failures.insert(station, text);
    // With 2 retries, a station that has answered before is spent in its third failed round in a
    // row.
    const bool spent =
        !alone && (!m_answered.count(station) || m_failedRounds.value(station) >= 1 + m_retries.of(station));
    // A second failure in the same round must not lengthen the back-off again.
    if (counted && spent)
        m_backOffs[station].roundFailed(Clock::instance()->monotonicMs());
    return spent;
}

bool Dmc50Rounds::backedOff(quint8 station) const
{
    const auto backOff = m_backOffs.constFind(station);
    return backOff != m_backOffs.constEnd() && backOff->holds(Clock::instance()->monotonicMs());
}

bool Dmc50Rounds::failedThisRound(quint8 station) const
{
    return m_failures.contains(station);
}

QString Dmc50Rounds::failure(quint8 station) const
{
    return m_failures.value(station);
}

void Dmc50Rounds::refused(quint8 station, quint32 address)
{
    m_refused[station].insert(address);
}

bool Dmc50Rounds::refusedThisRound(quint8 station, quint32 address) const
{
    return m_refused.value(station).contains(address);
}

void Dmc50Rounds::nextRound()
{
    m_failures.clear();
    m_refused.clear();
    m_answeredThisRound.clear();
}
