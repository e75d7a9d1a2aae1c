/*
 * Fixes an end time in monotonic milliseconds, a negative limit counting as zero, and tests it
 * between short real-time waits.
 */
#include "clockdeadline.h"
#include "clock.h"

#include <QMutex>
#include <QWaitCondition>

ClockDeadline::ClockDeadline(qint64 ms)
    : m_deadline(Clock::instance()->monotonicMs() + qMax<qint64>(ms, 0))
{
}

bool ClockDeadline::hasExpired() const
{
    return Clock::instance()->monotonicMs() >= m_deadline;
}

void ClockDeadline::waitSlice(QWaitCondition &condition, QMutex &mutex) const
{
    condition.wait(&mutex, SliceMs);
}
