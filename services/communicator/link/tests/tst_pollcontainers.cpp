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

// The poll thread reads by the keys the pool and the groups made once.
TEST(CommandReferencePool, KeyedCommandsCarryTheirStringKeys)
{
    CommandReferencePool pool;
    CommunicatorCommand station = wordCommand(QStringLiteral("3-D7"));
    station.length = 4;
    pool.addCommunicatorCommand(support(station));
    pool.addCommunicatorCommand(support(bitCommand(QStringLiteral("X2"))));
    const struct
    {
        int index;
        QString address;
        QString key;
    } cases[] = {{0, QStringLiteral("3-D7"), QStringLiteral("3-D7_2_4")},
                 {1, QStringLiteral("X2"), QStringLiteral("X2_0_1")},
                 {2, QStringLiteral("S>NULL"), QStringLiteral("S>NULL_3_1")},
                 {-1, QStringLiteral("S>NULL"), QStringLiteral("S>NULL_3_1")}};
    for (const auto &c : cases) {
        const KeyedCommand keyed = pool.keyedCommandAt(c.index);
        EXPECT_EQ(keyed.command.address, c.address) << c.index;
        EXPECT_EQ(keyed.key, c.key) << c.index;
        EXPECT_EQ(keyed.key, keyed.command.stringKey()) << c.index;
    }

    PriorityCommands groups;
    groups.setPriorityCommands({{100, {station}}, {500, {}}});
    ASSERT_EQ(groups.keyedCommands(100).size(), 1);
    EXPECT_EQ(groups.keyedCommands(100).constFirst().key, QStringLiteral("3-D7_2_4"));
    EXPECT_TRUE(groups.keyedCommands(500).isEmpty()) << "an empty group is dropped";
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

TEST_F(PriorityCommandsTest, TimeUntilTheNextDueIntervalCountsFromEachGroupsLastRead)
{
    EXPECT_EQ(groups.msUntilNextDue(start), 0) << "no group";
    groups.setPriorityCommands({{1000, slow}, {300, fast}});
    groups.setGroupReaded(300, start + 200);
    const struct
    {
        qint64 at;
        qint64 remaining;
    } cases[] = {{start, 500}, {start + 499, 1}, {start + 500, 0}, {start + 2000, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(groups.msUntilNextDue(c.at), c.remaining) << c.at - start;
    groups.setGroupReaded(300, start + 900);
    EXPECT_EQ(groups.msUntilNextDue(start + 900), 100) << "the slow group comes first";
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
