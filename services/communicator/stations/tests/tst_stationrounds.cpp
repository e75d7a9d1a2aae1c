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

// A command rests for rounds in which its station answered: rounds its
// station sat out (left unasked, or silent) leave its rest as it was, so
// that a station asked less often is not asked its failing command more.
TEST(StationRounds, ARestingCommandCountsOnlyTheRoundsItsStationAnswered)
{
    StationRounds rounds;
    rounds.answered(1, "B");
    rounds.failedAlone(1, "A", true);
    rounds.nextRound();
    for (int satOut = 0; satOut < 10; ++satOut) {
        rounds.answered(2, "C");
        rounds.nextRound();
    }
    int answeredRounds = 0;
    for (; rounds.skip(1, "A", true) == Skip::Resting; ++answeredRounds) {
        rounds.answered(1, "B");
        rounds.nextRound();
    }
    EXPECT_EQ(answeredRounds, 3);
}
