// The host on an FX Ethernet link, one per plug-in (the FX3U Ethernet
// adapter in 1E frames, the FX5U built-in port in SLMP), against the
// scripted MELSEC station, beyond what their rows of familytable.cpp show:
// a station that misbehaves for a while giving no wrong value before the
// right one resumes.
#include "familyhost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PanelHostMelsecEthernet : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(bench.start()); }

    FamilyBench bench{familyRow(std::string("MelsecEthernet_") + GetParam())};
};

} // namespace

TEST_P(PanelHostMelsecEthernet, AStationThatMisbehavesForAWhileGivesNoWrongValue)
{
    ScriptedDevice &station = bench.device(0);
    ASSERT_TRUE(station.set("D", 100, {4660}));
    ASSERT_TRUE(station.fault(QStringLiteral("silence"), 2));
    const HostRun run1 = bench.run({"--watch", "d100", "--duration", "3"});
    ASSERT_EQ(run1.exitCode, 0) << qPrintable(run1.err);
    EXPECT_EQ(run1.values("d100"), QStringList({"4660"})) << qPrintable(run1.out.join('\n'));

    ASSERT_TRUE(station.fault(QStringLiteral("short_data"), 3));
    ASSERT_TRUE(station.fault(QStringLiteral("end_code"), 2));
    ASSERT_TRUE(station.fault(QStringLiteral("bad_head"), 2));
    // Each fault that closes the connection costs the reconnect pause.
    const HostRun run2 = bench.run({"--watch", "d100", "--duration", "8"});
    ASSERT_EQ(run2.exitCode, 0) << qPrintable(run2.err);
    EXPECT_EQ(run2.values("d100"), QStringList({"4660"})) << qPrintable(run2.out.join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Plugins, PanelHostMelsecEthernet,
                         ::testing::Values("fx3u_eth_adapter_drv", "fx5u_builtin_eth_drv"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return info.param; });
