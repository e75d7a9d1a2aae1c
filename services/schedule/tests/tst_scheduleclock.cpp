// The schedules' clock: one update for every second of the wall clock.
#include "clock.h"
#include "scheduleclock.h"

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

TEST(ScheduleClock, AClockSetFarForwardOrBackGoesOnFromTheNewTime)
{
    SteppedClock wall(QDateTime(QDate(2024, 1, 1), QTime(8, 0, 0, 500)));
    ScheduleClock clock;
    Seconds seconds(clock);
    clock.start();
    wall.advance(600);
    seconds.take();
    wall.setWallTime(QDateTime(QDate(2024, 1, 1), QTime(9, 30, 0, 100)));
    wall.advance(1000);
    EXPECT_EQ(seconds.take(), (QStringList{"09:30:01.000"}));
    wall.setWallTime(QDateTime(QDate(2024, 1, 1), QTime(7, 0, 0, 100)));
    wall.advance(2000);
    EXPECT_EQ(seconds.take(), (QStringList{"07:00:01.000", "07:00:02.000"}));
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
