#ifndef BACNET_MANUALRESETEVENT_H
#define BACNET_MANUALRESETEVENT_H

#include <QMutex>
#include <QWaitCondition>

namespace BACnet {

// A flag that threads wait for: it stays set, waking every waiter, until
// it is reset.
class ManualResetEvent
{
public:
    explicit ManualResetEvent(bool initialState = false) : m_state(initialState) {}

    void Set();
    void Reset();
    // Waits until the event is set or `milliseconds` have passed, and
    // returns the state it then sees.
    bool WaitOne(unsigned long milliseconds);
    bool IsSet() const;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_condition;
    bool m_state;
};

} // namespace BACnet

#endif // BACNET_MANUALRESETEVENT_H
