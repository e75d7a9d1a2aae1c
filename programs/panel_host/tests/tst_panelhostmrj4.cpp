// The host on the servo line sample (testing/fixtures/sample_mr_j4.json)
// against the scripted MR-J4-A amplifiers 0 and 1 on COM1, beyond what its
// row of familytable.cpp shows: each write to a command button pushes its
// command once, whatever the value.
#include "familyhost.h"

#include <gtest/gtest.h>

namespace {

class PanelHostMrJ4 : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(bench.start()); }

    FamilyBench bench{familyRow("MrJ4")};
    ScriptedDevice &device = bench.device(0);
};

} // namespace

TEST_F(PanelHostMrJ4, WritingACommandButtonOnThenOffPushesItTwice)
{
    for (const char *value : {"1", "0"}) {
        const HostRun written = bench.run({"--watch", "j4_om1", "--write", QStringLiteral("j4_om1=%1").arg(value),
                                           "--duration", "1"});
        ASSERT_EQ(written.exitCode, 0) << value << ": " << qPrintable(written.err);
    }
    EXPECT_EQ(device.get("OM@0", 0, 2), QList<int>({2, 1}));
    // SOH "0" "8B" STX "00" "0001" ETX, whatever the sum.
    int pushes = 0;
    for (const QString &request : device.requests())
        pushes += request.startsWith(QLatin1String("013038420230303030303103"));
    EXPECT_EQ(pushes, 2) << qPrintable(device.requests().join('\n'));
    EXPECT_EQ(device.get("OM@1", 0, 1), QList<int>({0}));
    EXPECT_EQ(device.get("TEST@0", 0, 1), QList<int>({0}));
}
