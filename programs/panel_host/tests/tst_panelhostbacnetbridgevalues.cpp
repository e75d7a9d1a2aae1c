// The device's values and writes through the host (bacnetbridgehost.h):
// writes in the property's type, refused writes, 64-bit tags, and a device
// larger than the bridge's image.
#include "bacnetbridgehost.h"
#include "fixtureproject.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonObject doubleTag(int id, const char *name, const char *address)
{
    return QJsonObject{{"id", id}, {"name", name}, {"link", 1}, {"type", 9}, {"address", address}};
}

// The bridge's sample project with `tags` added, built in `appDir`.
bool buildSampleWith(const QJsonArray &tags, const QString &appDir, QString *error)
{
    QJsonObject description;
    if (!FixtureProject::readFile(QStringLiteral(HMI_BACNET_BRIDGE_SAMPLE), {}, description, error))
        return false;
    FixtureProject::addDescription(description, QJsonObject{{"tags", tags}});
    return FixtureProject::build(description, appDir, error);
}

} // namespace

// The bridge takes its time to find the device: the write waits for the
// first values, then lands in the device and comes back through the image.
TEST_F(PanelHostBacnetBridge, AWrittenAnalogValueLandsInTheDevice)
{
    open();
    const HostRun written = run({"--watch", "bac_av3,bac_bv4", "--write", "bac_av3=27.5", "--write-wait", "50",
                                 "--duration", "55"},
                                ServingMs + 40000);
    serverPid();
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    EXPECT_TRUE(written.err.contains(QStringLiteral("wrote bac_av3 = 27.5"))) << qPrintable(written.err);
    const QStringList values = written.values("bac_av3");
    ASSERT_FALSE(values.isEmpty()) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(values.first(), QStringLiteral("20"));
    EXPECT_EQ(values.last(), QStringLiteral("27.5"));
    EXPECT_EQ(written.values("bac_bv4"), QStringList{"0"});
    EXPECT_TRUE(line.device.process->output(QProcess::StandardOutput).contains("write 2:3 85 27.5"))
        << line.device.process->output(QProcess::StandardOutput).toStdString();
}

// 200 analog values with a name and a description each do not all fit the
// 64 KiB image: the first ones in the device's order are bridged with
// their values, the server goes on serving, the rest are marked left out.
TEST_F(PanelHostBacnetBridge, ADeviceLargerThanTheImageIsBridgedAsFarAsItFits)
{
    open({QStringLiteral("values"), QStringLiteral("many=200")});
    const HostRun watched =
        run({"--watch", "bac_av100,bac_av180,bac_av299", "--duration", "70"}, ServingMs + 60000);
    serverPid();
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("bac_av100"), QStringList{"100"}) << qPrintable(watched.out.join('\n'));
    EXPECT_EQ(watched.values("bac_av180"), QStringList{"180"}) << qPrintable(watched.out.join('\n'));
    // The tag on an object left out fails alone, told once; the station
    // went in error only while the server started.
    const QString told = watched.err + watched.out.join('\n');
    EXPECT_EQ(told.count(QStringLiteral("bac_av299 refused: read AV.299.85 > left out, the device does not fit the image")),
              1)
        << qPrintable(told);
    EXPECT_LE(told.count(QStringLiteral("in error")), 1) << qPrintable(told);
    EXPECT_LE(told.count(QStringLiteral("answers again")), 1) << qPrintable(told);

    const qint64 pid = serverPid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ProcessIsRunning(pid));
    EXPECT_FALSE(T24_V4202_BAC_SHM::HasCommError(line.image()))
        << T24_V4202_BAC_SHM::GetCommError(line.image()).toStdString();
    unsigned char *base = line.base();
    const T24_V4202_BAC_SHM::ObjectInstanceEntry *first = T24_V4202_BAC_SHM::FindObjectInstancesPtr(base, 2, 100);
    const T24_V4202_BAC_SHM::ObjectInstanceEntry *last = T24_V4202_BAC_SHM::FindObjectInstancesPtr(base, 2, 299);
    ASSERT_TRUE(first && last);
    EXPECT_NE(first->blockOffset, 0u);
    EXPECT_EQ(last->blockOffset, 0u);
    EXPECT_EQ(last->flags & T24_V4202_BAC_SHM::LeftOutForRoom, T24_V4202_BAC_SHM::LeftOutForRoom);
    EXPECT_LE(T24_V4202_BAC_SHM::FirstFreeOffset(base), T24_V4202_BAC_SHM::ImageSize);
}

