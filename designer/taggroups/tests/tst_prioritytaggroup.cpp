/*
 * Tests a single priority group and the package that pairs two of them: interval limits, what a
 * copy takes, the order of commands, and debug output. Most tests need no project, because groups
 * hold commands and tag ids by themselves. Turning tag ids into commands is tested once with a tag
 * database open and once without.
 */
#include "messagecapture.h"
#include "prioritytaggroup.h"
#include "prioritytaggrouppackage.h"
#include "ptgtagproject.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Sorted, so that a comparison does not depend on the order of the commands; a group's tag ids are
// a QSet, which has no fixed order. Tests where order matters compare addresses by position.
QStringList keysOf(const QList<CommunicatorCommand> &commands)
{
    QStringList keys;
    for (const CommunicatorCommand &command : commands)
        keys << command.stringKey();
    keys.sort();
    return keys;
}

struct IntervalCase
{
    int interval;
    bool valid;
};

class IntervalValidity : public testing::TestWithParam<IntervalCase>
{
};

TEST_P(IntervalValidity, OnlyFromATenthOfASecondToAMinute)
{
    EXPECT_EQ(PriorityTagGroup::isValidInterval(GetParam().interval), GetParam().valid) << GetParam().interval;
}

// Both limits are inside the range: 99 fails and 100 passes, 60000 passes and 60001 fails. Zero
// and a negative value fail as well.
INSTANTIATE_TEST_SUITE_P(PriorityTagGroup, IntervalValidity,
                         testing::Values(IntervalCase{99, false}, IntervalCase{100, true}, IntervalCase{60000, true},
                                         IntervalCase{60001, false}, IntervalCase{0, false},
                                         IntervalCase{-200, false}));

TEST(PriorityTagGroup, CopiesTakeIntervalAndCommandsButNotTheTags)
{
    PriorityTagGroup original(300);
    original.setTagIds({1, 2});
    original.addCommand(wordCommand("HR1"));

    // The copy constructor starts with no tag ids, so the original's 1 and 2 do not come along.
    const PriorityTagGroup copied(original);
    EXPECT_EQ(copied.interval(), 300);
    EXPECT_EQ(keysOf(copied.commandList()), keysOf(original.commandList()));
    EXPECT_TRUE(copied.tagIds().isEmpty());

    // Assignment replaces the 700 and the commands, but the target keeps its own tag 9.
    PriorityTagGroup assigned(700);
    assigned.setTagIds({9});
    assigned = original;
    EXPECT_EQ(assigned.interval(), 300);
    EXPECT_EQ(keysOf(assigned.commandList()), keysOf(original.commandList()));
    EXPECT_EQ(assigned.tagIds(), QSet<int>{9});
}

// Equality looks at the interval alone: a has a tag and a command that b lacks, yet they are
// equal.
TEST(PriorityTagGroup, GroupsAreTheSameWhenReadAtTheSameInterval)
{
    PriorityTagGroup a(500);
    a.setTagIds({1});
    a.addCommand(wordCommand("HR1"));
    const PriorityTagGroup b(500);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == PriorityTagGroup(501));
}

// Covers the single and the list form together, so the list must land behind the command added
// before it.
TEST(PriorityTagGroup, CommandsAppendInOrder)
{
    PriorityTagGroup group(200);
    group.addCommand(wordCommand("HR1"));
    group.addCommands({wordCommand("HR2"), wordCommand("HR3")});
    const QList<CommunicatorCommand> commands = group.commandList();
    ASSERT_EQ(commands.size(), 3);
    EXPECT_EQ(commands[0].address, "HR1");
    EXPECT_EQ(commands[1].address, "HR2");
    EXPECT_EQ(commands[2].address, "HR3");
}

