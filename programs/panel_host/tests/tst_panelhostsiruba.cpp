// The host end to end on the sample's Siruba links (testing/fixtures/
// sample_siruba_mes.json, sample_siruba_sewing.json): each link's COM1 is
// one end of a socat pty pair below the host's root folder, the scripted
// MES host or sewing controller the other. The peers speak while the host
// runs; what the project wrote is checked where it lands at the peer, and
// what the peer sent in the host's watched tags. Behind the line relay, the
// sewing controller's blocks with what the line adds around them.
#include "serialsamplehost.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QJsonObject order(const char *op, const QJsonObject &more = {})
{
    QJsonObject o = more;
    o.insert(QStringLiteral("op"), QLatin1String(op));
    return o;
}

// The peer's records under `op` once `enough` of them are in.
QJsonArray recordsOf(ScriptedDevice &peer, const char *op, int enough)
{
    QJsonArray records;
    for (int tries = 0; tries < 150 && records.size() < enough; ++tries) {
        records = peer.control(order(op)).value(QLatin1String(op)).toArray();
        QThread::msleep(20);
    }
    return records;
}

QJsonObject recordOfKind(const QJsonArray &records, const char *kind)
{
    for (const QJsonValue &record : records)
        if (record.toObject().value(QStringLiteral("kind")).toString() == QLatin1String(kind))
            return record.toObject();
    return {};
}

class PanelHostSirubaMes : public SerialSampleHost
{
protected:
    PanelHostSirubaMes()
        : SerialSampleHost(HMI_SIRUBA_MES_SAMPLE, "ttyO0", "siruba_mes_drv", QStringLiteral("siruba/meshost.py"), {})
    {
    }
};

class PanelHostSirubaSewing : public SerialSampleHost
{
protected:
    PanelHostSirubaSewing()
        : SerialSampleHost(HMI_SIRUBA_SEWING_SAMPLE, "ttyO0", "siruba_sewing_drv",
                           QStringLiteral("siruba/sewingcontroller.py"),
                           {QStringLiteral("--block"), QStringLiteral("6"), QStringLiteral("--write-length"),
                            QStringLiteral("4")})
    {
    }
};

// The sewing controller behind the line relay, both ends on blocks and
// write buffers of 6 bytes.
class PanelHostSirubaSewingLine : public SerialSampleHost
{
protected:
    PanelHostSirubaSewingLine()
        : SerialSampleHost(HMI_SIRUBA_SEWING_SAMPLE, "ttyO0", "siruba_sewing_drv",
                           QStringLiteral("siruba/sewingcontroller.py"),
                           {QStringLiteral("--block"), QStringLiteral("6"), QStringLiteral("--write-length"),
                            QStringLiteral("6")},
                           Line::BehindRelay)
    {
    }

    // The controller's records of the blocks it sent, once `count` of them
    // are in and the last is acknowledged or given up.
    QList<QJsonObject> sentBlocks(int count)
    {
        QList<QJsonObject> blocks;
        waitUntil([&] {
            blocks.clear();
            for (const QJsonValue &record : device.control(order("blocks")).value("blocks").toArray()) {
                if (record.toObject().value("kind").toString() == QLatin1String("block"))
                    blocks << record.toObject();
            }
            return blocks.size() >= count && blocks.last().value("acknowledged").toBool();
        }, 8000);
        return blocks;
    }
};

} // namespace

