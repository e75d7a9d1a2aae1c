#ifndef SCHEDULECLOCK_H
#define SCHEDULECLOCK_H

#include "clock.h"

#include <QDateTime>
#include <QObject>

// The once-a-second clock update of the schedules: just after each second of
// the wall clock begins, secondStarted() gives the local time of that whole
// second. Every second gets its update exactly once: a tick that comes
// early waits for its second, and seconds a late tick skipped (a busy GUI
// thread) follow in order. A wall clock set forward by more than a few
// seconds, or back, is taken as a new time: the items judge it themselves
// (a window by what it says now, a moment by the dates it has been passed
// on, so one passed by the step is caught up and one stepped back over is
// not run again).
class ScheduleClock : public QObject
{
    Q_OBJECT

public:
    // The longest gap made up second by second.
    static constexpr int MaxMadeUpSeconds = 5;

    explicit ScheduleClock(QObject *parent = nullptr);

    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }

signals:
    void secondStarted(const QDateTime &now);

private:
    void tick();
    void waitForNextSecond();

    ClockTimer m_timer;
    QDateTime m_last;
};

#endif // SCHEDULECLOCK_H
