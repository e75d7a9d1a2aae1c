// The host end to end on the sample project, against the libmodbus test
// slave and against a pymodbus server.
#include "hostrun.h"
#include "kaction.h"
#include "peerprocess.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <modbus.h>

namespace {

// Holding registers of unit 1 read by an outside master (wire addresses).
QVector<quint16> readRegisters(quint16 port, int address, int count)
{
    QVector<quint16> registers(count);
    modbus_t *master = modbus_new_tcp("127.0.0.1", port);
    if (!master)
        return {};
    const bool ok = modbus_set_slave(master, 1) == 0 && modbus_connect(master) == 0
                    && modbus_read_registers(master, address, count, registers.data()) == count;
    modbus_close(master);
    modbus_free(master);
    return ok ? registers : QVector<quint16>();
}

} // namespace

TEST(PanelHostPeers, LibmodbusSlaveValuesAreWatchedAndWritesReachIt)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE),
                      {"--tcp", "0", "--ramp", "HR:0:1", "--period", "100", "--set", "HR:9=0,0"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const quint16 port = slave.readyMatch().captured(1).toUShort();
    SampleProject project(port);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "hr1_u16,hr10_float,im_w0", "--write",
                                 "hr10_float=3.25", "--write", "im_w0=4321", "--duration", "3"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.allLinesWellFormed()) << qPrintable(run.out.join('\n'));
    // The ramp shows as rising values.
    const QStringList ramp = run.values("hr1_u16");
    ASSERT_GE(ramp.size(), 5) << qPrintable(run.out.join('\n'));
    for (int i = 1; i < ramp.size(); ++i)
        EXPECT_GT(ramp.at(i).toInt(), ramp.at(i - 1).toInt()) << qPrintable(ramp.join(' '));
    // Each write read back.
    EXPECT_EQ(run.values("hr10_float"), QStringList({"0", "3.25"}));
    ASSERT_FALSE(run.values("im_w0").isEmpty());
    EXPECT_EQ(run.values("im_w0").last(), QStringLiteral("4321"));
    // The slave holds the float: 3.25 is 0x40500000, low word first.
    EXPECT_EQ(readRegisters(port, 9, 2), QVector<quint16>({0x0000, 0x4050}));
}

// A control's stored action, run as a press: the add-value reaches the
// slave and comes back as the tag's new value.
TEST(PanelHostPeers, StoredActionsRunThroughTheIOProcessorToTheSlave)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--set", "HR:0=100"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const quint16 port = slave.readyMatch().captured(1).toUShort();
    SampleProject project(port);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    KAction press;
    QMap<QString, QVariant> addFive{{"AccessTag", 1}, {"AddValue", 5}};
    press.addServiceItem("IOAccessorKActionProcessor", "AddValue", "001", addFive, "000");
    const HostRun run = runHost({"--project", project.path(), "--watch", "hr1_u16", "--action",
                                 press.exportStringData(), "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("hr1_u16"), QStringList({"100", "105"})) << qPrintable(run.err);
    EXPECT_EQ(readRegisters(port, 0, 1), QVector<quint16>({105}));
}

TEST(PanelHostPeers, PymodbusServerValuesAreWatchedAndWritesReachIt)
{
    PeerProcess server(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(HMI_PYMODBUS_TCP_SLAVE), "--port", "{port}", "--units", "1,2", "--set",
                        "1:hr:0=4660", "--set", "2:hr:1=7"});
    server.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    server.setStartTimeout(15000);
    ASSERT_TRUE(server.start()) << qPrintable(server.lastError());
    SampleProject project(server.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "hr1_u16,st2_hr2", "--write", "hr1_u16=999",
                                 "--duration", "3"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.allLinesWellFormed()) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("hr1_u16"), QStringList({"4660", "999"}));
    // "2-HR2" is register 2 of station 2; station 1 has 0 there.
    EXPECT_EQ(run.values("st2_hr2"), QStringList({"7"}));
    EXPECT_EQ(readRegisters(server.port(), 0, 1), QVector<quint16>({999}));
}
