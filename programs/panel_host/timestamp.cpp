/*
 * Formats the milliseconds on each call, but the part before them only when the second has
 * changed.
 */
#include "timestamp.h"

#include <cstdio>

QString TimeStamp::now()
{
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    // The initial -1 makes the first call fill the prefix.
    if (wall.tv_sec != m_second) {
        m_second = wall.tv_sec;
        tm local{};
        localtime_r(&wall.tv_sec, &local);
        std::snprintf(m_prefix, sizeof m_prefix, "%02d:%02d:%02d.", local.tm_hour, local.tm_min, local.tm_sec);
    }
    char text[24];
    std::snprintf(text, sizeof text, "%s%03ld", m_prefix, long(wall.tv_nsec / 1000000));
    return QString::fromLatin1(text);
}
