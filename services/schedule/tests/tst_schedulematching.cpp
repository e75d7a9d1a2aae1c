// Which action an update emits: a table of date rules, times and moments,
// then sequences of updates (repeats, skipped seconds, a clock set either
// way, midnight, daylight saving) and the power-on decision.
#include "localzone.h"
#include "scheduleitem.h"
#include "scheduletesting.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *what;
    int dateType;
    const char *start;
    const char *end;  // empty: no end time in use
    const char *now;
    const char *emitted;
};

ScheduleItem itemOf(int dateType, const QString &start, const QString &end)
{
    ScheduleItem item;
    markActions(item);
    item.setDateType(dateType);
    ScheduleItemTime time;
    time.fromString(start);
    item.setStartTime(time);
    if (!end.isEmpty()) {
        time.fromString(end);
        item.setEndTime(time);
        item.setUseEndTime(true);
    }
    return item;
}

ScheduleItem itemOf(const Case &c)
{
    return itemOf(c.dateType, QString::fromLatin1(c.start), QString::fromLatin1(c.end));
}

// 2024-01-01 is a Monday; 2024 is a leap year.
const Case Cases[] = {
    {"every weekday at 08:00", 0, "1/127/8/0/0", "", "2024-01-01 08:00:00", "start"},
    {"milliseconds are not compared", 0, "1/127/8/0/0", "", "2024-01-03 08:00:00.750", "start"},
    {"not before its moment", 0, "1/127/8/0/0", "", "2024-01-01 07:59:59", "-"},
    {"mask 0 never runs", 0, "1/0/8/0/0", "", "2024-01-01 08:00:00", "-"},
    {"Monday is bit 1", 0, "1/2/8/0/0", "", "2024-01-01 08:00:00", "start"},
    {"not on Tuesday", 0, "1/2/8/0/0", "", "2024-01-02 08:00:00", "-"},
    {"Sunday is bit 0", 0, "1/1/8/0/0", "", "2024-01-07 08:00:00", "start"},
    {"Saturday is bit 6", 0, "1/64/8/0/0", "", "2024-01-06 08:00:00", "start"},
    {"the end on the start's weekdays", 0, "1/2/8/0/0", "1/0/17/0/0", "2024-01-08 17:00:00", "end"},
    {"no end on other weekdays", 0, "1/2/8/0/0", "1/127/17/0/0", "2024-01-09 17:00:00", "-"},
    {"no end without useEndTime", 0, "1/127/8/0/0", "", "2024-01-01 17:00:00", "-"},
    {"a start that coincides with the end wins", 0, "1/127/8/0/0", "1/0/8/0/0", "2024-01-01 08:00:00", "start"},
    {"weekly span starts on Monday", 1, "1/1/8/0/0", "1/5/17/0/0", "2024-01-08 08:00:00", "start"},
    {"weekly span ends on Friday", 1, "1/1/8/0/0", "1/5/17/0/0", "2024-01-05 17:00:00", "end"},
    {"weekly span: Sunday is day 0", 1, "1/0/6/30/0", "", "2024-01-07 06:30:00", "start"},
    {"weekly span: not on another day", 1, "1/1/8/0/0", "1/5/17/0/0", "2024-01-04 17:00:00", "-"},
    {"first of every month", 2, "12/0/0/0/0", "", "2024-03-01 00:00:00", "start"},
    {"not the second of the month", 2, "12/0/0/0/0", "", "2024-03-02 00:00:00", "-"},
    {"31 January", 2, "0/30/23/0/0", "", "2024-01-31 23:00:00", "start"},
    {"not 31 March for a January date", 2, "0/30/23/0/0", "", "2024-03-31 23:00:00", "-"},
    {"an end on the next day crosses the month end", 2, "0/30/23/0/0", "1/31/1/0/0", "2024-02-01 01:00:00",
     "end"},
    {"the end's own month is never used", 2, "0/30/23/0/0", "7/31/1/0/0", "2024-02-01 01:00:00", "end"},
    {"an end on the next day crosses the year end", 2, "11/30/22/0/0", "0/31/2/0/0", "2025-01-01 02:00:00",
     "end"},
    {"an end the same day", 2, "5/14/8/0/0", "5/14/17/0/0", "2024-06-15 17:00:00", "end"},
    {"every month: the 30th ends on the 1st after a 30-day month", 2, "12/29/22/0/0", "12/30/2/0/0",
     "2024-05-01 02:00:00", "end"},
    {"every month: no 31st in April", 2, "12/30/9/0/0", "", "2024-04-30 09:00:00", "-"},
    {"every month: the 31st in May", 2, "12/30/9/0/0", "", "2024-05-31 09:00:00", "start"},
    {"29 February in a leap year", 2, "1/28/12/0/0", "", "2024-02-29 12:00:00", "start"},
    {"29 February is not 1 March in another year", 2, "1/28/12/0/0", "", "2023-03-01 12:00:00", "-"},
    {"29 February is not 28 February", 2, "1/28/12/0/0", "", "2023-02-28 12:00:00", "-"},
    {"an end after 29 February on 1 March", 2, "1/28/22/0/0", "1/29/2/0/0", "2024-03-01 02:00:00", "end"},
    {"other date types: every day", 5, "9/9/6/30/15", "", "2024-08-17 06:30:15", "start"},
    {"other date types: end every day", 7, "9/9/6/30/15", "1/1/18/0/0", "2024-08-18 18:00:00", "end"},
};

} // namespace

