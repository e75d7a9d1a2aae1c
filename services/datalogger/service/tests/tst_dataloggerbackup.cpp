// Backups of a group as text files on temporary SD and USB folders, read
// back line by line; file names from the clock or from a tag; the debounce
// and the failures that must not count as done.

#include "filesizelimit.h"
#include "filetesting.h"
#include "servicetesting.h"

#include <QSignalSpy>

using namespace DataLoggerTesting;

namespace {

const QString Title = QStringLiteral("Time , level , total count , name , temp , ");

// The data line of a sample taken by record(level) at 14:07:`second`.
QString line(int second, const QString &level, int level10)
{
    return QStringLiteral("2024-03-05 14:07:%1 , %2 , %3 , AB , 0.00 , ")
        .arg(second, 2, 10, QLatin1Char('0'))
        .arg(level)
        .arg(level10);
}

QStringList messageTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &message : spy)
        texts << message.at(1).toString();
    return texts;
}

} // namespace

class DataLoggerBackupTest : public DataLoggerServiceTest
{
protected:
    QString sdFile(const QString &name) const { return QDir(media.sd.path()).filePath("KExport_Data/" + name); }

    void change(const std::function<void(DataLoggerBackupInfo &)> &edit)
    {
        DataLoggerBackupInfo info = oven()->getBackupInfo();
        edit(info);
        oven()->setBackupInfo(info);
    }
};

TEST_F(DataLoggerBackupTest, AutomaticBackupWritesTitleAndNewRecords)
{
    ASSERT_TRUE(record(4321)); // 14:07:09
    ASSERT_TRUE(record(5));    // 14:07:10
    QSignalSpy messages(oven(), &DataLoggerGroup::showMessage);
    service->backup(0);
    service->waitForWork();

    EXPECT_EQ(linesOf(sdFile("Oven_20240305_140710.txt")),
              (QStringList{Title, line(9, "43.21", 43210), line(10, "0.05", 50), ""}));
    EXPECT_EQ(messageTexts(messages), (QStringList{"Oven backup start", "Oven backup done"}));
    EXPECT_EQ(oven()->lastBackupTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 10)));
}

// Samples due that the FRAM refused are no line of the backup: the backup
// says how many it left out, and the next one, with none left out, is done.
TEST_F(DataLoggerBackupTest, ABackupSaysHowManyRecordsDueItLeftOut)
{
    ASSERT_TRUE(record(1));
    fram.failWrites = true;
    EXPECT_FALSE(record(2));
    EXPECT_FALSE(record(3));
    fram.failWrites = false;
    ASSERT_TRUE(record(4));
    QSignalSpy messages(oven(), &DataLoggerGroup::showMessage);
    service->backup(0);
    service->waitForWork();
    EXPECT_EQ(linesOf(sdFile("Oven_20240305_140712.txt")).size(), 4) << "the title, two records and the end";
    EXPECT_EQ(messageTexts(messages),
              (QStringList{"Oven backup start", "Oven backup done, but 2 record(s) due were left out"}));

    clock.advance(2000);
    ASSERT_TRUE(record(5));
    messages.clear();
    service->backup(0);
    service->waitForWork();
    EXPECT_EQ(messageTexts(messages), (QStringList{"Oven backup start", "Oven backup done"}));
}

