// The sample's data logger in the host, against the libmodbus test slave:
// its group "Line" logs hr1_u16 and hr10_float every second, and its table
// model, which the sample's "Data log" screen shows, lists the records
// newest first.
#include "dataloggertablemodel.h"
#include "dataloggertablemodelfactory.h"
#include "dataloggertrigger.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "kdatalogtable.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "screencontroller.h"
#include "servicefactory.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

TEST(PanelHostDataLogger, TheSampleLogsTwoRegistersEverySecondNewestFirst)
{
    // hr1_u16 (HR1) starts at 100, hr10_float (HR10) holds 12.5.
    SampleOnSlave sample({"HR:0=100", "HR:9=0,16712"});
    ASSERT_TRUE(sample.isReady());
    InProcessHost host(sample.project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    EXPECT_TRUE(host.err().contains("data-logger trigger: 1 interval(s), a tick every 100 ms")) << qPrintable(host.err());
    DataloggerTableModel *model = ServiceFactory::instance()->dataloggerTableModelFactory()->getModel(0);
    // The FRAM outlives a run: an earlier run in this process may have left records.
    const int before = model->rowCount();
    EXPECT_EQ(model->headStrings(), (QStringList{"Time", "hr1", "hr10"}));

    // The register counts on; once the trigger holds the new value, the
    // next record shows it.
    bool known = false;
    const QString hr1 = TagSystem::instance()->getCommunicatorCommandByIndex(1, known).stringKey();
    DataLoggerTrigger *trigger = ServiceFactory::instance()->dataloggerTrigger();
    for (quint16 value = 101; value <= 104; ++value) {
        ASSERT_TRUE(sample.slave.writeRegister(0, value));
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        ASSERT_TRUE(waitUntil([&] { return trigger->readFromBuffer(2, hr1) == bytes; }, 5000)) << value;
        const int rows = model->rowCount();
        ASSERT_TRUE(waitUntil([&] { return model->rowCount() > rows; }, 5000)) << "no record after " << rows;
    }
    ASSERT_TRUE(waitUntil([&] { return model->dataAt(0, 1) == QLatin1String("10.4"); }, 5000));

    // Newest first: falling times, and the written values, each for one or
    // more records (a record can fall between a write and its poll). One
    // decimal place on hr1, two on hr10.
    // One record at least after each write; one more may have come before
    // the first write was polled.
    const int added = model->rowCount() - before;
    ASSERT_GE(added, 4);
    const QStringList written{"10.1", "10.2", "10.3", "10.4"};
    QStringList values;
    QDateTime newer;
    for (int row = 0; row < added; ++row) {
        SCOPED_TRACE(row);
        const QString value = model->dataAt(row, 1);
        if (values.isEmpty() || values.last() != value)
            values << value;
        // Once the first write was polled, so was HR10. A record made before
        // the first poll holds the logger's no-value mark instead.
        if (written.contains(value)) {
            EXPECT_EQ(model->dataAt(row, 2), QStringLiteral("12.50")) << qPrintable(value);
        }
        const QDateTime at = QDateTime::fromString(model->dataAt(row, 0), QStringLiteral("yyyy/MM/dd hh:mm:ss"));
        ASSERT_TRUE(at.isValid());
        if (newer.isValid()) {
            EXPECT_LE(at, newer);
        }
        newer = at;
    }
    EXPECT_EQ(values.mid(0, 4), (QStringList{"10.4", "10.3", "10.2", "10.1"}));
    EXPECT_TRUE(values.size() == 4 || !written.contains(values.last())) << "at most one record before the writes";

    // The sample's "Data log" screen (from More) shows that model.
    int dataLog = 84;
    ASSERT_TRUE(host.screens()->changeScreenID(dataLog));
    auto *table = host.shown<KDatalogTable>("dataLogTable");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->source(), model);
    host.shutDown();
}

namespace {

// The records of the sample's log "Line" as a host started on `project`
// finds them in its storage; -1 when it does not say.
int storedLineRecords(const SampleProject &project)
{
    const HostRun run = runHost({"--project", project.path(), "--duration", "0.1"});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("data log \"Line\": (\\d+) record\\(s\\)")).match(run.err);
    return run.exitCode == 0 && match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The record lines of the backup files "fast_*.txt" in `folder` (each
// file's title line left out); -1 when one cannot be read.
int backupLines(const QDir &folder)
{
    int lines = 0;
    for (const QString &name : folder.entryList({"fast_*.txt"}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return -1;
        const QList<QByteArray> text = file.readAll().split('\n');
        for (const QByteArray &line : text.mid(1))
            lines += line.isEmpty() ? 0 : 1;
    }
    return lines;
}

} // namespace

// The host program: a run of five seconds records five whole seconds, however
// long its start-up took and wherever in a second it began.
TEST(PanelHostDataLogger, AFiveSecondRunLeavesFiveRecords)
{
    SampleOnSlave sample({"HR:0=100", "HR:9=0,16712"});
    ASSERT_TRUE(sample.isReady());
    const HostRun run = runHost({"--project", sample.project.path(), "--duration", "5"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // The logger records until the host has stopped it: on a busy machine
    // the way out after the fifth second may let a sixth record in.
    const int records = storedLineRecords(sample.project);
    EXPECT_GE(records, 5);
    EXPECT_LE(records, 6);
}

// The host logging every 10 ms with a backup after each 50 records: the
// backups, read back, hold no record twice, so together they hold no more
// lines than the log has records, and no fewer than the records since the
// last backup or two leave out. Six seconds of it: a host the machine
// stops half of the time still records far more than three backups' worth.
TEST(PanelHostDataLogger, CountBackupsAtTenMillisecondsHoldEachRecordOnce)
{
    constexpr int Count = 50;
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    QTemporaryDir descriptions;
    const QString fast = descriptions.filePath("fast.json");
    {
        const QJsonObject group{
            {"id", 3}, {"name", "Fast"}, {"maxRecords", 20000},
            {"elements", QJsonArray{QJsonObject{{"name", "hr1"}, {"tag", 1}}}},
            {"backup", QJsonObject{{"enabled", true}, {"byTime", false}, {"count", Count}, {"destination", 2},
                                   {"fileName", "fast"}, {"perDay", true}, {"localFolder", "fastlog"}}},
            {"trigger", QJsonObject{{"highPrecision", 10}}}};
        QFile file(fast);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"dataloggers", QJsonArray{group}}}).toJson());
    }
    ASSERT_TRUE(project.add(fast)) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--simulate", "--duration", "6"}, 60000);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // Counted before the next start: that run records and backs up too, its
    // own records after its own count.
    const int lines = backupLines(QDir(project.app().filePath("fastlog")));
    ASSERT_GE(lines, 0);
    const HostRun after = runHost({"--project", project.path(), "--simulate", "--duration", "0.1"});
    const QRegularExpressionMatch stored =
        QRegularExpression(QStringLiteral("data log \"Fast\": (\\d+) record\\(s\\)")).match(after.err);
    ASSERT_TRUE(stored.hasMatch()) << qPrintable(after.err);
    const int records = stored.captured(1).toInt();

    ASSERT_GE(records, 3 * Count) << "the log fell far behind its 10 ms";
    EXPECT_LE(lines, records);
    EXPECT_GE(lines, records - 3 * Count);
}
