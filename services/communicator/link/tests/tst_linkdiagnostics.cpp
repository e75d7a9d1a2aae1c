// The timing run of a link and the text dumps, against a driver whose
// reads take a set time on a clock the test moves by hand.
#include "communicatorstatus.h"
#include "linkdiagnostics.h"
#include "messagecapture.h"
#include "polltesting.h"

#include <QMutexLocker>

#include <gtest/gtest.h>

namespace {

// Each read moves the hand-set clock on by the time the address takes.
class TimedDriver : public ByteMapDriver
{
public:
    explicit TimedDriver(ManualClock &clock)
        : m_clock(clock)
    {
    }

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override
    {
        {
            QMutexLocker locker(&m_timesLock);
            m_clock.advance(m_times.value(command.address, m_defaultTime));
            if (!m_scripted.isEmpty())
                m_clock.advance(m_scripted.takeFirst());
        }
        return ByteMapDriver::read(channel, command);
    }

    void setReadTime(const QString &address, qint64 ms) { m_times.insert(address, ms); }
    void setDefaultReadTime(qint64 ms) { m_defaultTime = ms; }
    // Added to the read times of the next reads, one each.
    void script(const QList<qint64> &extra) { m_scripted = extra; }

private:
    ManualClock &m_clock;
    QMutex m_timesLock;
    QHash<QString, qint64> m_times;
    QList<qint64> m_scripted;
    qint64 m_defaultTime = 0;
};

class LinkDiagnosticsTest : public ::testing::Test
{
protected:
    LinkDiagnosticsTest()
        : driver(clock)
        , test(&driver)
    {
    }

    QStringList reads() const { return driver.log().filter(QStringLiteral("read ")); }

    ManualClock clock;
    TimedDriver driver;
    TestLink test;
};

} // namespace

TEST_F(LinkDiagnosticsTest, EmptyRunReturnsNothing)
{
    EXPECT_TRUE(test.link.testRun({}, {}).isEmpty());
    EXPECT_TRUE(reads().isEmpty());
}

TEST_F(LinkDiagnosticsTest, ReadTimeAveragesHalfwayEachRead)
{
    const CommunicatorCommand word = wordCommand(QStringLiteral("D1"));
    QMap<QString, long long> readTimes;
    const long long expected[] = {5, 7, 8};
    driver.setReadTime(QStringLiteral("D1"), 10);
    for (long long average : expected) {
        test.link.testRead(word, readTimes);
        EXPECT_EQ(readTimes.value(word.stringKey()), average);
    }
    EXPECT_EQ(reads(), QStringList({"read D1", "read D1", "read D1"}));
}

TEST_F(LinkDiagnosticsTest, PeriodCountsFromTheSecondRecord)
{
    const CommunicatorCommand word = wordCommand(QStringLiteral("D1"));
    QMap<QString, long long> lastTimes;
    QMap<QString, long long> periods;
    test.link.testRecordPeriodic(word, lastTimes, periods);
    EXPECT_EQ(lastTimes.value(word.stringKey()), clock.msecsSinceBoot());
    EXPECT_TRUE(periods.isEmpty());
    clock.advance(30);
    test.link.testRecordPeriodic(word, lastTimes, periods);
    EXPECT_EQ(periods.value(word.stringKey()), 15);
    clock.advance(31);
    test.link.testRecordPeriodic(word, lastTimes, periods);
    EXPECT_EQ(periods.value(word.stringKey()), 23);
}

TEST_F(LinkDiagnosticsTest, RunReadsEachCommandOncePerPass)
{
    driver.setReadTime(QStringLiteral("D1"), 4);
    driver.setReadTime(QStringLiteral("D2"), 6);
    const CommunicatorCommand first = wordCommand(QStringLiteral("D1"));
    const CommunicatorCommand second = wordCommand(QStringLiteral("2-D2"));
    const QMap<QString, AnalyseReport> reports = test.link.testRun({first, second}, {});

    // Ten passes of one command per cycle; the station prefix stays with the link.
    EXPECT_EQ(reads().size(), 20);
    EXPECT_EQ(reads().mid(0, 4), QStringList({"read D1", "read D2", "read D1", "read D2"}));
    ASSERT_EQ(reports.keys(), QStringList({"2-D2_2_1", "D1_2_1"}));
    // D1 is read every 10 ms (its own 4 and D2's 6); the averages settle on
    // the figures from below.
    EXPECT_FLOAT_EQ(reports.value("D1_2_1").readTime, 3);
    EXPECT_FLOAT_EQ(reports.value("D1_2_1").period, 9);
    EXPECT_FLOAT_EQ(reports.value("2-D2_2_1").readTime, 5);
    EXPECT_FLOAT_EQ(reports.value("2-D2_2_1").period, 9);
    // Nothing of this is reported as station status.
    EXPECT_EQ(test.link.status(1), CommunicatorStatus::Unknown);
    EXPECT_EQ(test.link.status(2), CommunicatorStatus::Unknown);
}

