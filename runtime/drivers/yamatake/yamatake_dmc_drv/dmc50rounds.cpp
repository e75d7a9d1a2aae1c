#include "dmc50rounds.h"

Dmc50Rounds::Dmc50Rounds(const Dmc50Retries &retries)
    : m_retries(retries)
{
}

void Dmc50Rounds::answered(quint8 station)
{
    m_answered.insert(station);
    m_answeredThisRound.insert(station);
    m_failedRounds.remove(station);
}

bool Dmc50Rounds::failed(quint8 station, const QString &text)
{
    // A round counts once, whatever else of the station failed in it, and
    // not when the station answered in it.
    const bool alone = answeredThisRound(station);
    if (!m_failures.contains(station) && !alone)
        ++m_failedRounds[station];
    m_failures.insert(station, text);
    return !alone && (!m_answered.count(station) || m_failedRounds.value(station) >= 1 + m_retries.of(station));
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
