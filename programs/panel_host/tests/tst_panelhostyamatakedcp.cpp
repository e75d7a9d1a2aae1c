// The host end to end on the DCP link (testing/fixtures/
// sample_yamatake_dcp.json): the link's COM port is one end of a socat pty
// pair below the host's root folder, the scripted DCP controller the
// other, and a USB stick is mounted in the root folder. Tags written
// through the host read a program into its file on the stick and write it
// back; a refused open leaves its log beside the file.
#include "kcsvloader.h"
#include "serialsamplehost.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QByteArray words(const QList<int> &values)
{
    QByteArray text;
    for (int value : values)
        text += QByteArray::number(value & 0xFFFF, 16).toUpper().rightJustified(4, '0');
    return text;
}

// SP1 and TIME as given, the events and timers not used, PID1 1; the
// first segment with P.STA 0, CYCL 1, P.LIN 0 and the tag "RAMP".
QByteArray block(int segment, int sp1, int time)
{
    QByteArray text = words({sp1, time, 0}) + QByteArray("7FFF").repeated(16) + words({1, 0}) + "7FFF7FFF";
    if (segment == 1)
        text += words({0, 1, 0}) + QByteArray("RAMP    ").toHex().toUpper();
    return text;
}

class PanelHostYamatakeDcp : public SerialSampleHost
{
protected:
    PanelHostYamatakeDcp()
        : SerialSampleHost(HMI_YAMATAKE_DCP_SAMPLE, "ttyO0", "yamatakedcp", QStringLiteral("yamatake/cplcontroller.py"),
                           {QStringLiteral("--model"), QStringLiteral("dcp"), QStringLiteral("--station"),
                            QStringLiteral("1")})
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SerialSampleHost::SetUp());
        // The DCP driver hands its other addresses to the SDC plug-in beside it.
        const QString sdc = QStringLiteral("drivers/libyamatakesdc.so");
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(sdc), app.filePath(sdc)));
        ASSERT_TRUE(QDir(root.path()).mkpath("run/media/sda1") && QDir(root.path()).mkpath("proc/self"));
        QFile mounts(root.filePath("proc/self/mounts"));
        ASSERT_TRUE(mounts.open(QIODevice::WriteOnly));
        mounts.write("/dev/sda1 /run/media/sda1 vfat rw 0 0\n");
        mounts.close();
        ASSERT_TRUE(setProgram(3, {first, second}));
    }

    QString onStick(const QString &name) const { return root.filePath(QStringLiteral("run/media/sda1/") + name); }
    bool setProgram(int number, const QList<QByteArray> &blocks)
    {
        QJsonArray segments;
        for (const QByteArray &text : blocks)
            segments.append(QString::fromLatin1(text));
        return device.control({{"op", "program"}, {"number", number}, {"segments", segments}})
            .value(QStringLiteral("ok"))
            .toBool();
    }
    QList<QByteArray> program(int number)
    {
        QList<QByteArray> blocks;
        const QJsonObject answer = device.control({{"op", "program"}, {"number", number}});
        for (const QJsonValue &text : answer.value(QStringLiteral("segments")).toArray())
            blocks.append(text.toString().toLatin1());
        return blocks;
    }
    HostRun transfer(const char *startTag)
    {
        return run({"--write", "dcp_program=3", "--write", "dcp_segments=2", "--write",
                    QStringLiteral("%1=1").arg(QLatin1String(startTag)), "--watch",
                    "dcp_program,dcp_segments,dcp_read,dcp_write,dcp_read_errors,dcp_write_errors", "--duration",
                    "5"});
    }

    const QByteArray first = block(1, -50, 90);
    const QByteArray second = block(2, 300, 5999);
};

} // namespace

TEST_F(PanelHostYamatakeDcp, TagsReadAProgramIntoItsFileAndWriteItBack)
{
    const HostRun read = transfer("dcp_read");
    ASSERT_EQ(read.exitCode, 0) << qPrintable(read.err);
    EXPECT_EQ(read.values("dcp_program").last(), QStringLiteral("3")) << qPrintable(read.out.join('\n'));
    EXPECT_EQ(read.values("dcp_read").last(), QStringLiteral("0")) << qPrintable(read.out.join('\n'));
    EXPECT_EQ(read.values("dcp_read_errors"), QStringList{"0"}) << qPrintable(read.out.join('\n'));
    KCSVLoader loader;
    ASSERT_TRUE(loader.openFile(onStick(QStringLiteral("PROG_3.txt"))));
    const QList<QStringList> rows = loader.fileContent();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).mid(0, 3), QStringList({"SEG1", "-50", "01:30"}));
    EXPECT_EQ(rows.at(1).last(), QStringLiteral("RAMP    "));
    EXPECT_EQ(rows.at(2).mid(0, 3), QStringList({"SEG2", "300", "99:59"}));
    EXPECT_FALSE(QFile::exists(onStick(QStringLiteral("READ_PROG_3_ERROR.txt"))));

    // SP1's limits come from the controller's words 4509 and 4510.
    ASSERT_TRUE(device.set("W", 4509, {0xFF9C, 400}));
    ASSERT_TRUE(setProgram(3, {}));
    const HostRun written = transfer("dcp_write");
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    EXPECT_EQ(written.values("dcp_write").last(), QStringLiteral("0")) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(program(3), (QList<QByteArray>{first, second}));
    EXPECT_FALSE(QFile::exists(onStick(QStringLiteral("WRITE_PROG_3_ERROR.txt"))));
}

TEST_F(PanelHostYamatakeDcp, ARefusedOpenIsLoggedBesideTheFileAndFlagged)
{
    ASSERT_TRUE(device.fault(QStringLiteral("end_code"), 4, {{"on", "FO"}, {"code", "59"}}));
    const HostRun read = transfer("dcp_read");
    ASSERT_EQ(read.exitCode, 0) << qPrintable(read.err);
    EXPECT_EQ(read.values("dcp_read_errors").last(), QStringLiteral("1")) << qPrintable(read.out.join('\n'));
    QFile log(onStick(QStringLiteral("READ_PROG_3_ERROR.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("Program 3:\nFile OPEN, File block WRITE and File DELETE are inhibited."));
    EXPECT_FALSE(QFile::exists(onStick(QStringLiteral("PROG_3.txt"))));
}

TEST_F(PanelHostYamatakeDcp, WithoutAStickTheOperatorIsToldAndNothingIsSent)
{
    ASSERT_TRUE(QFile::remove(root.filePath("proc/self/mounts")));
    const HostRun read = transfer("dcp_read");
    ASSERT_EQ(read.exitCode, 0) << qPrintable(read.err);
    EXPECT_TRUE(read.err.contains("YamatakeDcp: The system can't not detect the USB Stick.")) << qPrintable(read.err);
    EXPECT_EQ(read.values("dcp_read").last(), QStringLiteral("0")) << qPrintable(read.out.join('\n'));
    EXPECT_EQ(device.control({{"op", "frames"}}).value(QStringLiteral("frames")).toArray().size(), 0);
}
