// The screen macro service on a scripted executor and a stepped clock: the
// three screen macros, the immediate queue, the interval, the close of a
// screen and the stop, with macros that end, take time, wait for their
// exit or ignore it.
#include "macroservice.h"
#include "messagecapture.h"
#include "scriptedexecutor.h"
#include "steppingcall.h"
#include "testhost.h"
#include "threadstart.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

constexpr int Open = MacroExecutor::Open;
constexpr int Looping = MacroExecutor::Looping;
constexpr int Close = MacroExecutor::Close;

class MacroServiceTest : public ::testing::Test
{
protected:
    MacroServiceTest()
    {
        auto scripted = std::make_unique<ScriptedExecutor>();
        exec = scripted.get();
        // Screen 5: every kind, the looping one every second.
        exec->setEntry(5, Open, {51});
        exec->setEntry(5, Looping, {52, 1000});
        exec->setEntry(5, Close, {53});
        for (int id : {51, 52, 53})
            exec->setCode(id, "");
        service = std::make_unique<MacroService>(std::move(scripted), MacroPacing(false, false));
    }

    ~MacroServiceTest() override
    {
        if (service)
            exec->release();
        service.reset();
    }

    // Runs the call while the clock steps: it waits the close wait, then as
    // long again for a forced exit, then gives up with a message.
    void givesUpAfterTwoRounds(const std::function<void()> &call)
    {
        const qint64 before = clock.monotonicMs();
        callWhileStepping(clock, call);
        const qint64 waited = clock.monotonicMs() - before;
        EXPECT_GE(waited, 2 * MacroService::CloseWaitMs);
        // The clock runs on while a wait sleeps its slice: well short of a third round.
        EXPECT_LT(waited, 3 * MacroService::CloseWaitMs);
        ASSERT_TRUE(waitUntil([&] { return !host.messageCenter().posted().isEmpty(); }));
        EXPECT_EQ(host.messageCenter().posted().first().title, "Screen macros");
    }

    // Waits until the service has made `count` more passes.
    bool passesGoBy(int count)
    {
        const int until = exec->passes() + count;
        return waitUntil([&] { return exec->passes() >= until; });
    }

    SteppedClock clock;
    TestHost host;
    ScriptedExecutor *exec = nullptr;
    std::unique_ptr<MacroService> service;
};

TEST_F(MacroServiceTest, SetsTheExecutorsTimeout)
{
    EXPECT_EQ(exec->timeout(), 7000);
}

TEST_F(MacroServiceTest, LoadsAScreensMacrosOnce)
{
    service->changeScreen(5);
    EXPECT_EQ(exec->loads(), 3);
    for (int kind : {Open, Looping, Close})
        EXPECT_TRUE(service->hasScrMacro(kind)) << kind;
    EXPECT_EQ(service->loopingInterval(), 1000u);
    service->changeScreen(5);
    EXPECT_EQ(exec->loads(), 3);
    EXPECT_EQ(service->currentScreen(), 5);
}

TEST_F(MacroServiceTest, AScreenWithoutEntriesOrWithMissingMacrosLeavesSlotsEmpty)
{
    exec->setEntry(6, Looping, {99, 200});
    service->changeScreen(5);
    service->changeScreen(6);
    for (int kind : {Open, Looping, Close})
        EXPECT_FALSE(service->hasScrMacro(kind)) << kind;
}

// A thread the system refuses is told, and no macro runs until a start
// that the system allows.
TEST_F(MacroServiceTest, ARefusedThreadIsToldAndRunsNoMacro)
{
    ThreadStart::setRefusalForTesting([](const QThread *) { return EAGAIN; });
    const bool started = service->startLooping();
    ThreadStart::setRefusalForTesting({});
    EXPECT_FALSE(started);
    EXPECT_FALSE(service->isRunning());
    ASSERT_TRUE(waitUntil([&] { return !host.messageCenter().posted().isEmpty(); }));
    EXPECT_EQ(host.messageCenter().posted().first().text,
              QStringLiteral("cannot start the screen macro thread: the system allows no more threads"));
    service->changeScreen(5);
    EXPECT_EQ(exec->runCount("m51"), 0);

    ASSERT_TRUE(service->startLooping());
    EXPECT_TRUE(waitUntil([&] { return exec->runCount("m51") == 1; }));
}

