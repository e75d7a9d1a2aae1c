// The project's own macros on a scripted executor and a stepped clock: the
// open, looping and close phases, their stop, the waits and the end.
#include "globalbackgroundmacroservice.h"
#include "scriptedexecutor.h"
#include "steppingcall.h"
#include "testhost.h"
#include "threadstart.h"
#include "waituntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

constexpr int Open = MacroExecutor::Open;
constexpr int Looping = MacroExecutor::Looping;
constexpr int Close = MacroExecutor::Close;
constexpr int Project = MacroExecutor::ProjectScreen;

// Each test sets its entries and codes first, then calls make() once, which hands the executor to
// the service. By convention macro 1 is the open macro, 2 the looping one and 3 the close macro.
class GlobalBackgroundMacroServiceTest : public ::testing::Test
{
protected:
    GlobalBackgroundMacroServiceTest()
    {
        auto scripted = std::make_unique<ScriptedExecutor>();
        exec = scripted.get();
        pending = std::move(scripted);
        // An id without a code is not found by getMacroById(), so all three get an empty one,
        // which ends at once.
        for (int id : {1, 2, 3})
            exec->setCode(id, "");
    }

    ~GlobalBackgroundMacroServiceTest() override
    {
        // A macro deaf to forced exits would hold up the end of the service's thread, so it is
        // released first. Once a test has reset the service itself, `exec` dangles and must not be
        // touched.
        if (service)
            exec->release();
        service.reset();
    }

    // The service on the entries set so far.
    void make()
    {
        service = std::make_unique<GlobalBackgroundMacroService>(std::move(pending), MacroPacing(false, false));
    }

    // Waits for the end of a close macro of that code, the clock stepping;
    // how long the wait took on the clock.
    qint64 closeWaitOn(const QByteArray &code, bool &finished)
    {
        exec->setEntry(Project, Close, {3});
        exec->setCode(3, code);
        make();
        service->startService();
        service->stopLoopingMacro();
        // The clock may only move once the macro runs, or the measured time would include its
        // start. ASSERT_TRUE cannot be used here, as it returns without a value.
        EXPECT_TRUE(waitUntil([&] { return exec->running() == "m3"; }));
        const qint64 before = clock.monotonicMs();
        callWhileStepping(clock, [&] { finished = service->waitUntilCloseMacroFinished(); });
        return clock.monotonicMs() - before;
    }

    // A looping macro that runs until it is cut short, and a close macro:
    // whether the looping one runs.
    bool startLoopingUntilExit()
    {
        exec->setEntry(Project, Looping, {2, 500});
        exec->setEntry(Project, Close, {3});
        exec->setCode(2, "untilExit");
        make();
        service->startService();
        return waitUntil([&] { return exec->running() == "m2"; });
    }

    bool passesGoBy(int count)
    {
        // Counted from the passes made so far. Waiting for passes shows that the thread has had
        // its chance to run a macro, so an unchanged run count means it chose not to.
        const int until = exec->passes() + count;
        return waitUntil([&] { return exec->passes() >= until; });
    }

    // Declared before the service, so it is destroyed after it.
    SteppedClock clock;
    // Not owned: the executor belongs to `pending` until make(), then to the service, and goes
    // with it.
    ScriptedExecutor *exec = nullptr;
    std::unique_ptr<ScriptedExecutor> pending;
    std::unique_ptr<GlobalBackgroundMacroService> service;
};

TEST_F(GlobalBackgroundMacroServiceTest, LoadsTheProjectsEntries)
{
    exec->setEntry(Project, Looping, {2, 500});
    exec->setEntry(Project, Close, {3});
    // An entry of another screen, which must not be taken for the project's open macro.
    exec->setEntry(4, Open, {1});
    make();
    EXPECT_FALSE(service->hasMacro(Open));
    EXPECT_TRUE(service->hasMacro(Looping));
    EXPECT_TRUE(service->hasMacro(Close));
    EXPECT_EQ(service->loopingInterval(), 500u);
    EXPECT_EQ(exec->timeout(), 7000);
}

// A thread the system refuses is told, and the open macro does not run
// until a start that the system allows.
TEST_F(GlobalBackgroundMacroServiceTest, ARefusedThreadIsToldAndRunsNoMacro)
{
    TestHost host;
    exec->setEntry(Project, Open, {1});
    make();
    ThreadStart::setRefusalForTesting([](const QThread *) { return EAGAIN; });
    const bool started = service->startService();
    // Put back before the first check, since a failing ASSERT leaves the test at once and would
    // keep the refusal in place for the tests after it.
    ThreadStart::setRefusalForTesting({});
    EXPECT_FALSE(started);
    EXPECT_FALSE(service->isRunning());
    ASSERT_TRUE(waitUntil([&] { return !host.messageCenter().posted().isEmpty(); }));
    EXPECT_EQ(host.messageCenter().posted().first().text,
              QStringLiteral("cannot start the project macro thread: the system allows no more threads"));
    EXPECT_EQ(exec->runCount("m1"), 0);

    ASSERT_TRUE(service->startService());
    EXPECT_TRUE(waitUntil([&] { return exec->runCount("m1") == 1; }));
}

