// The sample's schedule in the host: its weekday and times come from
// registers of the libmodbus test slave, and its actions write the slave's
// HR1310 at the seconds written there. The panel's clock is set (on the host
// only) to the time of day a test needs: a window from registers never spans
// midnight (its end must follow its start), one of the project's may.
#include "hostrun.h"
#include "localzone.h"
#include "peerprocess.h"
#include "plcclocktags.h"
#include "returningslave.h"

#include "waituntil.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The schedule's output HR1310 in the slave's table, which counts from 0.
constexpr int OutputRegister = 1309;
// A moment runs at the clock update of its second, and its write goes with
// the link's next exchange: the device has it within that second and the
// time of one exchange (a local slave's, on a loaded machine).
constexpr qint64 TickBoundMs = 1500;
// A clock the PLC sets through its clock registers is taken one second after
// they changed, once the link has read them; the window's write follows
// within a tick.
constexpr qint64 ForceUpdateDelayBoundMs = 4000;

// A write the slave received, from its own log.
struct ReceivedWrite
{
    QString values;
    QDateTime at;
};

// The panel's wall clock in a run of the host: the machine's, moved by the
// offset the host is given, so that a test picks the time of day it needs.
class PanelTime
{
public:
    // A panel clock that shows `time` of today now.
    static PanelTime at(const QTime &time)
    {
        const QDateTime machine = QDateTime::currentDateTime();
        return PanelTime{machine.msecsTo(QDateTime(machine.date(), time))};
    }

    QDateTime now() const { return QDateTime::currentDateTime().addMSecs(offsetMs); }
    QDateTime onPanel(const QDateTime &machine) const { return machine.addMSecs(offsetMs); }
    QDateTime onMachine(const QDateTime &panel) const { return panel.addMSecs(-offsetMs); }
    QStringList arguments() const { return {"--clock-offset", QString::number(offsetMs)}; }

    qint64 offsetMs = 0;
};

// Seconds from `from` to the second "hh:mm:ss" nearest to it, on either
// side of midnight.
qint64 secondsFrom(const QDateTime &from, const QString &second)
{
    const QTime time = QTime::fromString(second, "hh:mm:ss");
    qint64 seconds = QDateTime(from.date(), time).toSecsSinceEpoch() - from.toSecsSinceEpoch();
    if (seconds > 12 * 3600)
        seconds -= 24 * 3600;
    else if (seconds < -12 * 3600)
        seconds += 24 * 3600;
    return seconds;
}

// The writes of holding register `address` in a log of "--log-writes"
// lines, at the panel's time.
QList<ReceivedWrite> writesOf(const QStringList &log, int address, const PanelTime &panel)
{
    QList<ReceivedWrite> writes;
    for (const QString &line : log) {
        const QStringList fields = line.trimmed().split(QLatin1Char(' '));
        if (fields.size() == 5 && fields.at(0) == "write" && fields.at(1) == "HR"
            && fields.at(2).toInt() == address)
            writes.append({fields.at(3), panel.onPanel(QDateTime::fromMSecsSinceEpoch(fields.at(4).toLongLong()))});
    }
    return writes;
}

QStringList valuesOf(const QList<ReceivedWrite> &writes)
{
    QStringList values;
    for (const ReceivedWrite &write : writes)
        values << write.values;
    return values;
}

QString shown(const QList<ReceivedWrite> &writes)
{
    QStringList lines;
    for (const ReceivedWrite &write : writes)
        lines << write.values + " at " + write.at.toString("hh:mm:ss.zzz");
    return lines.join(QLatin1String(", "));
}