TEST_F(PanelHostSirubaMes, TheHostsAsksAreAnsweredAndTheRunStateSent)
{
    ASSERT_TRUE(device.set("CONTROL", 1, {0x22}));
    HostRootFolder hostRoot(root.path());
    RunningHost host({"--project", app.path(), "--watch", "mes_reg_text,mes_run_state,mes_equip_type,mes_equip_value",
                      "--write", "mes_reg_text=65", "--write", "mes_run_text=67", "--write", "mes_run_state=1",
                      "--write-wait", "1", "--duration", "5"});
    ASSERT_TRUE(host.waitForValue("mes_reg_text", "65"));
    ASSERT_TRUE(host.waitForValue("mes_run_state", "1"));
    ASSERT_TRUE(device.control(order("ask")).value("ok").toBool());
    ASSERT_TRUE(device.control(order("control")).value("ok").toBool());
    EXPECT_TRUE(host.waitForValue("mes_equip_type", "3"));
    EXPECT_TRUE(host.waitForValue("mes_equip_value", "34"));
    const HostRun run = host.finish();
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);

    const QJsonArray frames = recordsOf(device, "frames", 3);
    const QJsonObject report = recordOfKind(frames, "registration_report");
    EXPECT_EQ(report.value("answers").toString(), "registration_ask");
    EXPECT_TRUE(report.value("problems").toArray().isEmpty()) << QJsonDocument(frames).toJson().constData();
    EXPECT_EQ(report.value("text").toString(), "41" + QString("2a").repeated(31));
    const QJsonObject control = recordOfKind(frames, "control_report");
    EXPECT_EQ(control.value("answers").toString(), "equipment_control");
    EXPECT_TRUE(control.value("problems").toArray().isEmpty()) << QJsonDocument(frames).toJson().constData();
    const QJsonObject runState = recordOfKind(frames, "run_state");
    EXPECT_TRUE(runState.value("problems").toArray().isEmpty()) << QJsonDocument(frames).toJson().constData();
    EXPECT_EQ(runState.value("text").toString(), "43" + QString("2a").repeated(31));
    EXPECT_TRUE(recordOfKind(frames, "missing").isEmpty());
}

// Asks behind noise, behind a stray byte, split across reads or with a
// wrong CRC: each sound one is answered, after the panel's rest before a
// send, however much noise came before it; the damaged one is not.
TEST_F(PanelHostSirubaMes, AsksAreAnsweredWhateverTheLineAddsAroundThem)
{
    const QByteArray noise = lineNoise(4000);
    const struct
    {
        const char *name;
        const char *mode;
        QJsonObject parameters;
        const char *kind;
    } cases[] = {
        {"a 4000-byte noise burst", "junk", {{"hex", QString::fromLatin1(noise.toHex())}}, "registration_report"},
        {"a stray byte", "junk", {{"hex", "00"}}, "registration_report"},
        {"split across reads", "split", {{"at", 3}, {"pause_ms", 40}}, "registration_report"},
        {"a wrong CRC", "bad_crc", {{"index", 1}}, "missing"},
        {"a good one after it", nullptr, {}, "registration_report"},
    };
    HostRootFolder hostRoot(root.path());
    RunningHost host({"--project", app.path(), "--watch", "mes_reg_text", "--write", "mes_reg_text=65",
                      "--write-wait", "1", "--duration", "12"});
    ASSERT_TRUE(host.waitForValue("mes_reg_text", "65"));
    int asks = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mode) {
            ASSERT_TRUE(device.fault(QLatin1String(c.mode), 1, c.parameters));
        }
        ASSERT_TRUE(device.control(order("ask")).value("ok").toBool());
        ++asks;
        const QJsonArray frames = recordsOf(device, "frames", asks);
        ASSERT_EQ(frames.size(), asks);
        const QJsonObject answer = frames.last().toObject();
        EXPECT_EQ(answer.value("kind").toString(), QLatin1String(c.kind));
        if (QLatin1String(c.kind) == QLatin1String("registration_report")) {
            EXPECT_TRUE(answer.value("problems").toArray().isEmpty());
            // The rest before every send, and little more.
            EXPECT_LT(answer.value("after_ms").toDouble(), 1000.0);
        }
    }
    const HostRun run = host.finish();
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
}

TEST_F(PanelHostSirubaSewing, TheWriteBufferReachesTheControllerAndItsBlockTheTags)
{
    HostRootFolder hostRoot(root.path());
    RunningHost host({"--project", app.path(), "--watch", "sewing_send,sewing_read_byte0,sewing_read_word2",
                      "--write", "sewing_read_length=6", "--write", "sewing_write_length=4", "--write",
                      "sewing_write_byte0=161", "--write", "sewing_write_bit=1", "--write", "sewing_send=1",
                      "--write-wait", "1", "--duration", "5"});
    ASSERT_TRUE(host.waitForValue("sewing_send", "1"));
    const QJsonArray sent = recordsOf(device, "blocks", 1);
    EXPECT_EQ(recordOfKind(sent, "write_buffer").value("hex").toString(), "a1000800");

    ASSERT_TRUE(device.control(order("block", {{"hex", "010203040506"}})).value("ok").toBool());
    EXPECT_TRUE(host.waitForValue("sewing_read_byte0", "1"));
    EXPECT_TRUE(host.waitForValue("sewing_read_word2", "1027"));
    const HostRun run = host.finish();
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("sewing_read_byte0"), QStringList({"0", "1"})) << qPrintable(run.out.join('\n'));
    const QJsonObject block = recordOfKind(recordsOf(device, "blocks", 2), "block");
    EXPECT_TRUE(block.value("acknowledged").toBool());
}