// Writes in the property's own type, a multi-state value, and the device's
// UTF-8 text (the host's text tags write ASCII only); then, with the same
// server, a write the device refuses is a failed write.
TEST_F(PanelHostBacnetBridge, WritesTakeThePropertysTypeAndARefusedWriteFails)
{
    open({QStringLiteral("values"), QStringLiteral("multistate"), QStringLiteral("text")});
    const HostRun written = run({"--watch", "bac_msv7,bac_ai1_text,bac_av3", "--write", "bac_av3w=5", "--write",
                                 "bac_ai1_text=Hallo", "--write-wait", "50", "--duration", "60"},
                                ServingMs + 40000);
    serverPid();
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    const QByteArray device = line.device.process->output(QProcess::StandardOutput);
    // The 16-bit integer 5 on a REAL property is the REAL 5.
    EXPECT_TRUE(device.contains("write 2:3 85 5 ")) << device.toStdString();
    EXPECT_TRUE(device.contains("write 0:1 28 Hallo ")) << device.toStdString();
    EXPECT_EQ(written.values("bac_msv7"), QStringList{"3"}) << qPrintable(written.out.join('\n'));
    const QStringList texts = written.values("bac_ai1_text");
    ASSERT_FALSE(texts.isEmpty()) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(texts.first(), QStringLiteral("Grüß"));
    EXPECT_EQ(texts.last(), QStringLiteral("Hallo"));
    EXPECT_EQ(written.values("bac_av3").last(), QStringLiteral("5"));

    ASSERT_TRUE(line.relay->control({{"op", "refuse"}, {"service", 15}}).value("ok").toBool(true));
    const HostRun refused = run({"--watch", "bac_av3", "--write", "bac_av3=27.5", "--write-wait", "20", "--duration", "20"}, 50000);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("failed to write bac_av3 = 27.5"))) << qPrintable(refused.err);
    EXPECT_FALSE(refused.err.contains(QStringLiteral("wrote bac_av3"))) << qPrintable(refused.err);
    EXPECT_FALSE(line.device.process->output(QProcess::StandardOutput).contains("write 2:3 85 27.5"));
}

// The device refuses writes to the binary value alone: that write fails
// with the device's error class and code, the two after it are sent and
// land, and the station stays Normal.
TEST_F(PanelHostBacnetBridge, ARefusedWriteFailsAloneAndTheWritesAfterItLand)
{
    open();
    ASSERT_TRUE(line.relay->control({{"op", "refuse"}, {"service", 15}, {"type", 5}, {"instance", 4}})
                    .value("ok")
                    .toBool(true));
    const HostRun written = run({"--watch", "bac_av3", "--write", "bac_bv4=1", "--write", "bac_av3w=9", "--write",
                                 "bac_av3=27.5", "--write-wait", "50", "--duration", "55"},
                                ServingMs + 40000);
    serverPid();
    EXPECT_NE(written.exitCode, 0);
    // Class property (2), code write-access-denied (40).
    EXPECT_TRUE(written.err.contains(QStringLiteral("failed to write bac_bv4 = 1: refused: error:write refused: "
                                                    "Error from device: 2 - 40")))
        << qPrintable(written.err);
    EXPECT_TRUE(written.err.contains(QStringLiteral("wrote bac_av3w = 9"))) << qPrintable(written.err);
    EXPECT_TRUE(written.err.contains(QStringLiteral("wrote bac_av3 = 27.5"))) << qPrintable(written.err);
    const QByteArray device = line.device.process->output(QProcess::StandardOutput);
    EXPECT_TRUE(device.contains("write 2:3 85 9 ")) << device.toStdString();
    EXPECT_TRUE(device.contains("write 2:3 85 27.5 ")) << device.toStdString();
    EXPECT_FALSE(device.contains("write 5:4")) << device.toStdString();
    EXPECT_EQ(written.values("bac_av3").last(), QStringLiteral("27.5"));
    EXPECT_LE((written.err + written.out.join('\n')).count(QStringLiteral("in error")), 1) << qPrintable(written.err);
}

// A 64-bit whole-number tag on a Double property reads and writes its
// number, and on a REAL too; a 32-bit one takes the REAL's bytes, as the
// link's command does not tell it from a float tag.
TEST_F(PanelHostBacnetBridge, ASixtyFourBitWholeNumberTagReadsAndWritesTheNumber)
{
    open({QStringLiteral("values"), QStringLiteral("double")});
    const HostRun written = run({"--watch", "bac_av8_i64,bac_av3_u64,bac_av3_i32", "--write", "bac_av8_i64=5",
                                 "--write", "bac_av3_u64=12", "--write-wait", "50", "--duration", "55"},
                                ServingMs + 40000);
    serverPid();
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    const QByteArray device = line.device.process->output(QProcess::StandardOutput);
    EXPECT_TRUE(device.contains("write 2:8 85 5 ")) << device.toStdString();
    EXPECT_TRUE(device.contains("write 2:3 85 12 ")) << device.toStdString();
    EXPECT_EQ(written.values("bac_av8_i64"), (QStringList{"7", "5"})) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(written.values("bac_av3_u64"), (QStringList{"20", "12"})) << qPrintable(written.out.join('\n'));
    // The REAL 20's bits, then the REAL 12's.
    EXPECT_EQ(written.values("bac_av3_i32"), (QStringList{"1101004800", "1094713344"}))
        << qPrintable(written.out.join('\n'));
}