TEST_F(LinkDiagnosticsTest, DueGroupsAreReadBeforeEachCycleCommand)
{
    driver.setDefaultReadTime(10);
    driver.setReadTime(QStringLiteral("F1"), 0);
    const CommunicatorCommand polled = wordCommand(QStringLiteral("D1"));
    const CommunicatorCommand fast = wordCommand(QStringLiteral("F1"));
    const CommunicatorCommand slow = wordCommand(QStringLiteral("S1"));
    // Ten cycles of 10 ms: the 20 ms group is due every other cycle from the
    // third on, and the 1000 ms group never.
    const QMap<QString, AnalyseReport> reports =
        test.link.testRun({polled}, {{20, {fast}}, {1000, {slow}}});
    EXPECT_EQ(reads().mid(0, 6), QStringList({"read D1", "read D1", "read F1", "read D1", "read D1", "read F1"}));
    EXPECT_EQ(reads().count("read F1"), 4);
    EXPECT_EQ(reads().count("read S1"), 0);
    EXPECT_FALSE(reports.contains(slow.stringKey()));
    EXPECT_GT(reports.value(fast.stringKey()).period, 0);
}

TEST_F(LinkDiagnosticsTest, CommandReadOnceHasNoPeriod)
{
    const CommunicatorCommand polled = wordCommand(QStringLiteral("D1"));
    const CommunicatorCommand once = wordCommand(QStringLiteral("G1"));
    // G1's group falls due once the first cycle's D1 read has taken 50 ms.
    driver.script({50});
    driver.setReadTime(QStringLiteral("G1"), 3);
    const QMap<QString, AnalyseReport> reports = test.link.testRun({polled}, {{50, {once}}});
    EXPECT_EQ(reads().count("read G1"), 1);
    EXPECT_FLOAT_EQ(reports.value(once.stringKey()).period, 0);
    EXPECT_FLOAT_EQ(reports.value(once.stringKey()).readTime, 1);
}

TEST_F(LinkDiagnosticsTest, FailingGroupCommandSkipsTheRestOfTheGroup)
{
    driver.setDefaultReadTime(10);
    driver.setReadFailing(QStringLiteral("F1"), true);
    const CommunicatorCommand polled = wordCommand(QStringLiteral("D1"));
    test.link.testRun({polled}, {{30, {wordCommand(QStringLiteral("F1")), wordCommand(QStringLiteral("F2"))}}});
    EXPECT_EQ(reads().count("read F2"), 0);
    // Still marked read: due at 30, 60, 90 and 120 ms of the run, not in
    // every cycle after the first failure.
    EXPECT_EQ(reads().count("read F1"), 4);
    EXPECT_EQ(reads().count("read D1"), 10);
    EXPECT_EQ(test.link.status(1), CommunicatorStatus::Unknown);
}

TEST_F(LinkDiagnosticsTest, IdleCommandsInTheListAreStepped)
{
    const CommunicatorCommand idle = CommunicatorCommand::defaultCommand();
    const QMap<QString, AnalyseReport> reports = test.link.testRun({idle, wordCommand(QStringLiteral("D1"))}, {});
    EXPECT_EQ(reads().count("read D1"), 10);
    EXPECT_EQ(reads().count("read S>NULL"), 0);
    EXPECT_FALSE(reports.contains(idle.stringKey()));
}

TEST_F(LinkDiagnosticsTest, DisconnectedStationIsNotRead)
{
    test.link.setStationConnect(2, false);
    EXPECT_TRUE(test.link.testreaddata(wordCommand(QStringLiteral("2-D1"))).isEmpty());
    EXPECT_EQ(test.link.status(2), CommunicatorStatus::Disconnect);
    driver.setValue(QStringLiteral("D1"), QByteArray("\x12\x34", 2));
    EXPECT_EQ(test.link.testreadbit(wordCommand(QStringLiteral("1-D1"))), QByteArray("\x12\x34", 2));
    EXPECT_EQ(reads(), QStringList({"read D1"}));
}

TEST(LinkDiagnosticsDumps, PriorityGroupsInOneLine)
{
    EXPECT_EQ(dump_ptg_commands({}), QString());
    const QMap<int, QList<CommunicatorCommand> > groups{
        {500, {wordCommand(QStringLiteral("D9"))}},
        {100, {wordCommand(QStringLiteral("D1")), bitCommand(QStringLiteral("M3"))}},
    };
    EXPECT_EQ(dump_ptg_commands(groups),
              QStringLiteral("100 ( D1_2_1 , M3_0_1 ,  );  : 500 ( D9_2_1 ,  );  : "));
}

TEST(LinkDiagnosticsDumps, BytesInHex)
{
    MessageCapture messages;
    DumpByteArray(QByteArray("\x01\xab", 2));
    DumpByteArray(QByteArray());
    EXPECT_EQ(messages.lines(), QStringList({"[ 01 ab ]", "[ ]"}));
}

TEST(LinkDiagnosticsDumps, LinkDumpNamesItsParts)
{
    TestLink test;
    EXPECT_EQ(test.link.debugInformation(), QStringLiteral("====== observer update table ======\r\n"));
    MessageCapture messages;
    test.link.dump();
    const QStringList lines = messages.lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.first().contains("====== observer update table ======"));
    EXPECT_TRUE(messages.contains("====== Reading thread commands ======"));
}
