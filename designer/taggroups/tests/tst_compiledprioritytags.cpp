/*
 * Checks what compiling a setting yields: the list of screens and whether a tag is in a priority
 * group on a screen. The fixture opens a project, each test assigns tags in settings, compiles
 * them and asks by screen and tag. Lookups go through the tags' commands, so the last two tests
 * close the project before compiling or before asking.
 */
#include "compiledprioritytagsettingdatas.h"
#include "prioritytagsettingdatas.h"
#include "ptgtagproject.h"
#include "tagsystem.h"

#include <gtest/gtest.h>

namespace {

using Settings = PriorityTagSettingDatas;
using P = PtgTagProject;

class CompiledPriorityTags : public testing::Test
{
protected:
    // A failed assertion in SetUp keeps the test body from running, so no test works on a project
    // that did not open.
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    // Declared first and therefore destroyed last, after the setting and the compiled data.
    PtgTagProject project;
    Settings settings;
    CompiledPriorityTagSettingDatas compiled;
};

// Screens come from the screens' own assignments, so a tag assigned globally has no screen to
// appear on.
TEST_F(CompiledPriorityTags, GlobalAssignmentsAloneCompileToNothing)
{
    settings.setGlobalTagPTG(P::Speed, Settings::GlobalG1);
    compiled.compile(settings);
    EXPECT_TRUE(compiled.screens().isEmpty());
    for (const int screen : {0, 1, 2})
        EXPECT_FALSE(compiled.isTagInPTG(screen, P::Speed)) << screen;
}

TEST_F(CompiledPriorityTags, EachScreenHoldsItsOwnTagsAndTheGlobalOnes)
{
    settings.setScreenTagPTG(1, P::Level, Settings::ScreenG1);
    settings.setScreenTagPTG(2, P::Running, Settings::ScreenGlobalG2);
    settings.setGlobalTagPTG(P::Pressure, Settings::GlobalG2);
    compiled.compile(settings);

    EXPECT_EQ(compiled.screens(), (QList<int>{1, 2}));
    EXPECT_TRUE(compiled.isTagInPTG(1, P::Level));
    EXPECT_FALSE(compiled.isTagInPTG(2, P::Level));
    EXPECT_TRUE(compiled.isTagInPTG(2, P::Running));
    EXPECT_FALSE(compiled.isTagInPTG(1, P::Running));
    for (const int screen : {1, 2})
        EXPECT_TRUE(compiled.isTagInPTG(screen, P::Pressure)) << screen;
    // Screen 3 has no assignment of its own, so even the global tag is not found there.
    EXPECT_FALSE(compiled.isTagInPTG(3, P::Pressure));
    EXPECT_FALSE(compiled.isTagInPTG(1, P::Speed));
}

// Speed and SpeedAlias are both at HR10, so assigning one finds the other; Level at HR11 stays
// out.
TEST_F(CompiledPriorityTags, TagsAtTheSameDeviceDataAreTheSame)
{
    settings.setScreenTagPTG(1, P::Speed, Settings::ScreenG1);
    compiled.compile(settings);
    EXPECT_TRUE(compiled.isTagInPTG(1, P::Speed));
    EXPECT_TRUE(compiled.isTagInPTG(1, P::SpeedAlias));
    EXPECT_FALSE(compiled.isTagInPTG(1, P::Level));
}

// The entry itself counts, whatever its index.
TEST_F(CompiledPriorityTags, AnyAssignmentCountsNoneIncluded)
{
    settings.setScreenTagPTG(4, P::Level, Settings::NoPTG);
    compiled.compile(settings);
    EXPECT_TRUE(compiled.isTagInPTG(4, P::Level));
}

TEST_F(CompiledPriorityTags, ASecondCompileDropsARemovedTag)
{
    settings.setScreenTagPTG(1, P::Level, Settings::ScreenG1);
    settings.setScreenTagPTG(1, P::Pressure, Settings::ScreenG2);
    compiled.compile(settings);
    ASSERT_TRUE(compiled.isTagInPTG(1, P::Level));

    settings.removeTag(P::Level);
    compiled.compile(settings);
    EXPECT_FALSE(compiled.isTagInPTG(1, P::Level));
    EXPECT_TRUE(compiled.isTagInPTG(1, P::Pressure));
    // Pressure keeps screen 1 in the list after Level is gone.
    EXPECT_EQ(compiled.screens(), QList<int>{1});
}

TEST_F(CompiledPriorityTags, TagsWithTheDefaultCommandAreNeverFound)
{
    bool ok = false;
    // Makes sure both tags really have the default command; otherwise the checks below would not
    // test that case.
    for (const int tag : {int(P::Unplaced), int(P::UndefinedSystemTag)})
        ASSERT_EQ(TagSystem::instance()->getCommunicatorCommandByIndex(tag, ok), CommunicatorCommand()) << tag;
    settings.setScreenTagPTG(1, P::Unplaced, Settings::ScreenG1);
    settings.setScreenTagPTG(1, P::UndefinedSystemTag, Settings::ScreenG1);
    settings.setGlobalTagPTG(P::Unplaced, Settings::GlobalG1);
    compiled.compile(settings);

    // The screen is still listed, although none of its tags can be found.
    EXPECT_EQ(compiled.screens(), QList<int>{1});
    EXPECT_FALSE(compiled.isTagInPTG(1, P::Unplaced));
    EXPECT_FALSE(compiled.isTagInPTG(1, P::UndefinedSystemTag));
    // Not even an unknown tag, which also gets the default command.
    EXPECT_FALSE(compiled.isTagInPTG(1, P::Unknown));
}

TEST(CompiledPriorityTagsWithoutProject, ALookupWithoutATagDatabaseIsEmpty)
{
    Settings settings;
    {
        PtgTagProject project;
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        settings.setScreenTagPTG(1, P::Level, Settings::ScreenG1);
    }
    CompiledPriorityTagSettingDatas compiled;
    compiled.compile(settings);
    EXPECT_TRUE(compiled.screens().isEmpty());
    EXPECT_FALSE(compiled.isTagInPTG(1, P::Level));
}

TEST(CompiledPriorityTagsWithoutProject, AskingWithoutATagDatabaseIsFalse)
{
    CompiledPriorityTagSettingDatas compiled;
    {
        // Here the compile succeeds with the database open, and just the question comes after it
        // is gone.
        PtgTagProject project;
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        Settings settings;
        settings.setScreenTagPTG(1, P::Level, Settings::ScreenG1);
        compiled.compile(settings);
        ASSERT_TRUE(compiled.isTagInPTG(1, P::Level));
    }
    EXPECT_FALSE(compiled.isTagInPTG(1, P::Level));
}

} // namespace
