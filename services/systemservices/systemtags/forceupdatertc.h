#ifndef FORCEUPDATERTC_H
#define FORCEUPDATERTC_H

#include "processinstance.h"
#include "systemtaginterface.h"

#include <QObject>
#include <QThread>

#include <array>
#include <atomic>

class QTimer;

// Brings the panel's clock into line with a PLC that writes the six user
// tags connected to "S>Year" .. "S>Second": one second after such a tag
// changed, the six values are read through link control and the hardware
// clock is set from them in one step. Values out of range (a month of 13, a
// second of 60, a day the month does not have, ...) leave their field as it
// is. The reading and setting run on a thread of their own, so neither the
// GUI thread nor a link's thread waits for the links. Registered as the
// clock control items' listener while it lives.
class ForceUpdateRtc : public QObject, public RtcChangeListener, public ProcessInstance<ForceUpdateRtc>
{
    Q_OBJECT

public:
    static constexpr int DelayMs = 1000;

    // The process's synchroniser, not the listener of RtcChangeListener.
    using ProcessInstance<ForceUpdateRtc>::instance;

    // From any thread: remembers the item's connected tag and starts the
    // delay unless it runs. Nothing while the host is exiting.
    void pushSCTI(SystemControlTagItem *item) override;

    // Reads the connected tags and sets the clock now, in the calling
    // thread; whether the clock was set (some field accepted).
    bool synchronise();

    // Synchronisations carried out, for tests.
    int runs() const { return m_runs; }

private:
    friend class ProcessInstance<ForceUpdateRtc>;

    ForceUpdateRtc();
    ~ForceUpdateRtc() override;

    bool setClockFromTags();

    QThread m_thread;
    // Lives in m_thread: the delay runs there.
    QTimer *m_timer;
    std::array<std::atomic<int>, 6> m_tagIds;
    std::atomic<int> m_runs{0};
};

#endif // FORCEUPDATERTC_H
