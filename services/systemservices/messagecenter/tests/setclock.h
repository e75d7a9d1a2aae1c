#ifndef SETCLOCK_H
#define SETCLOCK_H

#include "messagecenterclock.h"

#include <QList>
#include <QPointer>

// A clock that stands still until the test moves it: its timers fire, in
// time order, only within advance().
class SetClock : public MessageCenterClock
{
public:
    MessageCenterTimer *createTimer(int intervalMs, bool singleShot, QObject *parent) override;

    // Moves the time on by `ms`, firing every timer that falls due.
    void advance(int ms);
    qint64 now() const { return m_now; }

private:
    class Timer;

    QList<QPointer<Timer>> m_timers;
    qint64 m_now = 0;
};

#endif // SETCLOCK_H
