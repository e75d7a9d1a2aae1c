// The data logger in the host against a device that goes away: no sample of
// its station in error is recorded as measured, and a clear bit the device
// holds on is no clear at every start.
#include "hostrun.h"
#include "returningslave.h"
#include "waituntil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int ClearTag = 1990;  // DO1990, coil 1989 of the slave

// The sample with one more group, "Probe", logging hr1_u16 every second,
// with the keys of `trigger` added to its trigger and `backup` as its
// backup; the tag of its clear bit joins the project's.
bool addProbeGroup(SampleProject &project, const QJsonObject &trigger, const QJsonObject &backup, QString *error)
{
    QJsonObject triggerWithInterval = trigger;
    triggerWithInterval["interval"] = 1000;
    const QJsonObject group{{"id", 4},
                            {"name", "Probe"},
                            {"maxRecords", 1000},
                            {"elements", QJsonArray{QJsonObject{{"name", "hr1"}, {"tag", 1}}}},
                            {"backup", backup},
                            {"trigger", triggerWithInterval}};
    const QJsonObject clearBit{{"id", ClearTag}, {"name", "probe_clear"}, {"link", 2}, {"type", 0},
                               {"address", QStringLiteral("DO%1").arg(ClearTag)}};
    QTemporaryDir folder;
    const QString path = folder.filePath("probe.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(QJsonObject{{"dataloggers", QJsonArray{group}}, {"tags", QJsonArray{clearBit}}}).toJson());
    file.close();
    if (project.add(path))
        return true;
    *error = project.error();
    return false;
}

// The records the host finds in Probe's storage as it starts; -1 when it
// does not say.
int storedProbeRecords(const SampleProject &project)
{
    const HostRun run = runHost({"--project", project.path(), "--duration", "0.1"});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("data log \"Probe\": (\\d+) record\\(s\\)")).match(run.err);
    return run.exitCode == 0 && match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The records in the backup files of `folder`, as time and value texts.
QList<QPair<QDateTime, QString>> backedUpRecords(const QString &folder)
{
    QList<QPair<QDateTime, QString>> records;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            const QDateTime time =
                QDateTime::fromString(text.section(QStringLiteral(" , "), 0, 0), "yyyy-MM-dd HH:mm:ss");
            if (time.isValid())
                records.append({time, text.section(QLatin1Char(','), 1, 1).trimmed()});
        }
    }
    return records;
}

// The times of the records in the backup files of `folder`.
QList<QDateTime> backedUpTimes(const QString &folder)
{
    QList<QDateTime> times;
    for (const auto &record : backedUpRecords(folder))
        times << record.first;
    return times;
}

// The sample with the group "Probe" (its trigger given `trigger`) backing
// up each record into "probelog", its PLC link on a slave that holds 100 in
// HR1 and goes away and comes back, and the host watching hr1_u16 once it
// has read it.
class ProbeOnReturningSlave
{
public:
    ::testing::AssertionResult start(const QJsonObject &trigger)
    {
        if (!slave.start())
            return ::testing::AssertionFailure() << qPrintable(slave.lastError());
        project = std::make_unique<SampleProject>(slave.port());
        QString error = project->error();
        const QJsonObject eachRecord{{"enabled", true},  {"byTime", false},       {"count", 1},
                                     {"destination", 2}, {"fileName", "probe"}, {"localFolder", "probelog"}};
        if (!project->isValid() || !addProbeGroup(*project, trigger, eachRecord, &error))
            return ::testing::AssertionFailure() << qPrintable(error);
        host = std::make_unique<RunningHost>(
            QStringList{"--project", project->path(), "--watch", "hr1_u16", "--duration", "60"});
        if (!host->waitForValue("hr1_u16", "100", 30000))
            return ::testing::AssertionFailure() << "the device was never read";
        return ::testing::AssertionSuccess();
    }
    QString backups() const { return project->app().filePath("probelog"); }

    ReturningSlave slave{{"HR:0=100"}};
    std::unique_ptr<SampleProject> project;
    std::unique_ptr<RunningHost> host;
};

} // namespace