// A move staged into the full ring has written over its oldest records and
// is not committed yet: a backup then writes every record left once, the
// batch from FRAM only.
TEST_F(DataLoggerBackupTest, ABackupDuringAStagedMoveWritesEachRecordOnce)
{
    const int full = service->maxLogCountInFRAM();
    for (int level = 1; level <= full; ++level)
        ASSERT_TRUE(record(level));
    service->waitForWork();
    ASSERT_EQ(service->numLogRecordsInBufferFile(0), full) << "the ring is full";
    const int batch = 5;
    for (int level = full + 1; level <= full + batch; ++level)
        ASSERT_TRUE(record(level));
    ASSERT_TRUE(oven()->stageMove(batch));
    EXPECT_EQ(service->numLogRecords(0), full) << "the batch in FRAM, the records it wrote over gone";

    ASSERT_TRUE(oven()->runBackup(batch, false));
    const QString file = oven()->backupFileFullName();
    QStringList lines = linesOf(file);
    ASSERT_GE(lines.size(), 2) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.takeFirst(), Title);
    EXPECT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), full);
    // Levels batch + 1 ... full + batch, in order: the batch once, at the end.
    for (int i = 0; i < lines.size(); ++i) {
        const int level = batch + 1 + i;
        EXPECT_TRUE(lines.at(i).contains(QStringLiteral(" , %1 , ").arg(level * 10))) << qPrintable(lines.at(i));
    }
    oven()->commitMove();
}

// The ring wraps past the first records of the run before its first
// backup: that backup says how many it lost, and the next one, with none
// lost, is done.
TEST_F(DataLoggerBackupTest, TheFirstBackupAfterTheStartCountsTheRecordsTheRingWroteOver)
{
    int recorded = 0;
    while (service->numLogRecords(0) == recorded && recorded < 10000) {
        ASSERT_TRUE(record(++recorded));
        service->waitForWork();
    }
    const int kept = service->numLogRecords(0);
    ASSERT_LT(kept, recorded) << "the ring wrapped past this run's first records";
    QSignalSpy messages(oven(), &DataLoggerGroup::showMessage);
    service->backup(0);
    service->waitForWork();
    EXPECT_EQ(messageTexts(messages).join(" | ").toStdString(),
              QStringLiteral("Oven backup start | Oven backup done, but %1 record(s) due were left out")
                  .arg(recorded - kept)
                  .toStdString());
    EXPECT_EQ(linesOf(oven()->backupFileFullName()).size(), kept + 2) << "the title, the records kept and the end";

    clock.advance(2000);
    ASSERT_TRUE(record(1));
    messages.clear();
    service->backup(0);
    service->waitForWork();
    EXPECT_EQ(messageTexts(messages), (QStringList{"Oven backup start", "Oven backup done"}));
}

TEST_F(DataLoggerBackupTest, FilePerDayCollectsTheDaysBackups)
{
    change([](DataLoggerBackupInfo &info) { info.backupFilePerDay = true; });
    ASSERT_TRUE(record(1));
    service->backup(0);
    service->waitForWork();
    ASSERT_TRUE(record(2));
    service->backup(0);
    service->waitForWork();

    // The second backup starts after the first one's record.
    EXPECT_EQ(linesOf(sdFile("Oven_20240305.txt")),
              (QStringList{Title, line(9, "0.01", 10), line(10, "0.02", 20), ""}));
}

