// The host end to end on the DMC50 link (testing/fixtures/
// sample_yamatake_dmc.json): the link's COM port is one end of a socat pty
// pair below the host's root folder, the scripted DMC50 controllers
// (stations 1 and 2) the other. PA, NA, bit and second-station tags are
// watched and written, each write checked in the controller's registers
// (one it refuses told with its end code); the queue's size reads as a
// tag, and a controller that misbehaves for a while gives no wrong value. A program file is written into the step
// registers and read back into a file of the application folder through
// the "VVT_" tags.
#include "devicewrites.h"
#include "expectshown.h"
#include "serialsamplehost.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class PanelHostYamatakeDmc : public SerialSampleHost
{
protected:
    PanelHostYamatakeDmc()
        : SerialSampleHost(HMI_YAMATAKE_DMC_SAMPLE, "ttyO0", "yamatake_dmc_drv",
                           QStringLiteral("yamatake/dmc50controller.py"),
                           {QStringLiteral("--stations"), QStringLiteral("1,2")})
    {
    }
};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a UTF-16LE file behind its byte-order mark.
QStringList utf16Lines(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xff\xfe"))
        return {};
    return QString::fromUtf16(reinterpret_cast<const ushort *>(bytes.constData() + 2), (bytes.size() - 2) / 2)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The transfer request `tag` read 1 while its job ran and reads 0 again.
bool endedJob(const HostRun &run, const char *tag)
{
    const QStringList values = run.values(QLatin1String(tag));
    return values.contains(QStringLiteral("1")) && values.last() == QLatin1String("0");
}

} // namespace

TEST_F(PanelHostYamatakeDmc, RegisterBitAndQueueTagsAreWatchedAndEachWriteReachesTheController)
{
    ASSERT_TRUE(device.set("R@1", 0x00101000, {123456, -5}));
    ASSERT_TRUE(device.set("R@1", 0x1A00, {0x0001BEEF, 0x00000008}));
    ASSERT_TRUE(device.set("R@2", 0x00101000, {777}));

    const HostRun first = run({"--watch", "dmc_pv,dmc_sp,dmc_mode,dmc_event,dmc2_pv,dmc_queue", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    // The 16-bit tag is the low half of its register; NA1A00.35 is bit 3
    // of the next one.
    expectShown(first, {{"dmc_pv", "123456"}, {"dmc_sp", "-5"}, {"dmc_mode", "48879"}, {"dmc_event", "1"},
                        {"dmc2_pv", "777"}, {"dmc_queue", "0"}});
    // The LOWLATENCY tag marked station 1: its block was written at start.
    EXPECT_EQ(device.get("R@1", 0x2012, 4), QList<int>({1, 5, 200, 5}));
    EXPECT_EQ(device.get("R@2", 0x2012, 4), QList<int>({0, 0, 0, 0}));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"dmc_pv", "4000000000", "R@1", 0x00101000, {int(4000000000u)}},
        {"dmc_sp", "-300", "R@1", 0x00101001, {-300}},
        // A 16-bit write writes the whole register, its upper half 0.
        {"dmc_mode", "4660", "R@1", 0x1A00, {0x1234}},
        {"dmc_event", "0", "R@1", 0x1A01, {0}},
        {"dmc_event", "1", "R@1", 0x1A01, {8}},
        {"dmc2_pv", "99", "R@2", 0x00101000, {99}},
    }));

    // WRITE_QUE_SIZE takes a write without effect and reads what waits.
    const HostRun queue = run({"--watch", "dmc_queue", "--write", "dmc_queue=5", "--duration", "1"});
    ASSERT_EQ(queue.exitCode, 0) << qPrintable(queue.err);
    EXPECT_EQ(queue.lastValue("dmc_queue"), QStringLiteral("0")) << qPrintable(queue.out.join('\n'));
}

// NA1A00.35 lies in 0x1A01, yet its write writes 0x1A00 too: as the word
// written just before left it, not as the poll saw it earlier.
TEST_F(PanelHostYamatakeDmc, AWordAndThenABitOfItsRegistersWrittenInOneRunLeaveBothChanges)
{
    ASSERT_TRUE(device.set("R@1", 0x1A00, {0x0001BEEF, 0}));
    const HostRun written = run({"--watch", "dmc_mode,dmc_event", "--write", "dmc_mode=7", "--write", "dmc_event=1",
                                 "--duration", "2"});
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    EXPECT_EQ(device.get("R@1", 0x1A00, 2), QList<int>({7, 8})) << qPrintable(device.requests().join('\n'));
    EXPECT_EQ(written.lastValue("dmc_mode"), QStringLiteral("7")) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(written.lastValue("dmc_event"), QStringLiteral("1"));
}

