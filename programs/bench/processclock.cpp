#include "processclock.h"

#include <ctime>

namespace {

double seconds(const timespec &time)
{
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

} // namespace

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return seconds(now);
}

// The kernel's CPU clock of the process, not the 10 ms ticks of
// /proc/<pid>/stat, which read 0 for a short window.
double processCpuSeconds(pid_t pid)
{
    clockid_t clock{};
    timespec now{};
    if (pid <= 0 || clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &now) != 0)
        return -1;
    return seconds(now);
}
