/*
 * Runs timers on a time that only advance() moves. Each timer stores its deadline when started,
 * and advance() fires the earliest one due, again and again, until none is left up to the new
 * time.
 */
#include "setclock.h"

class SetClock::Timer : public MessageCenterTimer
{
public:
    Timer(const SetClock &clock, int intervalMs, bool singleShot, QObject *parent)
        : MessageCenterTimer(parent)
        , m_clock(clock)
        , m_interval(intervalMs)
        , m_singleShot(singleShot)
    {
    }

    void start() override
    {
        m_active = true;
        m_deadline = m_clock.now() + m_interval;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    qint64 deadline() const { return m_deadline; }
    void fire()
    {
        // The state changes before the signal, so a slot can restart or stop this timer and have
        // that last.
        if (m_singleShot)
            m_active = false;
        else
            m_deadline += m_interval;
        emit timeout();
    }

private:
    const SetClock &m_clock;
    int m_interval;
    bool m_singleShot;
    bool m_active = false;
    qint64 m_deadline = 0;
};

MessageCenterTimer *SetClock::createTimer(int intervalMs, bool singleShot, QObject *parent)
{
    auto *timer = new Timer(*this, intervalMs, singleShot, parent);
    m_timers.append(timer);
    return timer;
}

void SetClock::advance(int ms)
{
    const qint64 end = m_now + ms;
    for (;;) {
        Timer *due = nullptr;
        // Timers deleted by their parents read as null and are skipped; on equal deadlines the one
        // created first fires.
        for (const QPointer<Timer> &timer : qAsConst(m_timers)) {
            if (timer && timer->isActive() && timer->deadline() <= end
                && (!due || timer->deadline() < due->deadline()))
                due = timer;
        }
        if (!due)
            break;
        // Set before firing, so a timer started in a slot counts from this deadline, not from the
        // end of the advance.
        m_now = due->deadline();
        due->fire();
    }
    m_now = end;
}
