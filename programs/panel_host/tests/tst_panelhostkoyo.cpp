// The host end to end on the sample's DirectNET link (testing/fixtures/
// sample_koyo.json): its COM1 is one end of a socat pty pair below the
// host's root folder, the scripted DirectLOGIC slave the other. V-memory
// word and double-word tags and X, Y and C bit tags are watched and
// written, each write checked in the slave's memory, and a slave that
// misbehaves for a while gives no wrong value.
#include "devicewrites.h"
#include "serialsamplehost.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class PanelHostKoyo : public SerialSampleHost
{
protected:
    PanelHostKoyo()
        : SerialSampleHost(HMI_KOYO_SAMPLE, "ttyO0", "koyo_directnet_drv", QStringLiteral("koyo/directnetdevice.py"),
                           {QStringLiteral("--station"), QStringLiteral("1")})
    {
    }
};

} // namespace

TEST_F(PanelHostKoyo, TagsAreWatchedAndEachWriteReachesTheSlavesMemory)
{
    ASSERT_TRUE(device.set("V", 02000, {1588}));
    ASSERT_TRUE(device.set("V", 02002, {0x0012, 0x0001}));
    ASSERT_TRUE(device.set("X", 0, {1}));
    ASSERT_TRUE(device.set("Y", 0, {1, 0, 1, 0}));
    ASSERT_TRUE(device.set("C", 010, {0}));

    const HostRun first = run({"--watch", "koyo_v2000,koyo_v2002,koyo_x0,koyo_y3,koyo_c10", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"koyo_v2000", "1588"}, {"koyo_v2002", "65554"}, {"koyo_x0", "1"}, {"koyo_y3", "0"},
                 {"koyo_c10", "0"}};
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n"
                                                                             << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"koyo_v2000", "777", "V", 02000, {777}},
        {"koyo_v2002", "305419896", "V", 02002, {0x5678, 0x1234}},
        {"koyo_y3", "1", "Y", 0, {1, 0, 1, 1}},
        {"koyo_c10", "1", "C", 010, {1}},
        {"koyo_x0", "0", "X", 0, {0}},
    }));
    // The neighbours of the bits kept their memory.
    EXPECT_EQ(device.get("Y", 4, 4), QList<int>({0, 0, 0, 0}));
    EXPECT_EQ(device.get("C", 7, 1), QList<int>({0}));
    EXPECT_EQ(device.get("C", 011, 1), QList<int>({0}));
    EXPECT_EQ(device.get("V", 02004, 1), QList<int>({0}));
}

TEST_F(PanelHostKoyo, ASlaveThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("V", 02000, {4660}));
    ASSERT_TRUE(device.fault(QStringLiteral("nak"), 2, {{"on", "header"}}));
    ASSERT_TRUE(device.fault(QStringLiteral("bad_lrc"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("other_station"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 2));
    // Each failed exchange leaves the line a time-out to go quiet.
    const HostRun watched = run({"--watch", "koyo_v2000", "--duration", "10"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("koyo_v2000"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
}
