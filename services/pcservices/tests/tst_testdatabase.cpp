// The database self-test on an alarm history database of a scratch folder,
// its rows counted with the sqlite3 program.
#include "databaseservice.h"
#include "messagecapture.h"
#include "scratchdatabasefiles.h"
#include "testdatabase.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Asks the file through a process of its own, so the answer shows what is stored rather than what
// the service under test believes. A program that cannot start or takes over ten seconds gives
// "(no answer)", which matches no expected count and fails the comparison.
QString sqlite(const QString &file, const QString &statement)
{
    QProcess program;
    program.start(QStringLiteral("sqlite3"), {file, statement});
    if (!program.waitForFinished(10000))
        return QStringLiteral("(no answer)");
    return QString::fromUtf8(program.readAllStandardOutput()).trimmed();
}

class TestDatabaseTest : public ::testing::Test
{
protected:
    QString alarmFile() const { return QDir(folder.path()).filePath(DatabaseService::alarmDBFileName()); }

    // The order of these members matters: the files need the folder's path, the service needs the
    // files, and destruction runs the other way round.
    QTemporaryDir folder;
    ScratchDatabaseFiles files{folder.path()};
    DatabaseService service{&files};
};

} // namespace

TEST_F(TestDatabaseTest, EachRunAddsOneSampleRowAndBacksTheDatabaseUp)
{
    TestDatabase test(nullptr, &service);
    MessageCapture log;
    test.testDatabase();
    EXPECT_TRUE(test.inserted());
    EXPECT_EQ(sqlite(alarmFile(), QStringLiteral("SELECT count(*) FROM alarmhistory;")), QStringLiteral("1"));
    test.testDatabase();
    EXPECT_EQ(sqlite(alarmFile(), QStringLiteral("SELECT count(*) FROM alarmhistory;")), QStringLiteral("2"));
    // DISTINCT folds the two rows into one line only if they are equal in all three columns;
    // sqlite3 puts '|' between columns.
    EXPECT_EQ(sqlite(alarmFile(), QStringLiteral("SELECT DISTINCT name, info, desc FROM alarmhistory;")),
              QStringLiteral("item name|item information|item description"));
    const QStringList lines = log.lines();
    EXPECT_EQ(lines.count(QStringLiteral("Database test")), 2);
    EXPECT_EQ(lines.count(QStringLiteral("Database test2")), 2);
}

TEST_F(TestDatabaseTest, ALockedDatabaseIsReportedInQuotesAndTheBackupStillAsked)
{
    TestDatabase test(nullptr, &service);
    // This unlocked run leaves the one row that the last count has to find.
    test.testDatabase();
    // Another process holds the write lock for as long as it lives.
    QProcess holder;
    holder.start(QStringLiteral("sqlite3"), {alarmFile()});
    ASSERT_TRUE(holder.waitForStarted());
    // The SELECT answers only after BEGIN EXCLUSIVE has succeeded, so its output is the sign that
    // the lock is held.
    holder.write("BEGIN EXCLUSIVE; SELECT 'locked';\n");
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    MessageCapture log;
    test.testDatabase();
    const QStringList lines = log.lines();
    const int second = lines.indexOf(QStringLiteral("Database test2"));
    ASSERT_GE(second, 0);
    ASSERT_GT(lines.size(), second + 1);
    const QString error = lines.at(second + 1);
    EXPECT_TRUE(error.startsWith('"') && error.endsWith('"')) << qPrintable(error);
    EXPECT_FALSE(test.inserted());
    EXPECT_EQ(QStringLiteral("\"%1\"").arg(test.errorText()), error);
    holder.write("ROLLBACK;\n.quit\n");
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
    // Still one row: the run under the lock added none. The holder has to be gone first, or this
    // count would meet its lock.
    EXPECT_EQ(sqlite(alarmFile(), QStringLiteral("SELECT count(*) FROM alarmhistory;")), QStringLiteral("1"));
}
