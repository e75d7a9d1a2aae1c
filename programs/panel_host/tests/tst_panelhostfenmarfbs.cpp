// The host end to end on the FBs samples: the serial link of
// testing/fixtures/sample_fenmar_fbs.json on COM1, one end of a socat pty
// pair below the host's root folder, and the TCP link of
// sample_fenmar_fbs_tcp.json, both against the scripted FB PLC. Register,
// 32-bit register, discrete and register-bit tags are watched and written,
// each write checked in the PLC's memory, and a PLC that misbehaves or
// drops its connection for a while gives no wrong value.
#include "devicefaults.h"
#include "devicewrites.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "serialsamplehost.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// What both links show and take: the PLC's memory before, and the writes.
void setUpMemory(ScriptedDevice &device)
{
    ASSERT_TRUE(device.set("1:R", 10, {1588}));  // bit 10 set
    ASSERT_TRUE(device.set("1:D", 100, {0xFFD6}));
    ASSERT_TRUE(device.set("1:R", 20, {0x0012, 0x0001}));
    ASSERT_TRUE(device.set("1:M", 12, {1}));
}

void expectShown(const HostRun &run, const char *prefix)
{
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"r10", "1588"}, {"d100", "-42"}, {"dr20", "65554"}, {"m12", "1"}, {"r10_a", "1"}};
    for (const auto &s : shown) {
        const QString tag = QLatin1String(prefix) + QLatin1String(s.tag);
        EXPECT_EQ(run.values(tag), QStringList{QLatin1String(s.value)}) << qPrintable(tag) << "\n"
                                                                        << qPrintable(run.out.join('\n'));
    }
}

QString watchedTags(const char *prefix)
{
    QStringList tags;
    for (const char *tag : {"r10", "d100", "dr20", "m12", "r10_a"})
        tags << QLatin1String(prefix) + QLatin1String(tag);
    return tags.join(QLatin1Char(','));
}

class PanelHostFenmarFbs : public SerialSampleHost
{
protected:
    PanelHostFenmarFbs()
        : SerialSampleHost(HMI_FENMAR_FBS_SAMPLE, "ttyO0", "fenmar_fbs_drv", QStringLiteral("fenmar/fbdevice.py"),
                           {QStringLiteral("--stations"), QStringLiteral("1")})
    {
    }
};

class PanelHostFenmarFbsTcp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
        QString error;
        const QMap<QString, QString> defines{
            {QStringLiteral("LINK_IP_DATA"), QStringLiteral("38:127.0.0.1&%1$%").arg(device.tcpPort())}};
        ASSERT_TRUE(FixtureProject::buildFromFile(QString::fromUtf8(HMI_FENMAR_FBS_TCP_SAMPLE), app.path(), defines,
                                                  &error))
            << qPrintable(error);
        const QString plugin = QStringLiteral("drivers/libfenmar_fbs_tcp_drv.so");
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(plugin),
                                app.filePath(plugin)));
    }
    HostRun run(const QStringList &arguments) { return runHost(QStringList{"--project", app.path()} + arguments); }

    ScriptedDevice device{QStringLiteral("fenmar/fbdevice.py")};
    TempAppDir app;
};

} // namespace

TEST_F(PanelHostFenmarFbs, TagsAreWatchedAndEachWriteReachesThePlcsMemory)
{
    ASSERT_NO_FATAL_FAILURE(setUpMemory(device));
    const HostRun first = run({"--watch", watchedTags("fbs_"), "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    expectShown(first, "fbs_");

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"fbs_r10", "777", "1:R", 10, {777}},
        {"fbs_r10_a", "1", "1:R", 10, {777 | 0x400}},
        {"fbs_d100", "-300", "1:D", 100, {0xFED4}},
        {"fbs_dr20", "305419896", "1:R", 20, {0x5678, 0x1234}},
        {"fbs_m12", "0", "1:M", 12, {0}},
    }));
    EXPECT_EQ(device.get("1:R", 11, 1), QList<int>({0}));
    EXPECT_EQ(device.get("1:M", 13, 1), QList<int>({0}));
}

TEST_F(PanelHostFenmarFbs, APlcThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("1:R", 10, {4660}));
    ASSERT_TRUE(queueFaults(device, {{"other_station"}, {"bad_sum"}, {"short_data"}, {"error", {{"char", "4"}}},
                            {"silence"}}));
    // Each failed exchange leaves the line a time-out to go quiet: the five
    // take about six seconds on an idle machine.
    const HostRun watched = run({"--watch", "fbs_r10", "--duration", "16"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("fbs_r10"), QStringList({"4660"}))
        << qPrintable(watched.out.join('\n')) << '\n' << qPrintable(watched.err);
    EXPECT_GT(device.requests().size(), 10);
}

TEST_F(PanelHostFenmarFbsTcp, TagsAreWatchedAndEachWriteReachesThePlcsMemory)
{
    ASSERT_NO_FATAL_FAILURE(setUpMemory(device));
    const HostRun first = run({"--watch", watchedTags("fbst_"), "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    expectShown(first, "fbst_");

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"fbst_r10", "777", "1:R", 10, {777}},
        {"fbst_r10_a", "1", "1:R", 10, {777 | 0x400}},
        {"fbst_d100", "-300", "1:D", 100, {0xFED4}},
        {"fbst_dr20", "305419896", "1:R", 20, {0x5678, 0x1234}},
        {"fbst_m12", "0", "1:M", 12, {0}},
    }));
}

TEST_F(PanelHostFenmarFbsTcp, DroppedConnectionsAndSilenceGiveNoWrongValue)
{
    ASSERT_TRUE(device.set("1:R", 10, {4660}));
    ASSERT_TRUE(queueFaults(device, {{"drop"}, {"silence"}, {"bad_sum"}}));
    // Each fault closes the connection, and the next one comes a second or
    // two later: the run lasts until the value came.
    const HostRun watched = runUntil({"--project", app.path(), "--watch", "fbst_r10"},
                                     [](const HostRun &run) { return run.values("fbst_r10").contains("4660"); });
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("fbst_r10"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    EXPECT_GE(device.acceptedConnections(), 3);
}
