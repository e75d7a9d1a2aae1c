// A runner's back end on a compiled project without links: its macro
// files, its stop requests and its errors.
#include "compiledmacrofiles.h"
#include "kdatastream.h"
#include "luahost.h"
#include "macroexec.h"
#include "tempappdir.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

// A screen's macros are stored under the screen id and then a key, so a lookup fails when either
// is unknown: screen 4 has nothing under key 1, and screen 5 is absent.
TEST(MacroExec, ScreenMacrosAreFoundByScreenAndKey)
{
    TempAppDir app;
    ScreenMacroMap screens;
    screens[CompiledMacroFiles::ProjectScreenId][2] = {8, 9};
    screens[4][2] = {3};
    // The stream lives in a scope of its own, so it is gone before the bytes go to the file.
    QByteArray bytes;
    {
        KDataStream stream(&bytes, KDataStream::Write);
        stream << screens;
    }
    ASSERT_TRUE(app.writeFile(QStringLiteral("compile/macros/screen"), bytes));
    MacroExec exec;
    // The list starts with 42 to show that a failed lookup leaves it as it was, while a successful
    // one replaces its content instead of appending.
    QList<int> ids{42};
    EXPECT_FALSE(exec.getMacroIdInterval(ids, 4, 1));
    EXPECT_FALSE(exec.getMacroIdInterval(ids, 5, 2));
    EXPECT_EQ(ids, QList<int>({42}));
    ASSERT_TRUE(exec.getMacroIdInterval(ids, 4, 2));
    EXPECT_EQ(ids, QList<int>({3}));
    ASSERT_TRUE(exec.getMacroIdInterval(ids, -1, 2));
    EXPECT_EQ(ids, QList<int>({8, 9}));
}

TEST(MacroExec, WithoutProjectFilesNothingLoads)
{
    TempAppDir app;
    MacroExec exec;
    QList<int> ids;
    EXPECT_FALSE(exec.getMacroIdInterval(ids, -1, 0));
    EXPECT_FALSE(exec.getMacroById(0));
    EXPECT_EQ(exec.timeout(), MacroExec::DefaultTimeoutMs);
    EXPECT_TRUE(exec.needSleep());
    EXPECT_TRUE(exec.readCacheEnabled(0));
    EXPECT_TRUE(exec.readCacheEnabled(63));
}

TEST(MacroExec, AStopEndsADelayWithErrorNine)
{
    TempAppDir app;
    MacroExec exec;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        exec.forceExit();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(exec.delay(5000));
    // The bound lies between the stop at 100 ms and the 5000 ms asked for, so only the stop can
    // have ended the delay.
    EXPECT_LT(clock.elapsed(), 1000);
    stopper.join();
    EXPECT_EQ(exec.errNo(), MacroError::Interrupted);
    EXPECT_TRUE(exec.exitFlag());
    EXPECT_FALSE(exec.allSync());
    // The stop stands until it is cleared; without this the next delay would fail as well.
    exec.clearExit();
    EXPECT_TRUE(exec.allSync());
    EXPECT_TRUE(exec.delay(20));
    // Delays send nothing to a link, so the runner still counts as needing sleep.
    EXPECT_TRUE(exec.needSleep());
}

TEST(MacroExec, AStoppedRunEndsAtOnceAndTheNextRunsFree)
{
    TempAppDir app;
    MacroExec exec;
    RuntimeMacro endless;
    QString error;
    ASSERT_EQ(kmacro::Lua::compileLua("while true do end", endless.code, error, {}, QStringLiteral("Endless"),
                                      true),
              0);
    // Stopped before it began: the run's own clearing keeps the stop.
    exec.stopRun();
    QElapsedTimer clock;
    clock.start();
    // The stop shows in the elapsed time and the flag, as the return value is 0 here too.
    EXPECT_EQ(exec.processMacro(&endless), 0);
    EXPECT_LT(clock.elapsed(), 1000) << "a stopped run does not start";
    EXPECT_EQ(exec.currentMacro(), &endless);

    exec.resetStopRun();
    EXPECT_FALSE(exec.exitFlag());
    // Started before the stopper's sleep: a clock started after it would
    // miss however long this thread was kept from running in between.
    clock.restart();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        exec.forceExit();
    });
    exec.processMacro(&endless);
    // The stop comes after 200 ms; 10 ms are allowed for timer inaccuracy.
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_LT(clock.elapsed(), 1000);
    stopper.join();
}
