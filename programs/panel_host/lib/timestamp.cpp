#include "timestamp.h"

namespace {

void writeTwoDigits(QChar *text, int number)
{
    text[0] = QLatin1Char(char('0' + number / 10));
    text[1] = QLatin1Char(char('0' + number % 10));
}

} // namespace

QString TimeStamp::now()
{
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    const long millisecond = wall.tv_nsec / 1000000;
    if (wall.tv_sec == m_second && millisecond == m_millisecond)
        return m_text;
    if (m_text.isEmpty())
        m_text = QStringLiteral("00:00:00.000");
    QChar *text = m_text.data();
    if (wall.tv_sec != m_second) {
        m_second = wall.tv_sec;
        tm local{};
        localtime_r(&wall.tv_sec, &local);
        writeTwoDigits(text, local.tm_hour);
        writeTwoDigits(text + 3, local.tm_min);
        writeTwoDigits(text + 6, local.tm_sec);
    }
    m_millisecond = millisecond;
    text[9] = QLatin1Char(char('0' + millisecond / 100));
    writeTwoDigits(text + 10, int(millisecond % 100));
    return m_text;
}
