// The read-packet planner: each strategy on worked examples, the time
// model, and the greedy plans measured against the exhaustive search.

#include "messagecapture.h"
#include "packetblock.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Ascending with gaps of different sizes: steps of 2 and 4 as well as 12, so that the strategies
// disagree on where to split.
const QList<int> Example{2, 4, 5, 6, 18, 19, 20, 24};

// Address-form segments whose `last` nothing reads: compared on first and length.
QList<QPair<int, int>> firstAndLength(const QList<Seg> &segments)
{
    QList<QPair<int, int>> pairs;
    for (const Seg &segment : segments)
        pairs << qMakePair(segment.first, segment.length);
    return pairs;
}

using Pairs = QList<QPair<int, int>>;

// Gives a std::string because the failure messages of the tests go to a standard stream.
std::string listText(const QList<int> &addresses)
{
    QStringList numbers;
    for (int address : addresses)
        numbers << QString::number(address);
    return numbers.join(QLatin1Char(',')).toStdString();
}

} // namespace

// A packet starts at the first address left and takes those inside the window, but its length ends
// at the last address taken. From 2 with window 4 it reaches 5, giving {2, 4}; from 18 it could
// reach 21 but stops at 20, giving {18, 3}. A list of just two addresses that are not adjacent is
// joined only with pairMode 1.
TEST(PacketBlock, FixedWindowGrouping)
{
    const struct { QList<int> addresses; int window; int pairMode; Pairs expected; } cases[] = {
        {Example, 4, 0, {{2, 4}, {6, 1}, {18, 3}, {24, 1}}},
        {{10, 11}, 4, 0, {{10, 2}}},
        {{10, 13}, 4, 0, {{10, 1}, {13, 1}}},
        {{10, 13}, 4, 1, {{10, 4}}},
        {{10, 12, 30}, 4, 0, {{10, 1}, {12, 1}, {30, 1}}},  // a pair inside the list stays two singles
        {{10, 12, 30}, 4, 1, {{10, 3}, {30, 1}}},
        {{}, 4, 0, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(firstAndLength(PacketBlock::getGreedyResult(c.addresses, 0, c.window, c.pairMode, 0)), c.expected)
            << listText(c.addresses);
}

TEST(PacketBlock, GapGrouping)
{
    // The numbers are first, length and last. With the final flag true, the step from 2 to 4 stays
    // inside a packet, while those from 20 to 24 and from 6 to 18 split.
    EXPECT_EQ(PacketBlock::getGreedy4Result(Example, 0, 2, 0, true),
              (QList<Seg>{{2, 5, 6}, {18, 3, 20}, {24, 1, 24}}));
    EXPECT_EQ(PacketBlock::getGreedy4Result(Example, 0, 2, 0, false), (QList<Seg>{{2, 23, 24}}))
        << "the excess of 12 never reaches the threshold";
    EXPECT_EQ(PacketBlock::getGreedy4Result({24, 2, 4}, 0, 2, 0, true), (QList<Seg>{{2, 3, 4}, {24, 1, 24}}))
        << "sorted first";
    EXPECT_EQ(PacketBlock::getGreedy4Result({7}, 0, 2, 0, true), (QList<Seg>{{7, 1, 7}}));
    EXPECT_TRUE(PacketBlock::getGreedy4Result({}, 0, 2, 0, true).isEmpty());
    // Far apart addresses pile up excess until a packet no longer pays:
    // 36 past the gaps at the third address reaches 4 x 2 + 3 + 25.
    const QList<Seg> spread = PacketBlock::getGreedy4Result({0, 20, 40, 60}, 0, 2, 0, false);
    EXPECT_EQ(spread, (QList<Seg>{{0, 21, 20}, {40, 21, 60}}));
}

// Fitting the span is not enough. 0 to 10 covers 11, within the limit of 12, but holds only three
// addresses and is split; 18 to 24 holds four in 7 and stays whole.
TEST(PacketBlock, SpanLimitedGroupingSplitsSparsePackets)
{
    const struct { QList<int> addresses; int maxSpan; QList<Seg> expected; } cases[] = {
        {Example, 12, {{2, 5, 0}, {18, 7, 0}}},
        {{0, 1, 10}, 12, {{0, 2, 0}, {10, 1, 0}}},
        {{0, 1, 2, 3}, 2, {{0, 2, 0}, {2, 2, 0}}},  // a run closes at exactly the span
        {{5}, 12, {{5, 1, 0}}},
        {{}, 12, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PacketBlock::getGreedy3Result(c.addresses, c.maxSpan), c.expected)
            << listText(c.addresses);
}

TEST(PacketBlock, RankListAndBestFirstSelection)
{
    const QVector<Rank> ranks = PacketBlock::getRankList(Example, 4);
    // The share of a window of 4 that holds listed addresses. From 2 the window ends at 5 and
    // holds 2, 4 and 5, so the score is 3 / 4 and the last index is 2.
    const double scores[] = {0.75, 0.75, 0.5, 0.25, 0.75, 0.5, 0.25, 0.25};
    const int lastIndexes[] = {2, 3, 3, 3, 6, 6, 6, 7};
    ASSERT_EQ(ranks.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ranks[i].address, Example[i]);
        EXPECT_DOUBLE_EQ(ranks[i].score, scores[i]) << i;
        EXPECT_EQ(ranks[i].lastIndex, lastIndexes[i]) << i;
        EXPECT_EQ(ranks[i].count, lastIndexes[i] - i + 1) << i;
    }

    // Packets come in order of selection, not of address. 2 and 4 both score 0.75; the lower one
    // wins and uses up 4 and 5. What is left, 6 and 24, scores below 0.5 but is still read, as
    // singles.
    EXPECT_EQ(firstAndLength(PacketBlock::getBlockedList(Example, 0.5, 4)), (Pairs{{2, 4}, {18, 3}, {6, 1}, {24, 1}}));
    EXPECT_EQ(firstAndLength(PacketBlock::getBlockedList(Example, 0.0, 8)), (Pairs{{2, 5}, {18, 7}}));
    EXPECT_TRUE(PacketBlock::getBlockedList({}, 0.5, 4).isEmpty());
}

// The figures fit 19 plus 10 per address for one packet. A single costs 29, so eight cost 232;
// packets of 4 and 3 cost 59 and 49, together 108. Four singles cost 116, hence the factor 59 /
// 116.
TEST(PacketBlock, TimeModel)
{
    EXPECT_EQ(FATEKG::countTime0(Example), 232);
    EXPECT_EQ(FATEKG::countTime0({}), 0);
    EXPECT_EQ(FATEKG::countTime1({{2, 4, 0}, {18, 3, 0}}), 108);
    EXPECT_DOUBLE_EQ(FATEKG::getFactor1(1), 1.0);
    EXPECT_DOUBLE_EQ(FATEKG::getFactor1(4), 59.0 / 116);
}

TEST(PacketBlock, ExhaustiveSearchFindsTheFewestPackets)
{
    // 25 lies just above the highest address, 24, and 4 is the longest packet allowed.
    const QList<QList<Seg>> plan = PacketBlock::checkBurstResult(Example, 25, 4, 0);
    ASSERT_EQ(plan.size(), 1);
    EXPECT_EQ(plan.first().size(), 4);

    EXPECT_EQ(PacketBlock::checkBurstResult(Example, 25, 25, 0).first().size(), 1);
    // An empty list still yields one plan, an empty one, so first() is valid on the result.
    const QList<QList<Seg>> none = PacketBlock::checkBurstResult({}, 6, 6, 0);
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none.first().isEmpty());
}

// Random lists: the span-limited plan covers every address, keeps every
// packet within the limit, and never needs fewer packets than the optimum.
TEST(PacketBlock, GreedyPlansAgainstTheOptimumOnRandomLists)
{
    // The fixed seed repeats the same lists on every run, so a failing round can be reproduced.
    QRandomGenerator random(20261218);
    for (int round = 0; round < 40; ++round) {
        const int range = 14;
        const int limit = 1 + int(random.bounded(6));
        QList<int> addresses;
        // Walking upwards keeps the list ascending and distinct; it may also stay empty.
        for (int a = 0; a < range; ++a) {
            if (random.bounded(3) == 0)
                addresses << a;
        }
        const QList<Seg> greedy = PacketBlock::getGreedy3Result(addresses, limit);
        for (int address : addresses) {
            const bool covered = std::any_of(greedy.begin(), greedy.end(), [&](const Seg &s) {
                return s.first <= address && address < s.first + s.length;
            });
            EXPECT_TRUE(covered) << address;
        }
        for (const Seg &packet : greedy)
            EXPECT_LE(packet.length, limit);
        const int optimum = PacketBlock::checkBurstResult(addresses, range, limit, 0).first().size();
        EXPECT_GE(greedy.size(), optimum) << "round " << round;
    }
}

TEST(PacketBlock, RandomListsAreDistinctAndAscending)
{
    const QList<int> values = PacketBlock::getRandom(400, 100);
    ASSERT_EQ(values.size(), 100);
    for (int i = 0; i < values.size(); ++i) {
        EXPECT_GE(values[i], 0);
        EXPECT_LT(values[i], 400);
        if (i > 0) {
            EXPECT_LT(values[i - 1], values[i]);
        }
    }
}

TEST(PacketBlock, PlanPrintout)
{
    MessageCapture capture;
    // Length and last are swapped in print. 0 and 3 match the indexes of 2 and 6 in the list, 5 is
    // the span from 2 to 6, and four addresses over 5 give 0.8.
    PacketBlock::printLog1({2, 4, 5, 6}, {{0, 5, 3}});
    // An empty plan prints the address line alone.
    PacketBlock::printLog1({7}, {});
    EXPECT_EQ(capture.lines(), (QStringList{"\"[2,4,5,6]\"", "\"(0,3,5) 0.8 -  2 4 5 6\"", "\"[7]\""}));
}
