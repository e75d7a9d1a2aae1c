/*
 * Turns the number of failures in a row and the time of the last one into a remaining wait.
 */
#include "loginthrottle.h"

#include "monotonicclock.h"

#include <algorithm>

qint64 LoginThrottle::remainingWait() const
{
    if (m_failures < FreeAttempts)
        return 0;
    // Three failures wait 1000 ms, four 2000; from eight on, 32000 is cut to 30000.
    const int doublings = std::min(m_failures - FreeAttempts, 5);
    const qint64 wait = std::min(FirstWaitMs << doublings, LongestWaitMs);
    return std::max<qint64>(0, m_lastFailureMs + wait - MonotonicClock::now());
}

void LoginThrottle::recordFailure()
{
    ++m_failures;
    m_lastFailureMs = MonotonicClock::now();
}

void LoginThrottle::recordSuccess()
{
    m_failures = 0;
}
