// The host end to end on the sample's LED panel link (testing/fixtures/
// sample_ledpanel.json): its COM1 is one end of a socat pty pair below the
// host's root folder, the scripted LED controller the other. Status and
// energy are watched, an LED command written through the Setting block and
// checked at the controller, and a controller that misbehaves for a while
// gives no wrong value.
#include "serialsamplehost.h"

#include <gtest/gtest.h>

namespace {

class PanelHostLedPanel : public SerialSampleHost
{
protected:
    PanelHostLedPanel()
        : SerialSampleHost(HMI_LEDPANEL_SAMPLE, "ttyO0", "ledpanel", QStringLiteral("ledpanel/ledcontroller.py"), {})
    {
    }

    // TAKEN[8]: the FB commands the controller carried out.
    int feedbackCommands() { return device.get(QStringLiteral("TAKEN"), 8, 1).value(0, -1); }
};

} // namespace

TEST_F(PanelHostLedPanel, StatusAndEnergyAreWatchedAndAnLedCommandReachesTheController)
{
    ASSERT_TRUE(device.set("CONTROLLER", 0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    ASSERT_TRUE(device.set("ENERGY", 0, {3500, 2345, 123456, 1000, 16384}));
    const HostRun first = run({"--watch", "led_controller0,led_controller2,led_energy0,led_energy16", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_EQ(first.values("led_controller0"), QStringList{"17"}) << qPrintable(first.out.join('\n'));
    // The controller sends bytes 2 and 3 swapped.
    EXPECT_EQ(first.values("led_controller2"), QStringList{"68"}) << qPrintable(first.out.join('\n'));
    EXPECT_EQ(first.values("led_energy0"), QStringList{"3.5"}) << qPrintable(first.out.join('\n'));
    EXPECT_EQ(first.values("led_energy16"), QStringList{"0.5"}) << qPrintable(first.out.join('\n'));

    // Setting9 := 4 asks LED 5 (Setting11) for its data, which LEDInfo shows.
    ASSERT_TRUE(device.set("LEDINFO", 14 * 5, {0x2a, 2, 3, 4}));
    const HostRun written = run({"--watch", "led_info0,led_command", "--write", "led_number=5", "--write",
                                 "led_command=4", "--duration", "1.5"});
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    EXPECT_EQ(feedbackCommands(), 1);
    EXPECT_EQ(device.get("MODE", 5, 1), QList<int>{'D'});
    EXPECT_EQ(written.lastValue("led_info0"), QStringLiteral("42")) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(written.lastValue("led_command"), QStringLiteral("0")) << qPrintable(written.out.join('\n'));
}

TEST_F(PanelHostLedPanel, AControllerThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("CONTROLLER", 0, {42}));
    ASSERT_TRUE(device.fault(QStringLiteral("bad_sum"), 2, {{"on", "CHK"}}));
    ASSERT_TRUE(device.fault(QStringLiteral("ignore"), 2, {{"on", "CHK"}}));
    ASSERT_TRUE(device.fault(QStringLiteral("cut"), 2, {{"on", "CHK"}}));
    // Each failed exchange leaves the line a time-out to go quiet: the run
    // lasts until the value came and the polls went on after it.
    const HostRun watched = runUntil({"--watch", "led_controller0"}, [this](const HostRun &run) {
        return run.values("led_controller0").contains("42") && device.requests().size() > 6;
    });
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("led_controller0"), QStringList({"42"})) << qPrintable(watched.out.join('\n'));
    EXPECT_GT(device.requests().size(), 6);
}
