// The PC runtime's Modbus TCP server in the host (--pc --modbus-server) on
// the sample project, whose links read the libmodbus test slave, with
// mbpoll as the outside master.
#include "hostrun.h"
#include "modbustestslave.h"
#include "peerprocess.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

// mbpoll's standard output once it ended.
QString mbpoll(quint16 port, const QStringList &arguments, const QStringList &values = {})
{
    PeerProcess master(QStringLiteral("mbpoll"),
                       QStringList{"-m", "tcp", "-a", "1", "-1", "-p", QString::number(port)} + arguments
                           + QStringList{"127.0.0.1"} + values);
    master.setMaxLifetime(15000);
    if (!master.start())
        return master.lastError();
    waitUntil([&] { return !master.isRunning(); }, 15000);
    return QString::fromLocal8Bit(master.output(QProcess::StandardOutput));
}

QString serverLine(const RunningHost &host)
{
    return host.values(QStringLiteral("pc.modbus_server")).value(0);
}

} // namespace

TEST(PanelHostModbusServer, MastersReadAndWriteTheSampleThroughItsMaps)
{
    ModbusTestSlave slave({"HR:0=4321"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const quint16 port = PeerProcess::freeTcpPort();
    const QString endpoint = QStringLiteral("127.0.0.1:%1").arg(port);
    RunningHost host({"--project", project.path(), "--pc", "--modbus-server", endpoint, "--duration", "20"});
    ASSERT_TRUE(host.waitForValue("pc.modbus_server", endpoint + " (8 masters)"))
        << "the sample is made for a small panel";

    const QString read = mbpoll(port, {"-t", "4", "-r", "1", "-c", "1"});
    EXPECT_TRUE(read.contains("[1]: \t4321")) << qPrintable(read);
    EXPECT_TRUE(mbpoll(port, {"-t", "4", "-r", "1"}, {"777"}).contains("Written 1 references"));
    EXPECT_EQ(slave.readRegister(0), 777);
    EXPECT_TRUE(mbpoll(port, {"-t", "0", "-r", "1"}, {"1"}).contains("Written 1 references"));
    EXPECT_EQ(slave.readCoil(0), 1);
    const QString coil = mbpoll(port, {"-t", "0", "-r", "1", "-c", "1"});
    EXPECT_TRUE(coil.contains("[1]: \t1")) << qPrintable(coil);
}

TEST(PanelHostModbusServer, ALargePanelServesThirtyTwoMasters)
{
    struct Case
    {
        const char *model;
        const char *resolution;
        int masters;
    };
    const Case cases[] = {{"K7-Pro", "1024X600", 32}, {"M10", "800X480", 32}, {"K7-Pro", "480X272", 8}};
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    for (const Case &c : cases) {
        ASSERT_TRUE(project.arriveAgain(
            {{"panel", QJsonObject{{"model", c.model}, {"resolution", c.resolution}, {"orientation", 0}}}}))
            << qPrintable(project.error());
        const quint16 port = PeerProcess::freeTcpPort();
        RunningHost host({"--project", project.path(), "--pc", "--modbus-server",
                          QStringLiteral("127.0.0.1:%1,cache,timeout=500").arg(port), "--duration", "3"});
        EXPECT_TRUE(host.waitForValue("pc.modbus_server", QStringLiteral("127.0.0.1:%1 (%2 masters)").arg(port).arg(c.masters)))
            << c.model << " " << c.resolution << ": " << qPrintable(serverLine(host));
    }
}