// A write is made when the controller took it: the one it refuses is told
// with its end code, sent once, and the others land.
TEST_F(PanelHostYamatakeDmc, AWriteTheControllerRefusesIsToldWithItsEndCodeBesideWritesThatLand)
{
    ASSERT_TRUE(device.set("R@1", 0x00101000, {1, 2}));
    ASSERT_TRUE(
        device.fault(QStringLiteral("end_code"), 1000, {{"code", "41"}, {"on", "WN"}, {"address", 0x00101001}}));
    const HostRun written = run({"--watch", "dmc_pv,dmc_sp,dmc2_pv", "--write", "dmc_pv=11", "--write", "dmc_sp=22",
                                 "--write", "dmc2_pv=33", "--duration", "2"});
    EXPECT_NE(written.exitCode, 0) << "a write failed";
    EXPECT_TRUE(written.err.contains(QStringLiteral("wrote dmc_pv = 11"))) << qPrintable(written.err);
    EXPECT_TRUE(written.err.contains(QStringLiteral("wrote dmc2_pv = 33"))) << qPrintable(written.err);
    EXPECT_TRUE(written.err.contains(QStringLiteral(
        "failed to write dmc_sp = 22: refused: write station id#1 address 00101001end code 41H")))
        << qPrintable(written.err);
    EXPECT_FALSE(written.err.contains(QStringLiteral("wrote dmc_sp"))) << qPrintable(written.err);
    EXPECT_EQ(device.get("R@1", 0x00101000, 2), QList<int>({11, 2}));
    EXPECT_EQ(device.get("R@2", 0x00101000, 1), QList<int>({33}));
    int refusedWrites = 0;
    for (const QJsonValue &frame : device.control({{"op", "frames"}}).value(QStringLiteral("frames")).toArray()) {
        const QJsonObject decoded = frame.toObject();
        refusedWrites += decoded.value(QStringLiteral("command")).toString() == QLatin1String("WN")
            && decoded.value(QStringLiteral("addresses")).toArray().contains(0x00101001);
    }
    EXPECT_EQ(refusedWrites, 1) << "a refused write is sent once";
}

TEST_F(PanelHostYamatakeDmc, AControllerThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("R@1", 0x00101000, {4660}));
    for (const char *mode : {"short", "bad_sum", "other_station", "short_data", "extra_data"})
        ASSERT_TRUE(device.fault(QLatin1String(mode), 2, {{"on", "RN"}})) << mode;
    ASSERT_TRUE(device.fault(QStringLiteral("end_code"), 2, {{"code", "41"}, {"on", "RN"}}));
    // Each failure told at once holds the station's next request until the
    // failed one is two of its 3000 ms time-outs old, so that the answer
    // after it is confirmed by asking again; the silence costs its time-out
    // and one more. The value comes some 72 s on.
    ASSERT_TRUE(device.fault(QStringLiteral("ignore"), 1, {{"on", "RN"}}));
    const HostRun watched = run({"--watch", "dmc_pv", "--duration", "90"}, 130000);
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("dmc_pv"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    EXPECT_GT(device.requests().size(), 13);
}

// The operator's file (the two steps of dmc50_program.txt, labelled 程序1
// and 程序3) goes into steps 1 and 2; a read saves the registers as
// PROG_5.txt beside it.
TEST_F(PanelHostYamatakeDmc, AProgramIsWrittenToTheControllerAndReadBackIntoAFile)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(HMI_DMC50_PROGRAM_FILE), app.filePath("PROG_4_oven.txt")));
    ASSERT_TRUE(device.set("R@1", 0x1020, {11, 12, 13}));
    // A transfer takes seconds of paced frames and a closing pause: each
    // run lasts until its request reads 0 again.
    const HostRun written = runUntil(
        {"--write", "dmc_prog_id=4", "--write", "dmc_prog_count=2", "--write", "dmc_prog_write=1", "--watch",
         "dmc_prog_write,dmc_prog_write_progress,dmc_prog_write_error"},
        [](const HostRun &run) {
            return run.values("dmc_prog_write_progress").contains("100") && endedJob(run, "dmc_prog_write");
        });
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    EXPECT_EQ(device.get("R@1", 0x1000, 4), QList<int>({int(2147483648u), 70000, -1, 3}));
    EXPECT_EQ(device.get("R@1", 0x1017, 1), QList<int>({23}));
    EXPECT_EQ(device.get("R@1", 0x1020, 3), QList<int>({0, 0, 0}));
    EXPECT_TRUE(written.values("dmc_prog_write_progress").contains(QStringLiteral("100")))
        << qPrintable(written.out.join('\n'));
    EXPECT_EQ(written.lastValue("dmc_prog_write"), QStringLiteral("0")) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(written.lastValue("dmc_prog_write_error"), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(app.filePath("WRITE_PROG_4_ERROR.txt")));

    ASSERT_TRUE(device.set("R@1", 0x1020, {5, 6}));
    const HostRun read = runUntil({"--write", "dmc_prog_id=5", "--write", "dmc_prog_count=2", "--write",
                                   "dmc_prog_read=1", "--watch", "dmc_prog_read,dmc_prog_read_error"},
                                  [](const HostRun &run) { return endedJob(run, "dmc_prog_read"); });
    ASSERT_EQ(read.exitCode, 0) << qPrintable(read.err);
    EXPECT_EQ(read.lastValue("dmc_prog_read"), QStringLiteral("0")) << qPrintable(read.out.join('\n'));
    EXPECT_EQ(read.lastValue("dmc_prog_read_error"), QStringLiteral("0"));
    const QStringList lines = utf16Lines(fileBytes(app.filePath("PROG_5.txt")));
    ASSERT_EQ(lines.size(), 3);
    const QStringList operators = utf16Lines(fileBytes(QStringLiteral(HMI_DMC50_PROGRAM_FILE)));
    EXPECT_EQ(lines.at(0), operators.at(0));
    EXPECT_EQ(lines.at(1), operators.at(1));
    EXPECT_EQ(lines.at(2), QStringLiteral("程序2\t5\t6") + QString(QStringLiteral("\t0")).repeated(22));
}
