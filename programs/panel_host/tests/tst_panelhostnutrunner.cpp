// The host end to end on the sample's nutrunner link (testing/fixtures/
// sample_nutrunner.json): its COM1 is one end of a socat pty pair below
// the host's root folder, the scripted nutrunner controller the other. The
// controller pushes results while the host watches them, and logs the ACK
// the host answers each with; the host ends on time with its listener
// running. Behind the line relay, results the line spoils around them: each
// sound frame is acknowledged and shown, the damaged one refused.
#include "hostrun.h"
#include "serialsamplehost.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class PanelHostNutrunner : public SerialSampleHost
{
protected:
    PanelHostNutrunner()
        : SerialSampleHost(HMI_NUTRUNNER_SAMPLE, "ttyO0", "estic_handy_drv",
                           QStringLiteral("nutrunner/nutrunnerdevice.py"), {})
    {
    }

    // Pushes one result; the controller's answer to it, once it has one.
    QString push(const QJsonObject &result)
    {
        QJsonObject order = result;
        order.insert(QStringLiteral("op"), QStringLiteral("push"));
        const int id = device.control(order).value(QStringLiteral("ids")).toArray().at(0).toInt(-1);
        QString answer;
        waitUntil([&] {
            const QJsonArray pushes = device.control({{"op", "pushes"}}).value(QStringLiteral("pushes")).toArray();
            for (const QJsonValue &entry : pushes) {
                if (entry.toObject().value(QStringLiteral("id")).toInt() == id)
                    answer = entry.toObject().value(QStringLiteral("answer")).toString();
            }
            return !answer.isEmpty();
        }, 6000);
        return answer;
    }
};

// The controller's entries of the frames `ids`, once each is answered (an
// entry without its answer where one stays out).
QList<QJsonObject> answeredEntries(ScriptedDevice &device, const QJsonArray &ids)
{
    QList<QJsonObject> entries;
    waitUntil([&] {
        entries.clear();
        const QJsonArray pushes = device.control({{"op", "pushes"}}).value(QStringLiteral("pushes")).toArray();
        for (const QJsonValue &id : ids) {
            for (const QJsonValue &entry : pushes) {
                if (entry.toObject().value(QStringLiteral("id")) == id)
                    entries << entry.toObject();
            }
        }
        return entries.size() == ids.size() && std::all_of(entries.begin(), entries.end(), [](const QJsonObject &e) {
            return e.value(QStringLiteral("answer")).isString();
        });
    }, 10000);
    return entries;
}

class PanelHostNutrunnerLine : public SerialSampleHost
{
protected:
    PanelHostNutrunnerLine()
        : SerialSampleHost(HMI_NUTRUNNER_SAMPLE, "ttyO0", "estic_handy_drv",
                           QStringLiteral("nutrunner/nutrunnerdevice.py"), {}, Line::BehindRelay)
    {
    }
};

} // namespace

TEST_F(PanelHostNutrunner, PushedResultsAreWatchedAndEachIsAcknowledged)
{
    HostRootFolder hostRoot(root.path());
    QProcess host;
    host.start(hostProgram(), {"--project", app.path(), "--watch", "nut_torque,nut_judgement,nut_serial,nut_new_result",
                               "--write", "nut_new_result=1", "--duration", "4"});
    ASSERT_TRUE(host.waitForStarted(5000));
    // The write is an access: the listener runs from then on.
    QByteArray err;
    ASSERT_TRUE(waitForErrorText(host, err, "wrote nut_new_result")) << err.constData();
    EXPECT_EQ(push({{"field3", 12345678}, {"judgement", "C"}, {"values", QJsonArray{"12.5", "1.25", "-3", ".5"}}}),
              QStringLiteral("ack"));
    QThread::msleep(1000);
    EXPECT_EQ(push({{"field3", 87654321}, {"judgement", "N"}, {"values", QJsonArray{"20.25", "2", "-1", "1"}}}),
              QStringLiteral("ack"));

    ASSERT_TRUE(host.waitForFinished(15000));
    const HostRun run = collect(host);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(err + run.err);
    const QString shown = run.out.join('\n');
    EXPECT_TRUE(run.allLinesWellFormed()) << qPrintable(shown);
    EXPECT_TRUE(run.values("nut_torque").contains("12.5")) << qPrintable(shown);
    EXPECT_EQ(run.lastValue("nut_torque"), QStringLiteral("20.25")) << qPrintable(shown);
    EXPECT_TRUE(run.values("nut_judgement").contains("C")) << qPrintable(shown);
    EXPECT_EQ(run.lastValue("nut_judgement"), QStringLiteral("N")) << qPrintable(shown);
    EXPECT_EQ(run.lastValue("nut_serial"), QStringLiteral("87654321")) << qPrintable(shown);
    EXPECT_EQ(run.lastValue("nut_new_result"), QStringLiteral("1")) << qPrintable(shown);
    EXPECT_EQ(device.requests(), QStringList({"06", "06"}));
}

