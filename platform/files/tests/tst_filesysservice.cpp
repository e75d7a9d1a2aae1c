// The file system service on a root folder and an application folder of
// the test's own.
#include "fakestorage.h"
#include "fileoperation.h"
#include "filesysdatabasefiles.h"
#include "filesysservice.h"
#include "tempappdir.h"
#include "testhost.h"
#include "waituntil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

// Exercises the file system service by direct calls, by named actions with a parameter map, and
// through the database adapter on top of it. Copies, moves, deletions and backups are only queued
// by the call; a worker thread carries them out and the done signal brings back task id and
// success, so tests wait on a spy. A refusal, in contrast, is known as soon as process() returns.
// The service is a shared instance, dropped after each test so that folders set in one do not
// reach the next. PrintTo makes GoogleTest show a QString as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

class FileSysServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid());
        ASSERT_TRUE(storage.isValid());
    }
    // Runs before the members are destroyed, so the service goes while its folders still exist.
    void TearDown() override { FileSysService::drop(); }

    // Fetched anew at each use; a pointer kept across drop() would dangle.
    FileSysService *service() { return FileSysService::instance(); }

    // True only when the whole content was written; missing parent folders are made first.
    bool write(const QString &path, const QByteArray &content = "x")
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // Runs a file action and waits for its done; the arguments of done.
    QList<QVariant> runAndWait(const QString &action, QMap<QString, QVariant> parameters, bool *queued)
    {
        // Connected before the action starts, so that a quick worker cannot finish unseen.
        QSignalSpy done(service(), &FileSysService::done);
        QString taskId;
        // The map is a copy, so the caller's parameters stay as they are. Both results travel as
        // typed pointers, the only form the service writes through.
        parameters.insert("returnValue", QVariant::fromValue(queued));
        parameters.insert("strTaskID", QVariant::fromValue(&taskId));
        service()->process(action, parameters, QString());
        // A refused action sends no done signal; waiting for one would only run into the time-out.
        if (!*queued)
            return {};
        waitUntil([&] { return !done.isEmpty(); });
        // An empty list therefore means refused or timed out, and queued tells which.
        return done.isEmpty() ? QList<QVariant>() : done.first();
    }

    TempAppDir app;
    FakeStorage storage;
};

