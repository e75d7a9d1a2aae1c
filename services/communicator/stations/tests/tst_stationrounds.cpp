// What the stations of a link did in a poll round.
#include "stationrounds.h"

#include <QList>

#include <gtest/gtest.h>

using Skip = StationRounds::Skip;

TEST(StationRounds, AStationSilentBeforeAnyAnswerIsSkippedForTheRestOfTheRound)
{
    StationRounds rounds;
    EXPECT_EQ(rounds.skip(1, "A", false), Skip::None);
    EXPECT_EQ(rounds.fellSilent(1, "A"), 1);
    EXPECT_EQ(rounds.skip(1, "B", false), Skip::Silent);
    EXPECT_EQ(rounds.skip(1, "A", true), Skip::Silent) << "not at the round's end either";
    EXPECT_EQ(rounds.skip(2, "B", false), Skip::None) << "another station is asked";
    rounds.nextRound();
    EXPECT_EQ(rounds.skip(1, "B", false), Skip::None);
    EXPECT_EQ(rounds.skip(1, "A", false), Skip::Deferred) << "the failed command goes behind the others";
    EXPECT_EQ(rounds.skip(1, "A", true), Skip::None) << "and is asked at the round's end";
}

TEST(StationRounds, FailedRoundsCountOncePerRoundUntilTheStationAnswers)
{
    StationRounds rounds;
    EXPECT_EQ(rounds.fellSilent(1, "A"), 1);
    EXPECT_EQ(rounds.fellSilent(1, "B"), 1) << "the same round";
    rounds.nextRound();
    EXPECT_EQ(rounds.gone(1), 2);
    rounds.nextRound();
    rounds.answered(1, "C");
    EXPECT_TRUE(rounds.answeredThisRound(1));
    EXPECT_EQ(rounds.fellSilent(1, "D"), 1) << "an answer ends the failures in a row";
}

TEST(StationRounds, ACommandFailedAloneGoesBehindTheOthersUntilAnswered)
{
    StationRounds rounds;
    rounds.answered(1, "B");
    rounds.failedAlone(1, "A", false);
    // Its reads after it wait for the next round, where the station shows
    // whether it fell silent or left A alone unanswered.
    EXPECT_EQ(rounds.skip(1, "C", false), Skip::Silent);
    EXPECT_EQ(rounds.skip(1, "A", true), Skip::Silent) << "no second time-out at the round's end";
    EXPECT_EQ(rounds.skip(2, "C", false), Skip::None) << "another station is asked";
    rounds.nextRound();
    EXPECT_EQ(rounds.skip(1, "C", false), Skip::None);
    rounds.failedAlone(1, "A", true);
    EXPECT_EQ(rounds.skip(1, "B", true), Skip::None) << "each deferred read has its own time-out";
    EXPECT_FALSE(rounds.answeredThisRound(1));
    EXPECT_EQ(rounds.skip(1, "A", false), Skip::Deferred);
    rounds.answered(1, "A");
    rounds.nextRound();
    EXPECT_EQ(rounds.skip(1, "A", false), Skip::None);
}

TEST(StationRounds, AGoneStationDefersNothing)
{
    StationRounds rounds;
    rounds.gone(1);
    rounds.nextRound();
    EXPECT_EQ(rounds.skip(1, "A", false), Skip::None);
}

// Deferred reads are asked at the round's end in the order of their last
// failures, so that one failing every round does not hold back another one
// whose station answers it again; an answered one is no longer behind.
TEST(StationRounds, TheDeferredReadThatFailedLongestAgoComesFirst)
{
    StationRounds rounds;
    EXPECT_EQ(rounds.lastFailure("A"), 0u);
    rounds.fellSilent(1, "A");
    rounds.nextRound();
    rounds.fellSilent(1, "B");
    EXPECT_LT(rounds.lastFailure("A"), rounds.lastFailure("B"));
    rounds.nextRound();
    rounds.fellSilent(1, "A");
    EXPECT_LT(rounds.lastFailure("B"), rounds.lastFailure("A")) << "A failed again: it goes last";
    rounds.failedAlone(1, "B", true);
    EXPECT_LT(rounds.lastFailure("A"), rounds.lastFailure("B"));
    rounds.answered(1, "B");
    EXPECT_EQ(rounds.lastFailure("B"), 0u);
}

