#include "processclock.h"

#include <gtest/gtest.h>

#include <chrono>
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

// A window far shorter than the 10 ms scheduler tick still reads as time spent.
TEST(ProcessClock, ReadsTheCpuOfABusyChildInAShortWindow)
{
    const BusyChild child;
    ASSERT_GT(child.pid(), 0);
    const double before = processCpuSeconds(child.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const double after = processCpuSeconds(child.pid());
    ASSERT_GE(before, 0);
    EXPECT_GT(after - before, 0.0005);
    EXPECT_LT(after - before, 1.0);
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
