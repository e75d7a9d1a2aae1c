// The host end to end on the Q-series serial sample
// (testing/fixtures/sample_melsec_q_serial.json): the link's COM port is
// one end of a socat pty pair below the host's root folder, the scripted Q
// CPU the other. Its word and bit tags are watched and written, each write
// checked in the CPU's memory.
#include "hostrun.h"
#include "ptypair.h"
#include "scripteddevice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PanelHostMelsecQSerial : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
        // COM1 of the sample is the panel's first serial port.
        ASSERT_TRUE(pair.linkBelow(root.path(), "ttyO0"));
        ASSERT_TRUE(device.startSerial(pair.slaveSide())) << qPrintable(device.lastError());
        ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    }

    QTemporaryDir root;
    PtyPair pair;
    ScriptedDevice device{QStringLiteral("melsec_q_serial/qserialdevice.py")};
    FixtureFileProject project{QStringLiteral(HMI_QSERIAL_SAMPLE), QStringLiteral("melsec_q_serial_drv")};
};

} // namespace

TEST_F(PanelHostMelsecQSerial, TheSampleTagsAreWatchedAndEachWriteReachesTheCpu)
{
    ASSERT_TRUE(device.set("D", 100, {1234}));
    ASSERT_TRUE(device.set("M", 5, {1}));
    ASSERT_TRUE(device.set("X", 0x1F, {1}));
    ASSERT_TRUE(device.set("W", 0x1A, {0xBEEF}));
    ASSERT_TRUE(device.set("ZR", 0x10, {4112}));
    ASSERT_TRUE(device.set("R", 200, {0x5678, 0x1234}));
    HostRootFolder hostRoot(root.path());

    const QString watched = QStringLiteral("q_d100,q_m5,q_x1f,q_y10,q_w1a,q_zr16,q_r200");
    const HostRun first = runHost({"--project", project.path(), "--watch", watched, "--duration", "2"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"q_d100", "1234"}, {"q_m5", "1"}, {"q_x1f", "1"}, {"q_y10", "0"},
                 {"q_w1a", "48879"}, {"q_zr16", "4112"}, {"q_r200", "305419896"}};
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)})
            << s.tag << "\n" << qPrintable(first.out.join('\n')) << qPrintable(first.err);

    const HostRun second = runHost({"--project", project.path(), "--watch", watched, "--write", "q_d100=777",
                                    "--write", "q_m5=0", "--write", "q_y10=1", "--write", "q_zr16=16",
                                    "--write", "q_r200=65537", "--duration", "2"});
    ASSERT_EQ(second.exitCode, 0) << qPrintable(second.err);
    EXPECT_EQ(device.get("D", 100, 1), QList<int>{777});
    EXPECT_EQ(device.get("M", 4, 3), QList<int>({0, 0, 0}));
    EXPECT_EQ(device.get("Y", 0xF, 3), QList<int>({0, 1, 0}));
    EXPECT_EQ(device.get("ZR", 0x10, 1), QList<int>{16});
    EXPECT_EQ(device.get("R", 200, 2), QList<int>({1, 1}));
    const struct
    {
        const char *tag;
        const char *value;
    } written[] = {{"q_d100", "777"}, {"q_m5", "0"}, {"q_y10", "1"}, {"q_zr16", "16"}, {"q_r200", "65537"},
                   {"q_x1f", "1"}};
    for (const auto &w : written)
        EXPECT_EQ(second.lastValue(w.tag), QLatin1String(w.value))
            << w.tag << "\n" << qPrintable(second.out.join('\n'));
}
