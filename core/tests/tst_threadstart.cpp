#include "descriptorlimit.h"
#include "testhost.h"
#include "threadstart.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Ends once told.
class WaitingThread : public QThread
{
protected:
    void run() override { exec(); }
};

} // namespace

TEST(ThreadStart, AThreadStartsWithTheRuntimeStackUnlessItsOwnerChoseOne)
{
    WaitingThread chosen;
    chosen.setStackSize(1024 * 1024);
    WaitingThread plain;
    QString cause;
    ASSERT_TRUE(ThreadStart::start(&plain, &cause)) << qPrintable(cause);
    ASSERT_TRUE(ThreadStart::start(&chosen, &cause)) << qPrintable(cause);
    EXPECT_TRUE(plain.isRunning());
    EXPECT_EQ(plain.stackSize(), ThreadStart::DefaultStackBytes);
    EXPECT_EQ(chosen.stackSize(), 1024u * 1024u);
    for (WaitingThread *thread : {&plain, &chosen}) {
        thread->quit();
        EXPECT_TRUE(thread->wait(10000));
    }
}

// What the system says when it refuses, in the operator's words; the
// thread told is not running.
TEST(ThreadStart, ARefusedStartNamesWhatRanOut)
{
    struct Case
    {
        int error;
        QString cause;
    };
    const Case cases[] = {
        {EAGAIN, QStringLiteral("the system allows no more threads")},
        {ENOMEM, QStringLiteral("no memory is left for its stack")},
        {EMFILE, QStringLiteral("no file descriptor is left for its event loop (this process may open %1)")
                     .arg(DescriptorLimit::soft())},
        {ENFILE, QStringLiteral("the system has no file descriptor left for its event loop")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.error);
        TestHost host;
        WaitingThread thread;
        thread.setObjectName(QStringLiteral("archive"));
        ThreadStart::setRefusalForTesting([&test](const QThread *) { return test.error; });
        const bool started = ThreadStart::startTold(&thread, QStringLiteral("archive"));
        ThreadStart::setRefusalForTesting({});
        QCoreApplication::processEvents();
        EXPECT_FALSE(started);
        EXPECT_FALSE(thread.isRunning());
        ASSERT_EQ(host.messageCenter().posted().size(), 1);
        EXPECT_EQ(host.messageCenter().posted().at(0).text,
                  QStringLiteral("cannot start the archive thread: ") + test.cause);
    }
}

// With every descriptor but one taken: 0 when the start was refused for
// that cause, 1 when not, 2 when the limit could not be set.
[[noreturn]] void startShortOfDescriptors()
{
    const int open = DescriptorLimit::openCount();
    const rlimit limit{rlim_t(open + 64), rlim_t(open + 64)};
    if (open < 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0)
        std::exit(2);
    int last = -1;
    for (int taken; (taken = ::dup(0)) >= 0;)
        last = taken;
    if (last < 0)
        std::exit(2);
    ::close(last);
    WaitingThread thread;
    QString cause;
    const bool started = ThreadStart::start(&thread, &cause);
    std::exit(!started && cause.startsWith(QStringLiteral("no file descriptor is left")) ? 0 : 1);
}

// In a process of its own whose descriptors are all taken but one: the
// start is refused with that cause instead of the event loop's library
// ending the process.
TEST(ThreadStartDeathTest, ADescriptorShortageRefusesTheStartWithoutAnAbort)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startShortOfDescriptors(), ::testing::ExitedWithCode(0), "");
}