TEST(ScheduleMatching, EachRuleEmitsTheActionDueAtTheMoment)
{
    for (const Case &c : Cases) {
        ScheduleItem item = itemOf(c);
        EmittedActions emitted(&item);
        // An update shortly before, as the clock runs.
        const QDateTime now = localTime(QString::fromLatin1(c.now));
        item.isTimeMatched(now.addSecs(-2));
        ASSERT_TRUE(emitted.takeMarks().isEmpty()) << c.what;
        const bool matched = item.isTimeMatched(now);
        const QString expected = QString::fromLatin1(c.emitted);
        EXPECT_EQ(emitted.marks.join(','), expected == "-" ? QString() : expected) << c.what;
        EXPECT_EQ(matched, expected != "-") << c.what;
    }
}

TEST(ScheduleMatching, WeekdayMaskIsReadAsBinaryDigits)
{
    for (int day = 1; day <= 7; ++day) {
        EXPECT_TRUE(ScheduleItem::isWeekDayMatched(127, day));
        EXPECT_FALSE(ScheduleItem::isWeekDayMatched(0, day));
        EXPECT_EQ(ScheduleItem::isWeekDayMatched(1 << (day % 7), day), true) << day;
        EXPECT_EQ(ScheduleItem::isWeekDayMatched(1 << (day % 7), day % 7 + 1), false) << day;
    }
    // Wider masks shift the digit read: 128 is "10000000", its Monday digit is bit 2.
    EXPECT_TRUE(ScheduleItem::isWeekDayMatched(4 | 128, 1));
    EXPECT_FALSE(ScheduleItem::isWeekDayMatched(2 | 128, 1));
}

TEST(ScheduleMatching, TheVerySameTimeTwiceOrTwoTimesInOneSecondRunOnce)
{
    ScheduleItem item = itemOf(0, "1/127/8/0/0", QString());
    EmittedActions emitted(&item);
    const QDateTime moment = localTime("2024-01-01 08:00:00.100");
    EXPECT_TRUE(item.isTimeMatched(moment));
    EXPECT_TRUE(item.isTimeMatched(moment)) << "a repeat answers true";
    EXPECT_FALSE(item.isTimeMatched(localTime("2024-01-01 08:00:00.600")));
    EXPECT_EQ(emitted.marks, QStringList{"start"});
}

namespace {

// Updates at the given times, and the marks each emitted ("" for none).
QStringList marksAt(ScheduleItem &item, const QList<QDateTime> &times)
{
    EmittedActions emitted(&item);
    QStringList marks;
    for (const QDateTime &now : times) {
        item.isTimeMatched(now);
        marks << emitted.takeMarks().join('+');
    }
    return marks;
}

QList<QDateTime> localTimes(const QStringList &texts)
{
    QList<QDateTime> times;
    for (const QString &text : texts)
        times << localTime(text);
    return times;
}

// Every second from `from` (UTC, "yyyy-MM-dd hh:mm:ss") for `seconds`.
QList<QDateTime> everySecondFromUtc(const QString &from, int seconds)
{
    QDateTime utc = QDateTime::fromString(from, "yyyy-MM-dd hh:mm:ss");
    utc.setTimeSpec(Qt::UTC);
    QList<QDateTime> times;
    for (int second = 0; second < seconds; ++second)
        times << QDateTime::fromMSecsSinceEpoch(utc.toMSecsSinceEpoch() + second * 1000LL);
    return times;
}

// The UTC times of the updates that emitted, with what they emitted.
QStringList emittedAtUtc(ScheduleItem &item, const QList<QDateTime> &times)
{
    const QStringList marks = marksAt(item, times);
    QStringList emitted;
    for (int i = 0; i < times.size(); ++i) {
        if (!marks.at(i).isEmpty())
            emitted << times.at(i).toUTC().toString("hh:mm:ss ") + marks.at(i);
    }
    return emitted;
}

} // namespace

