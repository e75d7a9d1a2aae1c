// The trigger's timing: intervals on the grid of whole seconds, catch-up,
// a clock stepping back, daily backups, and the timer thread.
#include "triggertesting.h"

#include "testhost.h"
#include "threadstart.h"
#include "waituntil.h"

#include <QCoreApplication>

#include <cerrno>

using namespace TriggerTesting;

namespace {

class TriggerTimingTest : public TriggerTest
{
protected:
    void onInterval(int g, int ms)
    {
        trigger.setUseInterval(g, true);
        trigger.setTriggerInterval(g, ms);
    }

    // Ticks by hand from now on.
    void startWithoutTicks()
    {
        start();
        trigger.stopTimerThread();
    }

    // The calls of one tick `ms` from the last.
    QStringList tickAfter(qint64 ms)
    {
        clock.advance(ms);
        trigger.timerTrigger();
        QStringList calls = service.take();
        calls.sort();
        return calls;
    }
};

struct Tick
{
    qint64 after;
    QStringList calls;
};

} // namespace

TEST_F(TriggerTimingTest, AnIntervalRecordsOnTheGridOfWholeSecondsFromSetUp)
{
    addGroups(1);
    onInterval(0, 1000);
    startWithoutTicks();  // at 1000.300 s: the grid starts at 1000 s
    EXPECT_EQ(trigger.intervalBaseTimes().value(1000), 1000000);
    const Tick ticks[] = {
        {600, {}},                    // 1000.900
        {100, {"trigger 0 buffer"}},  // 1001.000
        {900, {}},                    // 1001.900
        {99, {}},                     // 1001.999
        {1, {"trigger 0 buffer"}},    // 1002.000
        {1050, {"trigger 0 buffer"}}, // 1003.050
        {950, {"trigger 0 buffer"}},  // 1004.000
    };
    for (const Tick &tick : ticks)
        EXPECT_EQ(tickAfter(tick.after), tick.calls) << clock.monotonic.load();
}

TEST_F(TriggerTimingTest, GroupsOfOneIntervalRecordInTheSameTick)
{
    addGroups(3);
    onInterval(0, 2000);
    onInterval(2, 2000);
    onInterval(1, 3000);
    startWithoutTicks();
    EXPECT_EQ(tickAfter(1700), (QStringList{"trigger 0 buffer", "trigger 2 buffer"}));
    EXPECT_EQ(tickAfter(1000), QStringList{"trigger 1 buffer"});
}

TEST_F(TriggerTimingTest, AfterAStallEachTickRecordsOnceUntilTheGridIsCaughtUp)
{
    addGroups(1);
    onInterval(0, 1000);
    startWithoutTicks();
    // Three due times pass while no tick comes.
    EXPECT_EQ(tickAfter(3800), QStringList{"trigger 0 buffer"});  // 1004.100
    EXPECT_EQ(tickAfter(100), QStringList{"trigger 0 buffer"});
    EXPECT_EQ(tickAfter(100), QStringList{"trigger 0 buffer"});
    EXPECT_EQ(tickAfter(100), QStringList{"trigger 0 buffer"});  // caught up: 1004 s is due
    EXPECT_EQ(tickAfter(100), QStringList());
    EXPECT_EQ(tickAfter(500), QStringList{"trigger 0 buffer"});  // 1005.000
}

TEST_F(TriggerTimingTest, AClockSteppingBackRestartsTheIntervalFromThePresentWithoutARecord)
{
    addGroups(1);
    onInterval(0, 1000);
    startWithoutTicks();
    EXPECT_EQ(tickAfter(-5000), QStringList());
    EXPECT_EQ(trigger.intervalBaseTimes().value(1000), clock.monotonic.load());
    EXPECT_EQ(tickAfter(999), QStringList());
    EXPECT_EQ(tickAfter(1), QStringList{"trigger 0 buffer"});
}