TEST_F(MacroServiceTest, RunsTheOpenMacroOnceAndTheLoopingOneAtMostOncePerInterval)
{
    service->startLooping();
    service->changeScreen(5);
    ASSERT_TRUE(waitUntil([&] { return exec->runCount("m52") == 1; }));
    EXPECT_EQ(exec->runNames().mid(0, 2), QStringList({"m51", "m52"}));
    ASSERT_TRUE(passesGoBy(20));
    clock.advance(999);
    ASSERT_TRUE(passesGoBy(20));
    EXPECT_EQ(exec->runCount("m52"), 1);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return exec->runCount("m52") == 2; }));
    ASSERT_TRUE(passesGoBy(20));
    EXPECT_EQ(exec->runCount("m52"), 2);
    EXPECT_EQ(exec->runCount("m51"), 1);
    EXPECT_FALSE(service->hasScrMacro(Open));
}

TEST_F(MacroServiceTest, ImmediateMacrosWaitForRunningAndThenGoFirst)
{
    service->startLooping();
    service->stopLooping();
    service->changeScreen(5);
    RuntimeMacro first;
    first.name = "first";
    RuntimeMacro second;
    second.name = "second";
    service->prependNextImmediateMacros(&second);
    service->prependNextImmediateMacros(&first);
    EXPECT_FALSE(waitUntil([&] { return !exec->runs().isEmpty(); }, 300));
    service->setRunningFlag(true);
    ASSERT_TRUE(waitUntil([&] { return exec->runs().size() >= 4; }));
    EXPECT_EQ(exec->runNames().mid(0, 4), QStringList({"first", "second", "m51", "m52"}));
    EXPECT_TRUE(service->nextImmediateMacrosIsEmpty());
}

TEST_F(MacroServiceTest, TheImmediateQueueTakesFromItsHeadAndRemovesEveryCopy)
{
    RuntimeMacro a;
    RuntimeMacro b;
    service->prependNextImmediateMacros(&a);
    service->prependNextImmediateMacros(&b);
    service->prependNextImmediateMacros(&a);
    EXPECT_TRUE(service->removeNextImmediateMacros(&a));
    EXPECT_FALSE(service->removeNextImmediateMacros(&a));
    EXPECT_EQ(service->popNextImmediateMacros(), &b);
    EXPECT_EQ(service->popNextImmediateMacros(), nullptr);
    service->prependNextImmediateMacros(&a);
    service->clearNextImmediateMacros();
    EXPECT_TRUE(service->nextImmediateMacrosIsEmpty());
}

TEST_F(MacroServiceTest, ClosingAScreenWithoutCloseMacroReturnsAtOnceAndKeepsTheLoopingMacro)
{
    exec->setEntry(7, Looping, {52, 1000});
    service->startLooping();
    service->changeScreen(7);
    QElapsedTimer took;
    took.start();
    service->processOnClose();
    EXPECT_LT(took.elapsed(), 100);
    EXPECT_TRUE(service->hasScrMacro(Looping));
    EXPECT_TRUE(service->waitScrCloseMacro(0));
}

TEST_F(MacroServiceTest, TheCloseMacroRunsOnTheDevicesValuesAndIsTimed)
{
    exec->setEntry(8, Looping, {52, 1000});
    exec->setEntry(8, Close, {81});
    exec->setCode(81, "take 200");
    service->startLooping();
    service->changeScreen(8);
    ASSERT_TRUE(waitUntil([&] { return exec->runCount("m52") == 1; }));
    MessageCapture capture;
    service->processOnClose();
    const QStringList lines = capture.linesContaining("close ");
    ASSERT_EQ(lines.size(), 1);
    const QRegularExpressionMatch took = QRegularExpression("^close (\\d+) ms$").match(lines.first());
    ASSERT_TRUE(took.hasMatch()) << qPrintable(lines.first());
    EXPECT_GE(took.captured(1).toInt(), 200);
    EXPECT_LE(took.captured(1).toInt(), 250);
    const ScriptedExecutor::Run close = exec->runs().last();
    EXPECT_EQ(close.name, "m81");
    EXPECT_TRUE(close.ended);
    EXPECT_FALSE(close.readCache);
    EXPECT_FALSE(service->hasScrMacro(Close));
    EXPECT_FALSE(service->hasScrMacro(Looping));
}

