// The debug log file: line forms, file names, lines from many threads and
// the size limit.
#include "debuglog.h"
#include "tempappdir.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThread>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Reads a log file as lines without their line ends. A file that cannot be opened gives an empty
// list, so a missing rotated file simply adds nothing when several files are joined.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A file ending in a line end splits into one empty part too many: "a\nb\n" gives "a", "b" and
    // "". Only that last part is dropped, so a blank line inside the log would still be counted.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Routes every Qt message of the process to the debug log while it lives.
class InstalledDebugLog
{
public:
    // qInstallMessageHandler returns the handler it replaces, which is kept so that the destructor
    // can put it back.
    InstalledDebugLog() : m_previous(qInstallMessageHandler(debugMessageOutput)) {}
    ~InstalledDebugLog() { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous;
};

} // namespace

// The fixed time has one-digit parts, so the expected lines also prove the zero padding: 7, 5, 9
// must come out as 07:05:09. An info message has no line form and gives an empty text.
TEST(DebugLog, LineFormOfEachMessageType)
{
    const QTime time(7, 5, 9);
    const struct {
        QtMsgType type;
        const char *line;
    } cases[] = {
        {QtDebugMsg, "Debug[07:05:09]: x"},
        {QtWarningMsg, "Warning[07:05:09]: x"},
        {QtCriticalMsg, "Critical[07:05:09]: x"},
        {QtFatalMsg, "Fatal[07:05:09]: x"},
        {QtInfoMsg, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DebugLog::formatLine(c.type, time, QStringLiteral("x")), QString::fromLatin1(c.line)) << c.type;
    // The text holds a "%1" of its own. It must come through unchanged, so the formatter may not
    // treat the message as a template for its arguments.
    EXPECT_EQ(DebugLog::formatLine(QtWarningMsg, QTime(23, 59, 59), QStringLiteral("a %1 b")),
              QStringLiteral("Warning[23:59:59]: a %1 b"));
}

TEST(DebugLog, NewFileIsNamedByTheTimeInTheDebugFolder)
{
    TempAppDir app;
    ASSERT_FALSE(QFileInfo::exists(app.filePath("debug")));
    const QString path = DebugLog::startNewFile();
    EXPECT_EQ(DebugLog::fileName(), path);
    const QFileInfo file(path);
    EXPECT_EQ(file.absolutePath(), QFileInfo(app.filePath("debug")).absoluteFilePath());
    // The anchors at both ends make this the plain name: eight digits, six digits and "_qdebug",
    // without a rotation number behind it.
    EXPECT_TRUE(QRegularExpression("^\\d{8}_\\d{6}_qdebug$").match(file.fileName()).hasMatch()) << qPrintable(path);
    // The folder is made at once, the file by the first line.
    EXPECT_TRUE(QFileInfo(app.filePath("debug")).isDir());
    EXPECT_FALSE(file.exists());
    DebugLog::append(QStringLiteral("first"));
    EXPECT_EQ(fileLines(path), QStringList({"first"}));
}

TEST(DebugLog, MessagesGoToTheCurrentFileWithTheirTime)
{
    TempAppDir app;
    const QString path = DebugLog::startNewFile();
    {
        // The handler lives only in this inner block, so it is back to the previous one before the
        // file is read and checked.
        InstalledDebugLog log;
        qWarning("x");
        // The streamed form sends its message when the temporary object dies at the end of the
        // statement, with a space put between the items: "value 42".
        qDebug() << "value" << 42;
    }
    const QStringList lines = fileLines(path);
    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(QRegularExpression("^Warning\\[\\d\\d:\\d\\d:\\d\\d\\]: x$").match(lines.at(0)).hasMatch());
    EXPECT_TRUE(QRegularExpression("^Debug\\[\\d\\d:\\d\\d:\\d\\d\\]: value 42$").match(lines.at(1)).hasMatch());
}

// Eight threads write at once while the files rotate under them: every
// line arrives whole, once, and in its thread's order.
TEST(DebugLog, LinesFromEightThreadsNeverInterleave)
{
    TempAppDir app;
    const QString path = DebugLog::startNewFile();
    constexpr int Threads = 8;
    constexpr int LinesPerThread = 400;
    constexpr int RotatedFiles = 60;
    // A line takes at most 326 bytes: 17 for type and time, 8 for the thread and line numbers, 300
    // of payload and the line end. The 3200 lines make about 1 MB, or some 16 files of 64 KiB, so
    // rotation happens often but 60 kept files leave room for every line.
    DebugLog::setLimits(64 * 1024, RotatedFiles);
    {
        InstalledDebugLog log;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < Threads; ++t) {
            // The thread number is captured by value, since the loop variable changes while the
            // threads are still to run. It also picks the payload letter, from 'a' for thread 0 to
            // 'h' for thread 7.
            threads.emplace_back(QThread::create([t] {
                // Long lines, so that a torn write would show.
                const QString payload(300, QLatin1Char('a' + t));
                for (int n = 0; n < LinesPerThread; ++n)
                    qDebug("t%d n%d %s", t, n, qPrintable(payload));
            }));
        }
        for (auto &thread : threads)
            thread->start();
        // Waiting here keeps the handler installed until the last writer has finished.
        for (auto &thread : threads)
            ASSERT_TRUE(thread->wait(30000));
    }
    // The limits are static state of the log, so they are put back before the checks below: an
    // ASSERT that fails there leaves the test at once.
    DebugLog::setLimits(DebugLog::DefaultMaxFileSize, DebugLog::DefaultRotatedFiles);

    // With 60 rotated files allowed, ".60" is the highest name that can appear. While it is
    // absent, no file can have been pushed out, and the line count below is meaningful.
    ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral(".%1").arg(RotatedFiles)));
    QStringList lines;
    // The highest number is the oldest file, so counting down to 1 and adding the current file
    // last restores the order of writing.
    for (int number = RotatedFiles - 1; number >= 1; --number)
        lines += fileLines(path + QStringLiteral(".%1").arg(number));
    lines += fileLines(path);
    ASSERT_EQ(lines.size(), Threads * LinesPerThread);
    const QRegularExpression form("^Debug\\[\\d\\d:\\d\\d:\\d\\d\\]: t(\\d) n(\\d+) ([a-h]{300})$");
    QHash<int, int> next;
    for (const QString &line : qAsConst(lines)) {
        const QRegularExpressionMatch match = form.match(line);
        ASSERT_TRUE(match.hasMatch()) << qPrintable(line.left(80));
        const int t = match.captured(1).toInt();
        ASSERT_EQ(match.captured(3), QString(300, QLatin1Char('a' + t)));
        // An unseen thread starts at 0, and each line must carry exactly the next number. Together
        // with the total of 3200 this rules out lost, doubled and reordered lines.
        ASSERT_EQ(match.captured(2).toInt(), next.value(t));
        next[t] = next.value(t) + 1;
    }
}