// A command that keeps failing alone is asked at the round's end less and
// less often (the rounds it rests: 3 after the first failure, then 7 and
// 15), so that its failures cost its station about one time-out a round;
// once answered it is asked every round again.
TEST(StationRounds, ACommandFailingAloneRestsLongerAfterEachFailureInARowUntilAnswered)
{
    StationRounds rounds;
    // The rounds in which A is asked at the round's end, of the next `count`.
    const auto askedRounds = [&rounds](int count) {
        QList<int> asked;
        for (int round = 0; round < count; ++round) {
            rounds.answered(1, "B");
            EXPECT_EQ(rounds.skip(1, "A", false), Skip::Deferred);
            const Skip atTheEnd = rounds.skip(1, "A", true);
            EXPECT_NE(atTheEnd, Skip::Silent);
            if (atTheEnd == Skip::None) {
                asked.append(round);
                rounds.failedAlone(1, "A", true);
            }
            EXPECT_EQ(rounds.skip(1, "B", false), Skip::None) << "the station's others are asked every round";
            rounds.nextRound();
        }
        return asked;
    };
    rounds.answered(1, "B");
    rounds.failedAlone(1, "A", true);
    rounds.nextRound();
    EXPECT_EQ(askedRounds(50), QList<int>({3, 11, 27, 43})) << "after failures 1, 2, 3 and 4";
    rounds.answered(1, "A");
    rounds.nextRound();
    EXPECT_EQ(rounds.skip(1, "A", false), Skip::None) << "answered, it is in its place again";
    rounds.answered(1, "B");
    rounds.failedAlone(1, "A", true);
    rounds.nextRound();
    EXPECT_EQ(askedRounds(12), QList<int>({3, 11})) << "its failures in a row count from the answer on";
}

// A command's rest counts every round, whatever its station did in it
// (answered, sat out or silent): a station that answers nothing else does
// not keep it resting for ever.
TEST(StationRounds, ARestingCommandsRestEndsAfterItsRoundsWhateverItsStationDid)
{
    StationRounds rounds;
    rounds.answered(1, "B");
    rounds.failedAlone(1, "A", true);
    rounds.nextRound();
    int restedRounds = 0;
    for (; rounds.skip(1, "A", true) == Skip::Resting && restedRounds < 1000; ++restedRounds) {
        // Station 1 is not asked at all in these rounds.
        rounds.answered(2, "C");
        rounds.nextRound();
    }
    EXPECT_EQ(restedRounds, 3);
}

namespace {

qint64 fakeNowMs = 0;
qint64 fakeNow()
{
    return fakeNowMs;
}

} // namespace

// A station that keeps failing whole rounds once its attempts are spent is
// asked on a back-off (one second, then two, then four at most), not every
// round; the rounds before that are asked as ever; an answer ends it.
TEST(StationRounds, AStationThatKeepsFailingIsAskedOnABackOffUntilItAnswers)
{
    fakeNowMs = 1000000;
    StationRounds rounds(&fakeNow);
    constexpr int roundsBeforeBackOff = 2;
    // The moments station 1 is asked, one round every 100 ms for 12 s, it
    // failing each time.
    const auto askedAt = [&rounds](qint64 forMs, bool answers) {
        QList<qint64> asked;
        for (const qint64 end = fakeNowMs + forMs; fakeNowMs < end; fakeNowMs += 100) {
            EXPECT_EQ(rounds.skip(2, "B", false), Skip::None) << "the other station is asked every round";
            if (rounds.skip(1, "A", false) == Skip::None || rounds.skip(1, "A", true) == Skip::None) {
                asked.append(fakeNowMs);
                if (answers)
                    rounds.answered(1, "A");
                else
                    rounds.fellSilent(1, "A", roundsBeforeBackOff);
            }
            rounds.nextRound();
        }
        return asked;
    };
    const qint64 start = fakeNowMs;
    QList<qint64> asked = askedAt(12000, false);
    for (qint64 &at : asked)
        at -= start;
    EXPECT_EQ(asked, QList<qint64>({0, 100, 1100, 3100, 7100, 11100}));
    EXPECT_GT(rounds.msUntilBackOffEnds(), 0);
    // It answers at its next ask, and is asked every round from then on.
    fakeNowMs += StationBackOff::LongestMs;
    EXPECT_EQ(askedAt(500, true).size(), 5);
    EXPECT_EQ(rounds.msUntilBackOffEnds(), 0);
}

// After a failure the station rests for the time it is given (its
// time-out) while the others are asked, once its attempts are spent or
// not: its next request goes out that long after the failure at the least.
TEST(StationRounds, AFailedStationRestsForItsHoldWhileTheOthersAreAsked)
{
    fakeNowMs = 2000000;
    StationRounds rounds(&fakeNow);
    constexpr qint64 holdMs = 300;
    rounds.answered(1, "B");
    rounds.failedAlone(1, "A", false, holdMs);
    rounds.nextRound();
    fakeNowMs += holdMs - 1;
    EXPECT_EQ(rounds.skip(1, "B", false), Skip::Silent);
    EXPECT_EQ(rounds.skip(2, "C", false), Skip::None);
    EXPECT_EQ(rounds.msUntilBackOffEnds(), 1);
    fakeNowMs += 1;
    EXPECT_EQ(rounds.skip(1, "B", false), Skip::None);
    rounds.fellSilent(1, "B", StationRounds::NeverBackedOff, holdMs);
    rounds.nextRound();
    EXPECT_EQ(rounds.skip(1, "B", false), Skip::Silent) << "a silent one rests too";
    fakeNowMs += holdMs;
    EXPECT_NE(rounds.skip(1, "B", true), Skip::Silent);
}