TEST_F(GlobalBackgroundMacroServiceTest, LoopsAtItsIntervalAfterTheOpenMacroAndClosesOnStop)
{
    exec->setEntry(Project, Open, {1});
    exec->setEntry(Project, Looping, {2, 500});
    exec->setEntry(Project, Close, {3});
    make();
    service->startService();
    EXPECT_TRUE(service->waitUntilOpenMacroFinished());
    ASSERT_TRUE(waitUntil([&] { return exec->runCount("m2") == 1; }));
    // A run is counted when it starts, so these passes let the first one end before the clock
    // moves.
    ASSERT_TRUE(passesGoBy(20));
    clock.advance(499);
    // At 499 of the 500 ms the thread goes round repeatedly without a second run; the one
    // millisecond added below makes it due.
    ASSERT_TRUE(passesGoBy(20));
    EXPECT_EQ(exec->runCount("m2"), 1);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return exec->runCount("m2") == 2; }));
    EXPECT_EQ(exec->runCount("m3"), 0);
    service->stopLoopingMacro();
    EXPECT_TRUE(service->waitUntilCloseMacroFinished());
    EXPECT_EQ(exec->runNames(), QStringList({"m1", "m2", "m2", "m3"}));
    EXPECT_TRUE(exec->runs().at(1).readCache);
}

TEST_F(GlobalBackgroundMacroServiceTest, StoppingCutsTheLoopingMacroAndTheCloseMacroFollows)
{
    ASSERT_TRUE(startLoopingUntilExit());
    QElapsedTimer took;
    took.start();
    service->stopLoopingMacro();
    EXPECT_TRUE(service->waitUntilCloseMacroFinished());
    // The clock is not stepped here, so no time limit on it can pass: the looping macro has to be
    // cut by the stop itself.
    EXPECT_LT(took.elapsed(), 1000);
    ASSERT_EQ(exec->runNames(), QStringList({"m2", "m3"}));
    EXPECT_TRUE(exec->runs().first().exited);
    EXPECT_FALSE(exec->runs().last().exited);
}

TEST_F(GlobalBackgroundMacroServiceTest, WithoutLoopingTheCloseMacroWaitsForTheStop)
{
    exec->setEntry(Project, Open, {1});
    exec->setEntry(Project, Close, {3});
    make();
    service->startService();
    EXPECT_TRUE(service->waitUntilOpenMacroFinished());
    // Expected to run out: the close macro must not start by itself when the open macro is done
    // and there is nothing to loop.
    EXPECT_FALSE(waitUntil([&] { return exec->runCount("m3") > 0; }, 300));
    service->stopLoopingMacro();
    EXPECT_TRUE(service->waitUntilCloseMacroFinished());
    EXPECT_EQ(exec->runNames(), QStringList({"m1", "m3"}));
}

TEST_F(GlobalBackgroundMacroServiceTest, WithoutAnOpenMacroTheOpenPhaseEndsAtOnce)
{
    exec->setEntry(Project, Looping, {2, 500});
    make();
    service->startService();
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(service->waitUntilOpenMacroFinished());
    EXPECT_LT(took.elapsed(), 1000);
}

TEST_F(GlobalBackgroundMacroServiceTest, WithoutMacrosTheThreadEndsAtOnce)
{
    make();
    service->startService();
    EXPECT_TRUE(service->waitUntilOpenMacroFinished());
    // Nobody calls stopLoopingMacro() here; with no entry at all the thread has to finish by
    // itself.
    EXPECT_TRUE(service->wait(5000));
    EXPECT_TRUE(exec->runs().isEmpty());
}

TEST_F(GlobalBackgroundMacroServiceTest, ALongOpenMacroIsCutShortByTheWait)
{
    exec->setEntry(Project, Open, {1});
    exec->setCode(1, "untilExit");
    make();
    service->startService();
    ASSERT_TRUE(waitUntil([&] { return exec->running() == "m1"; }));
    bool finished = false;
    const qint64 before = clock.monotonicMs();
    callWhileStepping(clock, [&] { finished = service->waitUntilOpenMacroFinished(); });
    EXPECT_TRUE(finished);
    // The macro ends only on a forced exit, so the wait must first let its whole time limit pass
    // on the clock and then cut it. The clock moves in steps of 100 ms and can overshoot, hence a
    // lower bound only.
    EXPECT_GE(clock.monotonicMs() - before, GlobalBackgroundMacroService::ExecutorTimeoutMs);
    EXPECT_TRUE(exec->runs().first().exited);
}

TEST_F(GlobalBackgroundMacroServiceTest, ALongCloseMacroIsCutShortByTheWait)
{
    bool finished = false;
    closeWaitOn("untilExit", finished);
    EXPECT_TRUE(finished);
    // The close macro is the only entry closeWaitOn() sets, so the first run is its run.
    EXPECT_TRUE(exec->runs().first().exited);
}

TEST_F(GlobalBackgroundMacroServiceTest, ACloseMacroThatIgnoresItsExitMakesTheWaitFail)
{
    // Starts as true so that the false checked below can only come from the wait.
    bool finished = true;
    // One time limit passes before the exit is forced and another after it, in which the macro
    // still does not end; only then does the wait give up.
    EXPECT_GE(closeWaitOn("ignoreExit", finished), 2 * GlobalBackgroundMacroService::ExecutorTimeoutMs);
    EXPECT_FALSE(finished);
    // The failed wait leaves the macro running; the release ends it, and the thread can then
    // finish.
    exec->release();
    EXPECT_TRUE(service->wait(5000));
}

// The looping phase is stopped and the close macro run even when the host
// forgot to: the thread never outlives the service.
TEST_F(GlobalBackgroundMacroServiceTest, DestroyingTheServiceRunsTheCloseMacroAndEndsTheThread)
{
    ASSERT_TRUE(startLoopingUntilExit());
    QList<ScriptedExecutor::Run> runs;
    // The executor is destroyed with the service, so the log is copied out at that moment; reading
    // it through `exec` afterwards would use a dead object.
    exec->whenDestroyed([&runs](const QList<ScriptedExecutor::Run> &last) { runs = last; });
    service.reset();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs.first().exited);
    EXPECT_EQ(runs.last().name, "m3");
    // Shows that the destructor waited for the close macro to end, not merely to start.
    EXPECT_TRUE(runs.last().ended);
}

} // namespace
