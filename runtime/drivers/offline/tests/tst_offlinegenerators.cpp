/*
 * Checks how the two generators move, stop and change period by stepping a hand-driven clock and
 * reading their words back through the driver. Moving the clock does nothing by itself: the next
 * read or write runs the ticks due by then. Tests that need the default words call initialize
 * first; without it step and both bounds count as 0. Due times are counted from construction or
 * from the generator's last start.
 */
#include "offlinedriver.h"
#include "offlinetesting.h"
#include "simulationgenerator.h"

#include <QVector>

#include <gtest/gtest.h>

namespace {

// Generators timed by a clock the test moves: generator 1 ticks every
// 300 ms and generator 2 every 5 s from construction at time 0.
class OfflineGeneratorTest : public ::testing::Test
{
protected:
    short word(const QString &address) { return short(QByteArrayToShort(driver.read(nullptr, offlineCommand(address)))); }
    // Writes with the word type, so a timer or enable word acts on its generator. A failed
    // ASSERT_TRUE ends only this helper, not the test.
    void setWord(const QString &address, short value)
    {
        ASSERT_TRUE(driver.write(nullptr, offlineCommand(address), wordBytes(value)));
    }
    // Moves the clock and lets the driver see it.
    short wordAfter(qint64 milliseconds, const QString &address)
    {
        now += milliseconds;
        return word(address);
    }
    QVector<short> sequence(const QString &address, int ticks, qint64 period = 300)
    {
        QVector<short> values;
        for (int i = 0; i < ticks; ++i)
            values.append(wordAfter(period, address));
        return values;
    }

    qint64 now = 0;
    OfflineDriver driver{[this] { return now; }};
};

} // namespace

TEST_F(OfflineGeneratorTest, DefaultsGiveSawtoothsTriangleAndWalkingBit)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    QVector<short> inc, dec, cycle, shift;
    // Entry i holds the state after tick i + 1. The sawtooths repeat after 101 ticks and the
    // triangle after 200, so 202 ticks show each begin again.
    for (int tick = 0; tick < 202; ++tick) {
        // Only the first of the four reads finds a tick due; the others see the outputs of the
        // same tick.
        now += 300;
        inc.append(word(QStringLiteral("@inc1")));
        dec.append(word(QStringLiteral("@dec1")));
        cycle.append(word(QStringLiteral("@cycle1")));
        shift.append(word(QStringLiteral("@shift1")));
    }
    EXPECT_EQ(inc.mid(0, 3), (QVector<short>{1, 2, 3}));
    EXPECT_EQ(inc.mid(98, 5), (QVector<short>{99, 100, 0, 1, 2}));
    EXPECT_EQ(dec.mid(0, 2), (QVector<short>{99, 98}));
    EXPECT_EQ(dec.mid(98, 5), (QVector<short>{1, 0, 100, 99, 98}));
    EXPECT_EQ(cycle.mid(98, 5), (QVector<short>{99, 100, 99, 98, 97}));
    EXPECT_EQ(cycle.mid(197, 5), (QVector<short>{2, 1, 0, 1, 2}));
    EXPECT_EQ(shift.mid(0, 3), (QVector<short>{2, 4, 8}));
    EXPECT_EQ(shift.mid(12, 4), (QVector<short>{0x2000, 0x4000, 1, 2}));
}

TEST_F(OfflineGeneratorTest, TicksFallDueOnEachGeneratorsOwnPeriod)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    EXPECT_EQ(wordAfter(299, QStringLiteral("@inc1")), 0);
    EXPECT_EQ(wordAfter(1, QStringLiteral("@inc1")), 1);
    // Several periods between two reads count as that many ticks.
    EXPECT_EQ(wordAfter(1500, QStringLiteral("@inc1")), 6);

    EXPECT_EQ(wordAfter(4999 - 1800, QStringLiteral("@inc2")), 0);
    EXPECT_EQ(wordAfter(1, QStringLiteral("@inc2")), 1);
    EXPECT_EQ(wordAfter(10000, QStringLiteral("@inc2")), 3);
}

TEST_F(OfflineGeneratorTest, TriangleOvershootsABoundOnceBeforeTurning)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    setWord(QStringLiteral("@step1"), 30);
    // 90 + 30 gives 120, which is kept and turns the direction; the next value, 90, is inside the
    // bounds and does not turn it again. At the lower end 0 is hit exactly and turns it too.
    EXPECT_EQ(sequence(QStringLiteral("@cycle1"), 9), (QVector<short>{30, 60, 90, 120, 90, 60, 30, 0, 30}));
}

