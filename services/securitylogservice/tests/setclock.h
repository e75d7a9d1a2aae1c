#ifndef SETCLOCK_H
#define SETCLOCK_H

#include "monotonicclock.h"

#include <atomic>

// The process's monotonic clock while it lives, moved on by the test only.
class SetClock : public MonotonicClock
{
public:
    SetClock() { MonotonicClock::setInstance(this); }
    ~SetClock() override { MonotonicClock::setInstance(nullptr); }

    qint64 msecsSinceBoot() const override { return m_now; }
    void advance(qint64 ms) { m_now += ms; }

private:
    // Read by the links' poll threads while the test moves it on.
    std::atomic<qint64> m_now{1000000};
};

#endif // SETCLOCK_H
