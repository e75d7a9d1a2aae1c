#ifndef PROCESSCLOCK_H
#define PROCESSCLOCK_H

#include <sys/types.h>

// CPU time used by this process, all threads, in seconds.
double processCpuSeconds();

// CPU time used so far by process `pid` (all its threads, those ended too),
// in seconds to the nanosecond; -1 when it cannot be read.
double processCpuSeconds(pid_t pid);

#endif // PROCESSCLOCK_H
