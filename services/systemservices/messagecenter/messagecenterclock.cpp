/*
 * Puts QTimer behind the message center's timer interface and hands out such timers from one
 * shared factory; the inner timer's timeout is passed on as the wrapper's own signal.
 */
#include "messagecenterclock.h"

#include <QTimer>

namespace {

class QtTimer : public MessageCenterTimer
{
public:
    QtTimer(int intervalMs, bool singleShot, QObject *parent)
        : MessageCenterTimer(parent)
    {
        m_timer.setInterval(intervalMs);
        m_timer.setSingleShot(singleShot);
        connect(&m_timer, &QTimer::timeout, this, &MessageCenterTimer::timeout);
    }

    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class QtClock : public MessageCenterClock
{
public:
    MessageCenterTimer *createTimer(int intervalMs, bool singleShot, QObject *parent) override
    {
        return new QtTimer(intervalMs, singleShot, parent);
    }
};

} // namespace

MessageCenterClock *MessageCenterClock::system()
{
    // Built on the first call and shared by later callers, who must not delete it.
    static QtClock clock;
    return &clock;
}
