/*
 * Tests the setting of the project's priority groups: intervals, tag assignments, commands, copies
 * and debug output. Tests change the setting through its public methods and read it back, mostly
 * through getCurrentInterval, whose list shows the screen's two intervals before the global two. A
 * list of two instead of four therefore tells that a screen has no package stored. Assigning a tag
 * needs an open project, which the fixture provides.
 */
#include "messagecapture.h"
#include "prioritytagsettingdatas.h"
#include "ptgtagproject.h"

#include <gtest/gtest.h>

namespace {

using Settings = PriorityTagSettingDatas;
using P = PtgTagProject;

// Gives each test a fresh setting and its own open project, so no assignment or interval carries
// over.
class PriorityTagSettings : public testing::Test
{
protected:
    // Stops the test before its body when the project could not be opened; without a tag database
    // the assignments would silently do nothing.
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    PtgTagProject project;
    Settings settings;
};

TEST_F(PriorityTagSettings, ANewSettingReadsTheDefaultsOnEveryScreen)
{
    for (const int screen : {0, 3, 42}) {
        EXPECT_TRUE(settings.isScreenUsedGlobalPTGPackage(screen));
        // The first pair is the shared package, the second the global one; both start at the
        // defaults.
        EXPECT_EQ(settings.getCurrentInterval(screen), (QList<int>{200, 1000, 200, 1000})) << screen;
        EXPECT_FALSE(settings.isScreenHadAnyPTGData(screen));
    }
    EXPECT_TRUE(settings.allScreensHadPTGSetting().isEmpty());
    EXPECT_TRUE(settings.globalTagsHadPTG().isEmpty());
}

TEST_F(PriorityTagSettings, TagsAtAnIntervalGoGroupByGroupGlobalBeforeScreen)
{
    const int screen = 4;
    // Pressure (4) is assigned before Speed (1), yet Speed is expected first: within a group tags
    // go by id, not by time of assignment.
    settings.setGlobalTagPTG(P::Pressure, Settings::GlobalG1);
    settings.setGlobalTagPTG(P::Speed, Settings::GlobalG1);
    // A global assignment to a screen group: Level is read at the shared package's G1 interval.
    settings.setGlobalTagPTG(P::Level, Settings::ScreenGlobalG1);
    settings.setGlobalTagPTG(P::Running, Settings::GlobalG2);
    settings.setScreenTagPTG(screen, P::SpeedAlias, Settings::GlobalG1);
    settings.setScreenTagPTG(screen, P::Running, Settings::ScreenGlobalG1);
    settings.setScreenTagPTG(screen, P::Speed, Settings::ScreenGlobalG1);
    settings.setScreenTagPTG(screen, P::Pressure, Settings::ScreenGlobalG2);
    // Screen 7 is there to catch a lookup that mixes up screens.
    settings.setScreenTagPTG(7, P::Unplaced, Settings::GlobalG1);

    // Global index 100, screen 100, global 10, screen 10: a tag matching
    // twice is listed twice, and other screens' tags never come in.
    EXPECT_EQ(settings.tagsAtInterval(screen, 200),
              (QList<int>{P::Speed, P::Pressure, P::SpeedAlias, P::Level, P::Speed, P::Running}));
    // At 1000 GlobalG2 gives Running from the global map, and ScreenGlobalG2 gives Pressure from
    // the screen's. Pressure comes last despite its lower id, because group order goes first.
    EXPECT_EQ(settings.tagsAtInterval(screen, 1000), (QList<int>{P::Running, P::Pressure}));
    EXPECT_TRUE(settings.tagsAtInterval(screen, 500).isEmpty());
}

TEST_F(PriorityTagSettings, TagsAtAnIntervalOfAScreenWithItsOwnPackage)
{
    const int screen = 4;
    settings.setScreenUsedGlobalPTGPackage(screen, false);
    settings.setScreenTagPTG(screen, P::Speed, Settings::ScreenG1);
    // Level must not appear at any interval below, as the screen no longer reads the shared
    // package.
    settings.setScreenTagPTG(screen, P::Level, Settings::ScreenGlobalG1);
    settings.setScreenTagPTG(screen, P::Pressure, Settings::ScreenG2);
    settings.setGlobalTagPTG(P::Running, Settings::GlobalG2);

    // Without a package of its own yet the screen reads a new one.
    EXPECT_EQ(settings.getCurrentInterval(screen), (QList<int>{200, 1000}));
    EXPECT_EQ(settings.screenPTGPackage(screen).intervals(), (QList<int>{200, 1000}));
    // tagsAtInterval works with the default package of screenPTGPackage, so ScreenG1 counts at 200
    // although nothing is stored.
    EXPECT_EQ(settings.tagsAtInterval(screen, 200), (QList<int>{P::Speed}));
    EXPECT_EQ(settings.tagsAtInterval(screen, 1000), (QList<int>{P::Running, P::Pressure}));

    // Stores the screen's package, with G1 left at the default 200. From here on the list has four
    // entries.
    settings.setScreenG2Interval(screen, 3000);
    EXPECT_EQ(settings.getCurrentInterval(screen), (QList<int>{200, 3000, 200, 1000}));
    // Pressure has moved with its group to 3000; Running stays, since it belongs to the global G2.
    EXPECT_EQ(settings.tagsAtInterval(screen, 1000), (QList<int>{P::Running}));
    EXPECT_EQ(settings.tagsAtInterval(screen, 3000), (QList<int>{P::Pressure}));
}

// The change made through screen 5 must show on screen 6, but not on screen 9, which is switched
// away, nor in the global package.
TEST_F(PriorityTagSettings, ScreenIntervalOfASharingScreenChangesEverySharingScreen)
{
    settings.setScreenUsedGlobalPTGPackage(9, false);
    settings.setScreenG1Interval(5, 500);
    EXPECT_EQ(settings.getCurrentInterval(5), (QList<int>{500, 1000, 200, 1000}));
    EXPECT_EQ(settings.getCurrentInterval(6), (QList<int>{500, 1000, 200, 1000}));
    // Screen 9 has no package stored, so these two are the global intervals.
    EXPECT_EQ(settings.getCurrentInterval(9), (QList<int>{200, 1000}));
    EXPECT_EQ(settings.globalPTGPackage().intervals(), (QList<int>{200, 1000}));
}

TEST_F(PriorityTagSettings, ScreenIntervalOfAnOwnPackageScreenMakesItsPackage)
{
    settings.setScreenUsedGlobalPTGPackage(5, false);
    // The switch comes first; on a sharing screen this call would change the shared package
    // instead.
    settings.setScreenG1Interval(5, 500);
    EXPECT_FALSE(settings.isScreenUsedGlobalPTGPackage(5));
    EXPECT_EQ(settings.screenPTGPackage(5).intervals(), (QList<int>{500, 1000}));
    EXPECT_EQ(settings.getCurrentInterval(5), (QList<int>{500, 1000, 200, 1000}));
    // Screen 6 still shows the default 200, so the shared package was not touched.
    EXPECT_EQ(settings.getCurrentInterval(6), (QList<int>{200, 1000, 200, 1000}));

    // Switched back, the screen shares again and keeps its package for later.
    settings.setScreenUsedGlobalPTGPackage(5, true);
    EXPECT_EQ(settings.getCurrentInterval(5), (QList<int>{200, 1000, 200, 1000}));
    settings.setScreenUsedGlobalPTGPackage(5, false);
    EXPECT_EQ(settings.getCurrentInterval(5), (QList<int>{500, 1000, 200, 1000}));
}

TEST_F(PriorityTagSettings, GlobalIntervalsChangeOnlyTheGlobalPackage)
{
    settings.setGlobalG1Interval(100);
    // 60001 is above what PriorityTagGroup::isValidInterval accepts, but the setters do not ask
    // it.
    settings.setGlobalG2Interval(60001);
    EXPECT_EQ(settings.getCurrentInterval(1), (QList<int>{200, 1000, 100, 60001}));
}

TEST_F(PriorityTagSettings, OnlyCreatingTheScreenPackageStoresIt)
{
    settings.setScreenUsedGlobalPTGPackage(8, false);
    // Reading gives the defaults, and the next line still shows two intervals: the package was not
    // stored.
    EXPECT_EQ(settings.screenPTGPackage(8).intervals(), (QList<int>{200, 1000}));
    EXPECT_EQ(settings.getCurrentInterval(8), (QList<int>{200, 1000}));
    EXPECT_EQ(settings.screenPTGPackageCreateIfNotExist(8).intervals(), (QList<int>{200, 1000}));
    // Four intervals now, so the call before it stored the package.
    EXPECT_EQ(settings.getCurrentInterval(8), (QList<int>{200, 1000, 200, 1000}));

    // A sharing screen gets the shared package, and nothing is stored for it.
    settings.setScreenG1Interval(2, 700);
    EXPECT_EQ(settings.screenPTGPackageCreateIfNotExist(2).intervals(), (QList<int>{700, 1000}));
    // Switching screen 2 afterwards shows that it has no package: the 700 went into the shared
    // one, and the two intervals left are the global ones.
    settings.setScreenUsedGlobalPTGPackage(2, false);
    EXPECT_EQ(settings.getCurrentInterval(2), (QList<int>{200, 1000}));
}

TEST_F(PriorityTagSettings, ScreenCommandsGoToTheSharedOrTheOwnPackage)
{
    // Ignored, because screen 7 has no package of its own. Nor is the command passed on to the
    // shared package it reads at this point.
    settings.addScreenCommands(7, Settings::ScreenG1, {wordCommand("HR1")});
    settings.setScreenUsedGlobalPTGPackage(7, false);
    // Ignored too: switching a screen does not create its package.
    settings.addScreenCommands(7, Settings::ScreenG2, {wordCommand("HR1")});
    EXPECT_TRUE(settings.screenPTGPackage(7).g1().commandList().isEmpty());
    EXPECT_TRUE(settings.screenPTGPackage(7).g2().commandList().isEmpty());

    // The index names the shared package, so the screen number has no effect, even for screen 7,
    // which does not read it.
    settings.addScreenCommands(7, Settings::ScreenGlobalG1, {wordCommand("HR2"), wordCommand("HR3")});
    settings.addScreenCommands(3, Settings::ScreenGlobalG2, {wordCommand("HR4")});
    // Read through screen 1, which was never switched and so returns the shared package.
    EXPECT_EQ(addressesOf(settings.screenPTGPackage(1).g1().commandList()), (QStringList{"HR2", "HR3"}));
    EXPECT_EQ(addressesOf(settings.screenPTGPackage(1).g2().commandList()), (QStringList{"HR4"}));

    // Creates the package, and from then on the same two kinds of call are accepted.
    settings.setScreenG1Interval(7, 400);
    settings.addScreenCommands(7, Settings::ScreenG1, {wordCommand("HR5")});
    settings.addScreenCommands(7, Settings::ScreenG2, {wordCommand("HR6")});
    EXPECT_EQ(addressesOf(settings.screenPTGPackage(7).g1().commandList()), (QStringList{"HR5"}));
    EXPECT_EQ(addressesOf(settings.screenPTGPackage(7).g2().commandList()), (QStringList{"HR6"}));
    // HR5 must not have reached the shared package.
    EXPECT_EQ(addressesOf(settings.screenPTGPackage(1).g1().commandList()), (QStringList{"HR2", "HR3"}));
}

TEST_F(PriorityTagSettings, GlobalCommandsGoToTheGlobalGroupsOnly)
{
    settings.addGlobalCommands(Settings::GlobalG1, {wordCommand("HR1")});
    settings.addGlobalCommands(Settings::GlobalG2, {wordCommand("HR2")});
    // None of these indexes names a global group, so HR9 must turn up nowhere.
    for (const Settings::PTGIndex ignored : {Settings::NoPTG, Settings::ScreenG1, Settings::ScreenGlobalG2})
        settings.addGlobalCommands(ignored, {wordCommand("HR9")});
    // The same in the other direction: a global index is ignored by the method for screens.
    settings.addScreenCommands(1, Settings::GlobalG1, {wordCommand("HR9")});

    EXPECT_EQ(addressesOf(settings.globalPTGPackage().g1().commandList()), (QStringList{"HR1"}));
    EXPECT_EQ(addressesOf(settings.globalPTGPackage().g2().commandList()), (QStringList{"HR2"}));
    EXPECT_TRUE(settings.screenPTGPackage(1).g1().commandList().isEmpty());
    EXPECT_TRUE(settings.screenPTGPackage(1).g2().commandList().isEmpty());
}

TEST_F(PriorityTagSettings, AssignmentsReplaceEarlierOnesAndKeepAnyIndex)
{
    settings.setGlobalTagPTG(P::Speed, Settings::GlobalG1);
    // The second call replaces the first, as the map holds one index for each tag.
    settings.setGlobalTagPTG(P::Speed, Settings::GlobalG2);
    settings.setScreenTagPTG(3, P::Level, Settings::NoPTG);
    // 55 is not a named index; the setting stores it as given.
    settings.setScreenTagPTG(3, P::Pressure, Settings::PTGIndex(55));
    // Not in the tag table, but the tag database accepts this id as valid, so it is assigned.
    settings.setScreenTagPTG(3, P::UndefinedSystemTag, Settings::ScreenG1);

    EXPECT_EQ(settings.tagGlobalPTG(P::Speed), Settings::GlobalG2);
    EXPECT_EQ(settings.tagGlobalPTG(P::Level), Settings::NoPTG);
    EXPECT_EQ(settings.tagScreenPTG(3, P::Pressure), 55);
    EXPECT_EQ(settings.tagScreenPTG(4, P::Pressure), Settings::NoPTG);
    // Level was assigned NoPTG, and the entry still counts; tagScreenPTG alone could not tell it
    // from a tag without one.
    EXPECT_TRUE(settings.isScreenTagHadPTG(3, P::Level));
    EXPECT_FALSE(settings.isScreenTagHadPTG(3, P::Speed));
    // Asking about screen 4 finds no map for it, and lookups do not create one.
    EXPECT_FALSE(settings.isScreenTagHadPTG(4, P::Level));
    EXPECT_EQ(settings.screenTagsHadPTG(3), (QSet<int>{P::Level, P::Pressure, P::UndefinedSystemTag}));
    EXPECT_TRUE(settings.screenTagsHadPTG(4).isEmpty());
    EXPECT_EQ(settings.globalTagsHadPTG(), QSet<int>{P::Speed});
}

TEST_F(PriorityTagSettings, TagsTheDatabaseDoesNotKnowAreNotAssigned)
{
    settings.setGlobalTagPTG(P::Unknown, Settings::GlobalG1);
    settings.setScreenTagPTG(3, P::Unknown, Settings::ScreenG1);
    EXPECT_TRUE(settings.globalTagsHadPTG().isEmpty());
    // Not even an empty map may be left for screen 3, since that would count as a setting.
    EXPECT_FALSE(settings.isScreenHadAnyPTGData(3));
}

// Uses TEST and not the fixture, so no project is open. Speed is an id the fixture project would
// know, which leaves the absent database as the reason for ignoring it.
TEST(PriorityTagSettingsWithoutProject, AssignmentsNeedATagDatabase)
{
    Settings settings;
    settings.setGlobalTagPTG(P::Speed, Settings::GlobalG1);
    settings.setScreenTagPTG(3, P::Speed, Settings::ScreenG1);
    EXPECT_TRUE(settings.globalTagsHadPTG().isEmpty());
    EXPECT_TRUE(settings.allScreensHadPTGSetting().isEmpty());
}

TEST_F(PriorityTagSettings, TagsOfAnIndexAreListedAscending)
{
    // Assigned in falling order of id, 4 and then 1, so the ascending result must come from the
    // map.
    settings.setGlobalTagPTG(P::Pressure, Settings::GlobalG2);
    settings.setGlobalTagPTG(P::Speed, Settings::GlobalG2);
    settings.setGlobalTagPTG(P::Level, Settings::GlobalG1);
    settings.setScreenTagPTG(2, P::Running, Settings::ScreenG2);
    settings.setScreenTagPTG(2, P::Level, Settings::ScreenG2);
    EXPECT_EQ(settings.globalPTGTags(Settings::GlobalG2), (QList<int>{P::Speed, P::Pressure}));
    // ScreenG2 is in use on screen 2, but the global lookup does not look at screens.
    EXPECT_EQ(settings.globalPTGTags(Settings::ScreenG2), QList<int>{});
    EXPECT_EQ(settings.screenPTGTags(2, Settings::ScreenG2), (QList<int>{P::Level, P::Running}));
    EXPECT_EQ(settings.screenPTGTags(9, Settings::ScreenG2), QList<int>{});
}

TEST_F(PriorityTagSettings, RemovingTheLastTagOfAScreenKeepsItsEmptyMap)
{
    // Speed is the sole tag of screen 3, while screen 1 also has Level. Removing Speed therefore
    // empties one map and shortens the other.
    settings.setScreenTagPTG(3, P::Speed, Settings::ScreenGlobalG1);
    settings.setScreenTagPTG(1, P::Speed, Settings::ScreenG1);
    settings.setScreenTagPTG(1, P::Level, Settings::ScreenG1);
    settings.setGlobalTagPTG(P::Speed, Settings::GlobalG1);

    settings.removeTag(P::Speed);
    EXPECT_TRUE(settings.isScreenHadAnyPTGData(3));
    EXPECT_TRUE(settings.screenTagsHadPTG(3).isEmpty());
    // Screen 3 is still listed, and the screens are ascending although 3 was assigned first.
    EXPECT_EQ(settings.allScreensHadPTGSetting(), (QList<int>{1, 3}));
    EXPECT_EQ(settings.screenTagsHadPTG(1), QSet<int>{P::Level});
    EXPECT_TRUE(settings.globalTagsHadPTG().isEmpty());
}

TEST_F(PriorityTagSettings, ClearingTagsKeepsPackagesAndSwitches)
{
    settings.setScreenUsedGlobalPTGPackage(5, false);
    settings.setScreenG1Interval(5, 600);
    settings.setScreenTagPTG(5, P::Speed, Settings::ScreenG1);
    settings.setGlobalTagPTG(P::Level, Settings::GlobalG1);

    settings.clearTags();
    // Unlike removeTag, clearTags drops the screens' maps themselves, so no screen is left in the
    // list.
    EXPECT_TRUE(settings.allScreensHadPTGSetting().isEmpty());
    EXPECT_TRUE(settings.globalTagsHadPTG().isEmpty());
    EXPECT_FALSE(settings.isScreenUsedGlobalPTGPackage(5));
    // The own package still has its 600, and the switch still points the screen to it.
    EXPECT_EQ(settings.getCurrentInterval(5), (QList<int>{600, 1000, 200, 1000}));
}

// The index is a plain int, so that values without a name can be tried as well.
struct BelowGlobalCase
{
    int index;
    bool belowGlobal;
};

class BelowGlobal : public testing::TestWithParam<BelowGlobalCase>
{
};

TEST_P(BelowGlobal, OnlyTheSharedPackageGroupsCount)
{
    // Opened in the body, as this fixture carries just the parameter; without a project the
    // assignment would be ignored and the true cases would fail.
    PtgTagProject project;
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    Settings settings;
    settings.setScreenTagPTG(3, P::Speed, Settings::PTGIndex(GetParam().index));
    EXPECT_EQ(settings.isScreenTagBelowGlobalPTG(3, P::Speed), GetParam().belowGlobal) << GetParam().index;
    // Level has no assignment on screen 3 and screen 4 has none at all, so both are false for
    // every index tried.
    EXPECT_FALSE(settings.isScreenTagBelowGlobalPTG(3, P::Level));
    EXPECT_FALSE(settings.isScreenTagBelowGlobalPTG(4, P::Speed));
}

// The pairs 2 and 10, 99 and 100 lie on either side of the limits. 99 names no group but falls
// inside the range, so it is true.
INSTANTIATE_TEST_SUITE_P(PriorityTagSettings, BelowGlobal,
                         testing::Values(BelowGlobalCase{0, false}, BelowGlobalCase{1, false},
                                         BelowGlobalCase{2, false}, BelowGlobalCase{10, true},
                                         BelowGlobalCase{20, true}, BelowGlobalCase{99, true},
                                         BelowGlobalCase{100, false}, BelowGlobalCase{200, false}));

TEST_F(PriorityTagSettings, CopiesCarryEverything)
{
    settings.setGlobalG1Interval(300);
    settings.setScreenUsedGlobalPTGPackage(5, false);
    settings.setScreenG2Interval(5, 4000);
    settings.setScreenTagPTG(5, P::Speed, Settings::ScreenG2);
    settings.setGlobalTagPTG(P::Level, Settings::GlobalG1);
    settings.addGlobalCommands(Settings::GlobalG1, {wordCommand("HR1")});

    // Assigned to an existing setting, so that the operator is tested beside the copy constructor.
    Settings assigned;
    assigned = settings;
    for (const Settings &copy : {Settings(settings), assigned}) {
        // The screen's package has the default G1 and the 4000 set above; the global one has 300
        // and the default G2. Four entries also show that package and switch were both copied.
        EXPECT_EQ(copy.getCurrentInterval(5), (QList<int>{200, 4000, 300, 1000}));
        EXPECT_EQ(copy.tagScreenPTG(5, P::Speed), Settings::ScreenG2);
        EXPECT_EQ(copy.tagGlobalPTG(P::Level), Settings::GlobalG1);
        // The packages bring their commands along, not just their intervals.
        EXPECT_EQ(addressesOf(copy.globalPTGPackage().g1().commandList()), QStringList{"HR1"});
    }
}

TEST_F(PriorityTagSettings, DumpShowsPackagesAndScreenAssignments)
{
    settings.setScreenUsedGlobalPTGPackage(5, false);
    settings.setScreenG1Interval(5, 500);
    settings.setScreenTagPTG(5, P::Speed, Settings::ScreenG1);
    settings.setGlobalTagPTG(P::Level, Settings::GlobalG1);
    // Starts right before the dump, so lines written during the set-up are not among those
    // compared.
    MessageCapture capture;
    settings.dump();
    const QStringList package{"PriorityTagGroupPackage dump data\n", "-- Group 1 interval = \n 200",
                              "-- Group 2 interval = \n 1000"};
    // The package made by setScreenG1Interval: 500 as set, and the default for G2.
    const QStringList own{"PriorityTagGroupPackage dump data\n", "-- Group 1 interval = \n 500",
                          "-- Group 2 interval = \n 1000"};
    // The order is global, shared, then each screen's own package. The last line reads screen 5,
    // tag 1 (Speed), index 1 (ScreenG1); the global assignment of Level is not part of it.
    EXPECT_EQ(capture.lines(), QStringList{"Global PTG package"} + package + QStringList{"Screen global PTG package"}
                                   + package + QStringList{"Screen PTG package 5"} + own
                                   + QStringList{"Tag Info QMap((5, QMap((1, 1))))"});
}

} // namespace
