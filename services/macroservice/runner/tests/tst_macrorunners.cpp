// The five macro runners on macros of a compiled project that count in the
// internal memory's words: routing by name, the queue, running side by
// side, and stopping.
#include "actionmacroservice.h"
#include "actionmacroservicesmanager.h"
#include "compiledmacrofiles.h"
#include "internalmemory.h"
#include "luahost.h"
#include "macronamesqueue.h"
#include "sharedwordsegment.h"
#include "tempappdir.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QSet>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The key of internal-memory word `cell` as an unsigned 16-bit value.
QByteArray word(int cell)
{
    // The result is used as a variable in Lua text: cell 0 gives int.__1_4_0_0_0.
    return "int.__1_4_" + QByteArray::number(cell) + "_0_0";
}

// Each test has to write its macros before it first asks for the manager, because every runner
// reads the mapping file once, in its constructor.
class MacroRunnersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid());
        // The macros count up from whatever a cell holds, so values left from an earlier run would
        // spoil the expected numbers.
        ASSERT_TRUE(segment.attachAndClear());
    }

    // Ends the runner threads while the fixture's members still exist, and makes the next test
    // start with a new manager that reads its own mapping.
    void TearDown() override { ActionMacroServicesManager::drop(); }

    // Compiles the macros into the project's pool and mapping files.
    void writeMacros(const QList<QPair<QString, QByteArray> > &macros)
    {
        QList<RuntimeMacro> pool;
        QHash<QString, int> mapping;
        for (const auto &macro : macros) {
            RuntimeMacro compiled;
            QString error;
            // A fatal failure leaves only this helper; the calling test goes on after it.
            ASSERT_EQ(kmacro::Lua::compileLua(macro.second, compiled.code, error, {}, macro.first, true), 0)
                << qPrintable(error);
            // A macro's id is its place in the pool, so the size is taken before the append: the
            // first macro gets 0, the second 1.
            mapping.insert(macro.first, pool.size());
            pool.append(compiled);
        }
        ASSERT_TRUE(CompiledMacroFiles::writePool(CompiledMacroFiles::poolFilePath(), pool));
        ASSERT_TRUE(CompiledMacroFiles::writeMapping(CompiledMacroFiles::mappingFilePath(), mapping));
    }

    int cell(int index)
    {
        QByteArray bytes;
        // A word takes two bytes, low byte first: cell 10 is read at byte 20, and the bytes 44 and
        // 1 give 44 + 256 = 300. A failed read gives -1, which no word can hold, so it never
        // passes for an expected value.
        return segment.read(index * 2, 2, bytes) ? quint8(bytes.at(0)) | quint8(bytes.at(1)) << 8 : -1;
    }

    // One name per runner.
    static QStringList namesOnEveryRunner()
    {
        QStringList names;
        QSet<int> runners;
        // Tries Mixer0, Mixer1 and so on, keeping a name only if its runner has none yet, until
        // each runner has one.
        for (int i = 0; names.size() < ActionMacroServicesManager::RunnerCount; ++i) {
            const QString name = QStringLiteral("Mixer%1").arg(i);
            if (!runners.contains(ActionMacroServicesManager::runnerIndex(name))) {
                runners.insert(ActionMacroServicesManager::runnerIndex(name));
                names << name;
            }
        }
        return names;
    }

    TempAppDir app;
    // Attached under the internal memory's own key, so the test sees the words that the macros
    // write.
    SharedWordSegment segment{InternalMemory::segmentKey()};
};

} // namespace

TEST(MacroNamesQueue, HoldsAtMostItsCapacityFirstInFirstOut)
{
    MacroNamesQueue queue(3);
    EXPECT_TRUE(queue.push(QStringLiteral("a")));
    // An empty name is queued like any other and uses up one of the three places, which is why the
    // fourth push is refused.
    EXPECT_TRUE(queue.push(QString()));
    EXPECT_TRUE(queue.push(QStringLiteral("c")));
    EXPECT_FALSE(queue.push(QStringLiteral("d")));
    EXPECT_EQ(queue.pop(0), QStringLiteral("a"));
    EXPECT_EQ(queue.pop(0), QString());
    EXPECT_EQ(queue.pop(0), QStringLiteral("c"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(queue.pop(50), QString());
    // A little less than the 50 ms asked for, to allow for the coarseness of the timers.
    EXPECT_GE(clock.elapsed(), 45);

    // The push comes late so that the unlimited pop below is normally already waiting and has to
    // be woken by it.
    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        queue.push(QStringLiteral("late"));
    });
    EXPECT_EQ(queue.pop(), QStringLiteral("late"));
    producer.join();
}

