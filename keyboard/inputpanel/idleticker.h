#ifndef IDLETICKER_H
#define IDLETICKER_H

#include <QBasicTimer>
#include <QObject>

// The one-second tick by which an open keyboard counts its idle time.
// A keyboard takes a timer-driven one; tests give it one they tick by hand.
class IdleTicker : public QObject
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 1000;

    using QObject::QObject;

    // (Re)starts the tick from now.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void ticked();
};

class TimerIdleTicker : public IdleTicker
{
    Q_OBJECT

public:
    using IdleTicker::IdleTicker;

    void start() override { m_timer.start(IntervalMs, this); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_timer;
};

// Ticks when told to, and only while started.
class ManualIdleTicker : public IdleTicker
{
    Q_OBJECT

public:
    using IdleTicker::IdleTicker;

    void start() override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    void tick(int times = 1)
    {
        for (int i = 0; i < times && m_active; ++i)
            emit ticked();
    }

private:
    bool m_active = false;
};

#endif // IDLETICKER_H