TEST(PriorityTagGroup, CommandsOfItsTagsComeFromTheTagDatabase)
{
    PtgTagProject project;
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    PriorityTagGroup group(200);
    group.setTagIds({PtgTagProject::Speed, PtgTagProject::Running, PtgTagProject::Unknown});
    // A command added by hand, to show that commands() answers from the tag ids: HR900 must not
    // appear among the keys.
    group.addCommand(wordCommand("HR900"));

    // The unknown tag keeps the command the database gives it; the command
    // list is not part of the answer.
    EXPECT_EQ(keysOf(group.commands()), (QStringList{"DO5_0_1", "HR10_2_1", "S>NULL_3_1"}));
}

TEST(PriorityTagGroup, CommandsWithoutATagDatabaseAreNone)
{
    PriorityTagGroup group(200);
    group.setTagIds({PtgTagProject::Speed});
    // Has to exist before commands() is called to catch the message it writes when there is no tag
    // database.
    MessageCapture capture;
    EXPECT_TRUE(group.commands().isEmpty());
    EXPECT_TRUE(capture.contains("PriorityTagGroup::commands can not get tag pointer."));
}

// The literals pin the defaults, so changing a constant in the package fails here.
TEST(PriorityTagGroupPackage, ANewPackageReadsG1Every200msAndG2EverySecond)
{
    const PriorityTagGroupPackage package;
    EXPECT_EQ(package.g1Interval(), 200);
    EXPECT_EQ(package.g2Interval(), 1000);
    EXPECT_EQ(package.intervals(), (QList<int>{200, 1000}));
    EXPECT_TRUE(package.g1().commandList().isEmpty());
    EXPECT_TRUE(package.g2().commandList().isEmpty());
}

TEST(PriorityTagGroupPackage, IntervalsAreStoredUncheckedAndListedEvenWhenEqual)
{
    PriorityTagGroupPackage package;
    package.setG1Interval(5);
    package.setG2Interval(5);
    // Equal intervals are not merged, so the list still has one entry for each group.
    EXPECT_EQ(package.intervals(), (QList<int>{5, 5}));
    EXPECT_TRUE(package.isIntervalExist(5));
    EXPECT_FALSE(package.isIntervalExist(200));

    package.setG2Interval(70000);
    // Now G1 is at 5 and G2 at 70000, beyond what isValidInterval accepts. Both are found, while
    // the default 1000 is gone.
    EXPECT_TRUE(package.isIntervalExist(70000));
    EXPECT_TRUE(package.isIntervalExist(5));
    EXPECT_FALSE(package.isIntervalExist(1000));
}

// Uses all four adding methods in mixed order, so a command sent to the wrong group shows up in
// one of the two key lists.
TEST(PriorityTagGroupPackage, CommandsGoToTheirGroup)
{
    PriorityTagGroupPackage package;
    package.addG1Command(wordCommand("HR1"));
    package.addG2Commands({wordCommand("HR2"), wordCommand("HR3")});
    package.addG1Commands({wordCommand("HR4")});
    package.addG2Command(wordCommand("HR5"));
    EXPECT_EQ(keysOf(package.g1().commandList()), (QStringList{"HR1_2_1", "HR4_2_1"}));
    EXPECT_EQ(keysOf(package.g2().commandList()), (QStringList{"HR2_2_1", "HR3_2_1", "HR5_2_1"}));

    // Starts from an empty package, so the equal keys can come from copy() alone.
    PriorityTagGroupPackage copied;
    copied.copy(package);
    EXPECT_EQ(keysOf(copied.g2().commandList()), keysOf(package.g2().commandList()));
}

TEST(PriorityTagGroupPackage, DumpWritesBothIntervals)
{
    PriorityTagGroupPackage package;
    package.setG2Interval(1500);
    MessageCapture capture;
    package.dump();
    // qDebug puts a space between the items of a line, which is why the number follows the line
    // break after a blank.
    EXPECT_EQ(capture.lines(), (QStringList{"PriorityTagGroupPackage dump data\n", "-- Group 1 interval = \n 200",
                                            "-- Group 2 interval = \n 1500"}));
}

} // namespace