// A storage that fills during backups keeps no part of their lines: a new
// file is not there at all, a day's file holds what it held; the fault is
// told when it starts and when it ends, with the backups it cost, and the
// next backup writes what they could not.
TEST_F(DataLoggerBackupTest, ABackupAFullStorageRefusesLeavesNoPartOfItAndTheNextOneCatchesUp)
{
    change([](DataLoggerBackupInfo &info) { info.backupFilePerDay = true; });
    QSignalSpy messages(oven(), &DataLoggerGroup::showMessage);
    ASSERT_TRUE(record(1));
    {
        const FileSizeLimit full(10);
        EXPECT_FALSE(oven()->runBackup(1, false));
    }
    EXPECT_EQ(QDir(sdFile("")).entryList(QDir::Files | QDir::Hidden), QStringList());
    ASSERT_TRUE(oven()->runBackup(1, false));
    const QByteArray first = fileBytes(sdFile("Oven_20240305.txt"));
    EXPECT_TRUE(oven()->backupFault().lastText().endsWith(" again; 1 backup(s) could not be stored while it was full"))
        << qPrintable(oven()->backupFault().lastText());

    ASSERT_TRUE(record(2));
    clock.advance(1000);
    {
        const FileSizeLimit full(rlim_t(first.size() + 5));
        EXPECT_FALSE(oven()->runBackup(2, false));
    }
    EXPECT_EQ(fileBytes(sdFile("Oven_20240305.txt")), first);
    EXPECT_EQ(QDir(sdFile("")).entryList(QDir::Files | QDir::Hidden), QStringList{"Oven_20240305.txt"});
    EXPECT_EQ(messageTexts(messages), (QStringList{"Oven backup start", "Oven backup start", "Oven backup done",
                                                   "Oven backup start"}));
    // Each failure is the backup fault's: told when it starts and when it ends.
    EXPECT_TRUE(oven()->backupFault().isActive());
    EXPECT_TRUE(oven()->backupFault().lastText().startsWith("Datalog group Oven backup: cannot write to "))
        << qPrintable(oven()->backupFault().lastText());
    EXPECT_TRUE(oven()->backupFault().lastText().endsWith(", which is full (File too large)"))
        << qPrintable(oven()->backupFault().lastText());

    ASSERT_TRUE(record(3));
    ASSERT_TRUE(oven()->runBackup(3, false));
    EXPECT_EQ(linesOf(sdFile("Oven_20240305.txt")),
              (QStringList{Title, line(9, "0.01", 10), line(10, "0.02", 20), line(12, "0.03", 30), ""}));
}

