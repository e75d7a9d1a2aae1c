#include "monotonicclock.h"

#include <QAtomicPointer>
#include <QElapsedTimer>

namespace {
QAtomicPointer<MonotonicClock> registeredClock;
}

MonotonicClock::~MonotonicClock() = default;

qint64 MonotonicClock::now()
{
    if (const MonotonicClock *clock = registeredClock.loadAcquire())
        return clock->msecsSinceBoot();
    // A started timer reads the monotonic clock, whose reference is boot.
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

void MonotonicClock::setInstance(MonotonicClock *clock)
{
    registeredClock.storeRelease(clock);
}
