// The host on the S7-200 sample (testing/fixtures/sample_ppi.json) against
// the scripted S7-200 on COM1, beyond what its row of familytable.cpp
// shows: the read-only kinds keep their memory.
#include "familyhost.h"

#include <gtest/gtest.h>

namespace {

class PanelHostPpi : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(bench.start()); }

    FamilyBench bench{familyRow("Ppi")};
    ScriptedDevice &plc = bench.device(0);
};

} // namespace

TEST_F(PanelHostPpi, TheReadOnlyKindsAreNotWritten)
{
    ASSERT_TRUE(plc.set("AIW", 4, {0x00, 0x2A}));
    ASSERT_TRUE(plc.set("HC", 0, {5}));
    for (const char *tag : {"ppi_aiw4", "ppi_hc0"}) {
        const QString name = QLatin1String(tag);
        const HostRun written = bench.run({"--watch", name, "--write", name + "=7", "--duration", "1"});
        EXPECT_NE(written.exitCode, 0) << tag;
        EXPECT_TRUE(written.err.contains(QStringLiteral("link 50 failed to write ") + name + QStringLiteral(" = 7")))
            << qPrintable(written.err);
    }
    EXPECT_EQ(plc.get("AIW", 4, 2), QList<int>({0x00, 0x2A}));
    EXPECT_EQ(plc.get("HC", 0, 1), QList<int>({5}));
}
