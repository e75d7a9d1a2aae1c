/*
 * Checks how the shell's command line is read, from the raw argument list to the arguments handed
 * to xrandr. One scan settles offline or online, a second turns the remaining options into an
 * ordered list of steps, and a display option found there leads to an angle, then a rotation word,
 * then a command line. The functions are called statically on tables of cases, so the tests share
 * no state and may run in any order.
 */
#include "shelloptions.h"

#include <gtest/gtest.h>

#include <optional>

using Step = ShellOptions::Step;

// Matching is exact in case and dashes, so "-Offline", "offline" and "--offline" count for
// nothing.
TEST(ShellOptions, TheLastOfOfflineAndOnlineWinsAndNeitherLeavesItUnset)
{
    struct Case
    {
        QStringList arguments;
        // Three answers: true for offline, false for online, and nullopt when neither was given,
        // which a plain bool could not tell from online.
        std::optional<bool> offline;
    };
    // In the last case "-offline" stands where the value of "-display" would be and still counts,
    // as this scan does not skip values.
    const Case cases[] = {
        {{"hmi_simulator", "-online", "-offline"}, true},
        {{"hmi_simulator", "-offline", "-online"}, false},
        {{"hmi_simulator"}, std::nullopt},
        {{"hmi_simulator", "-Offline", "offline", "--offline"}, std::nullopt},
        // The program name is not an option of the first scan.
        {{"-offline"}, std::nullopt},
        {{"hmi_simulator", "-display", "-offline"}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShellOptions::offlineSimulation(c.arguments), c.offline) << qPrintable(c.arguments.join(' '));
}

TEST(ShellOptions, TheSecondScanEndsAtTheFirstOfFullScreenPerformanceAndMeasure)
{
    struct Case
    {
        QStringList arguments;
        // The steps in the order the scan meets them, each with its value or an empty string.
        QList<Step> steps;
    };
    // In the long case the scan records the display and the password, then stops at "-fullscreen",
    // so the later "-display x" gives no step.
    const Case cases[] = {
        {{"hmi_simulator", "-fullscreen", "-performance"}, {{Step::FullScreen, {}}}},
        {{"hmi_simulator", "-performance", "-measure"}, {{Step::Performance, {}}}},
        {{"hmi_simulator", "-measure", "-fullscreen"}, {{Step::Measure, {}}}},
        {{"hmi_simulator", "-display", ":0:Rot90", "-vncpasswd", "secret", "-fullscreen", "-display", "x"},
         {{Step::Display, ":0:Rot90"}, {Step::VncPassword, "secret"}, {Step::FullScreen, {}}}},
        // A value is visited as an argument of its own.
        {{"hmi_simulator", "-vncpasswd", "-measure"}, {{Step::VncPassword, "-measure"}, {Step::Measure, {}}}},
        // The program name is visited too.
        {{"-fullscreen", "-measure"}, {{Step::FullScreen, {}}}},
        // An option without its value asks for nothing.
        {{"hmi_simulator", "-display"}, {}},
        {{"hmi_simulator", "-offline", "-FullScreen"}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShellOptions::secondScan(c.arguments), c.steps) << qPrintable(c.arguments.join(' '));
}

TEST(ShellOptions, DisplayOptionsGiveTheirRotation)
{
    struct Case
    {
        const char *displayOption;
        int angle;
        const char *rotation;
    };
    // The angle is the number between ":Rot" and the next colon, so ":0:Rot90:extra" gives 90.
    // Without the leading colon, with a small r or with no number it is 0. ":Rot45" keeps its 45
    // but has no word.
    const Case cases[] = {
        {"HDMI-1:Rot270", 270, "right"}, {":0:Rot90:extra", 90, "left"}, {"Rot180", 0, "normal"},
        {":Rot180", 180, "inverted"},    {"VGA:rot90", 0, "normal"},      {":Rot45", 45, ""},
        {"", 0, "normal"},               {":Rotx", 0, "normal"},         {":Rot0", 0, "normal"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ShellOptions::displayAngle(c.displayOption), c.angle) << c.displayOption;
        EXPECT_EQ(ShellOptions::rotationWord(ShellOptions::displayAngle(c.displayOption)), QString(c.rotation))
            << c.displayOption;
    }
}

TEST(ShellOptions, TheRotationRunsXrandrOnTheOutput)
{
    // The output to turn is the second argument; the "HDMI-1" inside the display option plays no
    // part in it.
    EXPECT_EQ(ShellOptions::rotationArguments("HDMI-1:Rot270", "VGA-1"),
              QStringList({"--output", "VGA-1", "--rotate", "right"}));
    EXPECT_EQ(ShellOptions::rotationArguments(":0", "VGA-1"), QStringList({"--output", "VGA-1", "--rotate", "normal"}));
    // An angle of no rotation runs xrandr with an empty word, which it refuses.
    EXPECT_EQ(ShellOptions::rotationArguments(":Rot45", "LVDS"), QStringList({"--output", "LVDS", "--rotate", ""}));
}