// The device comes back from an outage holding another value: no record
// after its return carries the value from before it, however soon after the
// return the group samples (every 50 ms here, so that a sample falls
// between the station's first answer and the next read of the value).
TEST(PanelHostDataLoggerOutages, NoRecordAfterAnOutageCarriesTheValueFromBeforeIt)
{
    ProbeOnReturningSlave probe;
    ASSERT_TRUE(probe.start({{"highPrecision", 10}}));
    ReturningSlave &slave = probe.slave;
    const QString backups = probe.backups();
    ASSERT_TRUE(waitUntil([&] { return !backedUpRecords(backups).isEmpty(); }, 20000)) << "nothing recorded";
    slave.leave();
    slave.holdOnReturn("HR:0=200");
    sleepUntil(QDateTime::currentDateTime().addSecs(7));
    const QDateTime back = QDateTime::currentDateTime();
    ASSERT_TRUE(slave.comeBack()) << qPrintable(slave.lastError());
    waitUntil(
        [&] {
            const QList<QPair<QDateTime, QString>> records = backedUpRecords(backups);
            return !records.isEmpty() && records.last().first > back.addSecs(3);
        },
        20000);
    const HostRun run = probe.host->stop();
    ASSERT_TRUE(run.finished) << qPrintable(run.err);

    const QList<QPair<QDateTime, QString>> records = backedUpRecords(backups);
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.first().second, "100");
    EXPECT_EQ(records.last().second, "200");
    // The backups give whole seconds: a record of the second the device
    // came back in may be after it.
    for (const auto &record : records) {
        if (record.first > back)
            EXPECT_EQ(record.second, "200") << qPrintable(record.first.toString("HH:mm:ss") + " back "
                                                          + back.toString("HH:mm:ss.zzz"));
    }
}

// The device goes away for 6 s: while its station is in error no record is
// taken (its last value would read as measured), the outage is told as it
// starts and with its count as it ends, and recording goes on after it.
TEST(PanelHostDataLoggerOutages, NoRecordIsTakenWhileTheStationIsInError)
{
    ProbeOnReturningSlave probe;
    ASSERT_TRUE(probe.start({}));
    ReturningSlave &slave = probe.slave;
    sleepUntil(QDateTime::currentDateTime().addSecs(4));
    slave.leave();
    const QDateTime gone = QDateTime::currentDateTime();
    sleepUntil(gone.addSecs(6));
    const QDateTime back = QDateTime::currentDateTime();
    ASSERT_TRUE(slave.comeBack()) << qPrintable(slave.lastError());
    // Until records come again, however long a loaded machine takes.
    const QString backups = probe.backups();
    waitUntil(
        [&] {
            const QList<QDateTime> times = backedUpTimes(backups);
            return !times.isEmpty() && times.last() > back.addSecs(1);
        },
        20000);
    const HostRun run = probe.host->stop();
    ASSERT_TRUE(run.finished) << qPrintable(run.err);

    EXPECT_TRUE(run.err.contains(QLatin1String("Datalog: Probe: no samples are recorded while the station of \"hr1\" "
                                               "on link 2 is in error")))
        << qPrintable(run.err);
    const QRegularExpressionMatch leftOut =
        QRegularExpression(QStringLiteral("Datalog: Probe: samples are recorded again; (\\d+) were left out")).match(run.err);
    ASSERT_TRUE(leftOut.hasMatch()) << qPrintable(run.err);
    EXPECT_GE(leftOut.captured(1).toInt(), 3);

    const QList<QDateTime> times = backedUpTimes(backups);
    ASSERT_GE(times.size(), 4) << "recorded before and after the outage";
    EXPECT_LT(times.first(), gone);
    EXPECT_GE(times.last(), back);
    // The station is in error once a read and its retry have failed (its
    // time-out is 1 s): no record from then until the device is back. The
    // backups give whole seconds: a record of the second the device came
    // back in may be after it.
    for (const QDateTime &time : times)
        EXPECT_FALSE(time >= gone.addSecs(3) && time.addSecs(1) <= back)
            << qPrintable(time.toString("HH:mm:ss") + " gone " + gone.toString("HH:mm:ss.zzz") + " back "
                          + back.toString("HH:mm:ss.zzz"));
}

// The PLC holds the group's clear bit on: a restart of the panel is no
// rising edge, and the records of the run before are kept.
TEST(PanelHostDataLoggerOutages, AClearBitHeldOnOverARestartKeepsTheLog)
{
    ReturningSlave slave({"HR:0=100", QStringLiteral("CO:%1=1").arg(ClearTag - 1)});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    QString error;
    ASSERT_TRUE(addProbeGroup(project, {{"clearTag", ClearTag}}, {}, &error)) << qPrintable(error);

    ASSERT_EQ(runHost({"--project", project.path(), "--duration", "3"}).exitCode, 0);
    const int first = storedProbeRecords(project);
    ASSERT_GE(first, 2) << "the first run recorded";
    ASSERT_EQ(runHost({"--project", project.path(), "--duration", "3"}).exitCode, 0);
    EXPECT_GE(storedProbeRecords(project), first + 2) << "the second start cleared the log";
}
