#include "unixsignalnotifier.h"

#include "inheriteddescriptors.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process whose thread never goes back to its event loop, as a
// host stuck in a control's endless loop: it never reads the signal pair.
pid_t stuckChild()
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        UnixSignalNotifier notifier;
        ::close(ready[0]);
        [[maybe_unused]] const ssize_t written = ::write(ready[1], "r", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char mark = 0;
    const bool started = child > 0 && ::read(ready[0], &mark, 1) == 1;
    ::close(ready[0]);
    return started ? child : -1;
}

// The signal that ended the child within `ms`, 0 when it still runs (it is
// then killed).
int endingSignal(pid_t child, int ms)
{
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    while (waited.elapsed() < ms) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return 0;
}

} // namespace

TEST(UnixSignalNotifier, ASecondSignalEndsAStuckHostAtOnce)
{
    for (int signalNumber : {SIGTERM, SIGINT}) {
        const pid_t child = stuckChild();
        ASSERT_GT(child, 0);
        ASSERT_EQ(::kill(child, signalNumber), 0);
        // The first one waits for the event loop, which never comes.
        EXPECT_EQ(endingSignal(child, 300), 0) << signalNumber;
    }
    const pid_t child = stuckChild();
    ASSERT_GT(child, 0);
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    ::usleep(100000);
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    EXPECT_EQ(endingSignal(child, 2000), SIGTERM);
}

TEST(UnixSignalNotifier, AFirstSignalLeftUnreadEndsAStuckHostAfterTheWatchdog)
{
    const pid_t child = stuckChild();
    ASSERT_GT(child, 0);
    QElapsedTimer ending;
    ending.start();
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    EXPECT_EQ(endingSignal(child, int(UnixSignalNotifier::StuckSeconds + 5) * 1000), SIGALRM);
    EXPECT_GE(ending.elapsed(), qint64(UnixSignalNotifier::StuckSeconds) * 1000 - 100);
}

// The programs the host starts get none of its signal pair.
TEST(UnixSignalNotifier, AProgramStartedMeanwhileHoldsNoneOfItsPair)
{
    const QSet<QString> before = openDescriptorTargets();
    UnixSignalNotifier notifier;
    const QSet<QString> made = openDescriptorTargets() - before;
    ASSERT_EQ(made.size(), 2);
    const QSet<QString> inherited = descriptorTargetsOfAChild();
    ASSERT_FALSE(inherited.isEmpty());
    EXPECT_TRUE((inherited & made).isEmpty());
}