// The window is a state: a clock set into it, out of it, back across its
// start or forward over its end gives what the window says at once, and a
// start the output already holds is not run again.
TEST(ScheduleMatching, AWindowFollowsTheClockSetEitherWay)
{
    ScheduleItem item = itemOf(0, "1/127/8/0/0", "1/127/9/0/0");
    const QStringList steps{"2024-01-01 07:59:50", "2024-01-01 08:00:05", // +15 s into it
                            "2024-01-01 08:30:00", "2024-01-01 07:30:00", // back across its start
                            "2024-01-01 08:00:00", "2024-01-01 08:00:01", "2024-01-01 07:59:53", // -8 s
                            "2024-01-01 08:00:01", "2024-01-01 09:30:00", // forward over its end
                            "2024-01-01 08:59:59", // back into it
                            "2024-01-02 08:59:59", // a day on, inside the next day's window
                            "2024-01-02 10:00:00", "2024-01-01 09:00:00"};
    EXPECT_EQ(marksAt(item, localTimes(steps)),
              (QStringList{"", "start", "", "end", "start", "", "end", "start", "end", "start", "", "end", ""}));
}

// A window over midnight is one window: open from its start on one day until
// its end on the next, whichever day its clock is set into.
TEST(ScheduleMatching, AWindowOverMidnightEndsOnTheNextDay)
{
    ScheduleItem item = itemOf(0, "1/2/23/59/45", "1/0/0/0/40"); // Mondays
    const QStringList steps{"2024-01-01 23:59:44", "2024-01-01 23:59:45", "2024-01-02 00:00:00",
                            "2024-01-02 00:00:39", "2024-01-02 00:00:40", "2024-01-02 00:00:10",
                            "2024-01-01 23:59:50", "2024-01-02 23:59:50"}; // Tuesday: no window
    EXPECT_EQ(marksAt(item, localTimes(steps)), (QStringList{"", "start", "", "", "end", "start", "", "end"}));
}

// An "every day" item (any other date type) has a window every day, which
// a clock set into it finds open.
TEST(ScheduleMatching, AnEveryDayItemHasTodaysWindow)
{
    ScheduleItem item = itemOf(3, "1/1/6/0/0", "1/1/18/0/0");
    const QStringList steps{"2024-01-01 12:00:00", "2024-01-01 18:00:00", "2024-01-02 05:59:59",
                            "2024-01-02 07:00:00", "2024-01-02 17:00:00"}; // set forward into it
    EXPECT_EQ(marksAt(item, localTimes(steps)), (QStringList{"", "end", "", "start", ""}));
}

// Daylight saving in a European zone: a window ending in the hour the spring
// change skips ends when the clock jumps past its end; one holding the
// autumn change lasts its 30 s of clock time, in the repeated hour.
TEST(ScheduleMatching, WindowsAcrossDaylightSavingChangesLastTheirClockTime)
{
    LocalZone berlin("Europe/Berlin");
    // 28 March 2027: 02:00 CET (01:00 UTC) becomes 03:00 CEST.
    ScheduleItem spring = itemOf(0, "1/127/1/59/45", "1/127/2/0/15");
    EXPECT_EQ(emittedAtUtc(spring, everySecondFromUtc("2027-03-28 00:59:40", 40)),
              (QStringList{"00:59:45 start", "01:00:00 end"}));
    // 31 October 2027: 03:00 CEST (01:00 UTC) becomes 02:00 CET; the clock
    // shows 02:59:45 twice and 03:00:15 once.
    ScheduleItem autumn = itemOf(0, "1/127/2/59/45", "1/127/3/0/15");
    EXPECT_EQ(emittedAtUtc(autumn, everySecondFromUtc("2027-10-31 00:59:00", 3700)),
              (QStringList{"01:59:45 start", "02:00:15 end"}));
    // A window around the autumn change, ending in the repeated hour, ends
    // the first time its clock time comes.
    ScheduleItem longer = itemOf(0, "1/127/1/30/0", "1/127/2/30/0");
    EXPECT_EQ(emittedAtUtc(longer, everySecondFromUtc("2027-10-30 23:29:00", 9000)),
              (QStringList{"23:30:00 start", "00:30:00 end"}));
}

