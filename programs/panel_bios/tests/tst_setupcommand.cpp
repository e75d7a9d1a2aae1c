// The setup program's way of running outside programs.
#include "commandrunner.h"
#include "machinechanges.h"
#include "setupcommand.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SetupCommand, AWholeCommandLineIsSplitWithoutAShell)
{
    // The recorder is never handed to runSetupCommand, yet the calls below reach it and not a real
    // program, so it has to exist before the first of them.
    RecordingCommandRunner recorder;
    recorder.answer("xrandr", "Screen 0\n", 0, "warning\n");
    // With no separate arguments the string is split at its blanks, giving {"xrandr", "-q"}. Where
    // a list is given, as for xinput below, each entry arrives whole, with its blanks and quotes.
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
    // exec turns the shell itself into sleep, so there is one process to end at 300 ms and no
    // child that could keep the output channels open.
    const QPair<QString, QString> result =
        runSetupCommand("/bin/sh", {"-c", "echo so far; echo err >&2; exec sleep 10"}, 300);
    EXPECT_EQ(result.first, "so far\n");
    // The shell had written "err" by then, but the marker takes the place of the error text and is
    // not added to it.
    EXPECT_EQ(result.second, "not finished");
}

TEST(SetupCommand, NoTimeLimitWaitsForTheEnd)
{
    const QPair<QString, QString> result = runSetupCommand("/bin/sh", {"-c", "sleep 0.3; echo done"}, -1);
    EXPECT_EQ(result.first, "done\n");
    EXPECT_EQ(result.second, "");
}

} // namespace

TEST(SetupCommand, TheMachineIsChangedOnlyAsThePanelsFirmware)
{
    const MachineChanges::Scope restore(false);
    const struct
    {
        const char *platformIni;   // nullptr: no file
        bool allowed;
    } cases[] = {
        {nullptr, false},
        {"[app]\npanel_firmware=0\n", false},
        {"[app]\npanel_firmware=yes\n", false},
        {"[app]\npanel_firmware=1\n", true},
    };
    for (const auto &c : cases) {
        QTemporaryDir appDir;
        ASSERT_TRUE(appDir.isValid());
        // A null entry leaves the folder empty. Of the files written, only the value 1 allows
        // changes; 0 and the word "yes" both refuse.
        if (c.platformIni) {
            QFile ini(appDir.filePath("platform.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.platformIni);
        }
        EXPECT_EQ(guardTheMachine(appDir.path()), c.allowed) << (c.platformIni ? c.platformIni : "no file");
        // The answer is also kept process-wide, so each pass must overwrite what the one before it
        // left.
        EXPECT_EQ(MachineChanges::allowed(), c.allowed);
    }
    MachineChanges::setListener({});
}