// Whether the slave received the write within the bound of the tick of the
// second `moment` lies in.
::testing::AssertionResult receivedAtTick(const ReceivedWrite &write, const QDateTime &moment)
{
    const qint64 after = moment.addMSecs(-moment.time().msec()).msecsTo(write.at);
    if (after >= 0 && after <= TickBoundMs)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << qPrintable(write.values) << " received at "
                                         << qPrintable(write.at.toString("hh:mm:ss.zzz")) << ", "
                                         << after << " ms after " << qPrintable(moment.toString("hh:mm:ss"));
}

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
            QStringList{"--project", project->path(), "--watch", "sched_status,sched_output", "--duration", "120"}
            + panel.arguments());
        // The fresh registers (weekday 0) are refused once all are read.
        ASSERT_TRUE(host->waitForValue("sched_status", "3", 30000)) << "the schedule's tags were not read";
    }

    // The window from `startIn` s from now, `length` s long.
    void plan(int startIn, int length)
    {
        start = panel.now().addSecs(startIn);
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
        if (panel.now() >= goneFrom)
            return ::testing::AssertionFailure() << "too late for the outage";
        sleepUntil(panel.onMachine(goneFrom));
        slave.leave();
        sleepUntil(panel.onMachine(answersAgain));
        if (!slave.comeBack())
            return ::testing::AssertionFailure() << qPrintable(slave.lastError());
        return ::testing::AssertionSuccess();
    }

    // The windows are planned once the host has read the tags: well inside a day.
    PanelTime panel = PanelTime::at(QTime(11, 0));
    ReturningSlave slave{QStringList()};
    std::unique_ptr<SampleProject> project;
    std::unique_ptr<RunningHost> host;
    QDateTime start;
    QDateTime end;
};

} // namespace

TEST(PanelHostSchedules, TheSampleScheduleWritesTheSlaveAtTheSecondsItsRegistersHold)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--log-writes"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.readyMatch().captured(1).toUShort());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    // Late enough for the writes, which wait for the first values.
    const PanelTime panel = PanelTime::at(QTime(11, 0));
    const QDateTime start = panel.now().addSecs(5);
    const QDateTime end = start.addSecs(2);
    const QStringList arguments = QStringList{"--project", project.path(), "--watch", "sched_status,sched_output",
                                              "--write", QStringLiteral("sched_weekday=%1").arg(start.date().dayOfWeek())}
                                  + timeWrites("sched_start", start.time()) + timeWrites("sched_end", end.time())
                                  + QStringList{"--duration", "9"} + panel.arguments();
    const HostRun run = runHost(arguments);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QStringLiteral("schedules: Output HR1310"))) << qPrintable(run.err);

    // Weekday 0 of the fresh registers is refused, the written set taken.
    const QStringList statuses = run.values("sched_status");
    ASSERT_FALSE(statuses.isEmpty()) << qPrintable(run.out.join('\n'));
    EXPECT_TRUE(statuses.contains("3")) << qPrintable(statuses.join(' '));
    EXPECT_EQ(statuses.last(), "1") << qPrintable(statuses.join(' '));

    EXPECT_EQ(run.values("sched_output"), QStringList({"0", "1", "0"})) << qPrintable(run.out.join('\n'));
    // What the device received and when, not when a later read of it was printed.
    const QList<ReceivedWrite> writes =
        writesOf(QString::fromLatin1(slave.output(QProcess::StandardOutput)).split('\n'), OutputRegister, panel);
    ASSERT_EQ(valuesOf(writes), QStringList({"1", "0"})) << qPrintable(shown(writes));
    EXPECT_TRUE(receivedAtTick(writes.at(0), start));
    EXPECT_TRUE(receivedAtTick(writes.at(1), end));
}

// The sample's schedule brought into step at power on, the panel started
// inside the window its registers hold while the project's own times lie
// outside it: the output is switched on once the time tags were read, and
// never off, also when the device answers only some seconds after the start.
class PanelHostPowerOnSchedule : public ::testing::TestWithParam<int>
{
};