TEST(MacroRunnerPause, LongerOnSlowPanelsAndWithoutDeviceRequests)
{
    // The second argument says whether the macro sent a device request. Sending none costs 20 ms
    // more on a slow panel and 1 ms more on a fast one.
    EXPECT_EQ(ActionMacroService::pauseAfterMacro(true, false), 30);
    EXPECT_EQ(ActionMacroService::pauseAfterMacro(true, true), 10);
    EXPECT_EQ(ActionMacroService::pauseAfterMacro(false, false), 1);
    EXPECT_EQ(ActionMacroService::pauseAfterMacro(false, true), 0);
}

TEST_F(MacroRunnersTest, AFullQueueRefusesAndTheQueuedRunsAllHappen)
{
    writeMacros({{QStringLiteral("Step"), word(0) + " = " + word(0) + " + 1"}});
    ActionMacroServicesManager *manager = ActionMacroServicesManager::instance();
    // The threads are not started yet, so nothing leaves the queue while it fills: 100 requests
    // fit and the next one is refused.
    for (int i = 0; i < ActionMacroService::QueueCapacity; ++i)
        ASSERT_TRUE(manager->processOnce(QStringLiteral("Step")));
    EXPECT_FALSE(manager->processOnce(QStringLiteral("Step")));
    // Unknown names and the empty name run nothing.
    const QString other = namesOnEveryRunner().value((ActionMacroServicesManager::runnerIndex("Step") + 1) % 5);
    EXPECT_TRUE(manager->processOnce(other));
    manager->startAllServices();
    // The macro reads the cell, adds 1 and writes it back without a lock. The count is exact only
    // because one runner does all these runs, one after another.
    EXPECT_TRUE(waitUntil([&] { return cell(0) == ActionMacroService::QueueCapacity; }));
    // The queue has room again once the runner has worked through it.
    EXPECT_TRUE(manager->processOnce(QStringLiteral("Step")));
    EXPECT_TRUE(waitUntil([&] { return cell(0) == ActionMacroService::QueueCapacity + 1; }));
}

TEST_F(MacroRunnersTest, FiveMacrosRunSideBySide)
{
    const QStringList names = namesOnEveryRunner();
    QList<QPair<QString, QByteArray> > macros;
    // Each macro writes 1 to its own cell, 10 to 14, sleeps for 600 ms and then writes 2, so a
    // cell at 1 means that its macro is in the middle of its run.
    for (int i = 0; i < names.size(); ++i)
        macros.append({names.at(i), word(10 + i) + " = 1 _DELAY(600) " + word(10 + i) + " = 2"});
    writeMacros(macros);
    ActionMacroServicesManager *manager = ActionMacroServicesManager::instance();
    manager->startAllServices();
    QElapsedTimer clock;
    clock.start();
    for (const QString &name : names)
        ASSERT_TRUE(manager->processOnce(name));
    // True only if every one of the five cells holds the value at this look.
    const auto all = [&](int value) {
        for (int i = 0; i < names.size(); ++i) {
            if (cell(10 + i) != value)
                return false;
        }
        return true;
    };
    // Every cell at 1 at one look: every macro started before the first ended.
    ASSERT_TRUE(waitUntil([&] { return all(1); }));
    // This has to happen within the 600 ms delay, while the macros are still asleep.
    for (int i = 0; i < ActionMacroServicesManager::RunnerCount; ++i)
        EXPECT_TRUE(manager->service(i)->inProcess()) << i;
    EXPECT_TRUE(waitUntil([&] { return all(2); }));
    // One after another, the five delays would take at least 3000 ms; staying below 2400 ms rules
    // that out.
    EXPECT_LT(clock.elapsed(), 4 * 600) << "not one delay after another";
}

