// The host on the scale sample (testing/fixtures/sample_scale.json)
// against the scripted scale board on COM2, beyond what its row of
// familytable.cpp shows: a control command the board refuses.
#include "familyhost.h"

#include <gtest/gtest.h>

TEST(PanelHostScale, ARefusedControlCommandLeavesTheBoardAndTheTagAsTheyWere)
{
    FamilyBench bench(familyRow("Scale"));
    ASSERT_NO_FATAL_FAILURE(bench.start());
    ScriptedDevice &device = bench.device(0);
    ASSERT_TRUE(device.fault(QStringLiteral("refuse"), 1));
    const HostRun refused = bench.run({"--watch", "scale_rate", "--write", "scale_rate=2", "--duration", "1"});
    EXPECT_EQ(refused.lastValue("scale_rate"), QStringLiteral("0")) << qPrintable(refused.out.join('\n'))
                                                                     << qPrintable(refused.err);
    EXPECT_EQ(device.get("RATE", 0, 1), QList<int>({1}));
    EXPECT_EQ(device.get("TAKEN", 0, 1), QList<int>({1}));
}