TEST_P(PanelHostPowerOnSchedule, StartedInsideItsWindowTheOutputGoesOnAndNeverOff)
{
    const int silentSeconds = GetParam();
    const PanelTime panel = PanelTime::at(QTime(11, 0));
    const QDateTime start = panel.now().addSecs(-5);
    const QDateTime end = start.addSecs(90);
    QStringList registers;
    for (quint16 value : scheduleRegisters(start, end))
        registers << QString::number(value);
    ReturningSlave slave({"HR:1300=" + registers.join(',')});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    QJsonArray schedules = project.value("schedules").toArray();
    QJsonObject schedule = schedules.first().toObject();
    schedule.insert("powerOn", true);
    schedules.replace(0, schedule);
    ASSERT_TRUE(project.arriveAgain({{"schedules", schedules}})) << qPrintable(project.error());

    if (silentSeconds > 0)
        slave.leave();
    RunningHost host(QStringList{"--project", project.path(), "--watch", "sched_status,sched_output", "--duration", "90"}
                     + panel.arguments());
    if (silentSeconds > 0) {
        sleepUntil(QDateTime::currentDateTime().addSecs(silentSeconds));
        ASSERT_TRUE(slave.comeBack()) << qPrintable(slave.lastError());
    }
    const bool on = host.waitForValue("sched_output", "1", 30000);
    // A few clock updates more: nothing switches it off.
    sleepUntil(QDateTime::currentDateTime().addSecs(3));
    const HostRun run = host.stop();
    ASSERT_TRUE(on) << qPrintable(run.out.join('\n') + run.err);
    ASSERT_TRUE(run.finished) << qPrintable(run.err);

    const QList<ReceivedWrite> writes = writesOf(slave.writes(), OutputRegister, panel);
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(valuesOf(writes).filter("0"), QStringList()) << qPrintable(shown(writes));
    EXPECT_EQ(run.lastValue("sched_output"), "1") << qPrintable(run.out.join('\n'));
    EXPECT_FALSE(run.err.contains(QLatin1String("cannot write"))) << qPrintable(run.err);
}

// Seconds the device is silent after the host starts.
INSTANTIATE_TEST_SUITE_P(AnsweringAtOnceOrLater, PanelHostPowerOnSchedule, ::testing::Values(0, 7));

// The device is gone for 6 s around the start of the window (what it was
// sent meanwhile is lost with it): the start's write waits for its station
// and lands when the station answers again, inside the window, and nothing
// is told as not written.
TEST_F(PanelHostScheduleOutages, AStartInAnOutageIsWrittenWhenTheStationAnswersAgain)
{
    plan(8, 14);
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
    EXPECT_GE(secondsFrom(answersAgain, on.first()), 0) << qPrintable(run.out.join('\n'));
    EXPECT_LT(secondsFrom(end, on.first()), 0) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.lastValue("sched_output"), "0");
    EXPECT_EQ(secondsOf(run, "sched_output", "0").last(), end.toString("hh:mm:ss"));
    EXPECT_FALSE(run.err.contains(QLatin1String("cannot write"))) << qPrintable(run.err);
}

// The device is gone for the whole window: its start is never written, and
// that is told with the tag and the reason once the window has ended.
TEST_F(PanelHostScheduleOutages, AWindowThatEndsInTheOutageTellsItsStartWasNotWritten)
{
    plan(7, 4);
    ASSERT_TRUE(takeWindow());
    ASSERT_TRUE(outage(start.addSecs(-2), end.addSecs(3)));
    sleepUntil(QDateTime::currentDateTime().addSecs(3));
    const HostRun run = host->stop();
    ASSERT_TRUE(run.finished) << qPrintable(run.err);

    EXPECT_TRUE(run.values("sched_output").filter("1").isEmpty()) << qPrintable(run.out.join('\n'));
    EXPECT_TRUE(run.err.contains(QLatin1String("Schedule: cannot write \"1\" to sched_output: "))) << qPrintable(run.err);
}

// The device is gone for 20 s over the window's end: the end's write waits
// as long as any service's and is told as not written, and when the station
// answers again the output is written to what the window says now: off.
TEST_F(PanelHostScheduleOutages, AnEndInALongOutageIsWrittenWhenTheStationAnswersAgain)
{
    plan(8, 10);
    ASSERT_TRUE(takeWindow());
    const QDateTime answersAgain = end.addSecs(15);
    ASSERT_TRUE(outage(end.addSecs(-5), answersAgain));
    const auto offWritten = [this, &answersAgain] {
        const QList<ReceivedWrite> writes = writesOf(slave.writes(), OutputRegister, panel);
        return !writes.isEmpty() && writes.last().values == "0" && writes.last().at >= answersAgain;
    };
    waitUntil(offWritten, 30000);
    const HostRun run = host->stop();
    ASSERT_TRUE(run.finished) << qPrintable(run.err);

    const QList<ReceivedWrite> writes = writesOf(slave.writes(), OutputRegister, panel);
    ASSERT_GE(writes.size(), 2) << qPrintable(shown(writes) + "\n" + run.err);
    EXPECT_TRUE(receivedAtTick(writes.first(), start));
    EXPECT_EQ(writes.first().values, "1");
    EXPECT_EQ(writes.last().values, "0") << qPrintable(shown(writes));
    EXPECT_GE(writes.last().at, answersAgain) << qPrintable(shown(writes));
    EXPECT_TRUE(run.err.contains(QLatin1String("Schedule: cannot write \"0\" to sched_output: "))) << qPrintable(run.err);
}

