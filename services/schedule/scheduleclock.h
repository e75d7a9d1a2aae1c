#ifndef SCHEDULECLOCK_H
#define SCHEDULECLOCK_H

#include "clock.h"

#include <QDateTime>
#include <QObject>

// The once-a-second clock update of the schedules: just after each second of
// the wall clock begins, secondStarted() gives the local time of that whole
// second. Schedules match moments to the second and make up none, so every
// second gets its update exactly once: a tick that comes early waits for
// its second, and seconds a late tick skipped (a busy GUI thread) follow in
// order. A wall clock set forward by more than a few seconds, or back, is
// taken as a new time: the moments between are not run, and the items with
// a window follow the new time (they judge their window at each update).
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
