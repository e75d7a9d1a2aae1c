#include "alarmhistory.h"
#include "alarmservice.h"
#include "alarmtesting.h"
#include "applicationdirscope.h"
#include "filesizelimit.h"
#include "filetesting.h"
#include "khost.h"
#include "kmessagecenter.h"
#include "peerprocess.h"
#include "readonlymount.h"
#include "testhost.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextStream>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

AlarmItem alarmWithId(int id)
{
    AlarmItem item;
    item.setAlarmId(id);
    return item;
}

// Records the activation of alarms 0 to count - 1, in that order.
void activateAlarms(AlarmHistory &history, int count)
{
    for (int id = 0; id < count; ++id) {
        const AlarmItem item = alarmWithId(id);
        history.addItem(&item, "Activated");
    }
}

// The alarm ids of the history's records, newest first.
QList<int> idsOf(const AlarmHistory &history)
{
    QList<int> ids;
    for (const AlarmHistoryItem &record : history.items())
        ids << record.alarmID();
    return ids;
}

// Five activations recorded by a history that is gone when this returns,
// as a run that ended leaves them.
void recordFiveActivations()
{
    AlarmHistory history;
    history.initRuntime();
    activateAlarms(history, 5);
}

// The bytes of five activations recorded as above, in `historyPath`, and
// the size of one record; wrap in ASSERT_NO_FATAL_FAILURE.
void recordFiveRecords(const QString &historyPath, QByteArray &records, int &recordSize)
{
    recordFiveActivations();
    records = fileBytes(historyPath);
    ASSERT_EQ(records.size() % 5, 0) << "records of one size";
    recordSize = records.size() / 5;
}

bool replaceFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList postedTexts(TestHost &host)
{
    QStringList texts;
    for (const TestMessageCenter::Message &message : host.messageCenter().posted())
        texts << message.title + ": " + message.text;
    return texts;
}

} // namespace

