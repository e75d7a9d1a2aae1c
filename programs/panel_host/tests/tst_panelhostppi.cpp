// The host end to end on the S7-200 sample (testing/fixtures/sample_ppi.json):
// its link's COM1 is one end of a socat pty pair below the host's root
// folder with the scripted S7-200 on the other. Every address kind is
// watched and written, each write checked in the controller's memory; the
// read-only kinds keep theirs; a line that misbehaves for a while gives no
// wrong value.
#include "deviceonport.h"
#include "devicewrites.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PanelHostPpi : public ::testing::Test
{
protected:
    PanelHostPpi()
        : serial(QStringLiteral("ppi/ppidevice.py"), {QStringLiteral("--station"), QStringLiteral("2")})
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_NO_FATAL_FAILURE(serial.start(root.path(), QStringLiteral("ttyO0")));
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_PPI_SAMPLE), app.path(), {}, &error))
            << qPrintable(error);
        const QDir built(qEnvironmentVariable("HMI_BUILD_APP_DIR"));
        // The delivered address dictionaries plan the link's blocks.
        for (const char *file : {"database/drivers", "drivers/libs7_200_ppi_drv.so"}) {
            const QString name = QLatin1String(file);
            QFile::remove(app.filePath(name));
            ASSERT_TRUE(QFile::copy(built.filePath(name), app.filePath(name))) << file;
        }
    }

    HostRun run(const QStringList &arguments)
    {
        HostRootFolder hostRoot(root.path());
        return runHost(QStringList{"--project", app.path()} + arguments);
    }

    QTemporaryDir root;
    DeviceOnPort serial;
    ScriptedDevice &plc = serial.device;
    TempAppDir app;
};

const char everyTag[] = "ppi_vw100,ppi_vd200,ppi_vb10,ppi_v11_2,ppi_ib1,ppi_i0_3,ppi_qw2,ppi_q0_7,ppi_md4,ppi_m1_0,"
                        "ppi_smw30,ppi_aiw4,ppi_t37,ppi_c5,ppi_hc0";

} // namespace

TEST_F(PanelHostPpi, EveryAddressKindIsWatchedAndEachWriteReachesTheController)
{
    ASSERT_TRUE(plc.set("V", 100, {0x06, 0x34}));
    ASSERT_TRUE(plc.set("V", 200, {0x00, 0x01, 0x00, 0x12}));
    ASSERT_TRUE(plc.set("V", 10, {200, 0x04}));
    ASSERT_TRUE(plc.set("I", 0, {0x08, 0x7F}));
    ASSERT_TRUE(plc.set("Q", 0, {0x80, 0x00, 0xFF, 0xD6}));
    ASSERT_TRUE(plc.set("M", 1, {0x01, 0, 0, 0xFF, 0xFF, 0xFF, 0x9C}));
    ASSERT_TRUE(plc.set("SM", 30, {0x01, 0xF4}));
    ASSERT_TRUE(plc.set("AIW", 4, {0x7F, 0xFF}));
    ASSERT_TRUE(plc.set("T", 37, {250}));
    ASSERT_TRUE(plc.set("C", 5, {12}));
    ASSERT_TRUE(plc.set("HC", 0, {70000}));

    const HostRun first = run({"--watch", QLatin1String(everyTag), "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"ppi_vw100", "1588"}, {"ppi_vd200", "65554"}, {"ppi_vb10", "200"}, {"ppi_v11_2", "1"},
                 {"ppi_ib1", "127"},    {"ppi_i0_3", "1"},      {"ppi_qw2", "-42"},  {"ppi_q0_7", "1"},
                 {"ppi_md4", "-100"},   {"ppi_m1_0", "1"},      {"ppi_smw30", "500"}, {"ppi_aiw4", "32767"},
                 {"ppi_t37", "250"},    {"ppi_c5", "12"},       {"ppi_hc0", "70000"}};
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n"
                                                                             << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(plc, runOnProject, {
        {"ppi_vw100", "777", "V", 100, {0x03, 0x09}},
        {"ppi_vd200", "-2", "V", 200, {0xFF, 0xFF, 0xFF, 0xFE}},
        {"ppi_vb10", "17", "V", 10, {17}},
        {"ppi_v11_2", "0", "V", 11, {0x00}},
        {"ppi_ib1", "5", "I", 1, {5}},
        {"ppi_i0_3", "0", "I", 0, {0x00}},
        {"ppi_qw2", "-300", "Q", 2, {0xFE, 0xD4}},
        {"ppi_q0_7", "0", "Q", 0, {0x00}},
        {"ppi_md4", "123456", "M", 4, {0x00, 0x01, 0xE2, 0x40}},
        {"ppi_m1_0", "0", "M", 1, {0x00}},
        {"ppi_smw30", "-1", "SM", 30, {0xFF, 0xFF}},
        {"ppi_t37", "1000", "T", 37, {1000}},
        {"ppi_c5", "99", "C", 5, {99}},
    }));
    // The neighbours kept their memory.
    EXPECT_EQ(plc.get("V", 102, 1), QList<int>({0}));
    EXPECT_EQ(plc.get("T", 38, 1), QList<int>({0}));
    EXPECT_EQ(plc.get("Q", 1, 1), QList<int>({0}));
}

TEST_F(PanelHostPpi, TheReadOnlyKindsAreNotWritten)
{
    ASSERT_TRUE(plc.set("AIW", 4, {0x00, 0x2A}));
    ASSERT_TRUE(plc.set("HC", 0, {5}));
    for (const char *tag : {"ppi_aiw4", "ppi_hc0"}) {
        const QString name = QLatin1String(tag);
        const HostRun written = run({"--watch", name, "--write", name + "=7", "--duration", "1"});
        EXPECT_NE(written.exitCode, 0) << tag;
        EXPECT_TRUE(written.err.contains(QStringLiteral("link 50 failed to write ") + name + QStringLiteral(" = 7")))
            << qPrintable(written.err);
    }
    EXPECT_EQ(plc.get("AIW", 4, 2), QList<int>({0x00, 0x2A}));
    EXPECT_EQ(plc.get("HC", 0, 1), QList<int>({5}));
}

TEST_F(PanelHostPpi, ALineThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(plc.set("V", 100, {0x12, 0x34}));
    for (const char *mode : {"e5_on_poll", "nak", "bad_fcs", "silence", "wrong_station", "error_class"})
        ASSERT_TRUE(plc.fault(QLatin1String(mode), 1)) << mode;
    ASSERT_TRUE(plc.fault(QStringLiteral("cut"), 2, {{"frame", "poll"}, {"keep", 9}}));
    // Each failed exchange leaves the line a time-out to go quiet: a run long
    // enough for the eight on a busy machine.
    const HostRun watched = run({"--watch", "ppi_vw100", "--duration", "12"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("ppi_vw100"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    // Eight misbehaving answers came before the right one.
    EXPECT_GT(plc.requests().size(), 8);
}
