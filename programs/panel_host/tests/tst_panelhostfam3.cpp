// The host end to end on the sample's FA-M3 link (testing/fixtures/
// sample_fam3.json) against the scripted FA-M3 CPU on 127.0.0.1: D, B, TP,
// X, Y and internal-relay tags and 16 slot terminals as a word watched and
// written, each write checked in the CPU's memory, and a CPU that
// misbehaves for a while giving no wrong value.
#include "devicefaults.h"
#include "devicewrites.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "scripteddevice.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class PanelHostFam3 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cpu.startTcp()) << qPrintable(cpu.lastError());
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_FAM3_SAMPLE), app.path(),
                                                  {{"FAM3_PORT", QString::number(cpu.tcpPort())}}, &error))
            << qPrintable(error);
        const QString plugin = QStringLiteral("drivers/libfam3_pclink_tcp_drv.so");
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(plugin),
                                app.filePath(plugin)));
    }

    HostRun run(const QStringList &arguments) { return runHost(QStringList{"--project", app.path()} + arguments); }

    ScriptedDevice cpu{QStringLiteral("fam3/fam3device.py")};
    TempAppDir app;
};

} // namespace

TEST_F(PanelHostFam3, TagsAreWatchedAndEachWriteReachesTheCpu)
{
    ASSERT_TRUE(cpu.set("D", 1, {4660}));
    ASSERT_TRUE(cpu.set("D", 10, {0x0012, 0x0001}));
    ASSERT_TRUE(cpu.set("B", 10, {0xFFD6}));
    ASSERT_TRUE(cpu.set("TP", 10, {300}));
    ASSERT_TRUE(cpu.set("X", 201, {1}));
    ASSERT_TRUE(cpu.set("I", 100, {1}));
    ASSERT_TRUE(cpu.set("X", 217, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

    const HostRun first = run({"--watch", "fam3_d1,fam3_d10_long,fam3_b10,fam3_tp10,fam3_x201,fam3_y301,fam3_i100,"
                                          "fam3_x217_w",
                               "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"fam3_d1", "4660"}, {"fam3_d10_long", "65554"}, {"fam3_b10", "-42"}, {"fam3_tp10", "300"},
                 {"fam3_x201", "1"},  {"fam3_y301", "0"},         {"fam3_i100", "1"},  {"fam3_x217_w", "32773"}};
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n"
                                                                             << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(cpu, runOnProject, {
        {"fam3_d1", "777", "D", 1, {777}},
        {"fam3_d10_long", "-2", "D", 10, {0xFFFE, 0xFFFF}},
        {"fam3_b10", "-300", "B", 10, {0xFED4}},
        {"fam3_x201", "0", "X", 201, {0}},
        {"fam3_y301", "1", "Y", 301, {1}},
        {"fam3_i100", "0", "I", 100, {0}},
    }));
    // The neighbours kept their memory.
    EXPECT_EQ(cpu.get("D", 2, 1), QList<int>({0}));
    EXPECT_EQ(cpu.get("Y", 302, 1), QList<int>({0}));
    EXPECT_EQ(cpu.get("B", 11, 1), QList<int>({0}));
}

TEST_F(PanelHostFam3, ACpuThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(cpu.set("D", 1, {4660}));
    ASSERT_TRUE(queueFaults(cpu, {{"error"}, {"text"}, {"short_data"}, {"other_station"}, {"silence"}, {"drop"}}));
    // Each fault that closes the connection costs the reconnect pause: the
    // run lasts until the value came and the polls go on after it.
    const HostRun watched = runUntil({"--project", app.path(), "--watch", "fam3_d1"}, [this](const HostRun &run) {
        return run.values("fam3_d1").contains("4660") && cpu.requests().size() > 10;
    });
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("fam3_d1"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    EXPECT_GT(cpu.requests().size(), 10);
    EXPECT_GT(cpu.acceptedConnections(), 1);
}
