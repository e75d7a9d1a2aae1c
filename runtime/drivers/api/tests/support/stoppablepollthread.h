#ifndef STOPPABLEPOLLTHREAD_H
#define STOPPABLEPOLLTHREAD_H

#include "pollthreadstop.h"

#include <QThread>

#include <atomic>
#include <functional>

// A link's poll thread running one driver call, whose link can be stopped.
class PollThread : public QThread, public PollThreadStop
{
    Q_OBJECT
    Q_INTERFACES(PollThreadStop)

public:
    explicit PollThread(std::function<void()> call)
        : m_call(std::move(call))
    {
    }
    bool stopRequested() const override { return stopping; }

    std::atomic<bool> stopping{false};

protected:
    void run() override { m_call(); }

private:
    std::function<void()> m_call;
};

#endif // STOPPABLEPOLLTHREAD_H