TEST_F(OfflineGeneratorTest, SumsWrapInSixteenBits)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    // With max at the largest short no sum can exceed it: 32767 + 1 wraps to -32768, passes the
    // check and is stored. The falling word mirrors this, -32768 - 1 giving 32767, which is not
    // below min.
    setWord(QStringLiteral("@max1"), 32767);
    setWord(QStringLiteral("@inc1"), 32767);
    setWord(QStringLiteral("@min2"), -32768);
    setWord(QStringLiteral("@dec2"), -32768);
    EXPECT_EQ(wordAfter(300, QStringLiteral("@inc1")), -32768);
    EXPECT_EQ(wordAfter(5000, QStringLiteral("@dec2")), 32767);
}

TEST_F(OfflineGeneratorTest, WalkingBitStepsFromAnyWord)
{
    // Bit 14 decides: 0x4000 and 0x7fff have it set and restart at 1. 0x8001 has it clear, so it
    // shifts to 0x10002, of which the low 16 bits, 2, remain.
    const struct
    {
        unsigned short before;
        unsigned short after;
    } cases[] = {{3, 6}, {0x4000, 1}, {0x7fff, 1}, {0, 0}, {0x8001, 2}};
    for (const auto &testCase : cases) {
        setWord(QStringLiteral("@shift1"), short(testCase.before));
        now += 300;
        EXPECT_EQ(QByteArrayToWord(driver.read(nullptr, offlineCommand(QStringLiteral("@shift1")))), testCase.after)
            << testCase.before;
    }
}

TEST_F(OfflineGeneratorTest, BeforeInitializeTicksCreateTheWordsAtZero)
{
    // The first access runs one tick, which creates step, max and min empty and stores two-byte
    // outputs. All are shorter than the four zeros of a missing entry.
    now += 300;
    for (const char *word : {"@inc1", "@dec1", "@cycle1", "@shift1", "@step1", "@max1", "@min1"})
        EXPECT_LT(driver.read(nullptr, offlineCommand(QLatin1String(word))).size(), 4) << word;
    EXPECT_EQ(word(QStringLiteral("@inc1")), 0);
    EXPECT_EQ(word(QStringLiteral("@dec1")), 0);
    EXPECT_EQ(word(QStringLiteral("@cycle1")), 0);
    EXPECT_EQ(word(QStringLiteral("@shift1")), 0);
    // Generator 2 has not ticked yet.
    EXPECT_EQ(driver.read(nullptr, offlineCommand(QStringLiteral("@inc2"))), QByteArray(4, '\0'));
}

TEST_F(OfflineGeneratorTest, InitializeKeepsTheTriangleDirection)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    // 101 ticks: the triangle reaches 100 and now falls.
    now += 101 * 300;
    ASSERT_EQ(word(QStringLiteral("@cycle1")), 99);
    ASSERT_TRUE(driver.initialize(nullptr));
    // The value is back at 0 but the direction is still falling: 0 - 1 gives -1, at or below min,
    // which turns it; -1 + 1 gives 0, again at or below min, which turns it back.
    EXPECT_EQ(sequence(QStringLiteral("@cycle1"), 4), (QVector<short>{-1, 0, -1, 0}));
}

TEST_F(OfflineGeneratorTest, EnableWordSwitchesTheGenerator)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    setWord(QStringLiteral("@enable1"), 0);
    EXPECT_EQ(wordAfter(3000, QStringLiteral("@inc1")), 0);
    setWord(QStringLiteral("@enable1"), 1);
    // Started again from the write, with its current period.
    EXPECT_EQ(wordAfter(299, QStringLiteral("@inc1")), 0);
    EXPECT_EQ(wordAfter(1, QStringLiteral("@inc1")), 1);
    // As a written word, 2 stops the generator just as 0 does.
    setWord(QStringLiteral("@enable1"), 2);
    EXPECT_EQ(wordAfter(3000, QStringLiteral("@inc1")), 1);
    // Generator 2 went on all the time.
    EXPECT_EQ(word(QStringLiteral("@inc2")), 1);
}

TEST_F(OfflineGeneratorTest, EnablingARunningGeneratorKeepsItsSchedule)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    now += 200;
    setWord(QStringLiteral("@enable1"), 1);
    // The write at 200 leaves the first tick due at 300; a fresh start would have moved it to 500
    // and this read would give 0.
    EXPECT_EQ(wordAfter(100, QStringLiteral("@inc1")), 1);
}

TEST_F(OfflineGeneratorTest, BitAndSubstringKeysSwitchGenerators)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    // Letter case does not matter in picking the generator: this key holds enable1 and stops
    // generator 1, the next holds enable without the 1 and stops generator 2.
    ASSERT_TRUE(driver.write(nullptr, offlineCommand(QStringLiteral("@Enable1"), CommunicatorCommand::BitType),
                             QByteArray(1, 0)));
    ASSERT_TRUE(driver.write(nullptr, offlineCommand(QStringLiteral("pump_ENABLE"), CommunicatorCommand::BitType),
                             QByteArray(1, 0)));
    EXPECT_EQ(wordAfter(20000, QStringLiteral("@inc1")), 0);
    EXPECT_EQ(word(QStringLiteral("@inc2")), 0);
}

