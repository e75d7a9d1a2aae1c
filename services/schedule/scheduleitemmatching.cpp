// Time matching of a schedule item: exact to the second, nothing made up
// for seconds that got no update.
#include "scheduleitem.h"

#include <QDebug>

namespace {

// A day-of-month rule's month: month minus one, or 12 for every month.
bool isMonthMatched(int month, const QDate &date)
{
    return month == 12 || month == date.month() - 1;
}

QTime clockOf(const ScheduleItemTime &time)
{
    return QTime(time.hour, time.minute, time.second);
}

} // namespace

bool ScheduleItem::isTimeMatched(const QDateTime &now)
{
    if (!m_enabled) {
        qDebug() << "Schedule item" << m_id << "not enabled.";
        m_autoRunPowerOn = false;
        return false;
    }
    if (m_lastUpdateTime == now) {
        qDebug() << "Same time with last update.";
        return true;
    }
    if (!m_autoRunPowerOn) {
        bool matched = compareTime(m_startTime, now, false);
        if (matched) {
            emitAction(m_startAction);
        } else if (m_useEndTime) {
            matched = compareTime(m_endTime, now, true);
            if (matched && !m_endAction.isNone())
                emitAction(m_endAction);
        }
        m_lastUpdateTime = now;
        return matched;
    }
    // The first update after loading brings the item into step once, with
    // the times its tags hold: until each has given a value, the item's
    // times are the project's, which the plant may long have replaced.
    if (!everyTagRead())
        return false;
    emitAction(isInsideWindow(now) ? m_startAction : m_endAction);
    m_lastUpdateTime = now;
    m_autoRunPowerOn = false;
    return true;
}

bool ScheduleItem::isInsideWindow(const QDateTime &now) const
{
    const QPair<QDateTime, QDateTime> window = transFormScheduleItemTime(now);
    return window.first.isValid() && window.second.isValid() && window.first < now && now < window.second;
}

const KAction &ScheduleItem::stateAction(const QDateTime &now) const
{
    return isInsideWindow(now) ? m_startAction : m_endAction;
}

bool ScheduleItem::compareTime(const ScheduleItemTime &time, const QDateTime &now, bool isEnd) const
{
    const QDate date = now.date();
    bool dateMatched = true;
    switch (m_dateType) {
    case WeekdaysDateType:
        // The end moment falls on the start's weekdays.
        dateMatched = isWeekDayMatched(isEnd ? m_startTime.day : time.day, date.dayOfWeek());
        break;
    case WeeklySpanDateType:
        dateMatched = date.dayOfWeek() % 7 == time.day;
        break;
    case DayOfMonthDateType:
        if (isEnd && time.day == m_startTime.day + 1) {
            // An end on the day after the start: the start's day was yesterday.
            const QDate yesterday = date.addDays(-1);
            dateMatched = isMonthMatched(m_startTime.month, yesterday) && yesterday.day() - 1 == m_startTime.day;
        } else {
            dateMatched = isMonthMatched(isEnd ? m_startTime.month : time.month, date) && time.day == date.day() - 1;
        }
        break;
    default:
        break;
    }
    const QTime clock = now.time();
    return dateMatched && clock.hour() == time.hour && clock.minute() == time.minute && clock.second() == time.second;
}

bool ScheduleItem::isWeekDayMatched(int mask, int dayOfWeek)
{
    // Read as the mask's binary digits from the left, so that a mask wider
    // than seven days shifts the digit read.
    const QString digits = QString::number(mask, 2).rightJustified(7, QLatin1Char('0'));
    return digits.at(6 - dayOfWeek % 7) == QLatin1Char('1');
}

QPair<QDateTime, QDateTime> ScheduleItem::transFormScheduleItemTime(const QDateTime &now) const
{
    const QDate today = now.date();
    const QTime startClock = clockOf(m_startTime);
    const QTime endClock = clockOf(m_endTime);
    switch (m_dateType) {
    case WeekdaysDateType: {
        const QDate date = isWeekDayMatched(m_startTime.day, today.dayOfWeek()) ? today : today.addDays(-1);
        return {QDateTime(date, startClock), QDateTime(date, endClock)};
    }
    case WeeklySpanDateType: {
        // The span that began on the last start weekday, today included.
        const int sinceStart = ((today.dayOfWeek() % 7 - m_startTime.day) % 7 + 7) % 7;
        const QDate date = today.addDays(-sinceStart);
        int length = m_endTime.day - m_startTime.day;
        if (length < 0)
            length += 7;
        return {QDateTime(date, startClock), QDateTime(date.addDays(length), endClock)};
    }
    case DayOfMonthDateType: {
        const int month = m_startTime.month == 12 ? today.month() : m_startTime.month + 1;
        const QDate date(today.year(), month, m_startTime.day + 1);
        const QDate endDate = m_endTime.day == m_startTime.day + 1 ? date.addDays(1) : date;
        return {QDateTime(date, startClock), QDateTime(endDate, endClock)};
    }
    default:
        return {};
    }
}

QDateTime ScheduleItem::windowEnd(const QDateTime &now) const
{
    if (!m_useEndTime)
        return QDateTime();
    const QPair<QDateTime, QDateTime> window = transFormScheduleItemTime(now);
    return window.first.isValid() && window.first <= now && now < window.second ? window.second : QDateTime();
}

void ScheduleItem::emitAction(const KAction &action)
{
    emit triggerAction(action.getSetting());
}
