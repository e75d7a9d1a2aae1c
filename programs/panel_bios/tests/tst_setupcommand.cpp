// The setup program's way of running outside programs.
#include "commandrunner.h"
#include "setupcommand.h"

#include <gtest/gtest.h>

namespace {

TEST(SetupCommand, AWholeCommandLineIsSplitWithoutAShell)
{
    RecordingCommandRunner recorder;
    recorder.answer("xrandr", "Screen 0\n", 0, "warning\n");
    const QPair<QString, QString> result = runSetupCommand("xrandr -q", {}, 30000);
    EXPECT_EQ(result.first, "Screen 0\n");
    EXPECT_EQ(result.second, "warning\n");
    runSetupCommand("xinput", {"query-state", "Pen \"Mount\" 1"}, 3000);
    EXPECT_EQ(recorder.commands(),
              QList<QStringList>({{"xrandr", "-q"}, {"xinput", "query-state", "Pen \"Mount\" 1"}}));
}

TEST(SetupCommand, ARealProgramGivesItsTwoChannelsApart)
{
    const QPair<QString, QString> result =
        runSetupCommand("/bin/sh", {"-c", "printf 'out\\0hidden'; echo err >&2"}, 10000);
    // The text ends at the first zero byte.
    EXPECT_EQ(result.first, "out");
    EXPECT_EQ(result.second, "err\n");
}

TEST(SetupCommand, AProgramThatOverrunsGivesItsOutputSoFarAndNotFinished)
{
    const QPair<QString, QString> result =
        runSetupCommand("/bin/sh", {"-c", "echo so far; echo err >&2; exec sleep 10"}, 300);
    EXPECT_EQ(result.first, "so far\n");
    EXPECT_EQ(result.second, "not finished");
}

TEST(SetupCommand, NoTimeLimitWaitsForTheEnd)
{
    const QPair<QString, QString> result = runSetupCommand("/bin/sh", {"-c", "sleep 0.3; echo done"}, -1);
    EXPECT_EQ(result.first, "done\n");
    EXPECT_EQ(result.second, "");
}

} // namespace
