// Which action an update emits: a table of date rules, times and moments,
// then sequences of updates (repeats, skipped seconds, a clock set back)
// and the power-on decision.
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
    {"a second later is no match", 0, "1/127/8/0/0", "", "2024-01-01 08:00:01", "-"},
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
        const bool matched = item.isTimeMatched(localTime(QString::fromLatin1(c.now)));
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

TEST(ScheduleMatching, TheVerySameTimeTwiceRunsOnceButTwoTimesInOneSecondRunTwice)
{
    ScheduleItem item = itemOf(0, "1/127/8/0/0", QString());
    EmittedActions emitted(&item);
    const QDateTime moment = localTime("2024-01-01 08:00:00.100");
    EXPECT_TRUE(item.isTimeMatched(moment));
    EXPECT_TRUE(item.isTimeMatched(moment)) << "a repeat answers true";
    EXPECT_EQ(emitted.takeMarks(), QStringList{"start"});
    EXPECT_TRUE(item.isTimeMatched(localTime("2024-01-01 08:00:00.600")));
    EXPECT_EQ(emitted.takeMarks(), QStringList{"start"});
}

TEST(ScheduleMatching, ASkippedSecondIsNotMadeUp)
{
    ScheduleItem item = itemOf(0, "1/127/8/0/0", QString());
    EmittedActions emitted(&item);
    item.isTimeMatched(localTime("2024-01-01 07:59:59"));
    item.isTimeMatched(localTime("2024-01-01 08:00:01"));
    EXPECT_TRUE(emitted.marks.isEmpty());
}

TEST(ScheduleMatching, AClockSetBackRunsAMomentAgainWhenItComesAgain)
{
    ScheduleItem item = itemOf(0, "1/127/8/0/0", "1/127/8/0/3");
    EmittedActions emitted(&item);
    QDateTime now = localTime("2024-01-01 07:59:59");
    for (int i = 0; i < 5; ++i)
        item.isTimeMatched(now.addSecs(i));
    EXPECT_EQ(emitted.takeMarks(), (QStringList{"start", "end"}));
    // The clock is set back by 10 s and runs on.
    now = localTime("2024-01-01 07:59:53");
    for (int i = 0; i < 12; ++i)
        item.isTimeMatched(now.addSecs(i));
    EXPECT_EQ(emitted.takeMarks(), (QStringList{"start", "end"}));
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
    EXPECT_TRUE(item.isTimeMatched(localTime("2024-01-01 09:00:00")));
    EXPECT_TRUE(emitted.packages.isEmpty());
}

namespace {

const Case PowerOnCases[] = {
    {"inside a day's window", 0, "1/127/8/0/0", "1/0/17/0/0", "2024-01-01 12:00:00", "start"},
    {"after a day's window", 0, "1/127/8/0/0", "1/0/17/0/0", "2024-01-01 18:00:00", "end"},
    {"before a day's window", 0, "1/127/8/0/0", "1/0/17/0/0", "2024-01-01 07:00:00", "end"},
    {"on the window's first second", 0, "1/127/8/0/0", "1/0/17/0/0", "2024-01-01 08:00:00", "end"},
    {"on a day without the start", 0, "1/2/8/0/0", "1/0/17/0/0", "2024-01-02 12:00:00", "end"},
    {"in a weekly span, midweek", 1, "1/1/8/0/0", "1/5/17/0/0", "2024-01-03 10:00:00", "start"},
    {"in a weekly span, on its last day", 1, "1/1/8/0/0", "1/5/17/0/0", "2024-01-05 16:00:00", "start"},
    {"after a weekly span, at the weekend", 1, "1/1/8/0/0", "1/5/17/0/0", "2024-01-06 10:00:00", "end"},
    {"before a weekly span, on its first day", 1, "1/1/8/0/0", "1/5/17/0/0", "2024-01-08 07:00:00", "end"},
    {"in a span over the weekend", 1, "1/5/22/0/0", "1/1/6/0/0", "2024-01-08 05:00:00", "start"},
    {"in a month's day window", 2, "2/14/8/0/0", "1/14/17/0/0", "2024-03-15 09:00:00", "start"},
    {"in an overnight month window", 2, "12/14/22/0/0", "12/15/2/0/0", "2024-03-16 01:00:00", "start"},
    {"a day the month lacks", 2, "12/30/8/0/0", "12/30/17/0/0", "2024-02-15 09:00:00", "end"},
    {"other date types have no window", 4, "1/1/0/0/0", "1/1/23/59/59", "2024-01-01 12:00:00", "end"},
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