namespace {

// The sample's output action, switching HR1310 to `value`.
QJsonArray outputAction(int value)
{
    return QJsonArray{QJsonObject{{"processor", "IOAccessorKActionProcessor"}, {"action", "WriteData"},
                                  {"argument", "001"},
                                  {"parameters", QJsonObject{{"AccessTag", 1310}, {"WriteValue", value}}}}};
}

QJsonObject outputWindow(const char *name, const char *start, const char *end)
{
    return QJsonObject{{"name", name},   {"dateType", 0},          {"start", start},
                       {"end", end},     {"startAction", outputAction(1)}, {"endAction", outputAction(0)}};
}

// The PLC's clock registers HR50..HR55 holding `time` on `date`.
QVector<quint16> plcClockRegisters(const QDate &date, const QTime &time)
{
    return QVector<quint16>{quint16(date.year()), quint16(date.month()), quint16(date.day()),
                            quint16(time.hour()), quint16(time.minute()), quint16(time.second())};
}

// The slave's preset of the PLC's clock registers.
QString plcClockPreset(const QDate &date, const QTime &time)
{
    QStringList values;
    for (quint16 value : plcClockRegisters(date, time))
        values << QString::number(value);
    return "HR:49=" + values.join(',');
}

// The sample project with `schedules`, whose panel clock the PLC sets,
// starting at 11:59:00 today, and the host running it (watching `watch`)
// once the panel clock has taken the PLC's.
struct PlcClockedHost
{
    // Empty, or what went wrong.
    QString start(const QJsonArray &schedules, const QString &watch)
    {
        if (!slave.start())
            return slave.lastError();
        QJsonArray tags;
        QJsonObject connections;
        addPlcClockTags(tags, connections);
        project = std::make_unique<SampleProject>(slave.port(), QJsonObject(), QJsonObject(), tags, QJsonArray(),
                                                  connections);
        if (!project->isValid() || !project->arriveAgain({{"schedules", schedules}}))
            return project->error();
        root = std::make_unique<HostRootFolder>(project->app().mkpath("root"));
        // The panel starts at the PLC's time, so that the schedules' first
        // update, however late a busy machine makes it, sees no time past
        // the moments (a date past at the start is left for a clock set
        // back before it, which a tick may miss).
        const QString watched = watch.contains("S>R_Second") ? watch : watch + ",S>R_Second";
        host = std::make_unique<RunningHost>(
            QStringList{"--project", project->path(), "--watch", watched, "--duration", "120"}
            + PanelTime::at(presetTime).arguments());
        if (!host->waitForValues("S>R_Hour", [](const QStringList &values) { return values.contains("11"); },
                                 30000))
            return QStringLiteral("the panel clock did not take the PLC's");
        // Seconds shown by the host's own loop, which updates the schedules too.
        const auto running = [](const QStringList &seconds) {
            return QSet<QString>(seconds.begin(), seconds.end()).size() >= 3;
        };
        if (!host->waitForValues("S>R_Second", running, 30000))
            return QStringLiteral("the panel clock does not run");
        return QString();
    }

    // Sets the PLC's clock to `time` today.
    bool setClock(const QTime &time) { return slave.setRegisters(49, plcClockRegisters(today, time)); }

    QList<ReceivedWrite> outputWrites() { return writesOf(slave.writes(), OutputRegister, PanelTime()); }

    const QTime presetTime{11, 59, 0};
    const QDate today = QDate::currentDate();
    ReturningSlave slave{{plcClockPreset(today, presetTime)}};
    std::unique_ptr<SampleProject> project;
    std::unique_ptr<HostRootFolder> root;
    std::unique_ptr<RunningHost> host;
};

} // namespace

