// The host end to end on the Hitachi sample (testing/fixtures/
// sample_hitachi.json): its serial link's COM1 is one end of a socat pty
// pair below the host's root folder with the scripted Hitachi PLC on the
// other, its TCP link goes to a second scripted PLC on 127.0.0.1. Word, long
// and bit tags of both are watched and written, each write checked in the
// PLC's memory, and a line that misbehaves for a while gives no wrong value.
#include "deviceonport.h"
#include "devicewrites.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString script = QStringLiteral("hitachi/hitachidevice.py");

class PanelHostHitachi : public ::testing::Test
{
protected:
    PanelHostHitachi()
        : serial(script, {})
        , tcp(script)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_NO_FATAL_FAILURE(serial.start(root.path(), QStringLiteral("ttyO0")));
        ASSERT_TRUE(tcp.startTcp()) << qPrintable(tcp.lastError());
        const QMap<QString, QString> defines{
            {QStringLiteral("LINK_IP_DATA"), QStringLiteral("41:127.0.0.1&%1$%").arg(tcp.tcpPort())}};
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_HITACHI_SAMPLE), app.path(), defines, &error))
            << qPrintable(error);
        for (const char *plugin : {"hitachi_plc_drv", "hitachi_plc_eth_drv"}) {
            const QString file = QStringLiteral("drivers/lib%1.so").arg(QLatin1String(plugin));
            ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(file), app.filePath(file)));
        }
    }

    HostRun run(const QStringList &arguments)
    {
        HostRootFolder hostRoot(root.path());
        return runHost(QStringList{"--project", app.path()} + arguments);
    }

    QTemporaryDir root;
    DeviceOnPort serial;
    ScriptedDevice &line = serial.device;
    ScriptedDevice tcp;
    TempAppDir app;
};

} // namespace

TEST_F(PanelHostHitachi, TagsOfBothLinksAreWatchedAndEachWriteReachesItsPlc)
{
    ASSERT_TRUE(line.set("WR", 0x10, {1588}));
    ASSERT_TRUE(line.set("WX", 0, {0xFFD6}));
    ASSERT_TRUE(line.set("TC", 5, {250}));
    ASSERT_TRUE(line.set("WL", 2, {0x0012, 0x0001}));
    ASSERT_TRUE(line.set("M", 5, {1}));
    ASSERT_TRUE(line.set("T", 12, {1}));
    ASSERT_TRUE(tcp.set("WR", 0x10, {4660}));
    ASSERT_TRUE(tcp.set("WM", 3, {0xFF9C}));
    ASSERT_TRUE(tcp.set("TC", 25, {7}));
    ASSERT_TRUE(tcp.set("Y", 7, {1}));

    const QString watched =
        QStringLiteral("hi_wr10,hi_wx0,hi_tc5,hi_wl2_long,hi_m5,hi_x100,hi_t12,he_wr10,he_wm3,he_tc25,he_y7,he_r1f");
    const HostRun first = run({"--watch", watched, "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"hi_wr10", "1588"}, {"hi_wx0", "-42"}, {"hi_tc5", "250"}, {"hi_wl2_long", "65554"},
                 {"hi_m5", "1"},      {"hi_x100", "0"},  {"hi_t12", "1"},   {"he_wr10", "4660"},
                 {"he_wm3", "-100"},  {"he_tc25", "7"},  {"he_y7", "1"},    {"he_r1f", "0"}};
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n"
                                                                             << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(line, runOnProject, {
        {"hi_wr10", "777", "WR", 0x10, {777}},
        {"hi_wl2_long", "-2", "WL", 2, {0xFFFE, 0xFFFF}},
        {"hi_x100", "1", "X", 0x100, {1}},
        {"hi_m5", "0", "M", 5, {0}},
    }));
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(tcp, runOnProject, {
        {"he_wr10", "999", "WR", 0x10, {999}},
        {"he_wm3", "-300", "WM", 3, {0xFED4}},
        {"he_r1f", "1", "R", 0x1F, {1}},
    }));
    // The neighbours kept their memory.
    EXPECT_EQ(line.get("WR", 0x11, 1), QList<int>({0}));
    EXPECT_EQ(tcp.get("WR", 0x0F, 1), QList<int>({0}));
    EXPECT_EQ(tcp.get("X", 0x100, 1), QList<int>({0}));
}

TEST_F(PanelHostHitachi, LinksThatMisbehaveForAWhileGiveNoWrongValue)
{
    ASSERT_TRUE(line.set("WR", 0x10, {4660}));
    ASSERT_TRUE(tcp.set("WR", 0x10, {1234}));
    for (const char *mode : {"no_ack", "error", "silence"})
        ASSERT_TRUE(line.fault(QLatin1String(mode), 2)) << mode;
    ASSERT_TRUE(line.fault(QStringLiteral("garble"), 2, {{"index", 13}}));
    for (const char *mode : {"silence", "error", "drop"})
        ASSERT_TRUE(tcp.fault(QLatin1String(mode), 2)) << mode;
    ASSERT_TRUE(tcp.fault(QStringLiteral("cut"), 2, {{"keep", 9}}));
    // Each failed exchange on the line leaves it a time-out to go quiet, and
    // each connection the faults end waits for the reconnect pacing: the run
    // lasts until both values came and the polls went on after them.
    const HostRootFolder hostRoot(root.path());
    const HostRun watched =
        runUntil({"--project", app.path(), "--watch", "hi_wr10,he_wr10"}, [this](const HostRun &run) {
            return run.values("hi_wr10").contains("4660") && run.values("he_wr10").contains("1234")
                && tcp.requests().size() > 8 && line.requests().size() > 8;
        });
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("hi_wr10"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    EXPECT_EQ(watched.values("he_wr10"), QStringList({"1234"})) << qPrintable(watched.out.join('\n'));
    // Eight misbehaving answers came before the right one on each link.
    EXPECT_GT(tcp.requests().size(), 8);
    EXPECT_GT(line.requests().size(), 8);
}
