// The PC runtime's Modbus RTU slave in the host (--pc) on the sample
// project, which turns it on at COM2: one end of a socat pty pair is that
// port below the host's root folder, mbpoll and pymodbus master the other
// end, and the sample's links read the libmodbus test slave.
#include "hostrun.h"
#include "modbustestslave.h"
#include "peerprocess.h"
#include "ptypair.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <iostream>
#include <memory>

namespace {

class PanelHostModbusRtuSlave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(plugLine());
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        project = std::make_unique<SampleProject>(slave.port());
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
    }

    // A new pty pair whose runtime end is COM2 below the root folder.
    ::testing::AssertionResult plugLine()
    {
        pair = std::make_unique<PtyPair>();
        if (!pair->start())
            return ::testing::AssertionFailure() << qPrintable(pair->lastError());
        if (!pair->linkBelow(root.path(), QStringLiteral("ttyS1")))
            return ::testing::AssertionFailure() << "no link below " << qPrintable(root.path());
        return ::testing::AssertionSuccess();
    }

    QString mbpoll(const QStringList &arguments, const QStringList &values = {}, const QString &timeout = "3")
    {
        const QStringList line{"-m", "rtu", "-a", "1", "-b", "19200", "-P", "none", "-o", timeout, "-1"};
        return PeerProcess::outputOf(QStringLiteral("mbpoll"), line + arguments + QStringList{pair->slaveSide()} + values);
    }

    QTemporaryDir root;
    std::unique_ptr<PtyPair> pair;
    ModbusTestSlave slave{{"HR:0=4321"}};
    std::unique_ptr<SampleProject> project;
};

} // namespace

TEST_F(PanelHostModbusRtuSlave, MastersOnComTwoReadAndWriteTheSample)
{
    HostRootFolder hostRoot(root.path());
    RunningHost host({"--project", project->path(), "--pc", "--duration", "10"});
    ASSERT_TRUE(host.waitForValue("pc.modbus_rtu_slave", "COM2 19200 baud, station 1"));

    const QString read = mbpoll({"-t", "4", "-r", "1", "-c", "1"});
    EXPECT_TRUE(read.contains("[1]: \t4321")) << qPrintable(read);
    EXPECT_TRUE(mbpoll({"-t", "0", "-r", "1"}, {"1"}).contains("Written 1 references"));
    EXPECT_EQ(slave.readCoil(0), 1);

    const QString answers = PeerProcess::outputOf(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral(HMI_PYMODBUS_MASTER), pair->slaveSide(), R"(["register", 0, 777])",
                                      R"(["holding", 0, 1])", R"(["inputs", 0, 1])"});
    EXPECT_EQ(answers.split('\n', Qt::SkipEmptyParts),
              (QStringList{R"({"written": true})", R"({"values": [777]})", R"({"exception": 1})"}))
        << qPrintable(answers);
    EXPECT_EQ(slave.readRegister(0), 777);

    const HostRun finished = host.finish();
    EXPECT_EQ(finished.exitCode, 0) << qPrintable(finished.err);
}

TEST_F(PanelHostModbusRtuSlave, WithoutItsPortTheHostRunsOn)
{
    QTemporaryDir noPorts;
    HostRootFolder hostRoot(noPorts.path());
    const HostRun run =
        runHost({"--project", project->path(), "--pc", "--verbose", "--watch", "hr1_u16", "--duration", "1"});
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("hr1_u16"), QStringList{"4321"});
    EXPECT_TRUE(run.err.contains("modbus_connect() fail")) << qPrintable(run.err);
    // Told as off, in the message center, and never as serving.
    EXPECT_TRUE(run.err.contains("service: Modbus RTU slave stays off: COM2 cannot be opened")) << qPrintable(run.err);
    EXPECT_EQ(run.values("pc.modbus_rtu_slave"), QStringList());
}

// im_w0 at holding register 3 is in the panel's own memory, which no poll
// thread serves: the master's write reaches it.
TEST_F(PanelHostModbusRtuSlave, AWriteReachesThePanelsOwnMemory)
{
    HostRootFolder hostRoot(root.path());
    RunningHost host({"--project", project->path(), "--pc", "--watch", "im_w0", "--duration", "10"});
    ASSERT_TRUE(host.waitForValue("pc.modbus_rtu_slave", "COM2 19200 baud, station 1"));
    const QString answers = PeerProcess::outputOf(QStringLiteral("/usr/bin/python3"),
                                                  {QStringLiteral(HMI_PYMODBUS_MASTER), pair->slaveSide(),
                                                   R"(["register", 3, 1234])", R"(["holding", 3, 1])"});
    EXPECT_EQ(answers.split('\n', Qt::SkipEmptyParts),
              (QStringList{R"({"written": true})", R"({"values": [1234]})"}))
        << qPrintable(answers);
    EXPECT_TRUE(host.waitForValue("im_w0", "1234"));
}

// The line pulled for ten seconds (its pty pair ended, as an unplugged
// adapter) and put back: the slave says so once, does not spin meanwhile,
// and answers again within three seconds of the line's return.
TEST_F(PanelHostModbusRtuSlave, ALineThatWentAwayIsServedAgainOnceItIsBack)
{
    HostRootFolder hostRoot(root.path());
    RunningHost host({"--project", project->path(), "--pc", "--duration", "60"});
    ASSERT_TRUE(host.waitForValue("pc.modbus_rtu_slave", "COM2 19200 baud, station 1"));
    ASSERT_TRUE(mbpoll({"-t", "4", "-r", "1", "-c", "1"}).contains("[1]: \t4321"));

    pair.reset();
    // The slave finds the line gone within its read time-out.
    QThread::msleep(1500);
    const qint64 slaveBefore = processorMs(host.processId(), QStringLiteral("KModbusRtuThread"));
    const qint64 hostBefore = processorMs(host.processId());
    QElapsedTimer gone;
    gone.start();
    QThread::msleep(8500);
    const qint64 slaveCpu = processorMs(host.processId(), QStringLiteral("KModbusRtuThread")) - slaveBefore;
    const qint64 hostCpu = processorMs(host.processId()) - hostBefore;
    const qint64 goneMs = gone.elapsed();
    ASSERT_GE(slaveBefore, 0) << "no slave thread";
    EXPECT_LT(slaveCpu * 100, goneMs * 5) << slaveCpu << " ms of processor time in " << goneMs << " ms";

    ASSERT_TRUE(plugLine());
    QElapsedTimer back;
    back.start();
    QString read;
    while (!read.contains("[1]: \t4321") && back.elapsed() < 10000)
        read = mbpoll({"-t", "4", "-r", "1", "-c", "1"}, {}, "0.5");
    const qint64 backMs = back.elapsed();
    EXPECT_TRUE(read.contains("[1]: \t4321")) << qPrintable(read);
    EXPECT_LT(backMs, 3000);

    const HostRun finished = host.stop();
    EXPECT_EQ(finished.err.count("COM2 went away"), 1) << qPrintable(finished.err);
    std::cout << "line gone " << goneMs << " ms: slave thread " << slaveCpu << " ms, host " << hostCpu
              << " ms of processor time; answered again " << backMs << " ms after the line came back" << std::endl;
}