TEST_F(MacroServiceTest, ACloseMacroThatNeverStartsIsDroppedUnrun)
{
    service->changeScreen(5);
    MessageCapture capture;
    callWhileStepping(clock, [&] { service->processOnClose(); });
    EXPECT_TRUE(capture.contains("failed to call screen close macro"));
    EXPECT_TRUE(exec->runs().isEmpty());
    EXPECT_FALSE(service->hasScrMacro(Close));
    EXPECT_TRUE(service->nextImmediateMacrosIsEmpty());
}

TEST_F(MacroServiceTest, StopLoopingCutsTheLoopingMacroShort)
{
    exec->setEntry(4, Looping, {41, 1000});
    exec->setCode(41, "untilExit");
    service->startLooping();
    service->changeScreen(4);
    ASSERT_TRUE(waitUntil([&] { return exec->running() == "m41"; }));
    QElapsedTimer took;
    took.start();
    service->stopLooping();
    EXPECT_LT(took.elapsed(), 500);
    EXPECT_FALSE(service->inProcess());
    ASSERT_EQ(exec->runs().size(), 1);
    EXPECT_TRUE(exec->runs().first().exited);
    EXPECT_TRUE(exec->runs().first().ended);
}

// A macro that is not interruptible (an open macro) gets its time, is then
// cut short, and one that ignores that too is given up on with a word in
// the message center.
TEST_F(MacroServiceTest, StopLoopingGivesUpOnAMacroThatIgnoresItsExit)
{
    exec->setEntry(6, Open, {61});
    exec->setCode(61, "ignoreExit");
    service->startLooping();
    service->changeScreen(6);
    ASSERT_TRUE(waitUntil([&] { return exec->running() == "m61"; }));
    MessageCapture capture;
    givesUpAfterTwoRounds([&] { service->stopLooping(); });
    EXPECT_TRUE(capture.contains("Oops! MacroService::stopLooping() out, not likely to happen :("));
    EXPECT_TRUE(service->inProcess());
    exec->release();
    EXPECT_TRUE(waitUntil([&] { return !service->inProcess(); }));
    ASSERT_EQ(exec->runs().size(), 1);
    EXPECT_TRUE(exec->runs().first().ended);
}

TEST_F(MacroServiceTest, ProcessOnCloseGivesUpOnACloseMacroThatIgnoresItsExit)
{
    exec->setEntry(9, Close, {91});
    exec->setCode(91, "ignoreExit");
    service->startLooping();
    service->changeScreen(9);
    MessageCapture capture;
    givesUpAfterTwoRounds([&] { service->processOnClose(); });
    EXPECT_TRUE(capture.contains("failed to call screen close macro"));
    EXPECT_EQ(exec->running(), "m91");
    EXPECT_FALSE(service->waitScrCloseMacro(0));
    exec->release();
    EXPECT_TRUE(waitUntil([&] { return service->waitScrCloseMacro(0); }));
}

// A screen change while the close macro runs neither deletes it under the
// run nor loses the new screen's close macro.
TEST_F(MacroServiceTest, AScreenChangeDuringTheCloseMacroLoadsTheNextScreen)
{
    exec->setEntry(9, Close, {91});
    exec->setCode(91, "untilExit");
    service->startLooping();
    service->changeScreen(9);
    std::thread closing([&] { service->processOnClose(); });
    ASSERT_TRUE(waitUntil([&] { return exec->running() == "m91"; }));
    service->changeScreen(5);
    EXPECT_TRUE(service->hasScrMacro(Close));
    service->forceExit();
    closing.join();
    EXPECT_TRUE(waitUntil([&] { return exec->runCount("m51") == 1; }));
    EXPECT_TRUE(service->hasScrMacro(Close));
}