// The PLC sets the panel's clock through its clock registers (HR50..HR55,
// connected to "S>Year" .. "S>Second") while the host runs, the machine's
// clock untouched: the output of two windows of the project's own times,
// one at noon and one over midnight, follows every step at once, +30 min
// into a window, -1 h out of it, -7 s back across its start, +8 s over it,
// +1 h over its end, on to just before midnight, and the clock running on
// past midnight ends the second window.
TEST(PanelHostSchedules, TheOutputFollowsEveryStepOfThePanelClockThePlcSets)
{
    PlcClockedHost clocked;
    const QString started = clocked.start(QJsonArray{outputWindow("Noon", "1/127/12/0/0", "1/127/13/0/0"),
                                                     outputWindow("Midnight", "1/127/23/59/50", "1/127/0/0/20")},
                                          "S>R_Hour,S>R_Minute,S>R_Second");
    ASSERT_TRUE(started.isEmpty()) << qPrintable(started);

    // Sets the PLC's clock and waits for the output write that follows:
    // the value the device received and how long after the setting.
    const auto stepTo = [&](const QTime &time) -> QString {
        const int before = clocked.outputWrites().size();
        QElapsedTimer sinceSet;
        sinceSet.start();
        if (!clocked.setClock(time))
            return QStringLiteral("the slave took no registers");
        QList<ReceivedWrite> writes;
        waitUntil([&] {
            writes = clocked.outputWrites();
            return writes.size() > before;
        },
                  10000);
        if (writes.size() <= before)
            return QStringLiteral("nothing written");
        const qint64 afterMs = QDateTime::currentDateTime().msecsTo(writes.last().at) + sinceSet.elapsed();
        qInfo().noquote() << time.toString("hh:mm:ss") << "->" << writes.last().values << "after" << afterMs << "ms";
        // The PLC's setting is taken a second after it changed (and a poll).
        if (afterMs > ForceUpdateDelayBoundMs)
            return QStringLiteral("%1 only after %2 ms").arg(writes.last().values).arg(afterMs);
        return writes.size() == before + 1 ? writes.last().values
                                           : QStringLiteral("%1 writes: %2").arg(writes.size() - before).arg(shown(writes));
    };
    EXPECT_EQ(stepTo(QTime(12, 30, 0)), "1");
    EXPECT_EQ(stepTo(QTime(11, 30, 0)), "0");
    EXPECT_EQ(stepTo(QTime(12, 0, 5)), "1");
    EXPECT_EQ(stepTo(QTime(11, 59, 58)), "0");
    EXPECT_EQ(stepTo(QTime(12, 0, 6)), "1");
    EXPECT_EQ(stepTo(QTime(13, 30, 0)), "0");
    EXPECT_EQ(stepTo(QTime(23, 59, 55)), "1");
    // Past midnight by itself, 25 s later: the window's end.
    const int before = clocked.outputWrites().size();
    waitUntil([&] { return clocked.outputWrites().size() > before; }, 40000);
    const HostRun run = clocked.host->stop();
    const QList<ReceivedWrite> writes = clocked.outputWrites();
    ASSERT_EQ(writes.size(), before + 1) << qPrintable(shown(writes) + "\n" + run.err);
    EXPECT_EQ(writes.last().values, "0");
    EXPECT_TRUE(run.values("S>R_Hour").contains("0")) << "the panel clock ran past midnight";
    EXPECT_FALSE(run.err.contains(QLatin1String("cannot write"))) << qPrintable(run.err);
}

namespace {

QJsonObject outputMoment(const char *name, const char *start, int value)
{
    return QJsonObject{{"name", name}, {"dateType", 0}, {"start", start}, {"startAction", outputAction(value)}};
}

} // namespace

