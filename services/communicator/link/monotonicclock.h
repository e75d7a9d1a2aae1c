#ifndef MONOTONICCLOCK_H
#define MONOTONICCLOCK_H

#include <QtGlobal>

// Milliseconds since boot, from a clock that never goes back. The platform
// layer registers the panel's clock at start-up; until then (and in tests
// that do not replace it) the system's monotonic clock answers.
class MonotonicClock
{
public:
    virtual ~MonotonicClock();

    virtual qint64 msecsSinceBoot() const = 0;

    // The registered clock's time, or the system's monotonic time.
    static qint64 now();
    // Not owned; null goes back to the system clock.
    static void setInstance(MonotonicClock *clock);
};

#endif // MONOTONICCLOCK_H
