/*
 * Checks backups from the request to the backupFinished signal. Tests that pass a
 * RecordingFileService inspect what is asked of it and decide the outcome themselves. Tests that
 * pass none run the service's own LocalDatabaseFileService, with real files and a worker thread,
 * and have to wait for the signal.
 */
#include "databaseservice.h"

#include "recordingfileservice.h"
#include "sqlconnections.h"
#include "tempappdir.h"
#include "waituntil.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class DatabaseBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes the framework skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(m_app.isValid());
        m_databaseDirectory = m_app.mkpath(QStringLiteral("database"));
    }

    // Removes the connections after the test body has ended. The service is local to each body, so
    // its QSqlDatabase is gone by then, as Qt expects when a connection is removed.
    SqlConnections m_connections;
    TempAppDir m_app;
    QString m_databaseDirectory;
};

} // namespace

TEST_F(DatabaseBackupTest, CopyIsAskedInsideTheDatabaseFolder)
{
    RecordingFileService files(m_databaseDirectory);
    // Set to a different folder on purpose: the check below shows that the service replaces it
    // with the database folder.
    files.storedBackupPath = QStringLiteral("/media/usb0/ZQBackup");
    DatabaseService service(&files);

    EXPECT_TRUE(service.backupAlarmDatabase());
    EXPECT_FALSE(service.errorStatus);
    EXPECT_EQ(files.storedBackupPath, m_databaseDirectory);
    EXPECT_EQ(files.backupFolderRequests, QStringList{"ZQBackup"});
    ASSERT_EQ(files.copies.count(), 1);
    const QString file = QDir(m_databaseDirectory).absoluteFilePath(QStringLiteral("alarmdatabase"));
    EXPECT_EQ(files.copies.first().source, file);
    // Source and target are the same path; the numbered name of the copy is left to the file
    // service.
    EXPECT_EQ(files.copies.first().target, file);
    EXPECT_FALSE(files.copies.first().id.isEmpty());
}

// A refusal is known at once, so it shows in the return value and the error fields without waiting
// for a signal.
TEST_F(DatabaseBackupTest, RefusedRequestIsAnError)
{
    RecordingFileService files(m_databaseDirectory);
    files.acceptCopies = false;
    DatabaseService service(&files);
    EXPECT_FALSE(service.backupDatabase(QStringLiteral("schedule")));
    EXPECT_TRUE(service.errorStatus);
    EXPECT_EQ(service.errorText, QStringLiteral("Error: Copying File incomplete!"));
}

TEST_F(DatabaseBackupTest, WorkerOutcomeIsSignalledPerBackup)
{
    RecordingFileService files(m_databaseDirectory);
    DatabaseService service(&files);
    QSignalSpy finished(&service, &DatabaseService::backupFinished);

    ASSERT_TRUE(service.backupDatabase(QStringLiteral("schedule")));
    ASSERT_TRUE(service.backupDatabase(QStringLiteral("recipe")));
    // The second request is finished first, so a service that matched outcomes by order instead of
    // by id would report "schedule" here.
    files.finishCopy(1, false, QStringLiteral("No space left on device"));
    files.finishCopy(0, true, QString());
    // An id that belongs to no pending backup must be ignored, which is why two signals are
    // expected and not three.
    emit files.copyFinished(QStringLiteral("someone else's copy"), QStringLiteral("/x"), false, QStringLiteral("e"));

    ASSERT_EQ(finished.count(), 2);
    EXPECT_EQ(finished.at(0).at(0).toString(), QStringLiteral("recipe"));
    EXPECT_FALSE(finished.at(0).at(2).toBool());
    EXPECT_EQ(finished.at(0).at(3).toString(), QStringLiteral("No space left on device"));
    EXPECT_EQ(finished.at(1).at(0).toString(), QStringLiteral("schedule"));
    EXPECT_TRUE(finished.at(1).at(2).toBool());
}

TEST_F(DatabaseBackupTest, RealCopyLandsBesideTheFileUnderANumberedName)
{
    DatabaseService service;
    QSignalSpy finished(&service, &DatabaseService::backupFinished);
    // Gives the alarm database a row, so that there is a file to copy and content to look for in
    // the copy.
    ASSERT_TRUE(service.insertAlarmHistory({{"name", "Overheat"}, {"desc", "Oven"}, {"datetime", "t"}, {"info", ""}}));

    ASSERT_TRUE(service.backupAlarmDatabase());
    // The outcome is queued from the worker thread and cannot have arrived when
    // backupAlarmDatabase returns.
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    // The target is the existing source file, so freeTarget moves on to number 1; the name has no
    // suffix to keep behind it.
    const QString copy = QDir(m_databaseDirectory).absoluteFilePath(QStringLiteral("alarmdatabase(1)"));
    EXPECT_EQ(finished.first().at(0).toString(), QStringLiteral("alarmdatabase"));
    EXPECT_EQ(finished.first().at(1).toString(), copy);
    EXPECT_TRUE(finished.first().at(2).toBool());

    QSqlDatabase db = openSqlite(QStringLiteral("copy"), copy);
    ASSERT_TRUE(db.isOpen());
    QSqlQuery query(db);
    // Opening a missing SQLite file can create an empty one, so an open connection proves little;
    // reading the row back shows that the content was copied.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT name FROM alarmhistory")) && query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("Overheat"));
}

TEST_F(DatabaseBackupTest, QueuedBackupThatFailsLaterIsSignalledAsFailed)
{
    DatabaseService service;
    QSignalSpy finished(&service, &DatabaseService::backupFinished);

    // Queuing succeeds although the source file does not exist; the failure appears only when the
    // worker tries to copy it.
    EXPECT_TRUE(service.backupDatabase(QStringLiteral("never_created"))) << "queued";
    EXPECT_FALSE(service.errorStatus);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.first().at(0).toString(), QStringLiteral("never_created"));
    EXPECT_FALSE(finished.first().at(2).toBool());
    EXPECT_FALSE(finished.first().at(3).toString().isEmpty());
}

TEST_F(DatabaseBackupTest, BackupNamesMustBeBareFileNames)
{
    RecordingFileService files(m_databaseDirectory);
    DatabaseService service(&files);
    EXPECT_FALSE(service.backupDatabase(QStringLiteral("../../etc/passwd")));
    EXPECT_TRUE(service.errorStatus);
    // The name is turned down before the file service is asked for a copy, so no request is
    // logged.
    EXPECT_TRUE(files.copies.isEmpty());
}
