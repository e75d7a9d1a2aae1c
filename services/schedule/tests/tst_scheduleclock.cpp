// The schedules' clock: one update for every second of the wall clock, and
// the schedules it drives across steps of the wall clock.
#include "clock.h"
#include "scheduleclock.h"
#include "scheduleservice.h"
#include "scheduletesting.h"

#include <gtest/gtest.h>

namespace {

class Seconds : public QObject
{
public:
    explicit Seconds(ScheduleClock &clock)
    {
        connect(&clock, &ScheduleClock::secondStarted, this,
                [this](const QDateTime &now) { times << now.toString(QStringLiteral("hh:mm:ss.zzz")); });
    }

    QStringList take()
    {
        const QStringList taken = times;
        times.clear();
        return taken;
    }

    QStringList times;
};

} // namespace

TEST(ScheduleClock, EverySecondGetsOneWholeSecondUpdate)
{
    SteppedClock wall(QDateTime(QDate(2024, 1, 1), QTime(7, 59, 58, 400)));
    ScheduleClock clock;
    Seconds seconds(clock);
    clock.start();
    wall.advance(3000);
    EXPECT_EQ(seconds.take(), (QStringList{"07:59:59.000", "08:00:00.000", "08:00:01.000"}));
    wall.advance(250);
    EXPECT_TRUE(seconds.times.isEmpty());
}

TEST(ScheduleClock, SecondsALateTickSkippedFollowInOrder)
{
    SteppedClock wall(QDateTime(QDate(2024, 1, 1), QTime(8, 0, 0, 500)));
    ScheduleClock clock;
    Seconds seconds(clock);
    clock.start();
    wall.advance(600);
    ASSERT_EQ(seconds.take(), QStringList{"08:00:01.000"});
    // The wall clock runs on while the timer is held up.
    wall.setWallTime(QDateTime(QDate(2024, 1, 1), QTime(8, 0, 4, 200)));
    wall.advance(1000);
    EXPECT_EQ(seconds.take(), (QStringList{"08:00:02.000", "08:00:03.000", "08:00:04.000", "08:00:05.000"}));
}

// The schedules driven by their clock while the wall clock is set under
// them (the monotonic clock runs on): within the update after each step the
// window's action leaves the service as the new time says, and a start the
// output already holds is not sent again.
TEST(ScheduleClock, AWindowIsInStepWithinASecondOfEveryStepOfTheWallClock)
{
    SteppedClock wall(QDateTime(QDate(2024, 1, 1), QTime(7, 59, 58, 500)));
    ScheduleItem item;
    markActions(item);
    item.setStartTime(ScheduleItemTime(1, 127, 8, 0, 0));
    item.setEndTime(ScheduleItemTime(1, 127, 9, 0, 0));
    item.setUseEndTime(true);
    ScheduleService service;
    service.addScheduleItem(item);
    ScheduleClock clock;
    QObject::connect(&clock, &ScheduleClock::secondStarted, &service, &ScheduleService::updateTime);
    EmittedActions emitted(&service);
    clock.start();
    wall.advance(2000);
    ASSERT_EQ(emitted.takeMarks(), QStringList{"start"});

    const struct
    {
        qint64 stepMs;
        const char *emitted;
    } steps[] = {
        {3600 * 1000, "end"},        // +1 h, over its end
        {-3600 * 1000, "start"},     // -1 h, back into it
        {-10 * 1000, "end"},         // -10 s, back across its start
        {8 * 1000, "start"},         // +8 s, over its start
        {24 * 3600 * 1000, ""},      // +1 day: the next day's window, already held
        {3600 * 1000 - 5000, "end"}, // to 08:59:5x, and on over its end
    };
    for (const auto &step : steps) {
        const QDateTime before = wall.currentDateTime();
        wall.setWallTime(before.addMSecs(step.stepMs));
        // An update within 1.5 s of the step.
        wall.advance(step.stepMs == 3600 * 1000 - 5000 ? 6000 : 1500);
        EXPECT_EQ(emitted.takeMarks().join('+'), QString::fromLatin1(step.emitted))
            << qPrintable(before.toString("dd hh:mm:ss") + " set to " + before.addMSecs(step.stepMs).toString("dd hh:mm:ss"));
    }
}

// A moment (an item without an end time) driven by its clock while the wall
// clock is set under it: its start leaves the service once for its date,
// whether the clock passes it, is set back over it or forward over it.
TEST(ScheduleClock, AMomentLeavesTheServiceOnceForItsDateWhateverTheWallClockDoes)
{
    const struct
    {
        const char *what;
        QTime from;
        QList<qint64> stepsMs;
        QStringList emitted;
    } cases[] = {
        {"a normal pass", QTime(7, 59, 50, 500), {}, {"01 08:00:00 start"}},
        {"-15 s back over it", QTime(7, 59, 50, 500), {-15 * 1000}, {"01 08:00:00 start"}},
        {"+1 h forward over it", QTime(7, 30, 0, 500), {3600 * 1000}, {"01 08:30:21 start"}},
        {"+8 s forward over it", QTime(7, 59, 35, 500), {8 * 1000}, {"01 08:00:04 start"}},
        {"+8 s over it and back", QTime(7, 59, 35, 500), {8 * 1000, -30 * 1000}, {"01 08:00:04 start"}},
        {"+1 day over the next date's", QTime(7, 59, 50, 500), {24 * 3600 * 1000},
         {"01 08:00:00 start", "02 08:00:11 start"}},
    };
    for (const auto &c : cases) {
        SteppedClock wall(QDateTime(QDate(2024, 1, 1), c.from));
        ScheduleItem item;
        markActions(item);
        item.setStartTime(ScheduleItemTime(1, 127, 8, 0, 0));
        ScheduleService service;
        service.addScheduleItem(item);
        ScheduleClock clock;
        QObject::connect(&clock, &ScheduleClock::secondStarted, &service, &ScheduleService::updateTime);
        QStringList emitted;
        QObject::connect(&service, &ScheduleService::triggerAction, &service, [&](const KACTION_PACKDATA &pack) {
            emitted << wall.currentDateTime().toString("dd hh:mm:ss ") + marksOf(pack);
        });
        clock.start();
        wall.advance(20 * 1000);
        for (const qint64 stepMs : c.stepsMs) {
            wall.setWallTime(wall.currentDateTime().addMSecs(stepMs));
            wall.advance(20 * 1000);
        }
        EXPECT_EQ(emitted, c.emitted) << c.what;
    }
}

TEST(ScheduleClock, StopEndsTheUpdates)
{
    SteppedClock wall;
    ScheduleClock clock;
    Seconds seconds(clock);
    clock.start();
    EXPECT_TRUE(clock.isActive());
    clock.stop();
    wall.advance(5000);
    EXPECT_TRUE(seconds.times.isEmpty());
    EXPECT_FALSE(clock.isActive());
}