TEST_F(FileSysServiceTest, TheProjectFoldersAreMadeOnceAndSetFoldersStand)
{
    QString folder;
    service()->getDatabaseDirectory(folder);
    EXPECT_EQ(folder, QDir(app.path()).absoluteFilePath("database"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    service()->getDriversDirectory(folder);
    EXPECT_EQ(folder, QDir(app.path()).absoluteFilePath("drivers"));

    // A folder that was set is handed back as given and not created, unlike the default ones
    // above.
    service()->setDatabaseDirectory("/no/such/folder");
    service()->getDatabaseDirectory(folder);
    EXPECT_EQ(folder, "/no/such/folder");
    EXPECT_FALSE(QFileInfo::exists("/no/such/folder"));

    service()->getMainStoragePath(folder);
    EXPECT_EQ(folder, app.path());
    EXPECT_EQ(service()->getFlashPath(), storage.path("/ftp/project/KExport_Data"));
}

TEST_F(FileSysServiceTest, ExportFoldersNeedTheirDevice)
{
    QString usbExport = "earlier";
    QString sdExport = "earlier";
    service()->getUSBExportPath(usbExport);
    // Without a device the caller's string is left alone; the preset word tells that apart from
    // being emptied.
    EXPECT_EQ(usbExport, "earlier");
    EXPECT_EQ(service()->getUSBPath(), "");
    // Makes the next service() call build a new instance, after the second storage has been set
    // up.
    FileSysService::drop();

    {
        FakeStorage plugged;
        const QString usb = plugged.plugUsb();
        const QString sd = plugged.plugSd();
        EXPECT_EQ(service()->getUSBPath(), usb);
        service()->getUSBExportPath(usbExport);
        EXPECT_EQ(usbExport, usb + "/KExport_Data");
        EXPECT_TRUE(QFileInfo(usbExport).isDir());
        service()->getSDExportPath(sdExport);
        EXPECT_EQ(sdExport, sd + "/KExport_Data");
        QString debug;
        service()->getUSBDebugPath(debug);
        // Only the path is checked here, not that the folder exists.
        EXPECT_EQ(debug, usb + "/debug");
    }
}

TEST_F(FileSysServiceTest, TheBackupFolderIsOnTheFirstRemovableDriveAndStays)
{
    QString folder;
    service()->getBackupStoragePath(folder, "ZQBackup");
    // With no removable drive present the answer is empty.
    EXPECT_EQ(folder, "");
    // Made in another order than by name, so picking sda1 shows that the names decide and not the
    // time of creation.
    for (const char *drive : {"/media/sdb1", "/media/sda1", "/media/ram"})
        QDir().mkpath(storage.path(drive));
    // Sorts before the drives but is a plain file, so it must be passed over, as must ram, which
    // also sorts before sda1.
    write(storage.path("/media/aaa-file"));
    service()->getBackupStoragePath(folder, "ZQBackup");
    EXPECT_EQ(folder, storage.path("/media/sda1/ZQBackup"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The first answer is kept: asking with another folder name still gives ZQBackup.
    service()->getBackupStoragePath(folder, "Other");
    EXPECT_EQ(folder, storage.path("/media/sda1/ZQBackup"));

    QFileInfo ram(storage.path("/media/ram"));
    EXPECT_FALSE(FileSysService::isRemovableDriver(&ram));
}

TEST_F(FileSysServiceTest, FileTasksRunOnTheWorkerThreadAndReportTheirTask)
{
    // The worker object lives in another thread, which is where its queued work runs.
    EXPECT_NE(service()->worker()->thread(), QThread::currentThread());
    write(app.filePath("a.txt"), "a");
    bool queued = false;
    QString taskId;
    // The task id is a time stamp of 17 digits: 8 for the date, 6 for the time and 3 for
    // milliseconds. With a fixed width, comparing the strings compares the times, so the id must
    // lie between before and after.
    const QString before = QDateTime::currentDateTime().toString("yyyyMMddhhmmsszzz");
    QSignalSpy done(service(), &FileSysService::done);
    service()->copyFile(app.filePath("a.txt"), app.filePath("b/a.txt"), queued, taskId);
    const QString after = QDateTime::currentDateTime().toString("yyyyMMddhhmmsszzz");
    EXPECT_TRUE(queued);
    EXPECT_EQ(taskId.size(), 17);
    EXPECT_TRUE(taskId >= before && taskId <= after) << taskId.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
    EXPECT_EQ(done.first().at(0).toString(), taskId);
    EXPECT_TRUE(done.first().at(1).toBool());
    EXPECT_TRUE(QFileInfo(app.filePath("b/a.txt")).isFile());

    // Builds on the copy above: b/a.txt moves on to c, and the deletion below then takes c/a.txt.
    const QList<QVariant> moved = runAndWait("MoveFile", {{"srcPath", app.filePath("b")}, {"destPath", app.filePath("c")}},
                                             &queued);
    ASSERT_TRUE(queued);
    EXPECT_TRUE(moved.at(1).toBool());
    EXPECT_TRUE(QFileInfo(app.filePath("c/a.txt")).isFile());
    EXPECT_FALSE(QFileInfo(app.filePath("b/a.txt")).exists());

    const QList<QVariant> deleted = runAndWait("DeleteFile", {{"path", app.filePath("c/a.txt")}}, &queued);
    EXPECT_TRUE(deleted.at(1).toBool());
    EXPECT_FALSE(QFileInfo(app.filePath("c/a.txt")).exists());
}

TEST_F(FileSysServiceTest, ActionsWriteOnlyThroughTypedPointers)
{
    QString text;
    service()->process("GetWorkingDirectory", {{"returnValue", QVariant::fromValue(&text)}}, QString());
    EXPECT_EQ(text, app.path());
    text = "/set/by/action";
    // The same key serves as input here: a Set action reads the string that returnValue points to.
    service()->process("SetMainStoragePath", {{"returnValue", QVariant::fromValue(&text)}}, QString());
    QString main;
    service()->getMainStoragePath(main);
    EXPECT_EQ(main, "/set/by/action");

    // An address given as a number is never written through.
    service()->process("GetWorkingDirectory", {{"returnValue", quintptr(&text)}}, QString());
    service()->process("GetWorkingDirectory", {}, QString());
    EXPECT_EQ(text, "/set/by/action");
    // An unknown action leaves the pointed-to string untouched, even though the pointer has the
    // right type.
    service()->process("NoSuchAction", {{"returnValue", QVariant::fromValue(&text)}}, QString());
    EXPECT_EQ(text, "/set/by/action");

    // A path that climbs out of the folder it names is refused.
    write(app.filePath("keep/a.txt"));
    // Starts as true, so the false below must have been written by the refusal.
    bool queued = true;
    // The path resolves to keep/a.txt inside the application folder, and is refused all the same
    // because of its "..".
    runAndWait("DeleteFile", {{"path", app.filePath("other/../keep/a.txt")}}, &queued);
    EXPECT_FALSE(queued);
    EXPECT_TRUE(QFileInfo(app.filePath("keep/a.txt")).exists());
}

TEST_F(FileSysServiceTest, AnActionsPathsAreThePanelsBelowTheRootAndTheApplicationFolder)
{
    const struct
    {
        QString given;
        QString taken;
    } cases[] = {
        {"/media/sda1/a.csv", storage.path("/media/sda1/a.csv")},
        {"/ftp/project/./b.csv", storage.path("/ftp/project/b.csv")},
        {"copies/a.csv", app.filePath("copies/a.csv")},
        {app.filePath("database/x.db"), app.filePath("database/x.db")},
        {storage.path("/media/sda1"), storage.path("/media/sda1")},
    };
    // An absolute path is placed below the test's root and a relative one below the application
    // folder, while a "." part vanishes. Paths already inside either folder come back unchanged;
    // prefixing them again would lead nowhere.
    for (const auto &c : cases)
        EXPECT_EQ(FileSysService::machinePath(c.given), c.taken) << qPrintable(c.given);
}

// A button's action carries no pointers: a copy runs all the same, and its
// failure is told; a folder to set comes as text; a folder asked for has
// nowhere to go.
TEST_F(FileSysServiceTest, StoredActionsWorkWithoutPointers)
{
    // Supplies the message center in which the failed copy is looked up below.
    TestHost host;
    ASSERT_TRUE(write(storage.path("/media/sda1/report.csv"), "r"));
    QSignalSpy done(service(), &FileSysService::done);
    service()->process("CopyFile", {{"srcPath", "/media/sda1/report.csv"}, {"destPath", "copies/report.csv"}},
                       QString());
    // For a copy, Done means that it was accepted. The missing file below gets Done too, and only
    // the signal and the message tell of its failure.
    EXPECT_EQ(service()->lastOutcome(), KActionProcessor::Outcome::Done);
    ASSERT_TRUE(waitUntil([&] { return done.size() == 1; }));
    EXPECT_TRUE(done.first().at(1).toBool());
    EXPECT_TRUE(QFileInfo(app.filePath("copies/report.csv")).isFile());

    service()->process("CopyFile", {{"srcPath", "/media/sda1/gone.csv"}, {"destPath", "copies/gone.csv"}}, QString());
    EXPECT_EQ(service()->lastOutcome(), KActionProcessor::Outcome::Done);
    ASSERT_TRUE(waitUntil([&] { return done.size() == 2; }));
    EXPECT_FALSE(done.last().at(1).toBool());
    ASSERT_TRUE(waitUntil([&] { return !host.messageCenter().posted().isEmpty(); }));
    EXPECT_EQ(host.messageCenter().posted().last().title, "CopyFile");
    // The text carries the task id, so a message can be matched to its done signal.
    EXPECT_TRUE(host.messageCenter().posted().last().text.contains(done.last().at(0).toString()));

    // Plain text passes through the same path mapping, so the folder ends up below the test's
    // root.
    service()->process("SetMainStoragePath", {{"returnValue", "/media/sda1/data"}}, QString());
    EXPECT_EQ(service()->lastOutcome(), KActionProcessor::Outcome::Done);
    QString main;
    service()->getMainStoragePath(main);
    EXPECT_EQ(main, storage.path("/media/sda1/data"));
    // An empty map and an address given as a number are treated alike: both Set and Get are
    // refused, since there is nothing to read from or write to.
    for (const QMap<QString, QVariant> &parameters :
         {QMap<QString, QVariant>{}, QMap<QString, QVariant>{{"returnValue", quintptr(&main)}}}) {
        service()->process("SetMainStoragePath", parameters, QString());
        EXPECT_EQ(service()->lastOutcome(), KActionProcessor::Outcome::Refused);
        service()->process("GetMainStoragePath", parameters, QString());
        EXPECT_EQ(service()->lastOutcome(), KActionProcessor::Outcome::Refused);
    }
    service()->getMainStoragePath(main);
    // The refused Set calls must not have changed the folder set before.
    EXPECT_EQ(main, storage.path("/media/sda1/data"));
    service()->process("NoSuchAction", {}, QString());
    // An unknown action is told apart from a known one with unusable parameters.
    EXPECT_EQ(service()->lastOutcome(), KActionProcessor::Outcome::NotAvailable);
}

// Whatever a project's button names, the program's own folder and the
// machine stay: such a delete or move is refused before the worker sees it.
TEST_F(FileSysServiceTest, ActionsNeverDeleteOrMoveTheProgramsFolderOrTheRoot)
{
    ASSERT_TRUE(write(app.filePath("program.bin")));
    QSignalSpy done(service(), &FileSysService::done);
    // "/" is the root folder's own; "." the application folder.
    const QList<QMap<QString, QVariant>> deletes = {{{"path", "/"}}, {{"path", storage.path("/")}},
                                                    {{"path", app.path()}}, {{"path", "."}}};
    // Each protected folder is tried in two spellings, as the panel sees it and as the machine
    // does, so the check has to work on the resolved path.
    for (const QMap<QString, QVariant> &parameters : deletes) {
        service()->process("DeleteFile", parameters, QString());
        EXPECT_EQ(service()->lastOutcome(), KActionProcessor::Outcome::Refused) << qPrintable(parameters.first().toString());
    }
    // A move takes its source away, so it falls under the same rule as a deletion.
    service()->process("MoveFile", {{"srcPath", app.path()}, {"destPath", "/media/sda1/x"}}, QString());
    EXPECT_EQ(service()->lastOutcome(), KActionProcessor::Outcome::Refused);
    // Copying it away is no loss.
    service()->process("CopyFile", {{"srcPath", app.filePath("program.bin")}, {"destPath", "/media/sda1/p.bin"}},
                       QString());
    EXPECT_EQ(service()->lastOutcome(), KActionProcessor::Outcome::Done);
    // Exactly one signal, from the copy; a refused action that still reached the worker would add
    // another.
    ASSERT_TRUE(waitUntil([&] { return done.size() == 1; }));
    EXPECT_TRUE(QFileInfo(app.filePath("program.bin")).isFile());
    EXPECT_TRUE(QFileInfo(storage.path("/media/sda1/p.bin")).isFile());
}

TEST_F(FileSysServiceTest, BackupNeverMovesTheProgramsFolder)
{
    TestHost host;
    write(app.filePath("program.bin"));
    bool queued = true;
    // The main storage path is the application folder until it is set, so a backup now would move
    // the program away.
    runAndWait("Backup", {}, &queued);
    EXPECT_FALSE(queued);
    EXPECT_TRUE(QFileInfo(app.filePath("program.bin")).exists());

    // A main storage path but no removable drive: refused as well.
    const QString data = app.mkpath("data");
    write(data + "/log.csv", "log");
    service()->setMainStoragePath(data);
    // Set back to true, so that the second refusal must write its own false.
    queued = true;
    runAndWait("Backup", {}, &queued);
    EXPECT_FALSE(queued);
    // One message for each refusal, in order: first the main storage path, then the backup folder.
    ASSERT_TRUE(waitUntil([&] { return host.messageCenter().posted().size() == 2; }));
    EXPECT_TRUE(host.messageCenter().posted().at(0).text.contains("main storage path"));
    EXPECT_TRUE(host.messageCenter().posted().at(1).text.contains("backup storage folder"));

    // The same service finds the drive made only now; the earlier empty answer was not kept.
    QDir().mkpath(storage.path("/media/sda1"));
    const QList<QVariant> done = runAndWait("Backup", {}, &queued);
    ASSERT_TRUE(queued);
    EXPECT_TRUE(done.at(1).toBool());
    EXPECT_TRUE(QFileInfo(storage.path("/media/sda1/ZQBackup/log.csv")).isFile());
    // A backup moves instead of copying: the data folder remains but is empty, and its files lie
    // directly in ZQBackup.
    EXPECT_TRUE(QDir(data).isEmpty());
    EXPECT_TRUE(QFileInfo(app.filePath("program.bin")).exists());
}

TEST_F(FileSysServiceTest, TheDatabasesBackUpThroughTheService)
{
    FileSysDatabaseFiles databases;
    EXPECT_EQ(databases.databaseDirectory(), QDir(app.path()).absoluteFilePath("database"));
    QDir().mkpath(storage.path("/media/sda1"));
    const QString backup = databases.backupStoragePath("ZQBackup");
    EXPECT_EQ(backup, storage.path("/media/sda1/ZQBackup"));

    write(app.filePath("database/alarms.db"), "db");
    // Two spies: finished sees what the database side reports, done sees every task of the
    // service.
    QSignalSpy finished(&databases, &DatabaseFileService::copyFinished);
    QSignalSpy done(service(), &FileSysService::done);
    QString otherId = "other";
    bool queued = false;
    // A foreign copy, started on the service directly. The database side receives its done signal
    // as well and must ignore it.
    service()->copyFile(app.filePath("database/alarms.db"), app.filePath("elsewhere.db"), queued, otherId);
    QString id;
    ASSERT_TRUE(databases.copyFile(app.filePath("database/alarms.db"), backup + "/alarms.db", id));
    // Waits for both copies; stopping after the first could miss a wrong report of the other one.
    ASSERT_TRUE(waitUntil([&] { return done.size() == 2; }));
    // Only its own copy is reported, once.
    ASSERT_EQ(finished.size(), 1);
    // The id filled in by copyFile() is the one reported, together with the target path.
    EXPECT_EQ(finished.first().at(0).toString(), id);
    EXPECT_EQ(finished.first().at(1).toString(), backup + "/alarms.db");
    EXPECT_TRUE(finished.first().at(2).toBool());
    EXPECT_TRUE(QFileInfo(backup + "/alarms.db").isFile());
}

} // namespace