TEST_F(MacroServiceTest, DestroyingTheServiceEndsItsRunningMacroAndThread)
{
    exec->setEntry(4, Looping, {41, 1000});
    exec->setCode(41, "untilExit");
    service->startLooping();
    service->changeScreen(4);
    ASSERT_TRUE(waitUntil([&] { return exec->running() == "m41"; }));
    QList<ScriptedExecutor::Run> runs;
    exec->whenDestroyed([&runs](const QList<ScriptedExecutor::Run> &last) { runs = last; });
    QElapsedTimer took;
    took.start();
    service.reset();
    EXPECT_LT(took.elapsed(), 1000);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs.first().exited);
    EXPECT_TRUE(runs.first().ended);
}

TEST_F(MacroServiceTest, SetScrMacroHandsBackWhatWasThere)
{
    service->changeScreen(5);
    auto replacement = std::make_unique<RuntimeMacro>();
    replacement->name = "replacement";
    std::unique_ptr<RuntimeMacro> previous = service->setScrMacro(Open, std::move(replacement));
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->name, "m51");
    // No slot of that kind: the macro comes back.
    EXPECT_NE(service->setScrMacro(3, std::make_unique<RuntimeMacro>()), nullptr);
    service->startLooping();
    EXPECT_TRUE(waitUntil([&] { return exec->runCount("replacement") == 1; }));
    EXPECT_EQ(exec->runCount("m51"), 0);
    EXPECT_FALSE(service->hasScrMacro(Open));
}

struct PauseCase
{
    bool fast;
    bool second;
    bool looping;
    quint64 interval;
    bool needSleep;
    int pause;
};

class MacroPacingTest : public ::testing::TestWithParam<PauseCase>
{
};

TEST_P(MacroPacingTest, PausesByPanelAndInterval)
{
    const PauseCase &c = GetParam();
    EXPECT_EQ(MacroPacing(c.fast, c.second).pauseMs(c.looping, c.interval, c.needSleep), c.pause);
}

INSTANTIATE_TEST_SUITE_P(Pauses, MacroPacingTest,
                         ::testing::Values(PauseCase{false, true, true, 99, true, 30},
                                           PauseCase{false, true, true, 99, false, 10},
                                           PauseCase{false, true, true, 100, true, 1},
                                           PauseCase{false, true, false, 50, true, 1},
                                           PauseCase{true, true, true, 50, true, 1},
                                           PauseCase{false, false, true, 50, true, 1},
                                           PauseCase{false, false, true, 50, false, 0},
                                           PauseCase{false, true, true, 100, false, 0}));

struct IntervalCase
{
    quint64 now;
    quint64 last;
    quint64 interval;
    bool elapsed;
};

class LoopingIntervalTest : public ::testing::TestWithParam<IntervalCase>
{
};

TEST_P(LoopingIntervalTest, CountsAcrossTheClocksTop)
{
    const IntervalCase &c = GetParam();
    EXPECT_EQ(MacroPacing::intervalElapsed(c.now, c.last, c.interval), c.elapsed);
}

constexpr quint64 Top = ~quint64(0);

INSTANTIATE_TEST_SUITE_P(Intervals, LoopingIntervalTest,
                         ::testing::Values(IntervalCase{1000, 0, 1000, true},
                                           IntervalCase{1999, 1000, 1000, false},
                                           IntervalCase{2000, 1000, 1000, true},
                                           IntervalCase{5, 5, 0, true},
                                           IntervalCase{400, Top - 600, 1000, true},
                                           IntervalCase{300, Top - 600, 1000, false},
                                           IntervalCase{Top, 0, Top, true},
                                           IntervalCase{0, Top, 4, false}));

} // namespace
