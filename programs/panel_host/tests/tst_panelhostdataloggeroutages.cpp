// The data logger in the host against a device that goes away or refuses
// an address: every sample is recorded, no value of a station in error or
// of a refused address as measured, and a clear bit the device holds on is
// no clear at every start.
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

#include <algorithm>
#include <memory>

namespace {

constexpr int ClearTag = 1990;  // DO1990, coil 1989 of the slave
constexpr int RefusedTag = 1991;  // HR12001: beyond the slave's 10000 registers
constexpr int FlakyTag = 1992;  // HR9001, which the slave refuses while its register 9500 is not 0
constexpr int FlakyGate = 9500;

// Elements the probe group can log beside hr1.
const QJsonObject RefusedElement{{"name", "refused"}, {"tag", RefusedTag}};
const QJsonObject FlakyElement{{"name", "flaky"}, {"tag", FlakyTag}};

// The sample with one more group, "Probe", logging hr1_u16 every second
// (and the elements `more`), with the keys of `trigger` added to its
// trigger and `backup` as its backup; the tags of its clear bit, of the
// refused register and of the flaky one join the project's.
bool addProbeGroup(SampleProject &project, const QJsonObject &trigger, const QJsonObject &backup, QString *error,
                   const QJsonArray &more = {})
{
    QJsonObject triggerWithInterval = trigger;
    triggerWithInterval["interval"] = 1000;
    QJsonArray elements{QJsonObject{{"name", "hr1"}, {"tag", 1}}};
    for (const QJsonValue &element : more)
        elements.append(element);
    const QJsonObject group{{"id", 4},
                            {"name", "Probe"},
                            {"maxRecords", 1000},
                            {"elements", elements},
                            {"backup", backup},
                            {"trigger", triggerWithInterval}};
    const QJsonObject clearBit{{"id", ClearTag}, {"name", "probe_clear"}, {"link", 2}, {"type", 0},
                               {"address", QStringLiteral("DO%1").arg(ClearTag)}};
    const QJsonObject refused{{"id", RefusedTag}, {"name", "probe_refused"}, {"link", 2}, {"type", 4},
                              {"address", "HR12001"}};
    const QJsonObject flaky{{"id", FlakyTag}, {"name", "probe_flaky"}, {"link", 2}, {"type", 4},
                            {"address", "HR9001"}};
    QTemporaryDir folder;
    const QString path = folder.filePath("probe.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(QJsonObject{{"dataloggers", QJsonArray{group}}, {"tags", QJsonArray{clearBit, refused, flaky}}})
                   .toJson());
    file.close();
    if (project.add(path))
        return true;
    *error = project.error();
    return false;
}

// The text a backup gives the substitute value of a 16-bit element, as the
// run told it; empty when it did not.
QString substituteText(const QString &err)
{
    const QRegularExpressionMatch told =
        QRegularExpression(QStringLiteral("carry the substitute value (-?\\d+)")).match(err);
    return told.hasMatch() ? QString::number(quint16(told.captured(1).toInt())) : QString();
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
QList<QPair<QDateTime, QStringList>> backedUpRecords(const QString &folder)
{
    QList<QPair<QDateTime, QStringList>> records;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            QStringList fields = QString::fromUtf8(line).split(QStringLiteral(" , "));
            const QDateTime time = QDateTime::fromString(fields.takeFirst(), "yyyy-MM-dd HH:mm:ss");
            if (time.isValid()) {
                for (QString &field : fields)
                    field = field.trimmed();
                records.append({time, fields});
            }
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
// HR1 and 555 in HR9001 and goes away and comes back, and the host
// watching hr1_u16 once it has read it.
class ProbeOnReturningSlave
{
public:
    ::testing::AssertionResult start(const QJsonObject &trigger, const QJsonArray &more = {})
    {
        if (!slave.start())
            return ::testing::AssertionFailure() << qPrintable(slave.lastError());
        project = std::make_unique<SampleProject>(slave.port());
        QString error = project->error();
        const QJsonObject eachRecord{{"enabled", true},  {"byTime", false},       {"count", 1},
                                     {"destination", 2}, {"fileName", "probe"}, {"localFolder", "probelog"}};
        if (!project->isValid() || !addProbeGroup(*project, trigger, eachRecord, &error, more))
            return ::testing::AssertionFailure() << qPrintable(error);
        // The test ends the host; the run's length only bounds a test gone
        // wrong, and a loaded machine stretches every step before the end.
        host = std::make_unique<RunningHost>(
            QStringList{"--project", project->path(), "--watch", "hr1_u16", "--duration", "300"});
        if (!host->waitForValue("hr1_u16", "100", 30000))
            return ::testing::AssertionFailure() << "the device was never read";
        return ::testing::AssertionSuccess();
    }
    QString backups() const { return project->app().filePath("probelog"); }

    ReturningSlave slave{{"HR:0=100", "HR:9000=555"},
                         {"--refuse-while", QStringLiteral("9000:%1").arg(FlakyGate)}};
    std::unique_ptr<SampleProject> project;
    std::unique_ptr<RunningHost> host;
};

} // namespace

// The device comes back from an outage holding another value: no record
// after its return carries the value from before it, however soon after the
// return the group samples (every 50 ms here, so that a sample falls
// between the station's first answer and the next read of the value): it
// carries the new value or, before it is read, the substitute value.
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
            const QList<QPair<QDateTime, QStringList>> records = backedUpRecords(backups);
            return !records.isEmpty() && records.last().first > back.addSecs(3);
        },
        20000);
    const HostRun run = probe.host->stop();
    ASSERT_TRUE(run.finished) << qPrintable(run.err);

    const QString substitute = substituteText(run.err);
    ASSERT_FALSE(substitute.isEmpty()) << "the outage was told";
    const QList<QPair<QDateTime, QStringList>> records = backedUpRecords(backups);
    ASSERT_FALSE(records.isEmpty());
    // A loaded machine may take the first samples before the first read:
    // they carry the substitute value.
    const auto firstMeasured = std::find_if(records.begin(), records.end(), [&](const auto &record) {
        return record.second.value(0) != substitute;
    });
    ASSERT_NE(firstMeasured, records.end());
    EXPECT_EQ(firstMeasured->second.value(0), "100");
    EXPECT_EQ(records.last().second.value(0), "200");
    // The backups give whole seconds: a record of the second the device
    // came back in may be after it.
    for (const auto &record : records) {
        if (record.first > back)
            EXPECT_TRUE(record.second.value(0) == "200" || record.second.value(0) == substitute)
                << qPrintable(record.first.toString("HH:mm:ss") + " back " + back.toString("HH:mm:ss.zzz") + ": "
                              + record.second.value(0));
    }
}

