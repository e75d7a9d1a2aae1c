#include "interruptiblesleep.h"

#include <QElapsedTimer>

#include <climits>
#include <ctime>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr qint64 nsPerSecond = 1000000000;

// Waits while the word still holds `expected`, at most `ns`; returns at
// once when it changed before the call (a wake that came first is never
// missed).
void futexWait(std::atomic<int> *word, int expected, qint64 ns)
{
    const timespec timeout{time_t(ns / nsPerSecond), long(ns % nsPerSecond)};
    syscall(SYS_futex, reinterpret_cast<int *>(word), FUTEX_WAIT_PRIVATE, expected, &timeout, nullptr, 0);
}

void futexWakeAll(std::atomic<int> *word)
{
    syscall(SYS_futex, reinterpret_cast<int *>(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

} // namespace

void InterruptibleSleep::sleepFor(qint64 ns, const std::function<bool()> &stop)
{
    QElapsedTimer slept;
    slept.start();
    for (;;) {
        // Read before the test: a wake() after it changes the word, and the
        // wait then returns at once.
        const int wakes = m_wakes.load(std::memory_order_acquire);
        if (stop())
            return;
        const qint64 remaining = ns - slept.nsecsElapsed();
        if (remaining <= 0)
            return;
        futexWait(&m_wakes, wakes, remaining);
    }
}

void InterruptibleSleep::wake()
{
    m_wakes.fetch_add(1, std::memory_order_release);
    futexWakeAll(&m_wakes);
}
