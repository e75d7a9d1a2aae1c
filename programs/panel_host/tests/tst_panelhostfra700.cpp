// The host end to end on the sample's inverter link (testing/fixtures/
// sample_fr_a700.json): its COM5 is one end of a socat pty pair below the
// host's root folder, the scripted inverters 0 and 1 the other. A monitor,
// parameters, a set frequency and an alarm definition of both stations are
// watched and written, each write checked in the station's memory, and a
// line that misbehaves for a while gives no wrong value.
#include "devicewrites.h"
#include "serialsamplehost.h"

#include <gtest/gtest.h>

namespace {

class PanelHostFrA700 : public SerialSampleHost
{
protected:
    PanelHostFrA700()
        : SerialSampleHost(HMI_FR_A700_SAMPLE, "ttyO4", "fr_a700_inverter_drv", QStringLiteral("fr_a700/fra700device.py"),
                           {QStringLiteral("--stations"), QStringLiteral("0,1")})
    {
    }
};

} // namespace

TEST_F(PanelHostFrA700, ItemsOfBothStationsAreWatchedAndEachWriteReachesItsMemory)
{
    ASSERT_TRUE(device.set("OUT_FREQ@0", 0, {6000}));
    ASSERT_TRUE(device.set("Pr@0", 1, {12000}));
    ASSERT_TRUE(device.set("Pr@0", 917, {100}));
    ASSERT_TRUE(device.set("FREQ_RAM@0", 0, {3000}));
    ASSERT_TRUE(device.set("ALARM@0", 0, {0x2A05}));
    ASSERT_TRUE(device.set("Pr@1", 7, {50}));

    const QString watched = QStringLiteral("fra_out_freq,fra_pr1,fra_pr917,fra_freq_ram,fra_alarm1,fra1_pr7");
    const HostRun first = run({"--watch", watched, "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"fra_out_freq", "6000"}, {"fra_pr1", "12000"},     {"fra_pr917", "100"},
                 {"fra_freq_ram", "3000"}, {"fra_alarm1", "10757"}, {"fra1_pr7", "50"}};
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n"
                                                                             << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"fra_pr1", "1200", "Pr@0", 1, {1200}},
        {"fra_pr917", "65535", "Pr@0", 917, {65535}},
        {"fra_freq_ram", "5000", "FREQ_RAM@0", 0, {5000}},
        {"fra1_pr7", "75", "Pr@1", 7, {75}},
    }));
    // The other station and the neighbours kept their memory.
    EXPECT_EQ(device.get("Pr@1", 1, 1), QList<int>({0}));
    EXPECT_EQ(device.get("Pr@0", 7, 1), QList<int>({0}));
    EXPECT_EQ(device.get("FREQ_RAM@1", 0, 1), QList<int>({0}));
    EXPECT_EQ(device.get("Pr@0", 2, 1), QList<int>({0}));
}

TEST_F(PanelHostFrA700, ALineThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("Pr@0", 1, {4660}));
    ASSERT_TRUE(device.fault(QStringLiteral("other_station"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("bad_sum"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("nak"), 2, {{"code", "4"}}));
    ASSERT_TRUE(device.fault(QStringLiteral("cut"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 2));
    // Each failed exchange leaves the line a time-out to go quiet.
    const HostRun watched = run({"--watch", "fra_pr1", "--duration", "10"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("fra_pr1"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    // Ten misbehaving replies came before the right ones.
    EXPECT_GT(device.requests().size(), 10);
}
