/*
 * Sets date and time by one of two paths, chosen by m_shell at construction. The shell path builds
 * a full time and hands it to setSystemClock(), which runs the tools. The other reads the hardware
 * clock into a tm, changes fields and writes it back.
 */
#include "panelclock.h"

#include "clock.h"
#include "commandrunner.h"
#include "krtc.h"
#include "platform.h"

#include <QDateTime>

bool PanelClock::throughShellTools()
{
    return Platform::getInstance()->drivesBuzzerAndBacklight();
}

void PanelClock::setDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (m_shell) {
        setSystemClock(QDateTime(QDate(year, month, day), QTime(hour, minute, second)), true);
        return;
    }
    tm time{};
    // Read first, so the members not set below keep the clock's own values.
    KRtc::getRtc(&time);
    // A tm counts years from 1900 and months from 0: March 2024 is 124 and 2.
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    KRtc::setRtc(&time);
}

void PanelClock::setField(Field field, int value)
{
    if (m_shell) {
        // Taken once, so the fields that stay all come from the same moment.
        const QDateTime now = Clock::instance()->currentDateTime();
        QDate date = now.date();
        QTime time = now.time();
        switch (field) {
        case Year: date = QDate(value, date.month(), date.day()); break;
        // A month that lacks the current day, such as February on the 31st, gives an invalid date,
        // and "date" is then not run.
        case Month: date = QDate(date.year(), value, date.day()); break;
        case Day: date = QDate(date.year(), date.month(), value); break;
        case Hour: time = QTime(value, time.minute(), time.second()); break;
        case Minute: time = QTime(time.hour(), value, time.second()); break;
        case Second: time = QTime(time.hour(), time.minute(), value); break;
        }
        setSystemClock(QDateTime(date, time), field == Second);
        return;
    }
    tm time{};
    KRtc::getRtc(&time);
    switch (field) {
    case Year: time.tm_year = value - 1900; break;
    case Month: time.tm_mon = value - 1; break;
    case Day: time.tm_mday = value; break;
    case Hour: time.tm_hour = value; break;
    case Minute: time.tm_min = value; break;
    case Second: time.tm_sec = value; break;
    }
    KRtc::setRtc(&time);
}

void PanelClock::setSystemClock(const QDateTime &time, bool withSeconds)
{
    CommandRunner *runner = CommandRunner::instance();
    // 5 March 2024, 14:07:09 becomes "030514072024.09".
    const QString text = time.toString(withSeconds ? QStringLiteral("MMddhhmmyyyy.ss") : QStringLiteral("MMddhhmmyyyy"));
    if (!text.isEmpty())
        runner->run(QStringLiteral("date"), {text});
    // Copies the system time into the hardware clock, so it has to come after "date".
    runner->run(QStringLiteral("hwclock"), {QStringLiteral("-w")});
}
