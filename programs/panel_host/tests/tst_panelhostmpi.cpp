// The host end to end on the S7-300 MPI sample (testing/fixtures/sample_mpi.json):
// the adapter stand-in named by the setting HMI_MPI_ADAPTER with the PLC
// behind it, the link's COM1 a pty below the host's root folder that the
// driver leaves alone. Data block, flag, input, output, timer and counter
// tags are watched and written, each write checked in the PLC's memory; an
// adapter that goes away for a while gives no wrong value.
#include "devicewrites.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "mpiadapterstandin.h"
#include "ptypair.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class PanelHostMpi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(port.start()) << qPrintable(port.lastError());
        ASSERT_TRUE(port.linkBelow(root.path(), QStringLiteral("ttyO0")));
        ASSERT_TRUE(adapter.start()) << qPrintable(adapter.lastError());
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_MPI_SAMPLE), app.path(), {}, &error))
            << qPrintable(error);
        const QDir built(qEnvironmentVariable("HMI_BUILD_APP_DIR"));
        // The delivered address dictionaries plan the link's commands.
        for (const char *file : {"database/drivers", "drivers/libs7_300_mpi_drv.so"}) {
            const QString name = QLatin1String(file);
            QFile::remove(app.filePath(name));
            ASSERT_TRUE(QFile::copy(built.filePath(name), app.filePath(name))) << file;
        }
    }
    void TearDown() override { qunsetenv("HMI_MPI_ADAPTER"); }

    // Until `done` holds for what the host printed, where it is given.
    HostRun run(const QStringList &arguments, const std::function<bool(const HostRun &)> &done = {})
    {
        HostRootFolder hostRoot(root.path());
        qputenv("HMI_MPI_ADAPTER", QFile::encodeName(adapter.socketPath()));
        const QStringList onProject = QStringList{"--project", app.path()} + arguments;
        return done ? runUntil(onProject, done) : runHost(onProject);
    }

    QTemporaryDir root;
    PtyPair port;
    MpiAdapterStandIn adapter;
    ScriptedDevice &plc = adapter.device;
    TempAppDir app;
};

const char everyTag[] =
    "mpi_db5_w10,mpi_db5_d12,mpi_dbx2_1,mpi_v3_0,mpi_mw4,mpi_m10_3,mpi_ib0,mpi_qw2,mpi_t7,mpi_c3";

} // namespace

TEST_F(PanelHostMpi, EveryAddressKindIsWatchedAndEachWriteReachesThePlc)
{
    ASSERT_TRUE(plc.set("DB5", 10, {0x06, 0x34, 0x00, 0x01, 0x00, 0x12}));
    ASSERT_TRUE(plc.set("DB10", 2, {0x02, 0x01}));
    ASSERT_TRUE(plc.set("M", 4, {0xFF, 0x9C}));
    ASSERT_TRUE(plc.set("M", 10, {0x08}));
    ASSERT_TRUE(plc.set("I", 0, {0x7F}));
    ASSERT_TRUE(plc.set("Q", 2, {0x01, 0xF4}));
    ASSERT_TRUE(plc.set("T", 7, {0x1250}));
    ASSERT_TRUE(plc.set("C", 3, {0x0042}));

    const HostRun first = run({"--watch", QLatin1String(everyTag), "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"mpi_db5_w10", "1588"}, {"mpi_db5_d12", "65554"}, {"mpi_dbx2_1", "1"}, {"mpi_v3_0", "1"},
                 {"mpi_mw4", "-100"},     {"mpi_m10_3", "1"},       {"mpi_ib0", "127"},  {"mpi_qw2", "500"},
                 {"mpi_t7", "250"},       {"mpi_c3", "42"}};
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n"
                                                                             << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(plc, runOnProject, {
        {"mpi_db5_w10", "777", "DB5", 10, {0x03, 0x09}},
        {"mpi_db5_d12", "123456", "DB5", 12, {0x00, 0x01, 0xE2, 0x40}},
        {"mpi_dbx2_1", "0", "DB10", 2, {0x00}},
        {"mpi_mw4", "-300", "M", 4, {0xFE, 0xD4}},
        {"mpi_m10_3", "0", "M", 10, {0x00}},
        {"mpi_qw2", "999", "Q", 2, {0x03, 0xE7}},
        {"mpi_c3", "99", "C", 3, {0x0099}},
    }));
    // A timer keeps the time base of its address: 100 ms.
    const HostRun timer = run({"--watch", "mpi_t7", "--write", "mpi_t7=123", "--duration", "1"});
    ASSERT_EQ(timer.exitCode, 0) << qPrintable(timer.err);
    EXPECT_EQ(timer.lastValue("mpi_t7"), QStringLiteral("123"));
    EXPECT_EQ(plc.get("T", 7, 1), QList<int>({0x1123}));
    // The neighbours kept their memory.
    EXPECT_EQ(plc.get("DB10", 3, 1), QList<int>({0x01}));
    EXPECT_EQ(plc.get("C", 4, 1), QList<int>({0}));
}

TEST_F(PanelHostMpi, ACounterOfAThousandIsRefused)
{
    ASSERT_TRUE(plc.set("C", 3, {0x0042}));
    const HostRun written = run({"--watch", "mpi_c3", "--write", "mpi_c3=1000", "--duration", "1"});
    EXPECT_NE(written.exitCode, 0);
    EXPECT_TRUE(written.err.contains(QStringLiteral("link 50 failed to write mpi_c3 = 1000"))) << qPrintable(written.err);
    EXPECT_EQ(plc.get("C", 3, 1), QList<int>({0x0042}));
}

TEST_F(PanelHostMpi, AnAdapterThatGoesAwayForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(plc.set("DB5", 10, {0x12, 0x34}));
    // Gone when the host starts, then short reads and a block in error.
    ASSERT_TRUE(plc.fault(QStringLiteral("short_read"), 3, {{"on", "data"}}));
    ASSERT_TRUE(adapter.holdStatus(2, MpiAdapterStandIn::dbKey(5), 10, 1500));
    ASSERT_TRUE(plc.goAway(1000));
    // Every round fails while it lasts (a short read a round), so the
    // station is asked again one, two, then four seconds after each: the
    // value comes a quarter of a minute in, and the run lasts until it came.
    const HostRun watched =
        run({"--watch", "mpi_db5_w10"}, [](const HostRun &run) { return run.values("mpi_db5_w10").contains("4660"); });
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("mpi_db5_w10"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
}
