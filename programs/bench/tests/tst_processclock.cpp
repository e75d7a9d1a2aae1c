#include "processclock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child spinning on the CPU until killed.
class BusyChild
{
public:
    BusyChild()
        : m_pid(fork())
    {
        if (m_pid == 0) {
            volatile unsigned long spins = 0;
            for (;;)
                spins = spins + 1;
        }
    }
    ~BusyChild()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid;
};

} // namespace

// The clock reads CPU time far finer than the 10 ms scheduler tick, so a
// short window is not read as nothing: a reading is not a whole number of
// ticks, as one from the tick counters would be.
TEST(ProcessClock, ReadsTheCpuOfABusyChildFinerThanTheSchedulerTick)
{
    const BusyChild child;
    ASSERT_GT(child.pid(), 0);
    // On a loaded machine the child may wait a while for a core.
    double spent = 0;
    for (int i = 0; i < 5000 && spent <= 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        spent = processCpuSeconds(child.pid());
    }
    ASSERT_GT(spent, 0);
    const double ticks = spent * 100;
    EXPECT_GT(std::abs(ticks - std::round(ticks)), 1e-6) << spent;
}

TEST(ProcessClock, ReadsNothingForAProcessThatIsGone)
{
    pid_t pid = 0;
    {
        const BusyChild child;
        pid = child.pid();
    }
    EXPECT_LT(processCpuSeconds(pid), 0);
}
