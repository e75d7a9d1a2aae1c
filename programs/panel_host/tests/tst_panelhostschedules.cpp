// The sample's schedule in the host: its weekday and times come from
// registers of the libmodbus test slave, and its actions write the slave's
// HR1310 at the seconds written there.
#include "hostrun.h"
#include "peerprocess.h"
#include "returningslave.h"

#include <QDateTime>
#include <QRegularExpression>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The seconds ("hh:mm:ss") at which a watched tag took the value.
QStringList secondsOf(const HostRun &run, const QString &tag, const QString &value)
{
    QStringList seconds;
    for (const QString &line : run.out) {
        if (line.endsWith(QStringLiteral(" %1 %2").arg(tag, value)))
            seconds << line.left(8);
    }
    return seconds;
}

QStringList timeWrites(const QString &prefix, const QTime &time)
{
    return {"--write", QStringLiteral("%1_hour=%2").arg(prefix).arg(time.hour()),
            "--write", QStringLiteral("%1_minute=%2").arg(prefix).arg(time.minute()),
            "--write", QStringLiteral("%1_second=%2").arg(prefix).arg(time.second())};
}

// The sample schedule's weekday, start and end as its registers
// (HR1301..HR1307) hold them.
QVector<quint16> scheduleRegisters(const QDateTime &start, const QDateTime &end)
{
    return {quint16(start.date().dayOfWeek()), quint16(start.time().hour()), quint16(start.time().minute()),
            quint16(start.time().second()),    quint16(end.time().hour()),   quint16(end.time().minute()),
            quint16(end.time().second())};
}


// The sample on a slave that goes away and comes back, the host watching
// the schedule's status and output, and a window set once the host has read
// the schedule's tags, however long its start took.
class PanelHostScheduleOutages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        project = std::make_unique<SampleProject>(slave.port());
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
        host = std::make_unique<RunningHost>(
            QStringList{"--project", project->path(), "--watch", "sched_status,sched_output", "--duration", "120"});
        // The fresh registers (weekday 0) are refused once all are read.
        ASSERT_TRUE(host->waitForValue("sched_status", "3", 30000)) << "the schedule's tags were not read";
    }

    // The window from `startIn` s from now, `length` s long.
    void plan(int startIn, int length)
    {
        start = QDateTime::currentDateTime().addSecs(startIn);
        end = start.addSecs(length);
    }
    ::testing::AssertionResult takeWindow()
    {
        if (!slave.setRegisters(1300, scheduleRegisters(start, end)))
            return ::testing::AssertionFailure() << "the slave took no registers";
        if (!host->waitForValues("sched_status", [](const QStringList &values) { return values.last() == "1"; }, 4000))
            return ::testing::AssertionFailure() << "the times were not taken";
        return ::testing::AssertionSuccess();
    }
    // The device gone from `goneFrom` until `answersAgain`.
    ::testing::AssertionResult outage(const QDateTime &goneFrom, const QDateTime &answersAgain)
    {
        if (QDateTime::currentDateTime() >= goneFrom)
            return ::testing::AssertionFailure() << "too late for the outage";
        sleepUntil(goneFrom);
        slave.leave();
        sleepUntil(answersAgain);
        if (!slave.comeBack())
            return ::testing::AssertionFailure() << qPrintable(slave.lastError());
        return ::testing::AssertionSuccess();
    }

    ReturningSlave slave{QStringList()};
    std::unique_ptr<SampleProject> project;
    std::unique_ptr<RunningHost> host;
    QDateTime start;
    QDateTime end;
};

} // namespace

TEST(PanelHostSchedules, TheSampleScheduleWritesTheSlaveAtTheSecondsItsRegistersHold)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.readyMatch().captured(1).toUShort());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    // Late enough for the writes, which wait for the first values.
    const QDateTime start = QDateTime::currentDateTime().addSecs(5);
    const QDateTime end = start.addSecs(2);
    if (start.date() != end.date())
        GTEST_SKIP() << "the window would cross midnight";
    const QStringList arguments = QStringList{"--project", project.path(), "--watch", "sched_status,sched_output",
                                              "--write", QStringLiteral("sched_weekday=%1").arg(start.date().dayOfWeek())}
                                  + timeWrites("sched_start", start.time()) + timeWrites("sched_end", end.time())
                                  + QStringList{"--duration", "9"};
    const HostRun run = runHost(arguments);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QStringLiteral("schedules: Output HR1310"))) << qPrintable(run.err);

    // Weekday 0 of the fresh registers is refused, the written set taken.
    const QStringList statuses = run.values("sched_status");
    ASSERT_FALSE(statuses.isEmpty()) << qPrintable(run.out.join('\n'));
    EXPECT_TRUE(statuses.contains("3")) << qPrintable(statuses.join(' '));
    EXPECT_EQ(statuses.last(), "1") << qPrintable(statuses.join(' '));

    EXPECT_EQ(run.values("sched_output"), QStringList({"0", "1", "0"})) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(secondsOf(run, "sched_output", "1"), QStringList{start.toString("hh:mm:ss")});
    EXPECT_EQ(secondsOf(run, "sched_output", "0").value(1), end.toString("hh:mm:ss"));
}

// The device is gone for 6 s around the start of the window (what it was
// sent meanwhile is lost with it): the start's write waits for its station
// and lands when the station answers again, inside the window, and nothing
// is told as not written.
TEST_F(PanelHostScheduleOutages, AStartInAnOutageIsWrittenWhenTheStationAnswersAgain)
{
    plan(8, 14);
    if (start.date() != end.date())
        GTEST_SKIP() << "the window would cross midnight";
    ASSERT_TRUE(takeWindow());
    const QDateTime answersAgain = start.addSecs(3);
    ASSERT_TRUE(outage(start.addSecs(-3), answersAgain));
    // Until the end has been written, however long a loaded machine takes.
    host->waitForValues(
        "sched_output", [](const QStringList &values) { return values.contains("1") && values.last() == "0"; },
        30000);
    const HostRun run = host->stop();
    ASSERT_TRUE(run.finished) << qPrintable(run.err);

    const QStringList on = secondsOf(run, "sched_output", "1");
    ASSERT_EQ(on.size(), 1) << qPrintable(run.out.join('\n') + run.err);
    EXPECT_GE(on.first(), answersAgain.toString("hh:mm:ss")) << qPrintable(run.out.join('\n'));
    EXPECT_LT(on.first(), end.toString("hh:mm:ss")) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.lastValue("sched_output"), "0");
    EXPECT_EQ(secondsOf(run, "sched_output", "0").last(), end.toString("hh:mm:ss"));
    EXPECT_FALSE(run.err.contains(QLatin1String("cannot write"))) << qPrintable(run.err);
}

// The device is gone for the whole window: its start is never written, and
// that is told with the tag and the reason once the window has ended.
TEST_F(PanelHostScheduleOutages, AWindowThatEndsInTheOutageTellsItsStartWasNotWritten)
{
    plan(7, 4);
    if (start.date() != end.date())
        GTEST_SKIP() << "the window would cross midnight";
    ASSERT_TRUE(takeWindow());
    ASSERT_TRUE(outage(start.addSecs(-2), end.addSecs(3)));
    sleepUntil(QDateTime::currentDateTime().addSecs(3));
    const HostRun run = host->stop();
    ASSERT_TRUE(run.finished) << qPrintable(run.err);

    EXPECT_TRUE(run.values("sched_output").filter("1").isEmpty()) << qPrintable(run.out.join('\n'));
    EXPECT_TRUE(run.err.contains(QLatin1String("Schedule: cannot write \"1\" to sched_output: "))) << qPrintable(run.err);
}
