#ifndef INTERRUPTIBLESLEEP_H
#define INTERRUPTIBLESLEEP_H

#include <QtGlobal>

#include <atomic>
#include <functional>

// A sleep another thread can cut short. The poll threads pause after every
// device read, so the sleep costs one system call: the thread waits on a
// futex word that wake() changes, with no lock around it.
class InterruptibleSleep
{
public:
    // Sleeps `ns` nanoseconds, or less once `stop` answers true; `stop` is
    // asked before the sleep and again after every wake().
    void sleepFor(qint64 ns, const std::function<bool()> &stop);
    // Wakes every sleeper, which then asks its `stop` again.
    void wake();

private:
    std::atomic<int> m_wakes{0};
};

#endif // INTERRUPTIBLESLEEP_H
