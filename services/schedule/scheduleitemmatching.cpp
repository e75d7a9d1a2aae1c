// Time matching of a schedule item. An item without an end time runs its
// start once for each date its moment is passed on, whatever the clock does
// between updates. An item with one holds a state:
// at every update its output is what its window says now, so a clock set
// either way, midnight and a daylight-saving change leave it right.
#include "scheduleitem.h"

#include "localmoments.h"

#include <QDebug>

namespace {

// How far back a window may have started and still be open: the longest
// weekly span, and the longest other window (a day-of-month window ending
// the next day, over midnight), each with a day to spare for a
// daylight-saving date.
constexpr int LongestSpanDays = 8;
constexpr int LongestWindowDays = 2;

// The most dates a clock set forward is searched for a moment it passed:
// a year, which holds a date of every rule but the 29th of February.
constexpr int LongestCatchUpDays = 366;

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
        m_windowState = WindowState::Unknown;
        m_moment = DailyMoment();
        return false;
    }
    if (m_lastUpdateTime == now) {
        qDebug() << "Same time with last update.";
        return true;
    }
    if (m_autoRunPowerOn) {
        // The first update after loading brings the item into step once, with
        // the times its tags hold: until each has given a value, the item's
        // times are the project's, which the plant may long have replaced.
        if (!everyTagRead())
            return false;
        const bool inside = isInsideWindow(now);
        emitAction(inside ? m_startAction : m_endAction);
        m_windowState = inside ? WindowState::Open : WindowState::Closed;
        m_lastUpdateTime = now;
        m_autoRunPowerOn = false;
        return true;
    }
    m_lastUpdateTime = now;
    if (!holdsWindow()) {
        const bool matched = isMomentDue(now);
        if (matched)
            emitAction(m_startAction);
        return matched;
    }
    // Times the plant has not given yet are no window to follow.
    if (!everyTagRead())
        return false;
    const bool inside = isInsideWindow(now);
    const WindowState was = m_windowState;
    m_windowState = inside ? WindowState::Open : WindowState::Closed;
    if (was == WindowState::Unknown) {
        // Without a power-on step only the start's own moment runs.
        const bool matched = inside && compareTime(m_startTime, now, false);
        if (matched)
            emitAction(m_startAction);
        return matched;
    }
    if (was == m_windowState)
        return false;
    if (inside)
        emitAction(m_startAction);
    else if (!m_endAction.isNone())
        emitAction(m_endAction);
    return true;
}

bool ScheduleItem::isMomentDue(const QDateTime &now)
{
    const QTime clock = clockOf(m_startTime);
    if (!clock.isValid())
        return false;
    if (!m_moment.isStarted() || m_moment.time() != clock) {
        // A moment new to the item (enabled, or times from tags) runs only
        // at the update of its own second.
        m_moment = DailyMoment(clock);
        m_moment.start(now.addSecs(-1));
    }
    const DailyMoment::Dates passed = m_moment.takePassed(now);
    if (passed.isEmpty())
        return false;
    const QDate first = qMax(passed.first, passed.last.addDays(1 - LongestCatchUpDays));
    for (QDate date = passed.last; date >= first; date = date.addDays(-1)) {
        if (startsOn(date))
            return true;
    }
    return false;
}

bool ScheduleItem::holdsWindow() const
{
    if (!m_useEndTime || !clockOf(m_startTime).isValid() || !clockOf(m_endTime).isValid())
        return false;
    // A start and an end at one moment are a start alone.
    const QDate anyDate(2024, 1, 1);
    return windowEndFace(anyDate) != LocalMoments::faceMs(anyDate, clockOf(m_startTime));
}

bool ScheduleItem::isInsideWindow(const QDateTime &now) const
{
    const QPair<QDateTime, QDateTime> window = transFormScheduleItemTime(now);
    return window.first.isValid() && window.first <= now && now < window.second;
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

bool ScheduleItem::startsOn(const QDate &date) const
{
    switch (m_dateType) {
    case WeekdaysDateType:
        return isWeekDayMatched(m_startTime.day, date.dayOfWeek());
    case WeeklySpanDateType:
        return date.dayOfWeek() % 7 == m_startTime.day;
    case DayOfMonthDateType:
        return isMonthMatched(m_startTime.month, date) && m_startTime.day == date.day() - 1;
    default:
        return true;
    }
}

qint64 ScheduleItem::windowEndFace(const QDate &startDate) const
{
    int days = 0;
    if (m_dateType == WeeklySpanDateType)
        days = ((m_endTime.day - m_startTime.day) % 7 + 7) % 7;
    else if (m_dateType == DayOfMonthDateType && m_endTime.day == m_startTime.day + 1)
        days = 1;
    qint64 end = LocalMoments::faceMs(startDate.addDays(days), clockOf(m_endTime));
    // An end not after the start falls on the next day: a window over midnight.
    if (end < LocalMoments::faceMs(startDate, clockOf(m_startTime)))
        end += LocalMoments::DayMs;
    return end;
}

QPair<QDateTime, QDateTime> ScheduleItem::transFormScheduleItemTime(const QDateTime &now) const
{
    const QDate today = now.date();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const QTime startClock = clockOf(m_startTime);
    QPair<QDateTime, QDateTime> latest;
    // Without an end time (or with a time no clock shows) there is no window.
    if (!startClock.isValid() || !clockOf(m_endTime).isValid())
        return latest;
    const int longest = m_dateType == WeeklySpanDateType ? LongestSpanDays : LongestWindowDays;
    for (int back = longest; back >= 0; --back) {
        const QDate date = today.addDays(-back);
        if (!startsOn(date))
            continue;
        const LocalMoments::Span span =
            LocalMoments::span(LocalMoments::faceMs(date, startClock), windowEndFace(date));
        if (!span.isValid() || span.startMs > nowMs)
            continue;
        latest = {QDateTime::fromMSecsSinceEpoch(span.startMs), QDateTime::fromMSecsSinceEpoch(span.endMs)};
        // An open window wins over a later one that is closed (never with
        // windows of one item, which do not overlap).
        if (nowMs < span.endMs)
            return latest;
    }
    return latest;
}

QDateTime ScheduleItem::windowEnd(const QDateTime &now) const
{
    if (!holdsWindow())
        return QDateTime();
    const QPair<QDateTime, QDateTime> window = transFormScheduleItemTime(now);
    return window.first.isValid() && window.first <= now && now < window.second ? window.second : QDateTime();
}

void ScheduleItem::emitAction(const KAction &action)
{
    emit triggerAction(action.getSetting());
}