TEST_F(MacroRunnersTest, AnEndlessMacroIsStoppedByNameAndAtShutDown)
{
    // Three ways to resist a stop: a plain endless loop, a long delay, and a loop that catches
    // errors. Catcher swallows a stop that strikes inside its pcall and starts again, so a single
    // stop may not end it; the shut-down repeats the stop every 10 ms.
    writeMacros({{QStringLiteral("Forever"), word(20) + " = 1 while true do end"},
                 {QStringLiteral("Sleeper"), word(21) + " = 1 _DELAY(5000) " + word(21) + " = 2"},
                 {QStringLiteral("Catcher"), word(22) + " = 1 while true do pcall(function() while true do end end) end"}});
    ActionMacroServicesManager *manager = ActionMacroServicesManager::instance();
    manager->startAllServices();
    ActionMacroService *runner = manager->service(ActionMacroServicesManager::runnerIndex("Forever"));

    ASSERT_TRUE(manager->processOnce(QStringLiteral("Forever")));
    // The cell shows that the macro's own code has begun, so the stop below meets a running loop
    // and not a queued name.
    ASSERT_TRUE(waitUntil([&] { return cell(20) == 1 && runner->inProcess(); }));
    // Catcher is neither running nor queued, so there is nothing to stop, and Forever must not be
    // hit in its place.
    EXPECT_FALSE(manager->stopMacro(QStringLiteral("Catcher")));
    EXPECT_TRUE(manager->stopMacro(QStringLiteral("Forever")));
    EXPECT_TRUE(waitUntil([&] { return !runner->inProcess(); }, 200));

    ASSERT_TRUE(manager->processOnce(QStringLiteral("Catcher")));
    ASSERT_TRUE(manager->processOnce(QStringLiteral("Sleeper")));
    // Catcher never ends by itself, so Sleeper can only start if its name goes to a different
    // runner. Keep this in mind when renaming either macro.
    ASSERT_TRUE(waitUntil([&] { return cell(22) == 1 && cell(21) == 1; }));
    QElapsedTimer clock;
    clock.start();
    manager->stopAllServices();
    // The limit of 2500 ms also lies below the 3000 ms that a shut-down gives each runner, so a
    // runner that had to be left behind would fail the test too.
    EXPECT_LT(clock.elapsed(), 5000 / 2) << "the sleeper's delay is not waited for";
    EXPECT_EQ(cell(21), 1) << "the delay ended with an error, so the macro did not go on";
    // The manager still exists but has no runners, so lookups give null and requests are refused.
    EXPECT_EQ(manager->service(0), nullptr);
    EXPECT_FALSE(manager->processOnce(QStringLiteral("Forever")));
}

TEST_F(MacroRunnersTest, WithoutAMappingFileNothingRuns)
{
    // No macros are written here, so the runners start with an empty mapping.
    ActionMacroServicesManager *manager = ActionMacroServicesManager::instance();
    manager->startAllServices();
    // True means only that the name was queued. That it has no macro shows up later on the runner,
    // which then drops it without a report.
    EXPECT_TRUE(manager->processOnce(QStringLiteral("Anything")));
    EXPECT_TRUE(manager->processOnce(QString()));
    for (int i = 0; i < ActionMacroServicesManager::RunnerCount; ++i)
        EXPECT_FALSE(manager->service(i)->inProcess());
}

TEST_F(MacroRunnersTest, AStoppedNameDropsItsWaitingRuns)
{
    writeMacros({{QStringLiteral("Step"), word(30) + " = " + word(30) + " + 1"}});
    ActionMacroServicesManager *manager = ActionMacroServicesManager::instance();
    // The runners are not started, so both requests stay in the queue until the stop removes them.
    ASSERT_TRUE(manager->processOnce(QStringLiteral("Step")));
    ASSERT_TRUE(manager->processOnce(QStringLiteral("Step")));
    EXPECT_TRUE(manager->stopMacro(QStringLiteral("Step")));
    // The first stop took out both requests at once, so this one finds neither a waiting name nor
    // a running macro.
    EXPECT_FALSE(manager->stopMacro(QStringLiteral("Step")));
    // The earlier stops met no running macro, so they leave no stop behind that could hit this
    // run.
    ASSERT_TRUE(manager->processOnce(QStringLiteral("Step")));
    manager->startAllServices();
    EXPECT_TRUE(waitUntil([&] { return cell(30) == 1; }));
    // Gives a run that was wrongly kept the time to raise the count above 1.
    QThread::msleep(50);
    EXPECT_EQ(cell(30), 1);
}

// A stop sent right after the run, as a button pair does, always lands:
// whether the runner has the name still queued, just taken, or running.
TEST_F(MacroRunnersTest, AStopRightAfterTheRunAlwaysEndsIt)
{
    // The macro cannot end by itself, so a stop that got lost would leave it running for good.
    writeMacros({{QStringLiteral("Forever"), word(40) + " = " + word(40) + " + 1 while true do end"}});
    ActionMacroServicesManager *manager = ActionMacroServicesManager::instance();
    manager->startAllServices();
    ActionMacroService *runner = manager->service(ActionMacroServicesManager::runnerIndex("Forever"));
    // Many rounds are needed because the moment at which the stop arrives differs from one to the
    // next.
    for (int round = 1; round <= 300; ++round) {
        ASSERT_TRUE(manager->processOnce(QStringLiteral("Forever")));
        // The result has to be true each time: the runner takes a name and marks it as running
        // under one lock, so the stop finds it in one place or the other.
        ASSERT_TRUE(manager->stopMacro(QStringLiteral("Forever"))) << "round " << round;
        ASSERT_TRUE(waitUntil([&] { return !runner->inProcess(); }, 500)) << "round " << round;
    }
}
