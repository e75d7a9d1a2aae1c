#ifndef LOGINTHROTTLE_H
#define LOGINTHROTTLE_H

#include <QtGlobal>

// Slows password guessing down, whether by an operator or by a device
// writing tags: after three failed checks in a row each further check
// waits, one second after the first, doubling up to 30 seconds; a good
// check ends the wait. The time comes from the monotonic clock.
class LoginThrottle
{
public:
    // Milliseconds until the next check may run; 0 when it may run now.
    qint64 remainingWait() const;
    void recordFailure();
    void recordSuccess();

    static constexpr int FreeAttempts = 3;
    static constexpr qint64 FirstWaitMs = 1000;
    static constexpr qint64 LongestWaitMs = 30000;

private:
    int m_failures = 0;
    qint64 m_lastFailureMs = 0;
};

#endif // LOGINTHROTTLE_H
