// The host end to end on the sample's SIR link (testing/fixtures/
// sample_sir.json): its COM1 is one end of a socat pty pair below the
// host's root folder, the scripted SIR unit the other. Start, stop and the
// countdown are watched and written, each write checked at the unit, and a
// unit that misbehaves for a while gives no wrong value.
#include "devicewrites.h"
#include "serialsamplehost.h"

#include <gtest/gtest.h>

namespace {

class PanelHostSir : public SerialSampleHost
{
protected:
    PanelHostSir()
        : SerialSampleHost(HMI_SIR_SAMPLE, "ttyO0", "sir_ctl_drv", QStringLiteral("sir/sirdevice.py"), {})
    {
    }
};

} // namespace

TEST_F(PanelHostSir, TheCountdownAndParametersAreWatchedAndStartAndStopReachTheUnit)
{
    ASSERT_TRUE(device.set("COUNTDOWN", 0, {0x34, 0x12}));
    ASSERT_TRUE(device.set("PARAM", 0, {7}));
    const HostRun first = run({"--watch", "sir_countdown,sir_param0,sir_start", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_EQ(first.values("sir_countdown"), QStringList{"4660"}) << qPrintable(first.out.join('\n'));
    EXPECT_EQ(first.values("sir_param0"), QStringList{"7"}) << qPrintable(first.out.join('\n'));
    EXPECT_EQ(first.values("sir_start"), QStringList{"0"}) << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"sir_start", "1", "RUN", 0, {1}},
        {"sir_stop", "1", "RUN", 0, {0}},
    }));
    EXPECT_EQ(device.get("TAKEN", 0, 1), QList<int>({0}));
}

TEST_F(PanelHostSir, AUnitThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("PARAM", 0, {42}));
    ASSERT_TRUE(device.fault(QStringLiteral("bad_sum"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("other_command"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("refuse"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 2));
    // Eight faulty answers, two of them silent past the time-out, come first,
    // and each failed exchange leaves the line a time-out to go quiet.
    const HostRun watched = run({"--watch", "sir_param0", "--duration", "10"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("sir_param0"), QStringList({"42"})) << qPrintable(watched.out.join('\n'));
    EXPECT_GT(device.requests().size(), 8);
}