TEST(AlarmHistory, AFirstStartMakesTwoEmptyFilesAndAnEventFillsThem)
{
    AlarmFixture fixture;
    AlarmHistory history;
    history.initRuntime();
    EXPECT_EQ(history.historyFilePath(), fixture.app.filePath("compile/hmialarmhistory"));
    EXPECT_EQ(history.infoFilePath(), fixture.app.filePath("compile/hmialarmhistoryinfo"));
    EXPECT_TRUE(QFile::exists(history.historyFilePath()));
    EXPECT_EQ(fileBytes(history.infoFilePath()).size(), 0);

    QSignalSpy changed(&history, &AlarmHistory::dataChanged);
    const AlarmItem pump = alarmWithId(7);
    history.addItem(&pump, "Activated");
    fixture.clock.advance(2000);
    history.addItem(&pump, QString::fromUtf8("Deaktiviert \u00e4"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(readByPython(history), QStringList({"info 0 2 2", "7|2024.03.09 - 14:05:59|-1|Activated",
                                                  QString::fromUtf8("7|2024.03.09 - 14:06:01|-1|Deaktiviert \u00e4")}));
    EXPECT_EQ(history.items().first().dateTime(), "2024.03.09 - 14:06:01");
}

TEST(AlarmHistory, ARestartLoadsTheRecordsNewestFirst)
{
    AlarmFixture fixture;
    {
        AlarmHistory history;
        history.initRuntime();
        for (int id = 0; id < 5; ++id) {
            const AlarmItem item = alarmWithId(id);
            history.addItem(&item, "Activated");
            fixture.clock.advance(1000);
        }
        history.setBackupCount(3);
        history.deleteItem(0);
    }
    AlarmHistory history;
    history.initRuntime();
    ASSERT_EQ(history.items().size(), 4);
    EXPECT_EQ(idsOf(history), QList<int>({3, 2, 1, 0}));
    EXPECT_EQ(history.backupCount(), 2);
}

// An info file cut short (or lost, or counting less than nothing) does not
// say how many records there are: they are counted anew from the record
// file, which keeps every whole record, and the info file is made whole.
TEST(AlarmHistory, AnIncompleteInfoFileIsRebuiltFromTheRecords)
{
    const struct
    {
        const char *name;
        QByteArray info;  // null: no info file
        int backupCount;
    } cases[] = {
        {"empty", QByteArray(""), 0},
        {"version only", QByteArray(4, '\0'), 0},
        {"no backup count", QByteArray("\0\0\0\0\x02\0\0\0", 8), 0},
        {"missing", QByteArray(), 0},
        {"negative count", QByteArray("\0\0\0\0\xff\xff\xff\xff\x03\0\0\0", 12), 3},
        {"negative backup count", QByteArray("\0\0\0\0\x05\0\0\0\0\0\0\x80", 12), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AlarmFixture fixture;
        TestHost host;
        const QString historyPath = fixture.app.filePath("compile/hmialarmhistory");
        const QString infoPath = fixture.app.filePath("compile/hmialarmhistoryinfo");
        recordFiveActivations();
        QFile::remove(infoPath);
        if (!c.info.isNull())
            ASSERT_TRUE(replaceFile(infoPath, c.info));
        const QByteArray records = fileBytes(historyPath);
        // Half a record more: an append the power cut stopped.
        const QByteArray torn = records.left(records.size() / 5 / 2);
        {
            QFile file(historyPath);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write(torn);
        }

        AlarmHistory history;
        history.initRuntime();
        EXPECT_EQ(idsOf(history), QList<int>({4, 3, 2, 1, 0}));
        EXPECT_EQ(fileBytes(historyPath), records);
        EXPECT_EQ(fileBytes(historyPath + ".damaged"), torn) << "set aside, not lost";
        const QStringList texts = postedTexts(host);
        EXPECT_EQ(texts.filter(QStringLiteral("no whole record; they are kept in")).size(), 1)
            << qPrintable(texts.join('\n'));
        EXPECT_EQ(history.backupCount(), c.backupCount);
        const QStringList read = readByPython(history);
        ASSERT_EQ(read.size(), 6);
        EXPECT_EQ(read.first(), QStringLiteral("info 0 5 %1").arg(c.backupCount));
    }
}

// A damaged record in the middle hides the records after it: they are
// set aside beside the history with it, not cut off unseen.
TEST(AlarmHistory, RecordsBehindADamagedOneAreSetAsideAndReported)
{
    AlarmFixture fixture;
    TestHost host;
    const QString historyPath = fixture.app.filePath("compile/hmialarmhistory");
    QByteArray records;
    int recordSize = 0;
    ASSERT_NO_FATAL_FAILURE(recordFiveRecords(historyPath, records, recordSize));
    // The third record's text claims more bytes than the file has: its id
    // (4 bytes) and time (9) come before the text's length.
    records.replace(2 * recordSize + 13, 4, QByteArray::fromHex("7ffffff0"));
    ASSERT_TRUE(replaceFile(historyPath, records));

    AlarmHistory history;
    history.initRuntime();
    EXPECT_EQ(idsOf(history), QList<int>({1, 0}));
    EXPECT_EQ(fileBytes(historyPath), records.left(2 * recordSize));
    EXPECT_EQ(fileBytes(historyPath + ".damaged"), records.mid(2 * recordSize));
    const QStringList texts = postedTexts(host);
    EXPECT_EQ(texts.filter(QStringLiteral("ends in %1 byte(s) that are no whole record").arg(3 * recordSize)).size(), 1)
        << qPrintable(texts.join('\n'));
}

// Zeroed bytes read as records of alarm id 0 with no time: what follows the
// last record that has a time and an alarm of the project is set aside and
// told, however well it parses.
TEST(AlarmHistory, OnlyRecordsWithATimeAndAKnownAlarmAreTaken)
{
    const struct
    {
        const char *name;
        int zeroedFrom;      // in records; -1: nothing zeroed
        int zeroedRecords;
        int zeroTailBytes;   // appended after the last record
        int knownAlarms;     // -1: no alarm lookup
        QList<int> kept;
    } cases[] = {
        {"85 zero bytes after the last record", -1, 0, 85, 5, {4, 3, 2, 1, 0}},
        {"a zeroed block in the middle", 2, 2, 0, 5, {1, 0}},
        {"zeroed tail without the project's alarms", -1, 0, 85, -1, {4, 3, 2, 1, 0}},
        {"a record of an alarm the project lacks", -1, 0, 0, 4, {3, 2, 1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AlarmFixture fixture;
        TestHost host;
        const QString historyPath = fixture.app.filePath("compile/hmialarmhistory");
        QByteArray records;
        int recordSize = 0;
        ASSERT_NO_FATAL_FAILURE(recordFiveRecords(historyPath, records, recordSize));
        if (c.zeroedFrom >= 0)
            records.replace(c.zeroedFrom * recordSize, c.zeroedRecords * recordSize,
                            QByteArray(c.zeroedRecords * recordSize, '\0'));
        records.append(QByteArray(c.zeroTailBytes, '\0'));
        ASSERT_TRUE(replaceFile(historyPath, records));

        const AlarmItem known;
        AlarmHistory history;
        if (c.knownAlarms >= 0)
            history.setAlarmLookup([&](int id) { return id >= 0 && id < c.knownAlarms ? &known : nullptr; });
        history.initRuntime();
        EXPECT_EQ(idsOf(history), c.kept);
        const int keptBytes = c.kept.size() * recordSize;
        EXPECT_EQ(fileBytes(historyPath), records.left(keptBytes));
        EXPECT_EQ(fileBytes(historyPath + ".damaged"), records.mid(keptBytes)) << "set aside, not lost";
        const QStringList texts = postedTexts(host);
        EXPECT_EQ(texts.filter(QStringLiteral("ends in %1 byte(s) that are no whole record").arg(records.size() - keptBytes))
                      .size(),
                  1)
            << qPrintable(texts.join('\n'));
    }
}

// An info that counts otherwise than the record file holds (zeroed, stale
// after a power cut between an append and its count, or counting more than
// there are): every whole record is kept, the mismatch is told in the
// message center and the info is rewritten with the true count.
TEST(AlarmHistory, TheRecordsOutweighAnInfoThatCountsOtherwise)
{
    const struct
    {
        const char *name;
        QByteArray info;
        int backupCount;
        const char *counted;
    } cases[] = {
        {"zeroed", QByteArray(12, '\0'), 0, "counts 0 record(s)"},
        {"stale", QByteArray("\0\0\0\0\x03\0\0\0\x02\0\0\0", 12), 2, "counts 3 record(s)"},
        {"counting more", QByteArray("\0\0\0\0\x09\0\0\0\x04\0\0\0", 12), 4, "counts 9 record(s)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AlarmFixture fixture;
        TestHost host;
        recordFiveActivations();
        ASSERT_TRUE(replaceFile(fixture.app.filePath("compile/hmialarmhistoryinfo"), c.info));
        const QByteArray records = fileBytes(fixture.app.filePath("compile/hmialarmhistory"));

        AlarmHistory history;
        history.initRuntime();
        EXPECT_EQ(idsOf(history), QList<int>({4, 3, 2, 1, 0}));
        EXPECT_EQ(fileBytes(history.historyFilePath()), records) << "nothing cut";
        EXPECT_EQ(readByPython(history).first(), QStringLiteral("info 0 5 %1").arg(c.backupCount));
        const QStringList texts = postedTexts(host);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts.first().contains(QLatin1String(c.counted))) << qPrintable(texts.first());
        EXPECT_TRUE(texts.first().contains(QLatin1String("holds 5 record(s)"))) << qPrintable(texts.first());

        // A sound info is not reported again.
        AlarmHistory again;
        again.initRuntime();
        EXPECT_EQ(again.items().size(), 5);
        EXPECT_EQ(postedTexts(host).size(), 1);
    }
}

TEST(AlarmHistory, RemovalsRewriteBothFiles)
{
    AlarmFixture fixture;
    AlarmHistory history;
    history.initRuntime();
    activateAlarms(history, 3);
    QSignalSpy cleared(&history, &AlarmHistory::dataclear);
    history.deleteItem(7);
    EXPECT_EQ(history.items().size(), 3);
    EXPECT_EQ(history.backupCount(), 3);
    EXPECT_EQ(cleared.count(), 1);
    history.deleteItem(1);
    EXPECT_EQ(readByPython(history).mid(0, 1), QStringList({"info 0 2 2"}));
    EXPECT_EQ(readByPython(history).size(), 3);
    history.clear();
    EXPECT_EQ(readByPython(history), QStringList({"info 0 0 0"}));
    EXPECT_EQ(cleared.count(), 3);
}

TEST(AlarmHistory, KeepsItsLimitsAndCounts)
{
    AlarmFixture fixture;
    AlarmHistory history;
    history.setRecordLimit(0);
    history.setRecordLimit(-5);
    EXPECT_EQ(history.recordLimit(), 4000);
    history.setBackupLimit(0);
    EXPECT_TRUE(history.needBackup());
    history.setBackupLimit(2);
    history.addBackupCount();
    EXPECT_FALSE(history.needBackup());
    history.addBackupCount();
    EXPECT_TRUE(history.needBackup());
    history.setBackupCount(0);
    history.subBackupCount();
    EXPECT_EQ(history.backupCount(), 0);
    history.setBackupCount(INT_MAX);
    history.addBackupCount();
    EXPECT_EQ(history.backupCount(), INT_MAX);
    QSignalSpy cleared(&history, &AlarmHistory::dataclear);
    history.clearFirstHalf();
    EXPECT_EQ(cleared.count(), 0);
}

TEST(AlarmHistory, ExportsTextNewestFirst)
{
    AlarmFixture fixture;
    AlarmService service;
    AlarmItem pump;
    I18nString name;
    name.setString(0, "Pump overload");
    pump.setI18nName(name);
    I18nString description;
    description.setString(0, "Motor current high");
    pump.setDescription(description);
    service.addAlarmItem(pump);
    AlarmHistory &history = *service.historyLog();
    history.initRuntime();
    history.addItem(service.pItemAt(0), "Activated");
    fixture.clock.advance(3000);
    history.addItem(service.pItemAt(0), "Deactivated");
    const AlarmItem gone = alarmWithId(9);
    history.addItem(&gone, "Activated");

    const QString file = fixture.app.filePath("export.txt");
    ASSERT_TRUE(history.exportNewstDataToFile(0, file));
    EXPECT_EQ(fileLines(file), QStringList({"Name , Time , Description , Information"}));
    ASSERT_TRUE(history.exportNewstDataToFile(10, file));
    EXPECT_EQ(fileLines(file), QStringList({"Name , Time , Description , Information",
                                            " , 2024.03.09 - 14:06:02 ,  , Activated",
                                            "Pump overload , 2024.03.09 - 14:06:02 , Motor current high , Deactivated",
                                            "Pump overload , 2024.03.09 - 14:05:59 , Motor current high , Activated"}));
    ASSERT_TRUE(history.exportNewstDataToFile(1, file));
    EXPECT_EQ(fileLines(file).size(), 2);
    EXPECT_EQ(history.triggerCount(history.items().last()), 0);
}

TEST(AlarmHistory, BackupsAndExportsGoToTheFolderOfTheirMedium)
{
    AlarmFixture fixture;
    TestHost host;
    AlarmHistory history;
    history.initRuntime();
    const QString usb = fixture.app.mkpath("usb/KExport_Data");
    history.setStorageFolders([&](int media) { return media == AlarmHistory::UsbMedia ? usb : QString(); });
    activateAlarms(history, 3);
    history.setBackupLimit(2);

    EXPECT_FALSE(history.exportHistoryData(QString(), 3));
    EXPECT_FALSE(history.exportHistoryData(QString(), AlarmHistory::SdMedia));
    EXPECT_TRUE(history.exportHistoryData(QString(), AlarmHistory::UsbMedia));
    EXPECT_EQ(history.backupCount(), 3);
    const QString name = "history_24_03_09_14_05_59.txt";
    EXPECT_EQ(fileLines(QDir(usb).filePath(name)).size(), 4);

    fixture.clock.advance(1000);
    EXPECT_TRUE(history.exportbackupLimitHistoryData(QString(), AlarmHistory::LocalMedia));
    EXPECT_EQ(history.backupCount(), 0);
    EXPECT_EQ(fileLines(fixture.app.filePath("alarm/history_24_03_09_14_06_00.txt")).size(), 3);

    EXPECT_EQ(postedTexts(host), QStringList({"Alarm: Export starting", "Alarm: Error! alarm history export path not exist",
                                              "Alarm: Export starting", "Alarm: Error! alarm history export path not exist",
                                              "Alarm: Export starting", "Alarm: Export done!",
                                              "Alarm: Backup starting", "Alarm: Backup done!"}));
}

// A storage that fills while alarms come and go: the records it refuses
// stay in the list, an append it cut short is cut off again, the fault is
// told once, and the next record after the space returns brings every
// record of the list into the file, in order.
// An alarm's event a quiet second after the one before: written at once.
void addAfterAQuietSecond(AlarmFixture &fixture, AlarmHistory &history, int id)
{
    fixture.clock.advance(AlarmHistory::WriteHoldOffMs);
    const AlarmItem item = alarmWithId(id);
    history.addItem(&item, "Activated");
}

// A storm's events go to the file together, once a second: the first at
// once, those of the following second when it has passed, in their order;
// what is held when the history goes is written then.
TEST(AlarmHistory, AStormIsWrittenOnceASecondInOrder)
{
    AlarmFixture fixture;
    {
        AlarmHistory history;
        history.initRuntime();
        activateAlarms(history, 100);
        EXPECT_EQ(history.unwrittenCount(), 99);
        EXPECT_EQ(readByPython(history).size(), 2);
        fixture.clock.advance(AlarmHistory::WriteHoldOffMs);
        EXPECT_EQ(history.unwrittenCount(), 0);
        QStringList stored = readByPython(history);
        ASSERT_EQ(stored.size(), 101);
        EXPECT_EQ(stored.at(0), "info 0 100 100");
        for (int id = 0; id < 100; ++id)
            EXPECT_TRUE(stored.at(id + 1).startsWith(QString::number(id) + '|')) << qPrintable(stored.at(id + 1));

        // Within the second after that write, events wait for its end.
        activateAlarms(history, 3);
        EXPECT_EQ(history.unwrittenCount(), 3);
    }
    AlarmHistory restarted;
    restarted.initRuntime();
    EXPECT_EQ(restarted.items().size(), 103);
}

TEST(AlarmHistory, RecordsAFullStorageRefusedAreWrittenInOrderWhenThereIsSpace)
{
    AlarmFixture fixture;
    TestHost host;
    AlarmHistory history;
    history.initRuntime();
    for (int id = 0; id < 3; ++id)
        addAfterAQuietSecond(fixture, history, id);
    const QString path = history.historyFilePath();
    const int before = fileBytes(path).size();
    const int recordSize = before / 3;
    {
        // Room for half of the next record.
        const FileSizeLimit full(rlim_t(before + recordSize / 2));
        for (int id = 3; id < 7; ++id)
            addAfterAQuietSecond(fixture, history, id);
    }
    EXPECT_EQ(history.unwrittenCount(), 4);
    EXPECT_EQ(fileBytes(path).size(), before);
    EXPECT_EQ(idsOf(history), QList<int>({6, 5, 4, 3, 2, 1, 0}));
    const QString folder = QDir::toNativeSeparators(fixture.app.filePath("compile"));
    QStringList texts = postedTexts(host);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.at(0).startsWith("Alarm: Alarm history: cannot write to " + folder + ", which is full"))
        << qPrintable(texts.at(0));

    addAfterAQuietSecond(fixture, history, 7);
    EXPECT_EQ(history.unwrittenCount(), 0);
    texts = postedTexts(host);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.at(1), "Alarm: Alarm history: writing to " + folder
                               + " again; the 5 record(s) kept meanwhile are written now");
    const QStringList stored = readByPython(history);
    ASSERT_EQ(stored.size(), 9) << qPrintable(stored.join('\n'));
    EXPECT_EQ(stored.at(0), "info 0 8 8");
    for (int id = 0; id < 8; ++id)
        EXPECT_TRUE(stored.at(id + 1).startsWith(QString::number(id) + '|')) << qPrintable(stored.at(id + 1));

    AlarmHistory restarted;
    restarted.initRuntime();
    EXPECT_EQ(idsOf(restarted), QList<int>({7, 6, 5, 4, 3, 2, 1, 0}));
}

// A flash read-only from the start, on a real read-only mount: the records
// it refuses stay in the list while the run lasts, and the history's stop
// line counts every one of them as lost.
TEST(AlarmHistory, AReadOnlyFlashCountsTheRecordsLostAtStop)
{
    if (ReadOnlyMount::inChild()) {
        AlarmClockFixture clock;
        const ApplicationDirScope app(ReadOnlyMount::passed("app"));
        TestHost host;
        AlarmHistory history;
        history.initRuntime();
        activateAlarms(history, 81);
        EXPECT_EQ(history.unwrittenCount(), 81);
        const QStringList texts = postedTexts(host);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.first().contains("which is read-only")) << qPrintable(texts.first());
        return;
    }
    AlarmFixture fixture;
    recordFiveActivations();
    const ReadOnlyMount::Run run =
        ReadOnlyMount::runThisTest(fixture.app.filePath("compile"), {"app=" + fixture.app.path()});
    if (!run.skipReason.isEmpty())
        GTEST_SKIP() << qPrintable(run.skipReason);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out + run.err);
    EXPECT_TRUE(run.err.contains(QRegularExpression("Alarm history ends while \\S+ is read-only and 81 record\\(s\\) could "
                                                    "not be stored")))
        << qPrintable(run.err);
    AlarmHistory restarted;
    restarted.initRuntime();
    EXPECT_EQ(idsOf(restarted), QList<int>({4, 3, 2, 1, 0})) << "what was stored before stays";
}

TEST(AlarmHistory, AnExportFileThatCannotBeOpenedIsReported)
{
    AlarmFixture fixture;
    TestHost host;
    AlarmHistory history;
    history.initRuntime();
    const QString missing = fixture.app.filePath("no/such/folder");
    EXPECT_FALSE(history.exportHistoryData(missing, AlarmHistory::UsbMedia));
    const QStringList texts = postedTexts(host);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.last().contains("Open file (" + missing)) << qPrintable(texts.last());
}

