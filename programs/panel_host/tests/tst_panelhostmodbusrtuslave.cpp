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

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

class PanelHostModbusRtuSlave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
        ASSERT_TRUE(pair.linkBelow(root.path(), QStringLiteral("ttyS1")));
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        project = std::make_unique<SampleProject>(slave.port());
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
    }

    QString mbpoll(const QStringList &arguments, const QStringList &values = {})
    {
        const QStringList line{"-m", "rtu", "-a", "1", "-b", "19200", "-P", "none", "-o", "3", "-1"};
        return PeerProcess::outputOf(QStringLiteral("mbpoll"), line + arguments + QStringList{pair.slaveSide()} + values);
    }

    QTemporaryDir root;
    PtyPair pair;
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
                                     {QStringLiteral(HMI_PYMODBUS_MASTER), pair.slaveSide(), R"(["register", 0, 777])",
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
                                                  {QStringLiteral(HMI_PYMODBUS_MASTER), pair.slaveSide(),
                                                   R"(["register", 3, 1234])", R"(["holding", 3, 1])"});
    EXPECT_EQ(answers.split('\n', Qt::SkipEmptyParts),
              (QStringList{R"({"written": true})", R"({"values": [1234]})"}))
        << qPrintable(answers);
    EXPECT_TRUE(host.waitForValue("im_w0", "1234"));
}
