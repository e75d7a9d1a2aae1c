// The host end to end on the S5 sample (testing/fixtures/sample_s5.json):
// its link's COM1 is one end of a socat pty pair below the host's root
// folder with the scripted S5 on the other. Every address kind is watched
// and written, each write checked in the S5's memory.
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

// Runs the host against a scripted S5 and compares both sides: what the host prints for each tag,
// and what the device's memory holds after each write. SetUp starts the device below a temporary
// root and builds the sample into a temporary app folder, and run() points the host at both. The
// test presets the memory before the first run, since the expected values derive from it, and the
// writes then change that same device.
class PanelHostS5 : public ::testing::Test
{
protected:
    PanelHostS5()
        : serial(QStringLiteral("s5/s5device.py"), {})
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_NO_FATAL_FAILURE(serial.start(root.path(), QStringLiteral("ttyO0")));
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_S5_SAMPLE), app.path(), {}, &error))
            << qPrintable(error);
        const QDir built(qEnvironmentVariable("HMI_BUILD_APP_DIR"));
        // The delivered address dictionaries plan the link's commands.
        for (const char *file : {"database/drivers", "drivers/libs5_as511_drv.so"}) {
            // QFile::copy does not overwrite, so a file the build already put there is removed
            // first; a failed removal of an absent file does not matter.
            const QString name = QLatin1String(file);
            QFile::remove(app.filePath(name));
            ASSERT_TRUE(QFile::copy(built.filePath(name), app.filePath(name))) << file;
        }
    }

    HostRun run(const QStringList &arguments)
    {
        // Stays in scope until runHost has returned, so the root holds for the whole run.
        HostRootFolder hostRoot(root.path());
        return runHost(QStringList{"--project", app.path()} + arguments);
    }

    // Declared before serial and so destroyed after it: the folder outlasts the device whose port
    // lies in it.
    QTemporaryDir root;
    DeviceOnPort serial;
    ScriptedDevice &plc = serial.device;
    TempAppDir app;
};

const char everyTag[] = "s5_db10_dbw4,s5_db10_dbd0,s5_db10_dbx8_15,s5_ib5,s5_i2_3,s5_qw6,s5_q4_7,s5_fd2,s5_t12,"
                        "s5_t100ms5,s5_c3";

} // namespace

TEST_F(PanelHostS5, EveryAddressKindIsWatchedAndEachWriteReachesTheS5)
{
    // DB10 is counted in words, the high word first: 0x0001, 0x0012 is 1 * 65536 + 18 = 65554.
    ASSERT_TRUE(plc.set("DB10", 0, {0x0001, 0x0012}));
    ASSERT_TRUE(plc.set("DB10", 4, {0x0634}));
    ASSERT_TRUE(plc.set("DB10", 8, {0x8000}));
    ASSERT_TRUE(plc.set("I", 2, {0x08}));
    ASSERT_TRUE(plc.set("I", 5, {200}));
    ASSERT_TRUE(plc.set("Q", 4, {0x80}));
    // I, Q and F are counted in bytes, high byte first: 0xFF, 0xD6 is 0xFFD6, as a signed word
    // -42.
    ASSERT_TRUE(plc.set("Q", 6, {0xFF, 0xD6}));
    ASSERT_TRUE(plc.set("F", 2, {0xFF, 0xFF, 0xFF, 0x9C}));
    ASSERT_TRUE(plc.set("T", 12, {250}));
    // The shown 291 is 0x123, the low twelve bits; the top digit 2 is not part of it.
    ASSERT_TRUE(plc.set("T", 5, {0x2123}));
    ASSERT_TRUE(plc.set("C", 3, {12}));

    const HostRun first = run({"--watch", QLatin1String(everyTag), "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"s5_db10_dbw4", "1588"}, {"s5_db10_dbd0", "65554"}, {"s5_db10_dbx8_15", "1"},
                 {"s5_ib5", "200"},        {"s5_i2_3", "1"},          {"s5_qw6", "-42"},
                 {"s5_q4_7", "1"},         {"s5_fd2", "-100"},        {"s5_t12", "250"},
                 {"s5_t100ms5", "291"},    {"s5_c3", "12"}};
    // A list of exactly one value: a tag that is missing or shows a second value fails too.
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n"
                                                                             << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    // Each row gives tag, written value, area, offset and the memory expected afterwards. Timer 5
    // is written the 291 it already shows, yet its word must go from 0x2123 to 0x1123, so a lost
    // write is still noticed.
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(plc, runOnProject, {
        {"s5_db10_dbw4", "777", "DB10", 4, {0x0309}},
        {"s5_db10_dbd0", "-2", "DB10", 0, {0xFFFF, 0xFFFE}},
        {"s5_db10_dbx8_15", "0", "DB10", 8, {0x0000}},
        {"s5_ib5", "17", "I", 5, {17}},
        {"s5_i2_3", "0", "I", 2, {0x00}},
        {"s5_qw6", "-300", "Q", 6, {0xFE, 0xD4}},
        {"s5_q4_7", "0", "Q", 4, {0x00}},
        {"s5_fd2", "123456", "F", 2, {0x00, 0x01, 0xE2, 0x40}},
        {"s5_t12", "1000", "T", 12, {1000}},
        {"s5_t100ms5", "291", "T", 5, {0x1123}},
        {"s5_c3", "99", "C", 3, {99}},
    }));
    // The neighbours kept their memory.
    EXPECT_EQ(plc.get("DB10", 5, 1), QList<int>({0}));
    // Byte 5 lies between the written Q4.7 and QW6, so a write one byte too wide on either side
    // would show here.
    EXPECT_EQ(plc.get("Q", 5, 1), QList<int>({0}));
    EXPECT_EQ(plc.get("T", 13, 1), QList<int>({0}));
}
