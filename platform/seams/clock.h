#ifndef CLOCK_H
#define CLOCK_H

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>

class ClockTimer;

// Where the runtime takes its time from: a monotonic millisecond count for
// delays and periods, and the wall time for time stamps and the clock
// tags. The system clock answers unless a test installs a clock it sets.
class Clock
{
public:
    virtual ~Clock();

    // Milliseconds from a fixed point in the past; never goes back.
    virtual qint64 monotonicMs() const = 0;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual qint64 wallMs() const = 0;
    // Blocks the calling thread for `ms` milliseconds of this clock.
    virtual void sleepMs(int ms) = 0;

    // The wall time as local time.
    QDateTime currentDateTime() const { return QDateTime::fromMSecsSinceEpoch(wallMs()); }

    // The installed clock, else the system clock. setInstance() does not take
    // ownership; nullptr restores the system clock.
    static Clock *instance();
    static void setInstance(Clock *clock);

protected:
    friend class ClockTimer;
    // A clock that fires timers itself (a clock that tests step) answers
    // true and keeps the timers handed to it; the system clock leaves them
    // to Qt's timers.
    virtual bool firesTimers() const { return false; }
    virtual void addTimer(ClockTimer *) {}
    virtual void removeTimer(ClockTimer *) {}
};

// The machine's clocks.
class SystemClock : public Clock
{
public:
    qint64 monotonicMs() const override;
    qint64 wallMs() const override;
    void sleepMs(int ms) override;
};

// A clock that stands still until the test steps it. Stepping fires the
// timers that fall due, in the order of their deadlines, at their deadlines;
// a sleep moves the time on without waiting. Installs itself while it lives.
class SteppedClock : public Clock
{
public:
    explicit SteppedClock(const QDateTime &wallTime = QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    ~SteppedClock() override;

    qint64 monotonicMs() const override;
    qint64 wallMs() const override;
    void sleepMs(int ms) override;

    // Moves both clocks on by `ms`, firing the timers due on the way.
    // Call it in the thread of the timers.
    void advance(qint64 ms);
    // Sets the wall time; the monotonic time stays.
    void setWallTime(const QDateTime &wallTime);

protected:
    bool firesTimers() const override { return true; }
    void addTimer(ClockTimer *timer) override;
    void removeTimer(ClockTimer *timer) override;

private:
    ClockTimer *takeFirstDue(qint64 until);

    mutable QMutex m_mutex;
    qint64 m_monotonic = 1000000;
    qint64 m_wallOffset;
    QList<ClockTimer *> m_timers;
    Clock *m_previous;
};

// A single-shot timer on the installed clock: it fires `timeout()` once,
// `ms` after start() as that clock counts. start() while it runs restarts it.
class ClockTimer : public QObject
{
    Q_OBJECT

public:
    explicit ClockTimer(QObject *parent = nullptr);
    ~ClockTimer() override;

    void start(int ms);
    void stop();
    bool isActive() const { return m_active; }
    // The monotonic time it fires at, while active.
    qint64 deadline() const { return m_deadline; }

signals:
    void timeout();

private:
    friend class SteppedClock;
    void fire();

    QTimer m_timer;
    Clock *m_clock = nullptr;
    qint64 m_deadline = 0;
    bool m_active = false;
};

#endif // CLOCK_H
