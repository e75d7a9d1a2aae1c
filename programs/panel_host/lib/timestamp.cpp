#include "timestamp.h"

namespace {

void writeTwoDigits(char *text, int number)
{
    text[0] = char('0' + number / 10);
    text[1] = char('0' + number % 10);
}

} // namespace

QLatin1String TimeStamp::now()
{
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    const long millisecond = wall.tv_nsec / 1000000;
    if (wall.tv_sec == m_second && millisecond == m_millisecond)
        return QLatin1String(m_text, sizeof m_text);
    if (wall.tv_sec != m_second) {
        m_second = wall.tv_sec;
        tm local{};
        localtime_r(&wall.tv_sec, &local);
        writeTwoDigits(m_text, local.tm_hour);
        writeTwoDigits(m_text + 3, local.tm_min);
        writeTwoDigits(m_text + 6, local.tm_sec);
    }
    m_millisecond = millisecond;
    m_text[9] = char('0' + millisecond / 100);
    writeTwoDigits(m_text + 10, int(millisecond % 100));
    return QLatin1String(m_text, sizeof m_text);
}
