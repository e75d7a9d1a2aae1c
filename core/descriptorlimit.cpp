/*
 * Raises, reads and counts the process's file descriptors. raiseToHard does not look at the result
 * of setrlimit but returns what soft() reads afterwards, so a refused raise shows as the old
 * limit.
 */
#include "descriptorlimit.h"

#include <dirent.h>
#include <sys/resource.h>

#include <limits>

qint64 DescriptorLimit::raiseToHard()
{
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    return soft();
}

qint64 DescriptorLimit::soft()
{
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    // A larger value would not fit qint64 and could turn negative, like the -1 of a failure.
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > rlim_t(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(limit.rlim_cur);
}

int DescriptorLimit::openCount()
{
    // The process's own table; the listing's descriptor is not counted.
    DIR *folder = opendir("/proc/self/fd");
    if (!folder)
        return -1;
    int count = 0;
    while (const dirent *entry = readdir(folder)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(folder);
    return count - 1;
}