TEST(DebugLog, FileAtTheSizeLimitIsRotated)
{
    TempAppDir app;
    const QString path = DebugLog::startNewFile();
    DebugLog::setLimits(1000, 2);
    // 100 bytes per line with its line end: ten lines fill a file.
    for (int n = 0; n < 45; ++n)
        DebugLog::append(QStringLiteral("line %1 ").arg(n, 2, 10, QLatin1Char('0')).leftJustified(99, QLatin1Char('.')));
    DebugLog::setLimits(DebugLog::DefaultMaxFileSize, DebugLog::DefaultRotatedFiles);

    const QStringList current = fileLines(path);
    const QStringList first = fileLines(path + ".1");
    const QStringList second = fileLines(path + ".2");
    EXPECT_FALSE(QFileInfo::exists(path + ".3"));
    ASSERT_EQ(current.size(), 5);
    ASSERT_EQ(first.size(), 10);
    ASSERT_EQ(second.size(), 10);
    EXPECT_TRUE(current.first().startsWith("line 40 "));
    EXPECT_TRUE(current.last().startsWith("line 44 "));
    EXPECT_TRUE(first.first().startsWith("line 30 "));
    EXPECT_TRUE(second.first().startsWith("line 20 "));
    for (const QString &name : {path, path + ".1", path + ".2"})
        EXPECT_LE(QFileInfo(name).size(), 1000) << qPrintable(name);
}

