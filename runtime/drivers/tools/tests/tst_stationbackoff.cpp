#include "stationbackoff.h"

#include <gtest/gtest.h>

namespace {

TEST(StationBackOff, EachFailedRoundDoublesTheBackOffUpToFourSecondsAndAnAnswerEndsIt)
{
    StationBackOff backOff;
    EXPECT_FALSE(backOff.holds(0));
    EXPECT_FALSE(backOff.isSet());
    qint64 now = 7000;
    for (const qint64 expected : {1000, 2000, 4000, 4000, 4000}) {
        backOff.roundFailed(now);
        EXPECT_EQ(backOff.msLeft(now), expected);
        EXPECT_TRUE(backOff.holds(now + expected - 1)) << expected;
        EXPECT_FALSE(backOff.holds(now + expected)) << expected;
        EXPECT_EQ(backOff.msLeft(now + expected), 0);
        now += expected;
    }
    EXPECT_TRUE(backOff.isSet()) << "a back-off run out is still the station's until it answers";

    backOff.answered();
    EXPECT_FALSE(backOff.isSet());
    EXPECT_FALSE(backOff.holds(now));
    backOff.roundFailed(now);
    EXPECT_EQ(backOff.msLeft(now), 1000) << "the count starts again";
}

// A hold keeps the station at least that long, never shortens a back-off,
// and leaves the next one's length as it was.
TEST(StationBackOff, AHoldLengthensNoBackOffAndCountsNoFailedRound)
{
    const struct
    {
        qint64 holdMs;
        qint64 leftMs;
    } cases[] = {{0, 1000}, {-5, 1000}, {300, 1000}, {1500, 1500}};
    for (const auto &c : cases) {
        StationBackOff backOff;
        backOff.roundFailed(100);
        backOff.holdFor(100, c.holdMs);
        EXPECT_EQ(backOff.msLeft(100), c.leftMs) << c.holdMs;
        backOff.roundFailed(2000);
        EXPECT_EQ(backOff.msLeft(2000), 2000) << c.holdMs;
    }
    StationBackOff held;
    held.holdFor(0, 300);
    EXPECT_TRUE(held.holds(0)) << "a clock that starts at 0";
    EXPECT_EQ(held.msLeft(0), 300);
    held.roundFailed(300);
    EXPECT_EQ(held.msLeft(300), 1000) << "the hold was no back-off";
    StationBackOff unheld;
    unheld.holdFor(0, 0);
    EXPECT_FALSE(unheld.isSet());
}

} // namespace
