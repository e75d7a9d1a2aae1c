#include "scheduleclock.h"

namespace {

// Past the turn of the second, so that a timer that fires a little early
// still finds the new second.
constexpr int TurnMarginMs = 5;

} // namespace

ScheduleClock::ScheduleClock(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &ClockTimer::timeout, this, &ScheduleClock::tick);
}

void ScheduleClock::start()
{
    m_last = QDateTime();
    waitForNextSecond();
}

void ScheduleClock::stop()
{
    m_timer.stop();
}

void ScheduleClock::tick()
{
    const qint64 wallMs = Clock::instance()->wallMs();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(wallMs - wallMs % 1000);
    const qint64 gap = m_last.isValid() ? m_last.secsTo(now) : 1;
    if (gap > 1 && gap <= MaxMadeUpSeconds) {
        for (qint64 second = 1; second < gap; ++second)
            emit secondStarted(m_last.addSecs(second));
    }
    // An early tick (gap 0) waits for its second.
    if (gap != 0) {
        m_last = now;
        emit secondStarted(now);
    }
    waitForNextSecond();
}

void ScheduleClock::waitForNextSecond()
{
    const qint64 wallMs = Clock::instance()->wallMs();
    m_timer.start(int(1000 - wallMs % 1000) + TurnMarginMs);
}