TEST_F(TriggerTimingTest, AnInactiveGroupIsNotRecordedOnItsInterval)
{
    addGroups(2);
    onInterval(0, 1000);
    onInterval(1, 1000);
    trigger.setUseActiveBit(1, true);
    trigger.setActiveTag(1, Active);
    startWithoutTicks();
    EXPECT_EQ(tickAfter(700), QStringList{"trigger 0 buffer"});
    plc2.bit(key(Active), true);
    EXPECT_EQ(tickAfter(1000), (QStringList{"trigger 0 buffer", "trigger 1 buffer"}));
}

TEST_F(TriggerTimingTest, IntervalsOfZeroOrLessNeverRecord)
{
    addGroups(3);
    onInterval(0, 0);
    onInterval(1, -1000);
    // High precision with no interval given.
    trigger.setUseHighPrecisionInterval(2, true);
    startWithoutTicks();
    EXPECT_EQ(trigger.tickPeriod(), 10);
    EXPECT_TRUE(trigger.intervalGroups().isEmpty());
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_EQ(tickAfter(10), QStringList());
}

// The daily backup runs once for each date whose time the wall clock
// passed: the tick that finds it passed asks for it once, a clock set back
// over it does not ask again, one set forward over it catches it up.
TEST_F(TriggerTimingTest, TheDailyBackupRunsOnceForEachDateWhoseTimeWasPassed)
{
    DataLoggerGroup daily;
    daily.addElements(I18nString(QStringLiteral("level")), Level);
    DataLoggerBackupInfo info = daily.getBackupInfo();
    info.backupEnabled = true;
    info.backupByTime = true;
    info.backupTime = QTime(8, 30);
    daily.setBackupInfo(info);
    service.addLogGroug(daily);
    info.backupByTime = false;
    daily.setBackupInfo(info);
    service.addLogGroug(daily);
    trigger.setUseActiveBit(0, true);  // inactive, backed up all the same
    trigger.setActiveTag(0, Active);
    startWithoutTicks();
    // A tick at `wall`, the wall clock set to just before it.
    const auto tickAt = [this](const char *wall) {
        clock.wall = QDateTime::fromString(wall, "yyyy-MM-dd hh:mm:ss.zzz").toMSecsSinceEpoch() - 100;
        return tickAfter(100);
    };
    const struct
    {
        const char *wall;
        QStringList calls;
    } ticks[] = {
        {"2024-06-03 08:29:59.900", {}},
        {"2024-06-03 08:30:00.000", {"backup 0"}},
        {"2024-06-03 08:30:00.100", {}},
        {"2024-06-03 08:31:00.000", {}},
        {"2024-06-03 08:29:00.000", {}}, // set back over it
        {"2024-06-03 08:30:00.000", {}},
        {"2024-06-04 07:00:00.000", {}},
        {"2024-06-04 09:15:00.000", {"backup 0"}}, // set forward over it
        {"2024-06-04 23:59:59.900", {}},
        {"2024-06-05 08:30:00.500", {"backup 0"}}, // over midnight, then its time
    };
    for (const auto &tick : ticks)
        EXPECT_EQ(tickAt(tick.wall), tick.calls) << tick.wall;
}

TEST_F(TriggerTimingTest, AMovedGroupLeavesTheOtherGroupsOfItsIntervalOnTheirGrid)
{
    addGroups(2);
    onInterval(0, 1000);
    onInterval(1, 1000);
    startWithoutTicks();
    clock.advance(450);
    trigger.changeGroupInterval(1, 10);
    EXPECT_EQ(trigger.intervalGroups(), (QHash<int, QSet<int>>{{1000, {0}}, {10000, {1}}}));
    EXPECT_EQ(trigger.intervalBaseTimes(), (QHash<int, qint64>{{1000, 1000000}, {10000, 1000000}}));
    EXPECT_EQ(tickAfter(250), QStringList{"trigger 0 buffer"});
    trigger.changeGroupInterval(0, 10);
    EXPECT_EQ(trigger.intervalGroups(), (QHash<int, QSet<int>>{{10000, {0, 1}}}));
    EXPECT_EQ(trigger.intervalBaseTimes().keys(), QList<int>{10000});
}