// Moments (items without an end time, writing 1, 2 and 3 at 12:00:00,
// 12:00:20 and 12:00:40) while the PLC sets the panel's clock: each reaches
// the device once for its date, one the clock is set forward over at once,
// none again after a setting back over it.
TEST(PanelHostSchedules, AMomentReachesTheDeviceOnceWhateverThePlcSetsTheClockTo)
{
    PlcClockedHost clocked;
    const QString started = clocked.start(QJsonArray{outputMoment("A", "1/127/12/0/0", 1),
                                                     outputMoment("B", "1/127/12/0/20", 2),
                                                     outputMoment("C", "1/127/12/0/40", 3)},
                                          "S>R_Hour");
    ASSERT_TRUE(started.isEmpty()) << qPrintable(started);

    // Sets the PLC's clock and waits for the first output write after it:
    // the values written since the setting.
    const auto writtenAfter = [&](const QTime &time) -> QStringList {
        const int before = clocked.outputWrites().size();
        if (!clocked.setClock(time))
            return {QStringLiteral("the slave took no registers")};
        QList<ReceivedWrite> writes;
        waitUntil([&] {
            writes = clocked.outputWrites();
            return writes.size() > before;
        },
                  40000);
        return valuesOf(writes.mid(before));
    };
    EXPECT_EQ(writtenAfter(QTime(12, 0, 10)), QStringList{"1"}) << "set forward over A";
    EXPECT_EQ(writtenAfter(QTime(11, 59, 55)), QStringList{"2"}) << "set back over A: B comes, A not again";
    EXPECT_EQ(writtenAfter(QTime(12, 30, 0)), QStringList{"3"}) << "set forward over C";
    const HostRun run = clocked.host->stop();
    EXPECT_EQ(valuesOf(clocked.outputWrites()), (QStringList{"1", "2", "3"}))
        << qPrintable(run.err);
}

namespace {

// A window of the project's own times across a daylight-saving change of a
// European zone, the panel's clock set to shortly before it (panel times in
// UTC).
struct DaylightCase
{
    const char *name;
    const char *panelFrom;
    const char *start;
    const char *end;
    const char *on;
    const char *off;
    int seconds;
};

QDateTime utc(const char *text)
{
    QDateTime time = QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd hh:mm:ss");
    time.setTimeSpec(Qt::UTC);
    return time;
}

void PrintTo(const DaylightCase &c, std::ostream *out)
{
    *out << c.name;
}

class PanelHostDaylightSchedule : public ::testing::TestWithParam<DaylightCase>
{
};

} // namespace

// In Europe/Berlin (the host's zone only): 01:59:45 to 02:00:15 on 28 March
// 2027 ends when the clock jumps from 02:00 to 03:00; 02:59:45 to 03:00:15
// on 31 October 2027 lasts its 30 s in the repeated hour, not 1 h 30 s.
TEST_P(PanelHostDaylightSchedule, TheDeviceGetsTheWindowAsTheClockShowsIt)
{
    const DaylightCase c = GetParam();
    const LocalZone berlin("Europe/Berlin");
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--log-writes"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.readyMatch().captured(1).toUShort());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ASSERT_TRUE(project.arriveAgain({{"schedules", QJsonArray{outputWindow(c.name, c.start, c.end)}}}))
        << qPrintable(project.error());

    const PanelTime panel{utc(c.panelFrom).toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()};
    const HostRun run = runHost(QStringList{"--project", project.path(), "--duration", QString::number(c.seconds)}
                                    + panel.arguments(),
                                (c.seconds + 20) * 1000);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QList<ReceivedWrite> writes =
        writesOf(QString::fromLatin1(slave.output(QProcess::StandardOutput)).split('\n'), OutputRegister, panel);
    ASSERT_EQ(valuesOf(writes), QStringList({"1", "0"})) << qPrintable(shown(writes));
    EXPECT_TRUE(receivedAtTick(writes.at(0), utc(c.on)));
    EXPECT_TRUE(receivedAtTick(writes.at(1), utc(c.off)));
}

INSTANTIATE_TEST_SUITE_P(
    EuropeanChanges2027, PanelHostDaylightSchedule,
    ::testing::Values(DaylightCase{"Spring", "2027-03-28 00:59:35", "1/127/1/59/45", "1/127/2/0/15",
                                   "2027-03-28 00:59:45", "2027-03-28 01:00:00", 30},
                      DaylightCase{"Autumn", "2027-10-31 01:59:35", "1/127/2/59/45", "1/127/3/0/15",
                                   "2027-10-31 01:59:45", "2027-10-31 02:00:15", 45}),
    [](const ::testing::TestParamInfo<DaylightCase> &info) { return std::string(info.param.name); });
