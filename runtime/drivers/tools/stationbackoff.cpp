#include "stationbackoff.h"

void StationBackOff::roundFailed(qint64 nowMs)
{
    // The shift stops growing long before it could overflow.
    askAgainAt(nowMs + qMin(LongestMs, FirstMs << qMin(m_backOffs++, 8)));
}

void StationBackOff::holdFor(qint64 nowMs, qint64 ms)
{
    if (ms > 0)
        askAgainAt(qMax(m_askedAgainAtMs, nowMs + ms));
}

void StationBackOff::answered()
{
    m_askedAgainAtMs = 0;
    m_backOffs = 0;
}

void StationBackOff::askAgainAt(qint64 atMs)
{
    // A clock that starts at 0 must not read as no hold.
    m_askedAgainAtMs = qMax<qint64>(1, atMs);
}
