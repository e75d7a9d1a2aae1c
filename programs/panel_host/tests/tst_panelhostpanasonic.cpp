// The host end to end on the Panasonic sample (testing/fixtures/
// sample_panasonic.json): its COM1 is one end of a socat pty pair below the
// host's root folder, the scripted MEWTOCOL-COM PLCs with stations 1 and 238
// the other. Data, timer, contact-word and contact tags of both stations are
// watched and written, each write checked in the station's memory, and a
// line that misbehaves for a while gives no wrong value.
#include "devicewrites.h"
#include "serialsamplehost.h"

#include <gtest/gtest.h>

namespace {

class PanelHostPanasonic : public SerialSampleHost
{
protected:
    PanelHostPanasonic()
        : SerialSampleHost(HMI_PANASONIC_SAMPLE, "ttyO0", "panasonic_plc_drv",
                           QStringLiteral("panasonic/mewtocoldevice.py"),
                           {QStringLiteral("--stations"), QStringLiteral("1,238")})
    {
    }
};

} // namespace

TEST_F(PanelHostPanasonic, TagsOfBothStationsAreWatchedAndEachWriteReachesItsMemory)
{
    ASSERT_TRUE(device.set("DT@1", 100, {1588}));
    ASSERT_TRUE(device.set("FL@1", 5, {0x0012, 0x0001}));
    ASSERT_TRUE(device.set("LD@1", 7, {0xFFD6}));
    ASSERT_TRUE(device.set("EV@1", 3, {25}));
    ASSERT_TRUE(device.set("SV@1", 4, {1000}));
    ASSERT_TRUE(device.set("Y@1", 32, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));  // WY2 = 0x8001
    ASSERT_TRUE(device.set("R@1", 1626, {1}));
    ASSERT_TRUE(device.set("T@1", 300, {1}));
    ASSERT_TRUE(device.set("DT@238", 0, {238}));

    const QString watched =
        QStringLiteral("fp_dt100,fp_fl5_long,fp_ld7,fp_ev3,fp_sv4,fp_wy2,fp_r101a,fp_y5,fp_t300,fp238_dt0");
    const HostRun first = run({"--watch", watched, "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"fp_dt100", "1588"}, {"fp_fl5_long", "65554"}, {"fp_ld7", "-42"}, {"fp_ev3", "25"},
                 {"fp_sv4", "1000"},   {"fp_wy2", "32769"},      {"fp_r101a", "1"}, {"fp_y5", "0"},
                 {"fp_t300", "1"},     {"fp238_dt0", "238"}};
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n"
                                                                             << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"fp_dt100", "777", "DT@1", 100, {777}},
        {"fp_fl5_long", "-2", "FL@1", 5, {0xFFFE, 0xFFFF}},
        {"fp_sv4", "30", "SV@1", 4, {30}},
        {"fp_r101a", "0", "R@1", 1626, {0}},
        {"fp_y5", "1", "Y@1", 5, {1}},
        {"fp238_dt0", "4321", "DT@238", 0, {4321}},
    }));
    // The other station and the neighbours kept their memory.
    EXPECT_EQ(device.get("DT@238", 100, 1), QList<int>({0}));
    EXPECT_EQ(device.get("DT@1", 0, 1), QList<int>({0}));
    EXPECT_EQ(device.get("DT@1", 101, 1), QList<int>({0}));
}

TEST_F(PanelHostPanasonic, ALineThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("DT@1", 100, {4660}));
    for (const char *mode : {"other_station", "bad_bcc", "short_data", "error", "other_echo", "silence"})
        ASSERT_TRUE(device.fault(QLatin1String(mode), 2)) << mode;
    // Each failed exchange leaves the line a time-out to go quiet.
    const HostRun watched = run({"--watch", "fp_dt100", "--duration", "12"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("fp_dt100"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    // Twelve misbehaving answers came before the right one.
    EXPECT_GT(device.requests().size(), 12);
}
