#ifndef POLLTHREADSTOP_H
#define POLLTHREADSTOP_H

#include <QObject>
#include <QThread>

// What a driver call may ask of the poll thread it runs on: whether the
// link is stopping, so that a wait of the driver's own (an operator at a
// dialog) gives up instead of holding the link's stop. The thread is found
// by its interface id, which also works from a plug-in that carries its
// own copy of this header.
class PollThreadStop
{
public:
    virtual ~PollThreadStop() = default;

    virtual bool stopRequested() const = 0;

    // True when the calling thread is a poll thread whose link stops; any
    // other thread never stops.
    static bool currentThreadStopping();
};

#define PollThreadStop_iid "com.veltrane.drivers.PollThreadStop/1.0"
Q_DECLARE_INTERFACE(PollThreadStop, PollThreadStop_iid)

inline bool PollThreadStop::currentThreadStopping()
{
    const auto *thread = qobject_cast<PollThreadStop *>(QThread::currentThread());
    return thread && thread->stopRequested();
}

#endif // POLLTHREADSTOP_H
