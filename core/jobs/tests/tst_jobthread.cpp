#include "jobthread.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

namespace {

QMutex s_loggedLock;
QStringList s_logged;

void keep(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker locker(&s_loggedLock);
    s_logged << text;
}

// Keeps what is logged while it lives.
class KeptLog
{
public:
    KeptLog()
        : m_before(qInstallMessageHandler(keep))
    {
        QMutexLocker locker(&s_loggedLock);
        s_logged.clear();
    }
    ~KeptLog() { qInstallMessageHandler(m_before); }
    QStringList lines() const
    {
        QMutexLocker locker(&s_loggedLock);
        return s_logged;
    }

private:
    QtMessageHandler m_before;
};

} // namespace

// The jobs run one after another, in the order they came, on the one
// thread started for them; a job that throws fails alone.
TEST(JobThread, RunsTheJobsInOrderOnItsOwnThread)
{
    JobThread worker;
    QString cause;
    ASSERT_TRUE(worker.start(&cause)) << qPrintable(cause);
    EXPECT_TRUE(worker.isRunning());
    QMutex lock;
    QList<int> order;
    QSet<QThread *> threads;
    QList<QFuture<bool>> futures;
    QStringList thrown;
    const KeptLog log;
    for (int i = 0; i < 50; ++i) {
        futures << worker.run("step", [&, i]() -> bool {
            QMutexLocker locker(&lock);
            order << i;
            threads << QThread::currentThread();
            if (i == 7)
                throw std::runtime_error("disk gone");
            return i % 2 == 0;
        }, [&thrown](const QString &reason) { thrown << reason; });
    }
    for (int i = 0; i < futures.size(); ++i) {
        futures[i].waitForFinished();
        EXPECT_EQ(futures[i].result(), i % 2 == 0 && i != 7) << i;
    }
    QList<int> expected;
    for (int i = 0; i < 50; ++i)
        expected << i;
    EXPECT_EQ(order, expected);
    ASSERT_EQ(threads.size(), 1);
    EXPECT_NE(*threads.begin(), QThread::currentThread());
    EXPECT_EQ(thrown, QStringList{"disk gone"});
    EXPECT_EQ(log.lines(), QStringList{"the job \"step\" failed: it threw \"disk gone\""});
}

// Stopping runs what was handed first, also jobs handed while it stops;
// a job handed after that starts the thread again.
TEST(JobThread, StopRunsWhatWasHandedAndALaterJobStartsItAgain)
{
    JobThread worker;
    QAtomicInt ran = 0;
    QList<QFuture<bool>> futures;
    for (int i = 0; i < 20; ++i) {
        futures << worker.run("step", [&ran, &worker, i] {
            // The first job hands one more once the thread was asked to stop.
            if (i == 0) {
                while (worker.isRunning())
                    QThread::yieldCurrentThread();
                worker.run("late", [&ran] { return ++ran > 0; }, [](const QString &) {});
            }
            return ++ran > 0;
        }, [](const QString &) {});
    }
    worker.stop();
    EXPECT_FALSE(worker.isRunning());
    for (QFuture<bool> &future : futures)
        EXPECT_TRUE(future.isFinished());
    EXPECT_EQ(ran.loadAcquire(), 21);

    QFuture<bool> again = worker.run("again", [] { return true; }, [](const QString &) {});
    again.waitForFinished();
    EXPECT_TRUE(again.result());
    EXPECT_TRUE(worker.isRunning());
}

// A thread the system refuses: start() says why, a job handed meanwhile
// fails at once with the cause instead of waiting for good, and once the
// system allows it the thread starts.
TEST(JobThread, ARefusedThreadIsToldAndItsJobFailsAtOnce)
{
    struct Case
    {
        int error;
        const char *cause;
    };
    for (const Case &row : {Case{EAGAIN, "the system allows no more threads"},
                            Case{ENOMEM, "no memory is left for its stack"}}) {
        SCOPED_TRACE(row.cause);
        JobThread worker;
        const int error = row.error;
        ThreadStart::setRefusalForTesting([error](const QThread *) { return error; });
        QString cause;
        const bool started = worker.start(&cause);
        QString told;
        bool ran = false;
        const KeptLog log;
        QFuture<bool> job = worker.run("move", [&ran] { return ran = true; },
                                       [&told](const QString &reason) { told = reason; });
        ThreadStart::setRefusalForTesting({});
        EXPECT_FALSE(started);
        EXPECT_EQ(cause, QLatin1String(row.cause));
        EXPECT_FALSE(worker.isRunning());
        ASSERT_TRUE(job.isFinished());
        EXPECT_FALSE(job.result());
        EXPECT_FALSE(ran);
        EXPECT_EQ(told, QStringLiteral("cannot start a worker thread: %1").arg(QLatin1String(row.cause)));
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("the job \"move\" failed: cannot start a worker thread: %1")
                                               .arg(QLatin1String(row.cause))});

        ASSERT_TRUE(worker.start(&cause)) << qPrintable(cause);
        QFuture<bool> later = worker.run("move", [&ran] { return ran = true; }, [](const QString &) {});
        later.waitForFinished();
        EXPECT_TRUE(later.result());
        EXPECT_TRUE(ran);
    }
}
