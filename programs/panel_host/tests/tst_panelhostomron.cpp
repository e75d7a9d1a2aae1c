// The host on a FINS link against the scripted Omron controller on TCP,
// beyond what its row of familytable.cpp shows: the controller misbehaving
// while the host runs.
#include "familyhost.h"

#include <gtest/gtest.h>

// Changes one register to a new value under each fault in turn, then after dropped connections,
// and waits for the running host to show it before going on; the final comparison covers
// everything shown.
TEST(PanelHostOmron, ValuesResumeAfterTheControllerMisbehavesAndNoneIsWrongInBetween)
{
    FamilyBench bench(familyRow("OmronFins"));
    ASSERT_NO_FATAL_FAILURE(bench.start());
    ScriptedDevice &plc = bench.device(0);
    ASSERT_TRUE(plc.set("D", 100, {100}));

    // The ten seconds must cover all six faults and the reconnect, or a later wait fails.
    RunningHost host({"--project", bench.projectPath(), "--watch", "d100", "--duration", "10"});
    ASSERT_TRUE(host.waitForValue("d100", "100"));
    const struct
    {
        const char *mode;
        int count;
        // Differs in every row, so a value shown earlier cannot satisfy the wait.
        int next;
    } faults[] = {
        {"wrong_sid", 2, 200}, {"end_code", 3, 300}, {"silence", 3, 400}, {"tcp_error", 2, 500},
        {"cut", 2, 600},       {"long_length", 2, 700},
    };
    QStringList expected{"100"};
    for (const auto &f : faults) {
        // Armed before the register changes, so the new value cannot be read ahead of the fault.
        ASSERT_TRUE(plc.fault(QLatin1String(f.mode), f.count)) << f.mode;
        ASSERT_TRUE(plc.set("D", 100, {f.next}));
        ASSERT_TRUE(host.waitForValue("d100", QString::number(f.next))) << f.mode << ": "
                                                                         << qPrintable(host.values("d100").join(' '));
        expected << QString::number(f.next);
    }
    ASSERT_TRUE(plc.dropConnections());
    ASSERT_TRUE(plc.set("D", 100, {800}));
    ASSERT_TRUE(host.waitForValue("d100", "800")) << qPrintable(host.values("d100").join(' '));
    expected << "800";

    const HostRun run = host.finish();
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // The whole list must match, 100, 200 and so on to 800: a single wrong value shown during a
    // fault would add an entry and fail here.
    EXPECT_EQ(run.values("d100"), expected) << qPrintable(run.out.join('\n'));
}