// A stick whose export file name is a link to a file elsewhere: the
// export is refused and told, the file elsewhere unchanged.
TEST(AlarmHistory, AnExportNeverWritesThroughALink)
{
    AlarmFixture fixture;
    TestHost host;
    AlarmHistory history;
    history.initRuntime();
    const QString usb = fixture.app.mkpath("usb/KExport_Data");
    const QString victim = fixture.app.filePath("victim");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("untouched");
    }
    ASSERT_TRUE(QFile::link(victim, QDir(usb).filePath("history_24_03_09_14_05_59.txt")));
    history.setStorageFolders([&](int media) { return media == AlarmHistory::UsbMedia ? usb : QString(); });
    activateAlarms(history, 1);
    EXPECT_FALSE(history.exportHistoryData(QString(), AlarmHistory::UsbMedia));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "untouched");
    EXPECT_TRUE(postedTexts(host).join('\n').contains("history_24_03_09_14_05_59.txt is a link"))
        << qPrintable(postedTexts(host).join('\n'));
}

// An alarm storm through the service: the history never holds more than
// its limit, stays newest first and loads back as it was; the backup that
// falls on a trim holds the 2000 records the trim kept.
TEST(AlarmHistoryStorm, TenThousandEventsStayBoundedAndOrdered)
{
    AlarmFixture fixture;
    QList<AlarmHistoryItem> before;
    {
        AlarmService service;
        service.settingHistorySaveOptions(true, AlarmService::Local);
        AlarmItem alarm;
        alarm.setAutoClose(true);
        service.addAlarmItem(alarm);
        service.initRuntime();
        AlarmItem *live = service.pItemAt(0);
        int largest = 0;
        for (int event = 0; event < 10000; ++event) {
            fixture.clock.advance(1000);
            live->bitupdate(nullptr, QString(), event % 2 == 0);
            largest = qMax(largest, service.historyLog()->items().size());
        }
        EXPECT_EQ(largest, 4000);
        before = service.historyLog()->items();
        EXPECT_EQ(before.size(), 4000);
        EXPECT_EQ(before.first().information(), "Deactivated");
        for (int i = 1; i < before.size(); ++i)
            ASSERT_GT(before.at(i - 1).rawDateTime(), before.at(i).rawDateTime()) << i;
    }
    const QStringList backups = QDir(fixture.app.filePath("alarm")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(backups.size(), 2);
    EXPECT_EQ(fileLines(QDir(fixture.app.filePath("alarm")).filePath(backups.first())).size(), 2001);

    AlarmHistory history;
    history.initRuntime();
    ASSERT_EQ(history.items().size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        ASSERT_EQ(history.items().at(i).rawDateTime(), before.at(i).rawDateTime()) << i;
        ASSERT_EQ(history.items().at(i).information(), before.at(i).information()) << i;
    }
}

// The storm runs in a program of its own that is killed without warning,
// at several moments; each time the history loads whole and in order, and
// takes new events after it.
TEST(AlarmHistoryStorm, AKilledStormLeavesAHistoryThatLoads)
{
    AlarmFixture fixture;
    for (int round = 0; round < 3; ++round) {
        PeerProcess storm(ALARM_STORM_PROGRAM, {fixture.app.path()});
        storm.setReadyLine(QRegularExpression("storming"));
        ASSERT_TRUE(storm.start()) << qPrintable(storm.lastError());
        const QString recordFile = fixture.app.filePath("compile/hmialarmhistory");
        const qint64 startSize = QFileInfo(recordFile).size();
        waitUntil([&] { return QFileInfo(recordFile).size() > startSize + 20000 * (round + 1); }, 10000);
        QThread::msleep(37 * round);
        // An ended program has no id, and kill(0) would signal the whole group.
        ASSERT_GT(storm.pid(), 0);
        ASSERT_EQ(::kill(pid_t(storm.pid()), SIGKILL), 0);
        storm.stop();

        AlarmHistory history;
        history.initRuntime();
        const QList<AlarmHistoryItem> items = history.items();
        ASSERT_FALSE(items.isEmpty()) << round;
        ASSERT_LE(items.size(), 4000) << round;
        for (int i = 0; i < items.size(); ++i) {
            ASSERT_TRUE(items.at(i).rawDateTime().isValid()) << round << " " << i;
            ASSERT_TRUE(items.at(i).information() == "Activated" || items.at(i).information() == "Deactivated")
                << round << " " << i;
            if (i > 0) {
                ASSERT_GE(items.at(i - 1).rawDateTime(), items.at(i).rawDateTime()) << round << " " << i;
            }
        }
        const AlarmItem item = alarmWithId(0);
        fixture.clock.setWallTime(items.first().rawDateTime());
        history.addItem(&item, "Activated");
        AlarmHistory reloaded;
        reloaded.initRuntime();
        ASSERT_EQ(reloaded.items().size(), items.size() + 1) << round;
        EXPECT_EQ(reloaded.items().first().rawDateTime(), items.first().rawDateTime()) << round;
    }
}