// A moment runs once for each date it is passed on: a skipped second or a
// clock set forward over it catches it up, a clock set back over it does
// not run it again, and a date its rule leaves out is never run.
TEST(ScheduleMatching, AMomentRunsOnceForEachDateItIsPassedOn)
{
    ScheduleItem daily = itemOf(0, "1/127/8/0/0", QString());
    const QStringList steps{"2024-01-01 07:59:59", "2024-01-01 08:00:01", // a skipped second
                            "2024-01-01 07:59:50", "2024-01-01 08:00:00", // back over it
                            "2024-01-02 07:00:00", "2024-01-02 09:00:00", // +2 h over it
                            "2024-01-05 12:00:00",                        // over three dates: once
                            "2024-01-04 12:00:00", "2024-01-05 12:00:01", // back a day and on again
                            "2024-01-06 08:00:00"};
    EXPECT_EQ(marksAt(daily, localTimes(steps)),
              (QStringList{"", "start", "", "", "", "start", "start", "", "", "start"}));

    ScheduleItem tuesdays = itemOf(0, "1/4/8/0/0", QString());
    const QStringList overTuesday{"2024-01-01 07:00:00", "2024-01-03 09:00:00", // Monday to Wednesday
                                  "2024-01-03 07:00:00", "2024-01-04 09:00:00"}; // a Thursday passed
    EXPECT_EQ(marksAt(tuesdays, localTimes(overTuesday)), (QStringList{"", "start", "", ""}));
}

// Across daylight saving a moment runs once: one in the hour the spring
// change skips as the clock jumps past it, one in the repeated autumn hour
// the first time its clock time comes.
TEST(ScheduleMatching, AMomentRunsOnceOnADaylightSavingDay)
{
    LocalZone berlin("Europe/Berlin");
    ScheduleItem spring = itemOf(0, "1/127/2/30/0", QString());
    EXPECT_EQ(emittedAtUtc(spring, everySecondFromUtc("2027-03-28 00:59:00", 120)),
              QStringList{"01:00:00 start"});
    ScheduleItem autumn = itemOf(0, "1/127/2/30/0", QString());
    EXPECT_EQ(emittedAtUtc(autumn, everySecondFromUtc("2027-10-31 00:00:00", 7200)),
              QStringList{"00:30:00 start"});
}

TEST(ScheduleMatching, ADisabledItemRunsNothing)
{
    ScheduleItem item = itemOf(0, "1/127/8/0/0", QString());
    EmittedActions emitted(&item);
    item.tagItemValueChanged(ScheduleItem::ENABLE_TAG_INDEX, 0);
    EXPECT_FALSE(item.isTimeMatched(localTime("2024-01-01 08:00:00")));
    item.tagItemValueChanged(ScheduleItem::ENABLE_TAG_INDEX, 1);
    EXPECT_TRUE(item.isTimeMatched(localTime("2024-01-01 08:00:00")))
        << "a disabled update does not count as the last one";
    EXPECT_EQ(emitted.marks, QStringList{"start"});
}

TEST(ScheduleMatching, AnEmptyEndActionIsNotEmittedInOrdinaryUpdates)
{
    ScheduleItem item = itemOf(0, "1/127/8/0/0", "1/127/9/0/0");
    item.setEndAction(KAction());
    EmittedActions emitted(&item);
    item.isTimeMatched(localTime("2024-01-01 08:59:59"));
    EXPECT_TRUE(item.isTimeMatched(localTime("2024-01-01 09:00:00")));
    EXPECT_TRUE(emitted.packages.isEmpty());
}

