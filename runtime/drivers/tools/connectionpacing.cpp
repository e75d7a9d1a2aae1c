/*
 * Counts failures in a row and turns the count into the earliest time of the next try, which
 * mayTry compares with the clock.
 */
#include "connectionpacing.h"

qint64 ConnectionPacing::pauseAfter(int failuresInRow)
{
    return failuresInRow <= FailuresAtMinimumPause ? MinimumPauseMs : LongPauseMs;
}

void ConnectionPacing::failed(qint64 now)
{
    // Counted no further than the pause needs.
    m_failures = qMin(m_failures + 1, FailuresAtMinimumPause + 1);
    m_notBefore = now + pauseAfter(m_failures);
}

void ConnectionPacing::succeeded()
{
    m_failures = 0;
    m_notBefore = 0;
}
