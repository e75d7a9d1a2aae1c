#include "clock.h"

#include "wallclockoffset.h"

#include <QAtomicInteger>
#include <QAtomicPointer>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

namespace {

QAtomicPointer<Clock> installed;
QAtomicInteger<qint64> panelOffsetMs;

Clock *systemClock()
{
    static SystemClock clock;
    return &clock;
}

} // namespace

qint64 WallClockOffset::offsetMs()
{
    return panelOffsetMs.loadAcquire();
}

void WallClockOffset::setOffsetMs(qint64 ms)
{
    panelOffsetMs.storeRelease(ms);
}

void WallClockOffset::setWallMs(qint64 wallMs)
{
    setOffsetMs(offsetMs() + wallMs - Clock::instance()->wallMs());
}

Clock::~Clock() = default;

Clock *Clock::instance()
{
    Clock *clock = installed.loadAcquire();
    return clock ? clock : systemClock();
}

void Clock::setInstance(Clock *clock)
{
    installed.storeRelease(clock);
}

qint64 SystemClock::monotonicMs() const
{
    // A started timer reads the monotonic clock, whose reference is boot.
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

qint64 SystemClock::wallMs() const
{
    return QDateTime::currentMSecsSinceEpoch() + WallClockOffset::offsetMs();
}

void SystemClock::sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

SteppedClock::SteppedClock(const QDateTime &wallTime)
    : m_wallOffset(wallTime.toMSecsSinceEpoch() - m_monotonic)
    , m_previous(installed.loadAcquire())
{
    // A test's clock starts where it says, whatever panel time an earlier one set.
    WallClockOffset::setOffsetMs(0);
    setInstance(this);
}

SteppedClock::~SteppedClock()
{
    setInstance(m_previous);
    WallClockOffset::setOffsetMs(0);
    QMutexLocker locker(&m_mutex);
    for (ClockTimer *timer : qAsConst(m_timers)) {
        timer->m_active = false;
        timer->m_clock = nullptr;
    }
}

qint64 SteppedClock::monotonicMs() const
{
    QMutexLocker locker(&m_mutex);
    return m_monotonic;
}

qint64 SteppedClock::wallMs() const
{
    QMutexLocker locker(&m_mutex);
    return m_monotonic + m_wallOffset + WallClockOffset::offsetMs();
}

void SteppedClock::sleepMs(int ms)
{
    QMutexLocker locker(&m_mutex);
    m_monotonic += qMax(ms, 0);
}

void SteppedClock::advance(qint64 ms)
{
    qint64 until;
    {
        QMutexLocker locker(&m_mutex);
        until = m_monotonic + qMax<qint64>(ms, 0);
    }
    while (ClockTimer *timer = takeFirstDue(until))
        timer->fire();
    QMutexLocker locker(&m_mutex);
    m_monotonic = qMax(m_monotonic, until);
}

void SteppedClock::setWallTime(const QDateTime &wallTime)
{
    QMutexLocker locker(&m_mutex);
    m_wallOffset = wallTime.toMSecsSinceEpoch() - m_monotonic - WallClockOffset::offsetMs();
}

ClockTimer *SteppedClock::takeFirstDue(qint64 until)
{
    QMutexLocker locker(&m_mutex);
    ClockTimer *first = nullptr;
    for (ClockTimer *timer : qAsConst(m_timers)) {
        if (timer->deadline() <= until && (!first || timer->deadline() < first->deadline()))
            first = timer;
    }
    if (first) {
        m_timers.removeOne(first);
        m_monotonic = qMax(m_monotonic, first->deadline());
    }
    return first;
}

void SteppedClock::addTimer(ClockTimer *timer)
{
    QMutexLocker locker(&m_mutex);
    if (!m_timers.contains(timer))
        m_timers.append(timer);
}

void SteppedClock::removeTimer(ClockTimer *timer)
{
    QMutexLocker locker(&m_mutex);
    m_timers.removeOne(timer);
}

ClockTimer::ClockTimer(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ClockTimer::fire);
}

ClockTimer::~ClockTimer()
{
    stop();
}

void ClockTimer::start(int ms)
{
    stop();
    m_clock = Clock::instance();
    m_deadline = m_clock->monotonicMs() + qMax(ms, 0);
    m_active = true;
    if (m_clock->firesTimers())
        m_clock->addTimer(this);
    else
        m_timer.start(qMax(ms, 0));
}

void ClockTimer::stop()
{
    m_timer.stop();
    if (m_active && m_clock)
        m_clock->removeTimer(this);
    m_active = false;
    m_clock = nullptr;
}

void ClockTimer::fire()
{
    m_active = false;
    m_clock = nullptr;
    emit timeout();
}