namespace {

const Case PowerOnCases[] = {
    {"inside a day's window", 0, "1/127/8/0/0", "1/0/17/0/0", "2024-01-01 12:00:00", "start"},
    {"after a day's window", 0, "1/127/8/0/0", "1/0/17/0/0", "2024-01-01 18:00:00", "end"},
    {"before a day's window", 0, "1/127/8/0/0", "1/0/17/0/0", "2024-01-01 07:00:00", "end"},
    {"on the window's first second", 0, "1/127/8/0/0", "1/0/17/0/0", "2024-01-01 08:00:00", "start"},
    {"on the window's end", 0, "1/127/8/0/0", "1/0/17/0/0", "2024-01-01 17:00:00", "end"},
    {"over midnight, after it", 0, "1/2/23/59/45", "1/0/0/0/40", "2024-01-02 00:00:10", "start"},
    {"over midnight, a day later", 0, "1/2/23/59/45", "1/0/0/0/40", "2024-01-03 00:00:10", "end"},
    {"on a day without the start", 0, "1/2/8/0/0", "1/0/17/0/0", "2024-01-02 12:00:00", "end"},
    {"in a weekly span, midweek", 1, "1/1/8/0/0", "1/5/17/0/0", "2024-01-03 10:00:00", "start"},
    {"in a weekly span, on its last day", 1, "1/1/8/0/0", "1/5/17/0/0", "2024-01-05 16:00:00", "start"},
    {"after a weekly span, at the weekend", 1, "1/1/8/0/0", "1/5/17/0/0", "2024-01-06 10:00:00", "end"},
    {"before a weekly span, on its first day", 1, "1/1/8/0/0", "1/5/17/0/0", "2024-01-08 07:00:00", "end"},
    {"in a span over the weekend", 1, "1/5/22/0/0", "1/1/6/0/0", "2024-01-08 05:00:00", "start"},
    {"in a month's day window", 2, "2/14/8/0/0", "1/14/17/0/0", "2024-03-15 09:00:00", "start"},
    {"in an overnight month window", 2, "12/14/22/0/0", "12/15/2/0/0", "2024-03-16 01:00:00", "start"},
    {"a day the month lacks", 2, "12/30/8/0/0", "12/30/17/0/0", "2024-02-15 09:00:00", "end"},
    {"other date types: every day's window", 4, "1/1/0/0/0", "1/1/23/59/59", "2024-01-01 12:00:00", "start"},
    {"other date types: over midnight", 3, "1/1/22/0/0", "1/1/6/0/0", "2024-01-01 02:00:00", "start"},
};

} // namespace

TEST(ScheduleMatching, PowerOnRunsTheStartInsideTheWindowAndTheEndOutsideOnce)
{
    for (const Case &c : PowerOnCases) {
        ScheduleItem item = itemOf(c);
        item.setAutoRunPowerOn(true);
        EmittedActions emitted(&item);
        const QDateTime now = localTime(QString::fromLatin1(c.now));
        EXPECT_TRUE(item.isTimeMatched(now)) << c.what;
        EXPECT_EQ(emitted.takeMarks(), QStringList{QString::fromLatin1(c.emitted)}) << c.what;
        EXPECT_FALSE(item.autoRunPowerOn()) << c.what;
        // From then on ordinary matching.
        item.isTimeMatched(now.addSecs(1));
        EXPECT_TRUE(emitted.marks.isEmpty()) << c.what;
    }
}

TEST(ScheduleMatching, PowerOnEmitsTheEndActionEvenWithoutEndTime)
{
    ScheduleItem item = itemOf(0, "1/127/8/0/0", QString());
    item.setAutoRunPowerOn(true);
    EmittedActions emitted(&item);
    item.isTimeMatched(localTime("2024-01-01 12:00:00"));
    EXPECT_EQ(emitted.marks, QStringList{"end"});
}

TEST(ScheduleMatching, PowerOnWhileDisabledRunsNothingAndIsDropped)
{
    ScheduleItem item = itemOf(0, "1/127/8/0/0", "1/0/17/0/0");
    item.setAutoRunPowerOn(true);
    EmittedActions emitted(&item);
    item.tagItemValueChanged(ScheduleItem::ENABLE_TAG_INDEX, 2);
    EXPECT_FALSE(item.isTimeMatched(localTime("2024-01-01 12:00:00")));
    EXPECT_FALSE(item.autoRunPowerOn());
    item.tagItemValueChanged(ScheduleItem::ENABLE_TAG_INDEX, 1);
    item.isTimeMatched(localTime("2024-01-01 12:00:01"));
    EXPECT_TRUE(emitted.marks.isEmpty());
    item.isTimeMatched(localTime("2024-01-01 17:00:00"));
    EXPECT_EQ(emitted.marks, QStringList{"end"});
}
