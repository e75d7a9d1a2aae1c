// The host end to end on the sample's FB link (testing/fixtures/
// sample_fenmar.json): its COM4 is one end of a socat pty pair below
// the host's root folder, the scripted FB PLC with stations 1 and 2 the
// other. Register, 32-bit register, discrete and register-bit tags of both
// stations are watched and written, each write checked in the station's
// memory, and a line that misbehaves for a while gives no wrong value.
#include "devicewrites.h"
#include "serialsamplehost.h"

#include <gtest/gtest.h>

namespace {

class PanelHostFenmar : public SerialSampleHost
{
protected:
    PanelHostFenmar()
        : SerialSampleHost(HMI_FENMAR_SAMPLE, "ttyO3", "fenmar", QStringLiteral("fenmar/fbdevice.py"),
                           {QStringLiteral("--stations"), QStringLiteral("1,2")})
    {
    }
};

} // namespace

TEST_F(PanelHostFenmar, TagsOfBothStationsAreWatchedAndEachWriteReachesItsMemory)
{
    ASSERT_TRUE(device.set("1:R", 100, {1588}));  // bit 10 set
    ASSERT_TRUE(device.set("1:R", 10, {0x0012, 0x0001}));
    ASSERT_TRUE(device.set("1:M", 10, {1}));
    ASSERT_TRUE(device.set("2:D", 5, {0xFFD6}));

    const QString watched = QStringLiteral("fb_r100,fb_dr10,fb_m10,fb_x0,fb_r100_a,fb2_d5");
    const HostRun first = run({"--watch", watched, "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"fb_r100", "1588"}, {"fb_dr10", "65554"}, {"fb_m10", "1"},
                 {"fb_x0", "0"},      {"fb_r100_a", "1"},   {"fb2_d5", "-42"}};
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n"
                                                                             << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"fb_r100", "777", "1:R", 100, {777}},
        {"fb_r100_a", "1", "1:R", 100, {777 | 0x400}},
        {"fb_dr10", "-2", "1:R", 10, {0xFFFE, 0xFFFF}},
        {"fb_m10", "0", "1:M", 10, {0}},
        {"fb_x0", "1", "1:X", 0, {1}},
        {"fb2_d5", "-300", "2:D", 5, {0xFED4}},
    }));
    // The other station and the neighbours kept their memory.
    EXPECT_EQ(device.get("1:D", 5, 1), QList<int>({0}));
    EXPECT_EQ(device.get("2:R", 100, 1), QList<int>({0}));
    EXPECT_EQ(device.get("1:M", 9, 1), QList<int>({0}));
    EXPECT_EQ(device.get("1:R", 12, 1), QList<int>({0}));
}

TEST_F(PanelHostFenmar, ALineThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("1:R", 100, {4660}));
    ASSERT_TRUE(device.fault(QStringLiteral("other_station"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("bad_sum"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("short_data"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("error"), 2, {{"char", "a"}}));
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 2));
    // Each failed exchange leaves the line a time-out to go quiet.
    const HostRun watched = run({"--watch", "fb_r100", "--duration", "10"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("fb_r100"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    // Ten misbehaving replies came before the right one.
    EXPECT_GT(device.requests().size(), 10);
}
