/*
 * Checks when a sleep returns: after its full time, at once if the stop predicate already says
 * yes, or at a wake once the predicate has turned true.
 */
#include "interruptiblesleep.h"
#include "waituntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr qint64 nsPerMs = 1000000;

} // namespace

TEST(InterruptibleSleep, SleepsTheWholeTimeUnlessStopped)
{
    InterruptibleSleep sleep;
    QElapsedTimer clock;
    clock.start();
    sleep.sleepFor(30 * nsPerMs, [] { return false; });
    // Compared in nanoseconds, the unit sleepFor takes.
    EXPECT_GE(clock.nsecsElapsed(), 30 * nsPerMs);
}

TEST(InterruptibleSleep, AStopAskedBeforeTheSleepEndsItAtOnce)
{
    InterruptibleSleep sleep;
    QElapsedTimer clock;
    clock.start();
    sleep.sleepFor(10000 * nsPerMs, [] { return true; });
    // The wide gap between 2000 ms and the 10000 ms asked for tolerates a slow machine.
    EXPECT_LT(clock.elapsed(), 2000);
}

// A wake makes the sleeper ask its stop again: it sleeps on while the stop
// says no and ends at the wake after the stop says yes.
TEST(InterruptibleSleep, AWakeEndsTheSleepOnlyWhenTheStopSaysSo)
{
    InterruptibleSleep sleep;
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
    std::atomic<bool> returned{false};
    QElapsedTimer clock;
    clock.start();
    std::thread sleeper([&] {
        sleep.sleepFor(10000 * nsPerMs, [&] {
            ++asked;
            return stop.load();
        });
        returned = true;
    });
    ASSERT_TRUE(waitUntil([&] { return asked.load() >= 1; }));
    sleep.wake();
    EXPECT_TRUE(waitUntil([&] { return asked.load() >= 2; })) << "the wake made the sleeper ask again";
    // Gives a sleeper that wrongly ended time to set returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned.load()) << "the stop said no: the sleep goes on";
    // Set before the wake: the other way round, the sleeper could read false and sleep on towards
    // its 10 s.
    stop = true;
    sleep.wake();
    sleeper.join();
    EXPECT_LT(clock.elapsed(), 2000);
}