TEST_F(TriggerTimingTest, AnIntervalTagBeyondWhatFitsGivesTheLongestInterval)
{
    addGroups(1);
    startWithoutTicks();
    trigger.changeGroupInterval(0, 5000000);
    EXPECT_EQ(trigger.intervalGroups().keys(), QList<int>{2147483000});
    trigger.changeGroupInterval(0, -4);
    EXPECT_EQ(trigger.intervalGroups().keys(), QList<int>{2147483000});
}

TEST_F(TriggerTimingTest, TheTimerThreadTicksEveryHundredMillisecondsOrTenForHighPrecision)
{
    for (bool precise : {false, true}) {
        SCOPED_TRACE(precise);
        DataLoggerTrigger timed;
        RecordingService recorder;
        DataLoggerGroup group;
        group.addElements(I18nString(QStringLiteral("level")), Level);
        recorder.addLogGroug(group);
        timed.setUseHighPrecisionInterval(0, precise);
        timed.setHighPrecisionInterval(0, 10);
        timed.setUseInterval(0, !precise);
        timed.setTriggerInterval(0, 100);
        recorder.initRuntimeData({});
        // On a whole second: nothing is due before the first step.
        clock.monotonic = (clock.monotonic / 1000 + 1) * 1000;
        timed.initRumtime(&recorder, {});
        EXPECT_EQ(timed.tickPeriod(), precise ? 10 : 100);
        // The set clock stands still: each step makes one interval due.
        for (int step = 0; step < 3; ++step) {
            clock.advance(precise ? 10 : 100);
            EXPECT_TRUE(waitUntil([&recorder] { return recorder.take() == QStringList{"trigger 0 buffer"}; }, 2000))
                << step;
        }
        timed.stopTimerThread();
        EXPECT_FALSE(timed.isTimerRunning());
    }
}

// The timer thread taken ahead of the timing (as a host takes it before its
// links) ticks without recording; the grid of whole seconds counts from the
// timing's start, not from the thread's.
TEST_F(TriggerTimingTest, ATimerThreadStartedAheadRecordsNothingUntilTheTimingStarts)
{
    addGroups(1);
    onInterval(0, 1000);
    service.initRuntimeData(links());
    trigger.prepareRuntime(&service, links());
    ASSERT_TRUE(trigger.startTimerThread());
    EXPECT_TRUE(trigger.isTimerRunning());
    trigger.stopTimerThread();
    EXPECT_EQ(tickAfter(2500), QStringList());

    ASSERT_TRUE(trigger.startTiming());
    trigger.stopTimerThread();
    EXPECT_EQ(trigger.intervalBaseTimes().value(1000), clock.monotonic.load() / 1000 * 1000);
    EXPECT_EQ(tickAfter(999 - clock.monotonic.load() % 1000), QStringList());
    EXPECT_EQ(tickAfter(1), QStringList{"trigger 0 buffer"});
}

// A timer thread the system refuses: the trigger says so (no record would
// ever be made), tells the operator, and a later start runs.
TEST_F(TriggerTimingTest, ATimerThreadTheSystemRefusesIsToldAndNotRunning)
{
    TestHost host;
    DataLoggerTrigger timed;
    RecordingService recorder;
    DataLoggerGroup group;
    group.addElements(I18nString(QStringLiteral("level")), Level);
    recorder.addLogGroug(group);
    timed.setUseInterval(0, true);
    timed.setTriggerInterval(0, 100);
    recorder.initRuntimeData({});
    timed.prepareRuntime(&recorder, {});

    ThreadStart::setRefusalForTesting([](const QThread *) { return ENOMEM; });
    QString cause;
    const bool started = timed.startTiming(&cause);
    ThreadStart::setRefusalForTesting({});
    EXPECT_FALSE(started);
    EXPECT_FALSE(timed.isTimerRunning());
    EXPECT_EQ(cause, QStringLiteral("no memory is left for its stack"));
    QCoreApplication::processEvents();
    ASSERT_EQ(host.messageCenter().posted().size(), 1);
    EXPECT_EQ(host.messageCenter().posted().at(0).text,
              QStringLiteral("the data logger cannot keep its records: cannot start its timer thread: no memory is "
                             "left for its stack"));

    EXPECT_TRUE(timed.startTiming());
    EXPECT_TRUE(timed.isTimerRunning());
    timed.stopTimerThread();
}
