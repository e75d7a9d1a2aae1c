/*
 * Keeps the last printed time and rewrites only the digits that changed; the separators stay from
 * the initial text.
 */
#include "timestamp.h"

#include "wallclockoffset.h"

namespace {

// `number` must lie in 0 to 99; no terminator is written.
void writeTwoDigits(char *text, int number)
{
    text[0] = char('0' + number / 10);
    text[1] = char('0' + number % 10);
}

} // namespace

QLatin1String TimeStamp::now()
{
    // The panel's wall clock: the machine's, moved by a clock set on a PC.
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    const qint64 offsetMs = WallClockOffset::offsetMs();
    if (offsetMs != 0) {
        const qint64 ms = qint64(wall.tv_sec) * 1000 + wall.tv_nsec / 1000000 + offsetMs;
        // Rounds down before 1970 too, keeping the milliseconds positive: -1 ms becomes second -1
        // and 999 ms, where plain division would give second 0 and -1 ms.
        wall.tv_sec = time_t(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
        wall.tv_nsec = long(ms - qint64(wall.tv_sec) * 1000) * 1000000;
    }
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
    // For 407 this writes '4', then "07".
    m_text[9] = char('0' + millisecond / 100);
    writeTwoDigits(m_text + 10, int(millisecond % 100));
    return QLatin1String(m_text, sizeof m_text);
}
