// The host end to end on the torque-tool link (testing/fixtures/
// sample_torque.json): the link's COM port is one end of a socat pty pair
// below the host's root folder, the scripted controller the other. The
// work start is written and reaches the controller; after the power-on
// test a tightening's reply is watched in the WorkVar tags; a silent
// controller times the power-on test out.
#include "serialsamplehost.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class PanelHostTorque : public SerialSampleHost
{
protected:
    PanelHostTorque()
        : SerialSampleHost(HMI_TORQUE_SAMPLE, "ttyO0", "torque_tool_drv", QStringLiteral("torque/torquecontroller.py"),
                           {})
    {
    }

    // The frames the controller has written so far.
    int framesSent() { return device.control({{"op", "sent"}}).value("frames").toArray().size(); }
};

} // namespace

TEST_F(PanelHostTorque, AWorkStartCarriesItsSettingsToTheController)
{
    const HostRun run = this->run({"--watch", "torque_work_start,torque_target", "--write", "torque_target=1000",
                                   "--write", "torque_work_start=1", "--duration", "1.5"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_work_start")), QStringLiteral("1")) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_target")), QStringLiteral("1000"));
    // The target most significant byte first, then the curve settings frame.
    EXPECT_EQ(device.get("WORK_START", 9, 4), QList<int>({0, 0, 3, 0xE8}));
    EXPECT_EQ(device.get("CURVE_SETTING", 0, 1), QList<int>({0x12}));
}

TEST_F(PanelHostTorque, AfterThePowerOnTestATighteningFillsTheWorkTags)
{
    ASSERT_TRUE(device.set("RUN", 0, {2, 20, 1250, 3600, 0, 2}));
    QProcess host;
    {
        HostRootFolder hostRoot(root.path());
        host.start(hostProgram(), {"--project", app.path(), "--watch",
                                   "torque_power_done,torque_power_timeout,torque_serial,torque_ok_count,torque_angle,"
                                   "torque_value,torque_result,torque_status",
                                   "--write", "torque_power_on=1", "--duration", "4"});
        ASSERT_TRUE(host.waitForStarted());
    }
    // The operator pulls the trigger once the test's last step is answered:
    // a reply before would be taken for a power-on answer.
    const QString lastStep = QStringLiteral("6204");
    ASSERT_TRUE(waitUntil([&] {
        const QStringList requests = device.requests();
        return std::any_of(requests.begin(), requests.end(), [&](const QString &r) { return r.startsWith(lastStep); });
    }, 8000));
    QThread::msleep(300);
    ASSERT_TRUE(device.control({{"op", "run"}}).value("ok").toBool());
    ASSERT_TRUE(host.waitForFinished(15000));
    const HostRun run = collect(host);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QString out = run.out.join('\n');
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_power_done")), QStringLiteral("1")) << qPrintable(out);
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_power_timeout")), QStringLiteral("0")) << qPrintable(out);
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_serial")), QStringLiteral("123456")) << qPrintable(out);
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_ok_count")), QStringLiteral("1")) << qPrintable(out);
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_angle")), QStringLiteral("3600")) << qPrintable(out);
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_value")), QStringLiteral("1250")) << qPrintable(out);
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_result")), QStringLiteral("0")) << qPrintable(out);
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_status")), QStringLiteral("95")) << qPrintable(out);
}

// Tightenings whose replies the line spoils around them: a stray byte or a
// 4000-byte noise burst before a run of frames 50 ms apart, a frame split
// across reads, a final reply with a wrong sum. Every sound final reply
// counts, the one with the wrong sum does not.
TEST_F(PanelHostTorque, EverySoundTighteningCountsWhateverTheLineAddsAroundIt)
{
    QByteArray noise;
    for (int i = 0; i < 4000; ++i)
        noise += char((i * 89 + 1) & 0xFF);
    const struct
    {
        const char *name;
        int curveFrames;
        const char *mode;
        QJsonObject parameters;
        const char *okCount;
    } cases[] = {
        {"a stray byte", 4, "junk", {{"hex", "00"}}, "1"},
        {"a noise burst", 4, "junk", {{"hex", QString::fromLatin1(noise.toHex())}}, "2"},
        {"split across reads", 4, "split", {{"at", 9}, {"pause_ms", 30}}, "3"},
        {"a wrong sum", 0, "bad_sum", {}, "3"},
        {"a good one after it", 0, nullptr, {}, "4"},
    };
    HostRootFolder hostRoot(root.path());
    RunningHost host({"--project", app.path(), "--watch", "torque_power_done,torque_ok_count", "--write",
                      "torque_power_on=1", "--duration", "8"});
    ASSERT_TRUE(host.waitForValue("torque_power_done", "1"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(device.set("RUN", 0, {c.curveFrames, 50, 1250, 3600, 0, 2}));
        if (c.mode) {
            QJsonObject parameters = c.parameters;
            parameters.insert(QStringLiteral("code"), 0x1A);
            ASSERT_TRUE(device.fault(QLatin1String(c.mode), 1, parameters));
        }
        const int sentBefore = framesSent();
        ASSERT_TRUE(device.control({{"op", "run"}}).value("ok").toBool());
        // The run is over once its curve frames and final reply are out.
        ASSERT_TRUE(waitUntil([&] { return framesSent() >= sentBefore + c.curveFrames + 1; }, 8000));
        // Had the wrong sum counted, the good run after it would show 5.
        EXPECT_TRUE(host.waitForValue("torque_ok_count", c.okCount));
    }
    const HostRun run = host.finish();
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_ok_count")), QStringLiteral("4")) << qPrintable(run.out.join('\n'));
    EXPECT_FALSE(run.values(QStringLiteral("torque_ok_count")).contains(QStringLiteral("5")));
}

TEST_F(PanelHostTorque, ASilentControllerEndsThePowerOnTestAsTimedOut)
{
    ASSERT_TRUE(device.goAway(4000));
    const HostRun run = this->run({"--watch", "torque_power_done,torque_power_timeout", "--write", "torque_power_on=1",
                                   "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_power_done")), QStringLiteral("1")) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.lastValue(QStringLiteral("torque_power_timeout")), QStringLiteral("1"));
}