// The device goes away for seconds: every sample due is recorded all the same,
// those of its station in error as the substitute value (its last value
// would read as measured), the loss told once as it starts and with its
// count as it ends, and measured values follow after it.
TEST(PanelHostDataLoggerOutages, AStationInErrorIsRecordedAsTheSubstituteValue)
{
    ProbeOnReturningSlave probe;
    ASSERT_TRUE(probe.start({}));
    ReturningSlave &slave = probe.slave;
    sleepUntil(QDateTime::currentDateTime().addSecs(4));
    slave.leave();
    const QDateTime gone = QDateTime::currentDateTime();
    // The outage lasts until the group told the loss and four seconds more,
    // so that three records and more fall between the station's error and
    // the return however long a loaded machine takes to judge the station.
    ASSERT_TRUE(probe.host->waitFor(
        [](const HostRun &run) { return run.err.contains(QLatin1String("Datalog: Probe: \"hr1\" is not measured")); },
        60000))
        << "the outage was not told";
    sleepUntil(QDateTime::currentDateTime().addSecs(4));
    const QDateTime back = QDateTime::currentDateTime();
    ASSERT_TRUE(slave.comeBack()) << qPrintable(slave.lastError());
    // Until measured records come again, however long a loaded machine takes.
    const QString backups = probe.backups();
    waitUntil(
        [&] {
            const QList<QPair<QDateTime, QStringList>> records = backedUpRecords(backups);
            return !records.isEmpty() && records.last().first > back.addSecs(1)
                   && records.last().second.value(0) == "100";
        },
        60000);
    const HostRun run = probe.host->stop();
    ASSERT_TRUE(run.finished) << qPrintable(run.err);

    EXPECT_EQ(run.err.count(QLatin1String("Datalog: Probe: \"hr1\" is not measured (its station on link 2 is in "
                                          "error); its samples carry the substitute value")),
              1)
        << qPrintable(run.err);
    const QRegularExpressionMatch measured =
        QRegularExpression(QStringLiteral("Datalog: Probe: \"hr1\" is measured again; (\\d+) sample\\(s\\) carried "
                                          "the substitute value"))
            .match(run.err);
    ASSERT_TRUE(measured.hasMatch()) << qPrintable(run.err);
    EXPECT_GE(measured.captured(1).toInt(), 3);

    const QString substitute = substituteText(run.err);
    const QList<QPair<QDateTime, QStringList>> records = backedUpRecords(backups);
    ASSERT_GE(records.size(), 10) << "every second recorded, before, during and after the outage";
    EXPECT_LT(records.first().first, gone);
    EXPECT_GE(records.last().first, back);
    // The station is in error once a read and its retry have failed (its
    // time-out is 1 s; a busy machine takes longer to judge it): from the
    // first record that carries the substitute value until the device is
    // back each one does. The backups give whole seconds: a record of the
    // second the device came back in may be after it.
    int substituted = 0;
    for (const auto &record : records) {
        if (record.first < gone || record.first.addSecs(1) > back)
            continue;
        if (substituted == 0 && record.second.value(0) != substitute)
            continue;
        EXPECT_EQ(record.second.value(0), substitute) << qPrintable(record.first.toString("HH:mm:ss"));
        ++substituted;
    }
    EXPECT_GE(substituted, 2) << "the outage's seconds are in the log";
}