// Runs of blocks 50 ms apart behind a stray byte, behind a 4002-byte noise
// burst and a pause, and a block in pieces of 2 and 3 bytes. Blocks carry no
// start mark: the stray byte shifts the block it leads, the pause after it
// realigns the rest; every block after the noise is taken, the first as
// soon as it is whole. The burst is a whole number of blocks, so that the
// controller's acknowledgements of the panel's acknowledgements of it keep
// their alignment.
TEST_F(PanelHostSirubaSewingLine, EveryBlockAfterAPauseIsTakenWhateverTheLineAddedBefore)
{
    const QByteArray noise = lineNoise(4002);
    const struct
    {
        const char *name;
        QByteArray leadingNoise;
        QByteArray relayNoise;
        int smallestPiece;
        int largestPiece;
        int blocks;
    } cases[] = {
        {"a stray byte before a run 50 ms apart", {}, QByteArray(1, '\0'), 0, 0, 3},
        {"a noise burst, then a run 50 ms apart", noise, {}, 0, 0, 3},
        {"a block in pieces", {}, {}, 2, 3, 1},
    };
    HostRootFolder hostRoot(root.path());
    // A send first: the controller's acknowledgement of it is told apart
    // from its blocks from then on.
    RunningHost host({"--project", app.path(), "--watch", "sewing_send,sewing_read_byte0,sewing_read_word2", "--write",
                      "sewing_read_length=6", "--write", "sewing_write_length=6", "--write", "sewing_send=1",
                      "--write-wait", "1", "--duration", "10"});
    ASSERT_TRUE(host.waitForValue("sewing_send", "1"));
    int sent = 0;
    int block = 0x10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.leadingNoise.isEmpty()) {
            ASSERT_TRUE(device.control(order("send", {{"hex", QString::fromLatin1(c.leadingNoise.toHex())}}))
                            .value("ok")
                            .toBool());
            QThread::msleep(50);
        }
        LineRelay::Shape shape;
        shape.noise = c.relayNoise;
        shape.smallestPiece = c.smallestPiece;
        shape.largestPiece = c.largestPiece;
        // Well inside the quiet that ends a block, on a loaded machine too.
        shape.pauseMs = 1;
        ASSERT_TRUE(relay.shape(shape));
        QString last;
        for (int k = 0; k < c.blocks; ++k, ++block) {
            if (k > 0) {
                // A controller sends its next block once the last one is
                // answered, then after a pause.
                ASSERT_EQ(sentBlocks(sent + k).size(), sent + k);
                QThread::msleep(50);
            }
            last = QString::fromLatin1(QByteArray(6, char(block)).toHex());
            ASSERT_TRUE(device.control(order("block", {{"hex", last}})).value("ok").toBool());
        }
        sent += c.blocks;
        const QList<QJsonObject> blocks = sentBlocks(sent);
        ASSERT_EQ(blocks.size(), sent);
        for (int k = sent - c.blocks; k < sent; ++k) {
            EXPECT_TRUE(blocks.at(k).value("acknowledged").toBool()) << k;
            // On the controller's clock: the relay's pause and little more.
            EXPECT_LT(blocks.at(k).value("after_ms").toDouble(), 500.0) << k;
        }
        // The block's bytes, each one `block`: byte 0 and the word at 2.
        EXPECT_TRUE(host.waitForValue("sewing_read_byte0", QString::number(block - 1)));
        EXPECT_TRUE(host.waitForValue("sewing_read_word2", QString::number((block - 1) * 0x101)));
    }
    const HostRun run = host.finish();
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
}