TEST_F(PanelHostNutrunner, AResultIsNotWritten)
{
    const HostRun run = this->run({"--write", "nut_torque=5", "--duration", "1"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    // The line is up: the write goes to the driver, which takes no result.
    EXPECT_TRUE(run.err.contains(QStringLiteral("link 52 failed to write nut_torque = 5"))) << qPrintable(run.err);
}

// A stray byte or a 4000-byte noise burst before a run of results, a frame
// split across reads, a frame with a wrong sum, then a sound one. Every
// sound frame is acknowledged, the first behind the noise as soon as it is
// whole, and shown; the wrong sum is refused (NAK) and never shown.
TEST_F(PanelHostNutrunnerLine, EverySoundResultIsTakenWhateverTheLineAddsAroundIt)
{
    const struct
    {
        const char *name;
        QByteArray relayNoise;
        const char *fault;
        QJsonObject parameters;
        int count;
        const char *answer;
    } cases[] = {
        {"a stray byte", QByteArray(1, '\0'), nullptr, {}, 3, "ack"},
        // Each holds spans that frame as records with a wrong sum or lead
        // one with a sum that fits.
        {"a noise burst", lineNoise(4000), nullptr, {}, 3, "ack"},
        {"another noise burst", lineNoise(4000, 89), nullptr, {}, 3, "ack"},
        {"split across reads", {}, "split", {{"at", QJsonArray{1, 20, 40}}, {"pause_ms", 30}}, 1, "ack"},
        {"a wrong sum", {}, "bad_sum", {}, 1, "nak"},
        {"a good one after it", {}, nullptr, {}, 1, "ack"},
    };
    HostRootFolder hostRoot(root.path());
    RunningHost host({"--project", app.path(), "--watch", "nut_serial", "--duration", "14"});
    // The first read starts the listener.
    ASSERT_TRUE(host.waitForValue("nut_serial", "0"));
    // Each record's eight-digit field counts on from here.
    int field3 = 1000;
    ASSERT_TRUE(device.set("COUNTER", 0, {field3 + 1}));
    QStringList refused;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.relayNoise.isEmpty()) {
            LineRelay::Shape shape;
            shape.noise = c.relayNoise;
            ASSERT_TRUE(relay.shape(shape));
        }
        if (c.fault) {
            ASSERT_TRUE(device.fault(QLatin1String(c.fault), 1, c.parameters));
        }
        const QJsonObject pushed = device.control({{"op", "push"}, {"count", c.count}});
        field3 += c.count;
        const QList<QJsonObject> entries = answeredEntries(device, pushed.value(QStringLiteral("ids")).toArray());
        ASSERT_EQ(entries.size(), c.count);
        for (const QJsonObject &entry : entries)
            EXPECT_EQ(entry.value(QStringLiteral("answer")).toString(), QLatin1String(c.answer));
        // On the controller's clock, from the frame's last byte on: a relay's
        // pause and the noise's way through the pty, not the noise's line time.
        EXPECT_LT(entries.first().value(QStringLiteral("answer_ms")).toDouble(), 500.0);
        if (QLatin1String(c.answer) == QLatin1String("ack")) {
            EXPECT_TRUE(host.waitForValue("nut_serial", QString::number(field3)));
        } else {
            refused << QString::number(field3);
        }
    }
    const HostRun run = host.finish();
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QString shown = run.out.join('\n');
    EXPECT_EQ(run.lastValue(QStringLiteral("nut_serial")), QString::number(field3)) << qPrintable(shown);
    for (const QString &value : refused)
        EXPECT_FALSE(run.values(QStringLiteral("nut_serial")).contains(value)) << qPrintable(shown);
    // NAK once, ACK for the eleven others.
    EXPECT_EQ(device.get("ANSWERS", 0, 4), QList<int>({11, 1, 0, 0}));
}
