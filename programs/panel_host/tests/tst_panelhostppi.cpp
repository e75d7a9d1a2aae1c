// The host on the S7-200 sample (testing/fixtures/sample_ppi.json) against
// the scripted S7-200 on COM1, beyond what its row of familytable.cpp
// shows: the read-only kinds keep their memory, a line that misbehaves for
// a while gives no wrong value.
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

TEST_F(PanelHostPpi, ALineThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(plc.set("V", 100, {0x12, 0x34}));
    for (const char *mode : {"e5_on_poll", "nak", "bad_fcs", "silence", "wrong_station", "error_class"})
        ASSERT_TRUE(plc.fault(QLatin1String(mode), 1)) << mode;
    ASSERT_TRUE(plc.fault(QStringLiteral("cut"), 2, {{"frame", "poll"}, {"keep", 9}}));
    // Each failed exchange leaves the line a time-out to go quiet: a run long
    // enough for the eight on a busy machine.
    const HostRun watched = bench.run({"--watch", "ppi_vw100", "--duration", "12"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("ppi_vw100"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    // Eight misbehaving answers came before the right one.
    EXPECT_GT(plc.requests().size(), 8);
}
