// The host end to end on a servo line (testing/fixtures/sample_mr_j4.json):
// its COM1 is one end of a socat pty pair below the host's root folder,
// the scripted MR-J4-A amplifiers 0 and 1 the other. Alarm, status and
// parameter tags of both amplifiers are watched, parameters written and
// checked in the amplifier's memory, and each write to a command button
// pushes its command once, whatever the value.
#include "devicewrites.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "ptypair.h"
#include "scripteddevice.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PanelHostMrJ4 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
        ASSERT_TRUE(pair.linkBelow(root.path(), "ttyO0"));
        ASSERT_TRUE(device.startSerial(pair.slaveSide())) << qPrintable(device.lastError());
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_MR_J4_SAMPLE), app.path(), {}, &error))
            << qPrintable(error);
        const QString plugin = QStringLiteral("drivers/libmr_j4_servo_drv.so");
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(plugin), app.filePath(plugin)));
    }

    HostRun run(const QStringList &arguments)
    {
        HostRootFolder hostRoot(root.path());
        return runHost(QStringList{"--project", app.path()} + arguments);
    }

    QTemporaryDir root;
    PtyPair pair;
    ScriptedDevice device{QStringLiteral("mr_j4/mrj4device.py"), {QStringLiteral("--stations"), QStringLiteral("0,1")}};
    TempAppDir app;
};

} // namespace

TEST_F(PanelHostMrJ4, AlarmStatusAndParameterTagsAreWatchedAndParameterWritesReachTheAmplifier)
{
    ASSERT_TRUE(device.set("ALARM@0", 0, {0x0016}));
    ASSERT_TRUE(device.set("ALARM@1", 0, {0x0037}));
    ASSERT_TRUE(device.set("AVAL@0", 0, {-100}));
    ASSERT_TRUE(device.set("AVALFMT@0", 0, {0x0020}));
    ASSERT_TRUE(device.set("ST@0", 1, {70000}));
    ASSERT_TRUE(device.set("ST@0", 5, {1234}));
    ASSERT_TRUE(device.set("STFMT@0", 5, {0x0030}));
    ASSERT_TRUE(device.set("PA@0", 1, {0x1000}));
    ASSERT_TRUE(device.set("PB@0", 6, {250}));
    ASSERT_TRUE(device.set("PC@1", 37, {-5}));

    const QString watched = QStringLiteral("j4_alm0,j4_alm11,j4_st1,j4_st5,j4_pa01,j4_pb06,j4b_alm0,j4b_pc37");
    const HostRun first = run({"--watch", watched, "--duration", "2"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"j4_alm0", "22"},    {"j4_alm11", "-10"}, {"j4_st1", "70000"},  {"j4_st5", "12.34"},
                 {"j4_pa01", "4096"},  {"j4_pb06", "2.5"},  {"j4b_alm0", "55"},   {"j4b_pc37", "-5"}};
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n"
                                                                             << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"j4_pa01", "777", "PA@0", 1, {777}},
        {"j4_pb06", "1.75", "PB@0", 6, {175}},
        {"j4b_pc37", "-300", "PC@1", 37, {-300}},
    }));
    // The other amplifier kept its parameters.
    EXPECT_EQ(device.get("PA@1", 1, 1), QList<int>({0}));
    EXPECT_EQ(device.get("PB@1", 6, 1), QList<int>({0}));
}

TEST_F(PanelHostMrJ4, WritingACommandButtonOnThenOffPushesItTwice)
{
    for (const char *value : {"1", "0"}) {
        const HostRun written = run({"--watch", "j4_om1", "--write", QStringLiteral("j4_om1=%1").arg(value),
                                     "--duration", "1"});
        ASSERT_EQ(written.exitCode, 0) << value << ": " << qPrintable(written.err);
    }
    EXPECT_EQ(device.get("OM@0", 0, 2), QList<int>({2, 1}));
    // SOH "0" "8B" STX "00" "0001" ETX, whatever the sum.
    int pushes = 0;
    for (const QString &request : device.requests())
        pushes += request.startsWith(QLatin1String("013038420230303030303103"));
    EXPECT_EQ(pushes, 2) << qPrintable(device.requests().join('\n'));
    EXPECT_EQ(device.get("OM@1", 0, 1), QList<int>({0}));
    EXPECT_EQ(device.get("TEST@0", 0, 1), QList<int>({0}));
}