TEST_F(OfflineGeneratorTest, OnlyBitAndWordWritesHaveSideEffects)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    for (const auto type : {CommunicatorCommand::ByteType, CommunicatorCommand::DWordType,
                            CommunicatorCommand::BlockType}) {
        ASSERT_TRUE(driver.write(nullptr, offlineCommand(QStringLiteral("@enable1"), type), wordBytes(0)));
        ASSERT_TRUE(driver.write(nullptr, offlineCommand(QStringLiteral("@timer1"), type), wordBytes(10)));
    }
    // The stored enable word now says 0 while the generator goes on running, and the stored 10 has
    // not shortened its 300 ms period.
    EXPECT_EQ(driver.read(nullptr, offlineCommand(QStringLiteral("@enable1"))), wordBytes(0));
    EXPECT_EQ(wordAfter(299, QStringLiteral("@inc1")), 0);
    EXPECT_EQ(wordAfter(1, QStringLiteral("@inc1")), 1);
}

TEST_F(OfflineGeneratorTest, TimerWordsRetimeTheirGenerator)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    setWord(QStringLiteral("@timer1"), 50);
    EXPECT_EQ(wordAfter(49, QStringLiteral("@inc1")), 0);
    EXPECT_EQ(wordAfter(1, QStringLiteral("@inc1")), 1);
    EXPECT_EQ(wordAfter(100, QStringLiteral("@inc1")), 3);

    // Generator 2 counts seconds; any key with "timer" but not "timer1" is its.
    setWord(QStringLiteral("@timer2"), 2);
    // Counted from the write at 150, two units of 1000 ms fall due at 2150; this read is at 2149.
    EXPECT_EQ(wordAfter(1999, QStringLiteral("@inc2")), 0);
    EXPECT_EQ(wordAfter(1, QStringLiteral("@inc2")), 1);
    setWord(QStringLiteral("oven_Timer"), 1);
    EXPECT_EQ(wordAfter(1000, QStringLiteral("@inc2")), 2);
}

TEST_F(OfflineGeneratorTest, ATimerWordLeavesADisabledGeneratorStopped)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    setWord(QStringLiteral("@enable1"), 0);
    setWord(QStringLiteral("@timer1"), 10);
    EXPECT_EQ(wordAfter(1000, QStringLiteral("@inc1")), 0);
    // A timer word restarts the generator whenever enable is non-zero, 2 included.
    ASSERT_TRUE(driver.write(nullptr, offlineCommand(QStringLiteral("@enable1"), CommunicatorCommand::DWordType),
                             wordBytes(2)));
    // The double word write only stored the 2 and started nothing; this timer word finds it
    // non-zero and starts the generator, due 10 ms from now.
    setWord(QStringLiteral("@timer1"), 10);
    EXPECT_EQ(wordAfter(10, QStringLiteral("@inc1")), 1);
}

TEST_F(OfflineGeneratorTest, ZeroPeriodTicksOnEveryAccessAndNegativeNever)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    setWord(QStringLiteral("@timer1"), 0);
    const short first = word(QStringLiteral("@inc1"));
    EXPECT_EQ(word(QStringLiteral("@inc1")), first + 1);

    setWord(QStringLiteral("@timer1"), -5);
    const short stopped = word(QStringLiteral("@inc1"));
    EXPECT_EQ(wordAfter(1000, QStringLiteral("@inc1")), stopped);
    // Enabling does not help: start refuses while the period is still -5.
    setWord(QStringLiteral("@enable1"), 1);
    EXPECT_EQ(wordAfter(1000, QStringLiteral("@inc1")), stopped);
}

TEST_F(OfflineGeneratorTest, ALongSilenceCountsAsABoundedNumberOfTicks)
{
    ASSERT_TRUE(driver.initialize(nullptr));
    // Keeps the rising word from falling back to min within the ticks counted here.
    setWord(QStringLiteral("@max1"), 32767);
    setWord(QStringLiteral("@timer1"), 1);
    const qint64 start = now;
    EXPECT_EQ(wordAfter(3600 * 1000, QStringLiteral("@inc1")), SimulationGenerator::MaxCatchUpTicks);
    // The schedule keeps its phase after the skipped ticks.
    now = start + 3600 * 1000 + 1;
    // Skipping moved the next due time to 3600001, a whole number of periods from the start, so
    // one more millisecond brings exactly one tick.
    EXPECT_EQ(word(QStringLiteral("@inc1")), SimulationGenerator::MaxCatchUpTicks + 1);
}

TEST(SimulationGenerator, NamesItsWordsByNumber)
{
    const SimulationGenerator generator(2, 1000, 5000, 0);
    EXPECT_EQ(generator.key("step"), QStringLiteral("@step2"));
    EXPECT_TRUE(generator.isRunning());
}