TEST(DebugLog, WithoutRotatedFilesTheFullFileStartsAgain)
{
    TempAppDir app;
    const QString path = DebugLog::startNewFile();
    // The first line takes 9 bytes with its line end. The second needs 4 more, which makes 13 and
    // passes the limit of 10, so the file starts again with "abc" alone.
    DebugLog::setLimits(10, 0);
    DebugLog::append(QStringLiteral("12345678"));
    DebugLog::append(QStringLiteral("abc"));
    DebugLog::setLimits(DebugLog::DefaultMaxFileSize, DebugLog::DefaultRotatedFiles);
    EXPECT_EQ(fileLines(path), QStringList({"abc"}));
    EXPECT_EQ(QDir(app.filePath("debug")).entryList(QDir::Files).size(), 1);
}

// Every start opens a new file: the files of earlier starts count against
// the same limit, the oldest go first, and other files stay.
TEST(DebugLog, FilesOfEarlierStartsShareTheFolderLimit)
{
    TempAppDir app;
    const QString debug = app.filePath("debug");
    // Listed from oldest to newest: within one start the higher rotation number is the older file.
    // Each file is 601 bytes long.
    const QStringList earlier{"20200101_000000_qdebug.2", "20200101_000000_qdebug.1", "20200101_000000_qdebug",
                              "20200102_000000_qdebug", "20200103_000000_qdebug.1", "20200103_000000_qdebug"};
    for (const QString &name : earlier)
        ASSERT_TRUE(app.writeFile("debug/" + name, QByteArray(600, 'o') + '\n'));
    ASSERT_TRUE(app.writeFile("debug/notes.txt", QByteArray(5000, 'n')));
    // Sums the current, rotated and earlier logs, but not notes.txt, whose 5000 bytes would break
    // the limit by themselves.
    const auto logBytes = [&debug] {
        qint64 total = 0;
        for (const QFileInfo &file : QDir(debug).entryInfoList({"*_qdebug*"}, QDir::Files))
            total += file.size();
        return total;
    };

    // Set before the new file is started, because starting it already trims the earlier logs.
    // Three of them make 1803 bytes and fit into 2000; a fourth would make 2404.
    DebugLog::setLimits(1000, 2);
    const QString path = DebugLog::startNewFile();
    // Room is left for a full new file: at most 2000 bytes of earlier logs,
    // the newest.
    EXPECT_EQ(QDir(debug).entryList({"2020*"}, QDir::Files, QDir::Name),
              QStringList({"20200102_000000_qdebug", "20200103_000000_qdebug", "20200103_000000_qdebug.1"}));
    qint64 largest = 0;
    for (int n = 0; n < 45; ++n) {
        DebugLog::append(QStringLiteral("line %1 ").arg(n, 2, 10, QLatin1Char('0')).leftJustified(99, QLatin1Char('.')));
        // Measured after each line, since the limit has to hold all the way through and not just
        // at the end.
        largest = qMax(largest, logBytes());
    }
    DebugLog::setLimits(DebugLog::DefaultMaxFileSize, DebugLog::DefaultRotatedFiles);

    // The folder limit is the current file plus two rotated ones, 1000 bytes each.
    EXPECT_LE(largest, 3000);
    // This start's own files outlast every earlier one.
    EXPECT_TRUE(QDir(debug).entryList({"2020*"}, QDir::Files).isEmpty());
    // Two full files of ten lines and five lines in the current one.
    EXPECT_EQ(fileLines(path).size() + fileLines(path + ".1").size() + fileLines(path + ".2").size(), 25);
    EXPECT_EQ(QFileInfo(app.filePath("debug/notes.txt")).size(), 5000);
}
