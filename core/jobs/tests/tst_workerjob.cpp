/*
 * Checks that WorkerJob::run always leaves its caller with a finished future: a job's own answer,
 * or false when it throws or gets no thread. Log lines are caught by swapping in a Qt message
 * handler, and a missing thread is simulated through ThreadStart's refusal hook. Both are global
 * to the process, so each test puts them back.
 */
#include "workerjob.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

namespace {

// Written on the pool's thread without a lock, so it may be read only after the job's future has
// finished.
QStringList s_logged;

void keep(QtMsgType, const QMessageLogContext &, const QString &text)
{
    s_logged << text;
}

} // namespace

// Whatever the job ends with, the waiter gets a result and no exception.
TEST(WorkerJob, AJobThatThrowsIsLoggedAndCountsAsFailed)
{
    struct Case
    {
        const char *name;
        std::function<bool()> job;
        bool result;
        const char *logged;
    };
    const Case cases[] = {
        {"done", [] { return true; }, true, nullptr},
        {"refused", [] { return false; }, false, nullptr},
        {"bad record", []() -> bool { throw std::runtime_error("count 4294967295"); }, false,
         "the job \"bad record\" failed: it threw \"count 4294967295\""},
        {"odd", []() -> bool { throw 7; }, false, "the job \"odd\" failed: it threw an exception of unknown type"},
    };
    QThreadPool pool;
    for (const Case &test : cases) {
        s_logged.clear();
        const QtMessageHandler before = qInstallMessageHandler(keep);
        QFuture<bool> future = WorkerJob::run(&pool, test.name, test.job);
        // Starts as the opposite of what is expected, so a result that is never fetched fails the
        // comparison.
        bool result = !test.result;
        EXPECT_NO_THROW({
            future.waitForFinished();
            result = future.result();
        }) << test.name;
        qInstallMessageHandler(before);
        EXPECT_EQ(result, test.result) << test.name;
        EXPECT_EQ(s_logged, test.logged ? QStringList(test.logged) : QStringList()) << test.name;
    }
}

// A job the system gives no thread fails at once with the cause, instead of
// being lost in the pool with its waiter waiting for good.
TEST(WorkerJob, AJobWithoutAThreadFailsAtOnceWithTheCause)
{
    QThreadPool pool;
    QString told;
    bool ran = false;
    ThreadStart::setRefusalForTesting([](const QThread *) { return EAGAIN; });
    const QtMessageHandler before = qInstallMessageHandler(keep);
    QFuture<bool> future = WorkerJob::run(&pool, "backup", [&ran] { return ran = true; },
                                          [&told](const QString &reason) { told = reason; });
    // Handler and refusal are reset before the ASSERT, which leaves the test when it fails and
    // would carry them into later tests.
    qInstallMessageHandler(before);
    ThreadStart::setRefusalForTesting({});
    // Checked without waiting first, since the failure has to be there as soon as run returns.
    ASSERT_TRUE(future.isFinished());
    EXPECT_FALSE(future.result());
    EXPECT_FALSE(ran);
    EXPECT_EQ(told, QStringLiteral("cannot start a worker thread: the system allows no more threads"));
}
