// MessageCapture: what it collects and what it leaves behind.
#include "messagecapture.h"

#include <QDebug>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Global because a Qt message handler is a plain function with no object to keep its lines in.
QStringList outsideLines;

void recordOutside(QtMsgType, const QMessageLogContext &, const QString &text)
{
    outsideLines.append(text);
}

// Puts a plain recording handler in place for one test.
class OutsideHandler
{
public:
    // qInstallMessageHandler returns the handler it replaces, so one call both installs and saves.
    // Clearing drops the lines of an earlier test.
    OutsideHandler() : m_previous(qInstallMessageHandler(recordOutside)) { outsideLines.clear(); }
    ~OutsideHandler() { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous;
};

} // namespace

TEST(MessageCapture, RecordsTextAndTypeInOrder)
{
    MessageCapture capture;
    qDebug("first %d", 1);
    // The streamed form sends its text when the temporary QDebug dies at the end of the statement,
    // so it still comes before "third".
    qWarning() << "second";
    qInfo("third");

    const QVector<MessageCapture::Message> messages = capture.messages();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0].type, QtDebugMsg);
    EXPECT_EQ(messages[1].type, QtWarningMsg);
    EXPECT_EQ(messages[2].type, QtInfoMsg);
    EXPECT_EQ(capture.lines(), QStringList({"first 1", "second", "third"}));
}

TEST(MessageCapture, FindsLinesByPartOfTheirText)
{
    MessageCapture capture;
    qDebug("port number error 7");
    qDebug("Bad ioctl");
    qDebug("port number error 9");

    EXPECT_EQ(capture.linesContaining("port number error"),
              QStringList({"port number error 7", "port number error 9"}));
    EXPECT_TRUE(capture.contains("ioctl"));
    // The search minds case: the line logged was "Bad ioctl".
    EXPECT_FALSE(capture.contains("bad ioctl"));
}

TEST(MessageCapture, StartsEmptyAndGivesThePreviousHandlerBack)
{
    // Installed before the capture and removed after it, so that handlers come off in the reverse
    // order.
    OutsideHandler outside;
    qDebug("before");
    {
        MessageCapture capture;
        EXPECT_TRUE(capture.lines().isEmpty());
        qDebug("during");
        EXPECT_EQ(capture.lines(), QStringList("during"));
    }
    qDebug("after");
    // "during" is missing because a capture keeps its messages and does not pass them on.
    EXPECT_EQ(outsideLines, QStringList({"before", "after"}));
}

TEST(MessageCapture, InnerCaptureTakesTheMessagesUntilItEnds)
{
    MessageCapture outer;
    qDebug("one");
    {
        // Replaces the outer capture's handler until the closing brace, which puts it back for
        // "three".
        MessageCapture inner;
        qDebug("two");
        EXPECT_EQ(inner.lines(), QStringList("two"));
    }
    qDebug("three");
    EXPECT_EQ(outer.lines(), QStringList({"one", "three"}));
}

TEST(MessageCapture, CollectsEveryMessageOfConcurrentWorkerThreads)
{
    constexpr int threadCount = 4;
    // constexpr lets the worker lambda use this without capturing it; only t is captured.
    constexpr int messagesPerThread = 500;
    MessageCapture capture;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threadCount; ++t) {
        workers.emplace_back(QThread::create([t] {
            for (int i = 0; i < messagesPerThread; ++i)
                qDebug("worker %d line %d", t, i);
        }));
    }
    for (auto &worker : workers)
        worker->start();
    // Every worker must be done before the lines are counted, and a QThread must not be destroyed
    // while it runs.
    for (auto &worker : workers)
        ASSERT_TRUE(worker->wait(10000));

    EXPECT_EQ(capture.lines().size(), threadCount * messagesPerThread);
    // Counted per worker as well, since a right total of 2000 could hide one worker's loss behind
    // another's surplus.
    for (int t = 0; t < threadCount; ++t)
        EXPECT_EQ(capture.linesContaining(QStringLiteral("worker %1 line").arg(t)).size(), messagesPerThread) << t;
}
