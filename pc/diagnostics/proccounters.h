#ifndef PROCCOUNTERS_H
#define PROCCOUNTERS_H

#include <QtGlobal>

// The processor times of the machine and of this process, each the low 32
// bits of its count of 100-nanosecond units, summed over all processors.
// As on Windows, the kernel time includes the idle time.
struct CpuTimes
{
    quint32 idle = 0;
    quint32 kernel = 0;
    quint32 user = 0;
    quint32 processKernel = 0;
    quint32 processUser = 0;
};

// The load figures from the kernel's files below the root folder:
// "/proc/stat", "/proc/self/stat", "/proc/self/status" and "/proc/meminfo".
// A file that is missing or unreadable gives zeros.
namespace ProcCounters {

CpuTimes cpuTimes();
// The resident set of this process.
qint64 workingSetBytes();
// The memory available for new work without swapping.
qint64 availablePhysicalBytes();

} // namespace ProcCounters

#endif // PROCCOUNTERS_H
