#ifndef PROCESSCLOCK_H
#define PROCESSCLOCK_H

// CPU time used by this process, all threads, in seconds.
double processCpuSeconds();

#endif // PROCESSCLOCK_H
