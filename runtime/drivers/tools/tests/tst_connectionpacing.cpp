/*
 * Checks how long a caller must hold off after failed connection attempts, with the clock passed
 * in as plain milliseconds so that no test waits.
 */
#include "connectionpacing.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionPacing, ASecondAfterEachOfTheFirstTenFailuresAndTwoAfterEachLaterOne)
{
    ConnectionPacing pacing;
    qint64 now = 5000;
    EXPECT_TRUE(pacing.mayTry(now));
    // Each failure falls at the moment the last pause ended: the tenth at 14000 allows a try at
    // 15000, the eleventh at 15000 only at 17000.
    for (int failure = 1; failure <= 13; ++failure) {
        pacing.failed(now);
        const qint64 pause = failure <= 10 ? 1000 : 2000;
        EXPECT_FALSE(pacing.mayTry(now + pause - 1)) << failure;
        EXPECT_TRUE(pacing.mayTry(now + pause)) << failure;
        now += pause;
    }
    // Counted no further than the pause needs.
    EXPECT_EQ(pacing.failuresInRow(), ConnectionPacing::FailuresAtMinimumPause + 1);
}

TEST(ConnectionPacing, ASuccessEndsThePauseAndTheCount)
{
    ConnectionPacing pacing;
    for (int failure = 0; failure < 12; ++failure)
        pacing.failed(0);
    pacing.succeeded();
    EXPECT_TRUE(pacing.mayTry(0));
    EXPECT_EQ(pacing.failuresInRow(), 0);
    // A count kept from before would hold the next try until 2100.
    pacing.failed(100);
    EXPECT_TRUE(pacing.mayTry(1100));
    EXPECT_FALSE(pacing.mayTry(1099));
}

} // namespace