// One element on an address the device refuses from the start: the group
// records every sample all the same, that element as the substitute value
// beside the measured one, and tells it once with the device's reason.
TEST(PanelHostDataLoggerOutages, AnElementTheDeviceRefusesIsRecordedAsTheSubstituteValue)
{
    ProbeOnReturningSlave probe;
    ASSERT_TRUE(probe.start({}, {RefusedElement}));
    const QString backups = probe.backups();
    waitUntil([&] { return backedUpRecords(backups).size() >= 4; }, 20000);
    const HostRun run = probe.host->stop();
    ASSERT_TRUE(run.finished) << qPrintable(run.err);

    EXPECT_EQ(run.err.count(QLatin1String("Datalog: Probe: \"refused\" is not measured (the device refuses it")), 1)
        << qPrintable(run.err);
    EXPECT_EQ(run.err.count(QLatin1String("\"refused\" is measured again")), 0);
    const QString substitute = substituteText(run.err);
    const QList<QPair<QDateTime, QStringList>> records = backedUpRecords(backups);
    ASSERT_GE(records.size(), 4);
    // The first records may come before the refusal is known: the value
    // was not read yet then, and is the substitute value all the same.
    for (const auto &record : records) {
        EXPECT_EQ(record.second.value(1), substitute) << qPrintable(record.first.toString("HH:mm:ss"));
        EXPECT_TRUE(record.second.value(0) == "100" || record.second.value(0) == substitute);
    }
    EXPECT_EQ(records.last().second.value(0), "100");
}

// An element whose address the device refuses after it answered (its
// program stops serving it: exception 02) while the station answers every
// other request: the records from the refusal on carry the substitute
// value, never the value last measured, beside the measured element; the
// loss is told once, and once the device answers again the element is
// measured again, with the value it holds now.
TEST(PanelHostDataLoggerOutages, AnAddressRefusedAfterItAnsweredIsRecordedAsTheSubstituteValue)
{
    ProbeOnReturningSlave probe;
    ASSERT_TRUE(probe.start({}, {FlakyElement}));
    ReturningSlave &slave = probe.slave;
    const QString backups = probe.backups();
    const auto recordsAfter = [&](const QDateTime &moment, const QString &flaky) {
        const QList<QPair<QDateTime, QStringList>> records = backedUpRecords(backups);
        return !records.isEmpty() && records.last().first > moment && records.last().second.value(1) == flaky;
    };
    ASSERT_TRUE(waitUntil([&] { return recordsAfter(QDateTime(), "555"); }, 20000)) << "flaky never recorded";

    ASSERT_TRUE(slave.setRegisters(FlakyGate, {1}));
    const QDateTime refused = QDateTime::currentDateTime();
    // What the device holds meanwhile is not read: the records after the
    // refusal cannot carry it.
    ASSERT_TRUE(slave.setRegisters(9000, {777}));
    waitUntil([&] { return backedUpRecords(backups).last().first > refused.addSecs(4); }, 20000);
    ASSERT_TRUE(slave.setRegisters(FlakyGate, {0}));
    const QDateTime answered = QDateTime::currentDateTime();
    EXPECT_TRUE(waitUntil([&] { return recordsAfter(answered, "777"); }, 20000)) << "flaky never measured again";
    const HostRun run = probe.host->stop();
    ASSERT_TRUE(run.finished) << qPrintable(run.err);

    EXPECT_EQ(run.err.count(QLatin1String("Datalog: Probe: \"flaky\" is not measured (the device refuses it")), 1)
        << qPrintable(run.err);
    EXPECT_EQ(run.err.count(QLatin1String("Datalog: Probe: \"flaky\" is measured again")), 1) << qPrintable(run.err);
    EXPECT_EQ(run.err.count(QLatin1String("\"hr1\" is not measured")), 0) << qPrintable(run.err);
    const QString substitute = substituteText(run.err);
    ASSERT_FALSE(substitute.isEmpty()) << "the refusal was told";
    ASSERT_NE(substitute, "555");

    // The backups give whole seconds, and the refusal is met at the
    // element's next read: a record of the second after the refusal may
    // still carry the value measured before it.
    int substituted = 0;
    for (const auto &record : backedUpRecords(backups)) {
        const QString flaky = record.second.value(1);
        const QString at = record.first.toString("HH:mm:ss");
        if (record.first > refused.addSecs(1)) {
            EXPECT_EQ(record.second.value(0), "100") << qPrintable(at);
            EXPECT_NE(flaky, "555") << qPrintable(at + " refused at " + refused.toString("HH:mm:ss.zzz"));
        }
        if (record.first > refused.addSecs(1) && record.first.addSecs(1) < answered) {
            EXPECT_EQ(flaky, substitute) << qPrintable(at);
            ++substituted;
        }
        EXPECT_TRUE(flaky == "555" || flaky == "777" || flaky == substitute) << qPrintable(at + ": " + flaky);
    }
    EXPECT_GE(substituted, 2) << "the refusal's seconds are in the log";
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
