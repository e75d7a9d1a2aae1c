/*
 * Steps a hand-moved clock through the login throttle's waits, so no real time passes.
 */
#include "loginthrottle.h"
#include "setclock.h"

#include <gtest/gtest.h>

TEST(LoginThrottle, ThreeFailuresAreFreeThenTheWaitDoublesUpToThirtySeconds)
{
    SetClock clock;
    LoginThrottle throttle;
    for (int i = 0; i < LoginThrottle::FreeAttempts; ++i) {
        EXPECT_EQ(throttle.remainingWait(), 0);
        throttle.recordFailure();
    }
    // Each round checks the last millisecond before the wait ends, then fails again to start the
    // next. Doubling 16000 would give 32000, so 30000 shows the limit.
    for (const qint64 wait : {1000, 2000, 4000, 8000, 16000, 30000, 30000}) {
        EXPECT_EQ(throttle.remainingWait(), wait);
        clock.advance(wait - 1);
        EXPECT_EQ(throttle.remainingWait(), 1);
        clock.advance(1);
        EXPECT_EQ(throttle.remainingWait(), 0);
        throttle.recordFailure();
    }
    throttle.recordSuccess();
    EXPECT_EQ(throttle.remainingWait(), 0);
    throttle.recordFailure();
    EXPECT_EQ(throttle.remainingWait(), 0) << "a success starts the count again";
}
