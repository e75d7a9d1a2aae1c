// The host on an MC-protocol link, one per driver (QJ71E71 in 3E binary
// and in 3E ASCII on TCP, QJ71C24 in 3C on a pty below the host's root
// folder), against the scripted MELSEC station, beyond what their rows of
// familytable.cpp show: a station that misbehaves for a while giving no
// wrong value before the right one resumes.
#include "familyhost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PanelHostMelsecQ : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(bench.start()); }

    bool serial() const { return std::string(GetParam()) == "mc_3c_serial_drv"; }

    FamilyBench bench{familyRow(std::string("MelsecQ_") + GetParam())};
};

} // namespace

TEST_P(PanelHostMelsecQ, AStationThatMisbehavesForAWhileGivesNoWrongValue)
{
    ScriptedDevice &station = bench.device(0);
    ASSERT_TRUE(station.set("D", 100, {4660}));
    // Silence first, then damaged replies of the frame, then the right one.
    ASSERT_TRUE(station.fault(QStringLiteral("silence"), 2));
    // Each failed exchange on the serial line leaves it a time-out to go
    // quiet: runs long enough for the faults on a busy machine.
    const HostRun run1 = bench.run({"--watch", "d100", "--duration", "8"});
    ASSERT_EQ(run1.exitCode, 0) << qPrintable(run1.err);
    EXPECT_EQ(run1.values("d100"), QStringList({"4660"})) << qPrintable(run1.out.join('\n'));

    const QString damage = serial() ? QStringLiteral("bad_sum") : QStringLiteral("short_data");
    ASSERT_TRUE(station.fault(damage, 3));
    ASSERT_TRUE(station.fault(QStringLiteral("end_code"), 2));
    const HostRun run2 = bench.run({"--watch", "d100", "--duration", "8"});
    ASSERT_EQ(run2.exitCode, 0) << qPrintable(run2.err);
    EXPECT_EQ(run2.values("d100"), QStringList({"4660"})) << qPrintable(run2.out.join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Plugins, PanelHostMelsecQ,
                         ::testing::Values("mc_3e_binary_drv", "mc_3e_ascii_drv", "mc_3c_serial_drv"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return info.param; });
