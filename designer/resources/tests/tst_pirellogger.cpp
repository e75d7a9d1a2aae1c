/*
 * Checks the log files that PirelLogger::log leaves in a temporary application folder while a
 * stepped clock supplies the time. The tests compare file names and whole contents, so the date in
 * the name, the time stamp and the line ends are all fixed. They cover the clearing of old files,
 * the change of day, unusual messages and a log folder that cannot be made.
 */
#include "clock.h"
#include "filetesting.h"
#include "pirellogger.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString LogFolder = QStringLiteral("PIREL log");

QStringList logFiles(const TempAppDir &app)
{
    // Sorted by name, so the tests can compare whole lists; a missing folder gives an empty one.
    return QDir(app.filePath(LogFolder)).entryList(QDir::Files, QDir::Name);
}

// Writes a log file that was last changed `daysAgo` days before `now`.
void writeOldLog(const TempAppDir &app, const QString &name, const QDateTime &now, int daysAgo)
{
    const QString relative = LogFolder + '/' + name;
    ASSERT_TRUE(app.writeFile(relative, "old\n"));
    // The time is set after the content is written, as writing would renew it. setFileTime needs
    // an open file.
    QFile file(app.filePath(relative));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(now.addDays(-daysAgo), QFileDevice::FileModificationTime));
}

const QDateTime Noon(QDate(2026, 3, 1), QTime(12, 0, 5));

} // namespace

TEST(PirelLogger, KeepsTheThreeNewestFilesOnTheFirstCallOnly)
{
    TempAppDir app;
    SteppedClock clock(Noon);
    // Named out of order, so only the modification times tell their age.
    const QStringList oldest{"log_2026-02-25.txt", "log_2026-02-21.txt", "log_2026-02-24.txt",
                             "log_2026-02-22.txt", "log_2026-02-23.txt"};
    // The ages run from 10 days for the first name down to 6 for the last. The three newest are
    // therefore the files named 02-24, 02-22 and 02-23, while 02-25 goes despite having the latest
    // name.
    for (int i = 0; i < oldest.size(); ++i)
        writeOldLog(app, oldest.at(i), Noon, 10 - i);

    PirelLogger::log("first");
    EXPECT_EQ(logFiles(app), (QStringList{"log_2026-02-22.txt", "log_2026-02-23.txt", "log_2026-02-24.txt",
                                          "log_2026-03-01.txt"}));

    writeOldLog(app, "log_2026-01-01.txt", Noon, 60);
    PirelLogger::log("second");
    // Four files were left after the first call and the 60 days old one makes five, so the second
    // call removed nothing.
    EXPECT_EQ(logFiles(app).size(), 5);
    EXPECT_TRUE(logFiles(app).contains("log_2026-01-01.txt"));
    EXPECT_EQ(fileBytes(app.filePath(LogFolder + "/log_2026-03-01.txt")), QByteArray("12:00:05 | first\n12:00:05 | second\n"));
}

TEST(PirelLogger, StartsANewFileAfterMidnight)
{
    TempAppDir app;
    SteppedClock clock(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58)));
    PirelLogger::log("late");
    clock.advance(1000);
    PirelLogger::log("later");
    // One second and then two more lead from 23:59:58 to 00:00:01 on the next day.
    clock.advance(2000);
    PirelLogger::log("after midnight");

    EXPECT_EQ(logFiles(app), (QStringList{"log_2026-03-01.txt", "log_2026-03-02.txt"}));
    EXPECT_EQ(fileBytes(app.filePath(LogFolder + "/log_2026-03-01.txt")),
              QByteArray("23:59:58 | late\n23:59:59 | later\n"));
    EXPECT_EQ(fileBytes(app.filePath(LogFolder + "/log_2026-03-02.txt")), QByteArray("00:00:01 | after midnight\n"));
}

TEST(PirelLogger, WritesTheMessageAsItIsAfterOneTimeStamp)
{
    struct Case {
        QString message;
        QByteArray line;
    };
    const Case cases[] = {
        {QString(), "12:00:05 | \n"},
        {"two\nlines", "12:00:05 | two\nlines\n"},
        {" | spaced | ", "12:00:05 |  | spaced | \n"},
    };
    for (const Case &c : cases) {
        // A fresh folder for each message, so the file holds exactly one entry.
        TempAppDir app;
        SteppedClock clock(Noon);
        PirelLogger::log(c.message);
        EXPECT_EQ(fileBytes(app.filePath(LogFolder + "/log_2026-03-01.txt")), c.line) << c.message.toStdString();
    }
}

TEST(PirelLogger, WritesBesideTheFolderItCannotMake)
{
    TempAppDir app;
    SteppedClock clock(Noon);
    // A file where the folder should be.
    ASSERT_TRUE(app.writeFile(LogFolder, "in the way"));
    PirelLogger::log("no folder");
    // The line goes to a file of the usual name directly in the application folder, and the file
    // in the way stays untouched.
    EXPECT_EQ(fileBytes(app.filePath("log_2026-03-01.txt")), QByteArray("12:00:05 | no folder\n"));
    EXPECT_EQ(fileBytes(app.filePath(LogFolder)), QByteArray("in the way"));
}
