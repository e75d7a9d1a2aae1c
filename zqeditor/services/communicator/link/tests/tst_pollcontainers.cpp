#include "commandreferencepool.h"
#include "polltesting.h"
#include "prioritycommands.h"

#include <gtest/gtest.h>

namespace {

CommunicatorCommandHashSupport support(const CommunicatorCommand &command)
{
    return CommunicatorCommandHashSupport(command);
}

} // namespace

TEST(CommandReferencePool, KeepsEachCommandOnceInInsertionOrder)
{
    CommandReferencePool pool;
    pool.addCommunicatorCommand(support(wordCommand(QStringLiteral("B"))));
    pool.addCommunicatorCommand(support(wordCommand(QStringLiteral("A"))));
    pool.addCommunicatorCommand(support(wordCommand(QStringLiteral("B"))));
    CommunicatorCommand readOnce = wordCommand(QStringLiteral("A"));
    readOnce.scanTime = 0;
    pool.addCommunicatorCommand(support(readOnce)); // another scan setting: kept apart

    EXPECT_EQ(pool.count(), 3);
    EXPECT_EQ(pool.dumpString(), QStringLiteral(",B_2_1,A_2_1,A_2_1"));
    EXPECT_EQ(pool.commandAt(2).scanTime, 0);
}

TEST(CommandReferencePool, FirstRemovalTakesTheCommandOutForEveryone)
{
    CommandReferencePool pool;
    const CommunicatorCommand command = wordCommand(QStringLiteral("A"));
    pool.addCommunicatorCommand(support(command)); // observer 1
    pool.addCommunicatorCommand(support(command)); // observer 2
    pool.removeCommunicatorCommand(support(command));
    EXPECT_EQ(pool.count(), 0);
}

TEST(CommandReferencePool, IndexOutOfRangeGivesTheDefaultCommand)
{
    CommandReferencePool pool;
    EXPECT_EQ(pool.commandAt(0).address, QStringLiteral("S>NULL"));
    pool.addCommunicatorCommand(support(wordCommand(QStringLiteral("A"))));
    for (int index : {-1, 1, 7})
        EXPECT_EQ(pool.commandAt(index).address, QStringLiteral("S>NULL")) << index;
    EXPECT_EQ(pool.commandAt(0).address, QStringLiteral("A"));
}

class PriorityCommandsTest : public ::testing::Test
{
protected:
    static constexpr qint64 start = 1000000;
    ManualClock clock{start};
    PriorityCommands groups;
    const QList<CommunicatorCommand> fast{wordCommand(QStringLiteral("F"))};
    const QList<CommunicatorCommand> slow{wordCommand(QStringLiteral("S"))};
};

TEST_F(PriorityCommandsTest, DueIntervalsComeInAscendingOrder)
{
    groups.setPriorityCommands({{1000, slow}, {100, fast}});
    const struct
    {
        qint64 at;
        QList<int> due;
    } cases[] = {{start + 99, {}}, {start + 100, {100}}, {start + 999, {100}}, {start + 1000, {100, 1000}}};
    for (const auto &c : cases)
        EXPECT_EQ(groups.groupOverTime(c.at), c.due) << c.at - start;

    groups.setGroupReaded(100, start + 1000);
    EXPECT_EQ(groups.groupOverTime(start + 1099), QList<int>({1000}));
    EXPECT_EQ(groups.commands(100), fast);
}

TEST_F(PriorityCommandsTest, EmptyGroupsAreDropped)
{
    groups.setPriorityCommands({{100, fast}, {200, {}}});
    EXPECT_EQ(groups.groupOverTime(start + 500), QList<int>({100}));
    EXPECT_TRUE(groups.commands(200).isEmpty());
}

TEST_F(PriorityCommandsTest, NewGroupsRestartAtNowAndStaleIntervalsComeUpEmpty)
{
    groups.setPriorityCommands({{100, fast}});
    clock.set(start + 500);
    groups.setPriorityCommands({{300, slow}});

    EXPECT_EQ(groups.groupOverTime(start + 600), QList<int>({100}));
    EXPECT_TRUE(groups.commands(100).isEmpty());
    EXPECT_EQ(groups.groupOverTime(start + 800), QList<int>({100, 300}));
}

TEST_F(PriorityCommandsTest, IntervalTimerRestartsEveryGroupAtNow)
{
    groups.setPriorityCommands({{100, fast}, {1000, slow}});
    clock.set(start + 5000);
    groups.initPTGIntervalTimer();
    EXPECT_TRUE(groups.groupOverTime(start + 5099).isEmpty());
    EXPECT_EQ(groups.groupOverTime(start + 5100), QList<int>({100}));
}

TEST_F(PriorityCommandsTest, MarkingAnUnknownIntervalCreatesNoGroup)
{
    groups.setPriorityCommands({{100, fast}});
    groups.setGroupReaded(50, start);
    EXPECT_EQ(groups.groupOverTime(start + 10000), QList<int>({100}));
}
