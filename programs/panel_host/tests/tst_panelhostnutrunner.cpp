// The host end to end on the sample's nutrunner link (testing/fixtures/
// sample_nutrunner.json): its COM1 is one end of a socat pty pair below
// the host's root folder, the scripted nutrunner controller the other. The
// controller pushes results while the host watches them, and logs the ACK
// the host answers each with; the host ends on time with its listener
// running.
#include "hostrun.h"
#include "serialsamplehost.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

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
    EXPECT_TRUE(run.err.contains(QStringLiteral("the link refused the write of nut_torque"))) << qPrintable(run.err);
}
