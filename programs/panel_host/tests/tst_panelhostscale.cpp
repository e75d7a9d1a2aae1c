// The host end to end on the sample's scale link (testing/fixtures/
// sample_scale.json): its COM2 is one end of a socat pty pair below the
// host's root folder, the scripted scale board the other. The weight, the
// board information and the capacity are watched, control tags written and
// checked at the board, and a refused control command leaves the board and
// the tag as they were.
#include "devicewrites.h"
#include "serialsamplehost.h"

#include <gtest/gtest.h>

namespace {

class PanelHostScale : public SerialSampleHost
{
protected:
    PanelHostScale()
        : SerialSampleHost(HMI_SCALE_SAMPLE, "ttyO1", "scale", QStringLiteral("scale/scaledevice.py"), {})
    {
    }
};

} // namespace

TEST_F(PanelHostScale, TheWeightIsWatchedAndControlWritesReachTheBoard)
{
    ASSERT_TRUE(device.set("WEIGHT", 0, {1234}));
    const HostRun first = run({"--watch", "scale_weight,scale_board,scale_rate", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_EQ(first.values("scale_weight"), QStringList{"1234g"}) << qPrintable(first.out.join('\n'));
    EXPECT_EQ(first.values("scale_board"), QStringList{"Weighing"}) << qPrintable(first.out.join('\n'));
    EXPECT_EQ(first.values("scale_rate"), QStringList{"0"}) << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"scale_rate", "2", "RATE", 0, {0}},
        {"scale_rate", "1", "RATE", 0, {1}},
        {"scale_output", "1", "UARTOUT", 0, {1}},
    }));
}

TEST_F(PanelHostScale, ARefusedControlCommandLeavesTheBoardAndTheTagAsTheyWere)
{
    ASSERT_TRUE(device.fault(QStringLiteral("refuse"), 1));
    const HostRun refused = run({"--watch", "scale_rate", "--write", "scale_rate=2", "--duration", "1"});
    EXPECT_EQ(refused.lastValue("scale_rate"), QStringLiteral("0")) << qPrintable(refused.out.join('\n'))
                                                                     << qPrintable(refused.err);
    EXPECT_EQ(device.get("RATE", 0, 1), QList<int>({1}));
    EXPECT_EQ(device.get("TAKEN", 0, 1), QList<int>({1}));
}
