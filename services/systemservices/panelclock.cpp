/*
 * Changes the panel's time by one of two paths, chosen when the object is made and held in
 * m_shell. On the shell path a complete QDateTime goes to setSystemClock, which runs the commands.
 * On the other path six numbers, with -1 for a field not given, go to setClockFields, which reads
 * the hardware clock, lets applyFields merge them in, and writes the result back only if a field
 * was taken.
 */
#include "panelclock.h"

#include "clock.h"
#include "commandrunner.h"
#include "krtc.h"
#include "machinechanges.h"
#include "platform.h"
#include "wallclockoffset.h"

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
    setClockFields({year, month, day, hour, minute, second});
}

void PanelClock::setField(Field field, int value)
{
    if (m_shell) {
        // "date" takes a whole time, so the one field is laid over the current time. An impossible
        // mix, such as month 2 while the day is 31, gives an invalid QDate, and setSystemClock
        // then leaves "date" out.
        const QDateTime now = Clock::instance()->currentDateTime();
        QDate date = now.date();
        QTime time = now.time();
        switch (field) {
        case Year: date = QDate(value, date.month(), date.day()); break;
        case Month: date = QDate(date.year(), value, date.day()); break;
        case Day: date = QDate(date.year(), date.month(), value); break;
        case Hour: time = QTime(value, time.minute(), time.second()); break;
        case Minute: time = QTime(time.hour(), value, time.second()); break;
        case Second: time = QTime(time.hour(), time.minute(), value); break;
        }
        setSystemClock(QDateTime(date, time), field == Second);
        return;
    }
    std::array<int, 6> values;
    values.fill(-1);
    values[size_t(field)] = value;
    setClockFields(values);
}

void PanelClock::setClockFields(const std::array<int, 6> &values)
{
    tm time{};
    KRtc::getRtc(&time);
    if (applyFields(values, time))
        KRtc::setRtc(&time);
}

bool PanelClock::applyFields(const std::array<int, 6> &values, tm &time)
{
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    bool taken = false;
    const auto take = [&taken](int &field, int value) {
        field = value;
        taken = true;
    };
    const bool yearGiven = within(values[Year], 1900, 2099);
    const bool monthGiven = within(values[Month], 1, 12);
    // Year and month are judged together with the day, as they would stand after the change. With
    // 31 January kept, month 2 alone would make 31 February and is refused; month 2 given with day
    // 15 passes. tm counts years from 1900 and months from 0, so March 2024 is held as 124 and 2.
    const int year = yearGiven ? values[Year] : time.tm_year + 1900;
    const int month = monthGiven ? values[Month] : time.tm_mon + 1;
    const bool dayFits = values[Day] >= 1 && QDate(year, month, values[Day]).isValid();
    // A year or month that lacks the day kept (31 into February) is refused
    // too: the clock never holds a date that does not exist.
    if (dayFits || QDate(year, month, time.tm_mday).isValid()) {
        if (yearGiven)
            take(time.tm_year, year - 1900);
        if (monthGiven)
            take(time.tm_mon, month - 1);
    }
    if (dayFits)
        take(time.tm_mday, values[Day]);
    if (within(values[Hour], 0, 23))
        take(time.tm_hour, values[Hour]);
    if (within(values[Minute], 0, 59))
        take(time.tm_min, values[Minute]);
    if (within(values[Second], 0, 59))
        take(time.tm_sec, values[Second]);
    return taken;
}

void PanelClock::setSystemClock(const QDateTime &time, bool withSeconds)
{
    CommandRunner *runner = CommandRunner::instance();
    // 5 March 2024, 14:07:09 becomes "030514072024.09", or "030514072024" without seconds. An
    // invalid time becomes an empty text, which the tests below use to skip both the offset and
    // "date".
    const QString text = time.toString(withSeconds ? QStringLiteral("MMddhhmmyyyy.ss") : QStringLiteral("MMddhhmmyyyy"));
    // Where "date" is only told, the panel's own wall clock takes the time,
    // before it is told: whoever reads the telling reads the new time.
    if (!text.isEmpty() && !MachineChanges::allowed())
        WallClockOffset::setWallMs(time.toMSecsSinceEpoch());
    if (!text.isEmpty())
        runner->run(QStringLiteral("date"), {text});
    // Must follow "date", since it copies the system time into the hardware clock. It runs even
    // when "date" was skipped.
    runner->run(QStringLiteral("hwclock"), {QStringLiteral("-w")});
}