// A 64-bit integer tag and a Double tag on one property share one command,
// whose one value cannot be both: both are refused, with the reason, and
// nothing is written, on a Double property and on a REAL. Other tags of the
// objects are served.
TEST_F(PanelHostBacnetBridge, ASixtyFourBitIntegerTagBesideADoubleTagIsRefusedWithTheReason)
{
    QString error;
    ASSERT_TRUE(buildSampleWith({doubleTag(101, "bac_av8_dbl", "AV.8.85"), doubleTag(102, "bac_av3_dbl", "AV.3.85")},
                                app.path(), &error))
        << qPrintable(error);

    open({QStringLiteral("values"), QStringLiteral("double")});
    const HostRun written = run({"--watch", "bac_av8_i64,bac_av8_dbl,bac_av3_u64,bac_av3", "--write", "bac_av8_i64=9",
                                 "--write", "bac_av3_u64=12", "--write-wait", "50", "--duration", "55"},
                                ServingMs + 40000);
    serverPid();
    const QString told = written.err + written.out.join('\n');
    const QString reason = QStringLiteral("a Double tag and a 64-bit integer tag name it, and their one value cannot "
                                          "be both");
    for (const char *tag : {"bac_av8_i64", "bac_av8_dbl", "bac_av3_u64"}) {
        EXPECT_TRUE(written.values(QLatin1String(tag)).isEmpty()) << tag << ": " << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("%1 refused: ").arg(QLatin1String(tag)))) << tag << ": "
                                                                                           << qPrintable(told);
    }
    EXPECT_TRUE(told.contains(QStringLiteral("read AV.8.85 > ") + reason)) << qPrintable(told);
    EXPECT_NE(written.exitCode, 0);
    EXPECT_TRUE(written.err.contains(QStringLiteral("failed to write bac_av8_i64 = 9"))) << qPrintable(written.err);
    EXPECT_TRUE(written.err.contains(QStringLiteral("failed to write bac_av3_u64 = 12"))) << qPrintable(written.err);
    EXPECT_FALSE(written.err.contains(QStringLiteral("wrote "))) << qPrintable(written.err);
    const QByteArray device = line.device.process->output(QProcess::StandardOutput);
    EXPECT_FALSE(device.contains("write 2:8")) << device.toStdString();
    EXPECT_FALSE(device.contains("write 2:3")) << device.toStdString();
    // The REAL tag on the same property has a command of its own.
    EXPECT_EQ(written.values("bac_av3"), QStringList{"20"}) << qPrintable(told);
    EXPECT_LE(told.count(QStringLiteral("in error")), 1) << qPrintable(told);
}

// The refused 64-bit pair leaves the driver's error standing; a 32-bit
// write to the REAL they share the property with lands in the device and
// is told as written, with no one's refusal.
TEST_F(PanelHostBacnetBridge, AWriteBesideARefusedSixtyFourBitPairIsWritten)
{
    QString error;
    ASSERT_TRUE(buildSampleWith({doubleTag(102, "bac_av3_dbl", "AV.3.85")}, app.path(), &error)) << qPrintable(error);

    open({QStringLiteral("values"), QStringLiteral("double")});
    const HostRun written = run({"--watch", "bac_av3_u64,bac_av3_dbl,bac_av3", "--write", "bac_av3=7", "--write-wait",
                                 "50", "--duration", "55"},
                                ServingMs + 40000);
    serverPid();
    const QString told = written.err + written.out.join('\n');
    EXPECT_EQ(written.exitCode, 0) << qPrintable(told);
    EXPECT_TRUE(written.err.contains(QStringLiteral("wrote bac_av3 = 7"))) << qPrintable(told);
    EXPECT_FALSE(written.err.contains(QStringLiteral("failed to write"))) << qPrintable(told);
    const QByteArray device = line.device.process->output(QProcess::StandardOutput);
    EXPECT_TRUE(device.contains("write 2:3 85 7 ")) << device.toStdString();
    EXPECT_EQ(written.values("bac_av3").value(0), QStringLiteral("20")) << qPrintable(told);
    EXPECT_EQ(written.values("bac_av3").last(), QStringLiteral("7")) << qPrintable(told);
    // The pair is refused, each told once, and the REAL's tag never.
    for (const char *tag : {"bac_av3_u64", "bac_av3_dbl"}) {
        EXPECT_TRUE(written.values(QLatin1String(tag)).isEmpty()) << tag;
        EXPECT_EQ(told.count(QStringLiteral("%1 refused: ").arg(QLatin1String(tag))), 1) << tag << qPrintable(told);
    }
    EXPECT_FALSE(told.contains(QStringLiteral("bac_av3 refused"))) << qPrintable(told);
}