TEST_F(DataLoggerBackupTest, ManualBackupWritesTheWholeLogFromFileAndFram)
{
    const int full = service->maxLogCountInFRAM();
    for (int i = 1; i <= full + 2; ++i)
        ASSERT_TRUE(record(i));
    service->waitForWork();
    ASSERT_EQ(service->numLogRecordsInFRAM(0), 2);
    oven()->setLastBackupTime(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    service->manualBackup(0);
    service->waitForWork();

    const QDateTime now = clock.currentDateTime();
    const QStringList lines = linesOf(sdFile("Oven_m" + now.toString("yyyyMMdd_hhmmss") + ".txt"));
    ASSERT_EQ(lines.size(), 1 + full + 2 + 1);
    EXPECT_EQ(lines.at(1), line(9, "0.01", 10));
    EXPECT_TRUE(lines.at(full + 2).contains(QStringLiteral(" , %1 , ").arg((full + 2) * 10)))
        << qPrintable(lines.at(full + 2));
}

TEST_F(DataLoggerBackupTest, NoMediumNoFileAndOnlyTheStartMessage)
{
    change([](DataLoggerBackupInfo &info) { info.backupDestination = 1; });
    media.usbPresent = false;
    ASSERT_TRUE(record(1));
    QSignalSpy messages(oven(), &DataLoggerGroup::showMessage);
    EXPECT_FALSE(oven()->runBackup(1, false));
    EXPECT_EQ(messageTexts(messages), (QStringList{"Oven backup start"}));
    EXPECT_TRUE(QDir(media.usb.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    change([](DataLoggerBackupInfo &info) { info.backupEnabled = false; });
    EXPECT_FALSE(oven()->runBackup(1, true));
}

TEST_F(DataLoggerBackupTest, BackupsOfAGroupStartAtMostOncePer999Ms)
{
    QSignalSpy messages(oven(), &DataLoggerGroup::showMessage);
    service->backup(0);
    clock.advance(500);
    service->backup(0);
    service->waitForWork();
    EXPECT_EQ(messageTexts(messages).count("Oven backup start"), 1);
    clock.advance(499);
    service->backup(0);
    service->waitForWork();
    EXPECT_EQ(messageTexts(messages).count("Oven backup start"), 2);
}

TEST_F(DataLoggerBackupTest, BackupAfterItsCountOfRecords)
{
    change([](DataLoggerBackupInfo &info) {
        info.backupByTime = false;
        info.backupCount = 3;
    });
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(record(i));
    service->waitForWork();
    // The fourth record finds three before it: backup, counter reset.
    EXPECT_EQ(linesOf(sdFile("Oven_20240305_140712.txt")).size(), 1 + 4 + 1);
    EXPECT_EQ(service->numLogRecordsBeTriggered(0), 0);
}

// The run ends on the record that made its backup due: the next start
// finds the counter reset in FRAM, and its first backup comes after its
// own count of records, not at its first record.
TEST_F(DataLoggerBackupTest, ACountBackupsResetOutlivesTheRun)
{
    const auto countBackupsEvery3 = [] {
        DataLoggerGroup settings = ovenSettings();
        DataLoggerBackupInfo info = settings.getBackupInfo();
        info.backupByTime = false;
        info.backupCount = 3;
        settings.setBackupInfo(info);
        return settings;
    };
    startService({countBackupsEvery3()});
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(record(i));
    service->waitForWork();
    ASSERT_EQ(linesOf(sdFile("Oven_20240305_140712.txt")).size(), 1 + 4 + 1);

    startService({countBackupsEvery3()});
    EXPECT_EQ(service->numLogRecordsBeTriggered(0), 0);
    QSignalSpy messages(oven(), &DataLoggerGroup::showMessage);
    for (int i = 5; i <= 7; ++i)
        ASSERT_TRUE(record(i));
    service->waitForWork();
    EXPECT_EQ(messageTexts(messages).count("Oven backup start"), 0) << "three records after the start";
    ASSERT_TRUE(record(8));
    service->waitForWork();
    EXPECT_EQ(messageTexts(messages).count("Oven backup start"), 1) << "the fourth";
}

// Records 10 ms apart, every fourth in the same millisecond as the one
// before: each count backup starts right after the records of the last
// one, so every record is in exactly one backup, in order.
TEST_F(DataLoggerBackupTest, EachRecordIsInExactlyOneCountBackup)
{
    change([](DataLoggerBackupInfo &info) {
        info.backupByTime = false;
        info.backupCount = 25;
        info.backupFilePerDay = true;
    });
    constexpr int Records = 400;
    for (int level = 1; level <= Records; ++level) {
        ASSERT_TRUE(record(level, 0, level % 4 == 0 ? 0 : 10));
        // Now and then the backups catch up, as a slow medium lets them.
        if (level % 60 == 0)
            service->waitForWork();
    }
    // One more, past the debounce of the last: it takes the rest.
    service->waitForWork();
    clock.advance(1000);
    service->backup(0);
    service->waitForWork();
    QList<int> totals;
    for (const QString &line : linesOf(sdFile("Oven_20240305.txt")).mid(1)) {
        if (!line.isEmpty())
            totals << line.section(" , ", 2, 2).toInt();
    }
    ASSERT_EQ(totals.size(), Records);
    for (int i = 0; i < totals.size(); ++i)
        ASSERT_EQ(totals.at(i), (i + 1) * 10) << "line " << i + 1;
}

// The wall clock set back while the group logs, by 10 s and then by an hour
// (enough records for some to move into the log file): each backup writes
// the records logged since the last one, in the order of the log, though
// they carry earlier times than records it already wrote.
TEST_F(DataLoggerBackupTest, ABackupAfterTheClockWasSetBackWritesEveryNewRecord)
{
    change([](DataLoggerBackupInfo &info) { info.backupFilePerDay = true; });
    const int full = service->maxLogCountInFRAM();
    const auto backup = [this] {
        clock.advance(1000); // past the debounce
        service->backup(0);
        service->waitForWork();
    };
    ASSERT_TRUE(record(1));
    ASSERT_TRUE(record(2));
    backup();
    clock.setWallTime(clock.currentDateTime().addSecs(-10));
    ASSERT_TRUE(record(3));
    ASSERT_TRUE(record(4));
    backup();
    clock.setWallTime(clock.currentDateTime().addSecs(-3600));
    const int records = 4 + full + 3;
    for (int level = 5; level <= records; ++level)
        ASSERT_TRUE(record(level));
    service->waitForWork();
    ASSERT_LT(service->numLogRecordsInFRAM(0), records - 4) << "some in the log file, some in FRAM";
    backup();

    QList<int> totals;
    for (const QString &line : linesOf(sdFile("Oven_20240305.txt")).mid(1)) {
        if (!line.isEmpty())
            totals << line.section(" , ", 2, 2).toInt();
    }
    QList<int> expected;
    for (int level = 1; level <= records; ++level)
        expected << level * 10;
    EXPECT_EQ(totals, expected);
}

TEST_F(DataLoggerBackupTest, FileNameFromATagStaysInTheFolder)
{
    change([](DataLoggerBackupInfo &info) {
        info.useBackupFileNameTag = true;
        info.backupFileNameTagID = Lot;
    });
    EXPECT_EQ(oven()->backupFileFullName(), sdFile("cc_error")) << "no link controller";

    TestServices services;
    struct Case
    {
        QByteArray tagText;
        QString file;
    };
    const Case cases[] = {
        {QByteArray("lot7\0\0\0", 7), "lot7"},
        {"../../x", "x"},
        {"/etc/passwd", "passwd"},
        {"..", "cr_error"},
        {".", "cr_error"},
        {"a\\b", "cr_error"},
        {"dir/", "cr_error"},
        {QByteArray("\0lot", 4), "cr_error"},
    };
    for (const Case &c : cases) {
        services.tagValues[Lot] = c.tagText;
        EXPECT_EQ(oven()->backupFileFullName(), sdFile(c.file)) << c.tagText.constData();
        EXPECT_EQ(oven()->manualBackupFileFullName(), sdFile(c.file));
    }

    services.tagValues[Lot] = "../../x";
    ASSERT_TRUE(record(1));
    ASSERT_TRUE(oven()->runBackup(1, false));
    EXPECT_EQ(linesOf(sdFile("x")).value(1), line(9, "0.01", 10));
    EXPECT_FALSE(QFile::exists(QDir(media.sd.path()).filePath("../x")));
}

TEST_F(DataLoggerBackupTest, FileNamePrefixFromTheProjectStaysInTheFolder)
{
    struct Case
    {
        QString prefix;
        QString file;
        QString manual;
    };
    const Case cases[] = {
        {"Oven", "Oven_20240305_140708.txt", "Oven_m20240305_140708.txt"},
        {"../../x", "x_20240305_140708.txt", "x_m20240305_140708.txt"},
        {"/tmp/y", "y_20240305_140708.txt", "y_m20240305_140708.txt"},
        {"a/../", "_20240305_140708.txt", "_m20240305_140708.txt"},
    };
    for (const Case &c : cases) {
        change([&](DataLoggerBackupInfo &info) { info.backupFileName = c.prefix; });
        EXPECT_EQ(oven()->backupFileFullName().toStdString(), sdFile(c.file).toStdString());
        EXPECT_EQ(oven()->manualBackupFileFullName().toStdString(), sdFile(c.manual).toStdString());
    }

    change([](DataLoggerBackupInfo &info) { info.backupFileName = QStringLiteral("../../x"); });
    ASSERT_TRUE(record(1));
    ASSERT_TRUE(oven()->runBackup(1, false));
    EXPECT_EQ(linesOf(sdFile("x_20240305_140709.txt")).value(1), line(9, "0.01", 10));
    EXPECT_TRUE(QDir(QDir(media.sd.path()).filePath("..")).entryList({"x_*"}).isEmpty());
    EXPECT_TRUE(QDir(project.app().path()).entryList({"x_*"}).isEmpty());
}

TEST_F(DataLoggerBackupTest, LocalFolderStaysBelowTheApplicationFolder)
{
    const QString app = project.app().path();
    struct Case
    {
        QString folder;
        QString path;
    };
    const Case cases[] = {
        {"", "datalog-export"},
        {"exports", "exports"},
        {"../../evil", "evil"},
        {"..", "datalog-export"},
    };
    for (const Case &c : cases) {
        oven()->setLocalBackupFolder(c.folder);
        change([](DataLoggerBackupInfo &info) { info.backupDestination = 2; });
        EXPECT_EQ(oven()->backupPath(), QDir(app).absoluteFilePath(c.path)) << qPrintable(c.folder);
    }
    change([](DataLoggerBackupInfo &info) { info.backupDestination = 7; });
    EXPECT_EQ(QDir(oven()->backupPath()).absolutePath(), QDir(app).absolutePath());
}

TEST_F(DataLoggerBackupTest, WriteFailureIsReportedAndNotCountedAsDone)
{
    ASSERT_TRUE(record(1));
    QDir().mkpath(sdFile(""));
    const FileSizeLimit full(0);
    const QDateTime before = oven()->lastBackupTime();
    QSignalSpy messages(oven(), &DataLoggerGroup::showMessage);
    EXPECT_FALSE(oven()->runBackup(1, false));
    EXPECT_EQ(messageTexts(messages), QStringList{"Oven backup start"}) << "not done";
    EXPECT_TRUE(oven()->backupFault().lastText().endsWith(", which is full (File too large)"))
        << qPrintable(oven()->backupFault().lastText());
    EXPECT_EQ(oven()->backupFault().leftOutCount(), 1);
    EXPECT_EQ(oven()->lastBackupTime(), before) << "the next backup writes the same records";
}

// A card laid to lead the backup elsewhere: its export folder, or the
// backup's own file, is a link. Nothing is written outside the card, and
// the backup is not done.
TEST_F(DataLoggerBackupTest, LinksOnTheCardLeadNowhere)
{
    QTemporaryDir elsewhere;
    const auto entriesElsewhere = [&] {
        return QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    ASSERT_TRUE(record(1));
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(media.sd.path()).filePath("KExport_Data")));
    EXPECT_FALSE(oven()->runBackup(1, false));
    EXPECT_TRUE(entriesElsewhere().isEmpty());

    ASSERT_TRUE(QFile::remove(QDir(media.sd.path()).filePath("KExport_Data")));
    QDir().mkpath(sdFile(""));
    ASSERT_TRUE(QFile::link(QDir(elsewhere.path()).filePath("planted.txt"), sdFile("Oven_20240305_140709.txt")));
    EXPECT_FALSE(oven()->runBackup(1, false));
    EXPECT_TRUE(entriesElsewhere().isEmpty());
}

// A job of the worker pool that throws fails on its own: the waiting
// thread goes on, the exception is shown as the group's message, and the
// next backup runs as usual.
TEST_F(DataLoggerBackupTest, ABackupThatThrowsIsReportedFailedAndTheNextOneRuns)
{
    class ThrowingMedia : public DataLoggerExportFolders
    {
    public:
        QString sdExportPath(QString *) override { throw std::bad_alloc(); }
        QString usbExportPath(QString *) override { return QString(); }
    } throwing;
    ASSERT_TRUE(record(1));
    QSignalSpy messages(oven(), &DataLoggerGroup::showMessage);
    DataLoggerExportFolders::setInstance(&throwing);
    service->manualBackup(0);
    EXPECT_NO_THROW(service->waitForWork());
    DataLoggerExportFolders::setInstance(&media);
    EXPECT_EQ(messageTexts(messages), (QStringList{"Oven backup start", "Oven backup failed: std::bad_alloc"}));

    clock.advance(1000);
    service->manualBackup(0);
    service->waitForWork();
    EXPECT_EQ(messageTexts(messages).mid(2), (QStringList{"Oven backup start", "Oven backup done"}));
}
