/*
 * Tests where LocalDatabaseFileService puts databases and backups, and how it copies files.
 * Folders are worked out from the application folder and a media folder passed to the constructor,
 * which stands for the place where drives appear. A copy is only requested by copyFile; its
 * outcome arrives later through the copyFinished signal, so the tests attach a spy first and then
 * wait. FileCopyWorker::freeTarget supplies the names that keep a copy from overwriting a file.
 */
#include "filecopyworker.h"
#include "localdatabasefileservice.h"

#include "tempappdir.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates or truncates the file and reports whether all bytes were accepted; the QFile destructor
// flushes and closes it.
bool touch(const QString &path, const QByteArray &content = QByteArray("x"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

TEST(LocalDatabaseFileService, DatabaseDirectoryIsCreatedUnderTheApplicationFolder)
{
    TempAppDir app;
    // The media folder is not created here, so the database folder does not depend on a drive
    // being present.
    LocalDatabaseFileService service(app.filePath(QStringLiteral("media")));
    const QString directory = service.databaseDirectory();
    EXPECT_EQ(directory, QDir(app.filePath(QStringLiteral("database"))).absolutePath());
    EXPECT_TRUE(QFileInfo(directory).isDir());
}

TEST(LocalDatabaseFileService, BackupPathIsTheStoredOneOrTheFirstDrive)
{
    TempAppDir app;
    const QString media = app.mkpath(QStringLiteral("media"));
    {
        LocalDatabaseFileService service(media);
        EXPECT_TRUE(service.backupStoragePath(QStringLiteral("ZQBackup")).isEmpty()) << "no drive";
    }
    // usb1 is made before usb0, so picking usb0 shows that the first drive goes by name and not by
    // creation.
    app.mkpath(QStringLiteral("media/usb1"));
    app.mkpath(QStringLiteral("media/usb0"));
    LocalDatabaseFileService service(media);
    const QString expected = QDir(media).absoluteFilePath(QStringLiteral("usb0/ZQBackup"));
    EXPECT_EQ(service.backupStoragePath(QStringLiteral("ZQBackup")), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    // Once a path is stored, the folder name passed in no longer matters.
    EXPECT_EQ(service.backupStoragePath(QStringLiteral("Other")), expected) << "the folder is kept once stored";

    service.setBackupStoragePath(app.path());
    // A path set by hand is returned as it stands, without the folder name appended.
    EXPECT_EQ(service.backupStoragePath(QStringLiteral("ZQBackup")), app.path());
}

TEST(LocalDatabaseFileService, CopiesOnItsWorkerWithoutOverwriting)
{
    TempAppDir app;
    LocalDatabaseFileService service(app.filePath(QStringLiteral("media")));
    const QString source = app.filePath(QStringLiteral("data.db"));
    ASSERT_TRUE(touch(source, "payload"));
    // Connected before the first request, since a copy may finish at any time after it.
    QSignalSpy finished(&service, &DatabaseFileService::copyFinished);

    QString id;
    // Source and target are the same file, so the target name is taken and the copy must become
    // data(1).db. The empty id is filled in by the service.
    ASSERT_TRUE(service.copyFile(source, source, id));
    // 4 digits for the year, 2 each for month, day, hour, minute and second, and 3 for
    // milliseconds make 17.
    EXPECT_EQ(id.length(), 17) << "yyyyMMddhhmmsszzz";
    QString explicitId = QStringLiteral("mine");
    // True although the source is missing: it says that the request was accepted, and the failure
    // follows in the signal. An id that is already set is kept.
    ASSERT_TRUE(service.copyFile(app.filePath(QStringLiteral("missing")), app.filePath(QStringLiteral("copy")),
                                 explicitId));
    EXPECT_EQ(explicitId, QStringLiteral("mine"));

    // The checks below rely on the results arriving in request order. The signal carries id,
    // actual target, success and error text.
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
    EXPECT_EQ(finished.at(0).at(0).toString(), id);
    EXPECT_EQ(finished.at(0).at(1).toString(), app.filePath(QStringLiteral("data(1).db")));
    EXPECT_TRUE(finished.at(0).at(2).toBool());
    QFile copy(app.filePath(QStringLiteral("data(1).db")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("payload"));

    EXPECT_EQ(finished.at(1).at(0).toString(), QStringLiteral("mine"));
    EXPECT_FALSE(finished.at(1).at(2).toBool());
    EXPECT_FALSE(finished.at(1).at(3).toString().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(app.filePath(QStringLiteral("copy"))));
}

TEST(FileCopyWorker, FreeTargetNumbersTakenNames)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("alarmdatabase"));
    const QString text = dir.filePath(QStringLiteral("log.txt"));
    // freeTarget only works out a name and creates nothing, so a free path comes back unchanged.
    EXPECT_EQ(FileCopyWorker::freeTarget(plain), plain);
    ASSERT_TRUE(touch(plain));
    EXPECT_EQ(FileCopyWorker::freeTarget(plain), dir.filePath(QStringLiteral("alarmdatabase(1)")));
    ASSERT_TRUE(touch(text));
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("log(1).txt"))));
    // The number goes before the extension and counts up past taken names: log.txt and log(1).txt
    // exist, so log(2).txt is next. Without an extension it goes at the end.
    EXPECT_EQ(FileCopyWorker::freeTarget(text), dir.filePath(QStringLiteral("log(2).txt")));
}
