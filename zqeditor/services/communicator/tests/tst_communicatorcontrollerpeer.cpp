// A Modbus TCP link built by link control with the real driver plug-in,
// polled and written against the libmodbus test slave.
#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "peerprocess.h"
#include "polltesting.h"
#include "waituntil.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <modbus.h>

TEST(CommunicatorControllerPeer, ModbusTcpLinkPollsAndWritesTheSlave)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--set", "HR:0=1234"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const QString port = slave.readyMatch().captured(1);

    QJsonObject station{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}, {"timeout", 1000}};
    QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}, {"interval", 20}};
    QJsonObject hr1{{"id", 1}, {"name", "hr1"}, {"link", 2}, {"type", 4}, {"address", "HR1"}};
    // The link's socket comes from the settings record, not from NODE.
    QJsonObject settings{{"link_ip_data", QStringLiteral("2:127.0.0.1&%1$%").arg(port)}};
    ControllerProject project(QJsonObject{{"links", QJsonArray{plc}}, {"nodes", QJsonArray{station}},
                                          {"tags", QJsonArray{hr1}}, {"settings", settings}},
                              {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    ASSERT_EQ(controller.getAllLinkIDs(), QList<int>({2}));

    QObject screen;
    auto *widget = new RecordingObserver({tagCommand(1)}, &screen);
    widget->setProperty("tagID", 1);
    controller.attachAllObserverAndCommand(&screen);
    controller.startSession();
    const QString key = tagCommand(1).stringKey();
    ASSERT_TRUE(waitUntil([&] { return widget->lastData(key) == QByteArray("\xd2\x04", 2); }))
        << widget->lastData(key).toHex().constData();
    EXPECT_EQ(controller.getCommunicatorInterface(2)->status(1), 1);

    QByteArray value("\x29\x09", 2);
    ASSERT_TRUE(controller.writeOnly(2, tagCommand(1), value));
    EXPECT_TRUE(waitUntil([&] { return widget->lastData(key) == value; }));
    // An outside master sees the written register.
    modbus_t *master = modbus_new_tcp("127.0.0.1", port.toInt());
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(modbus_connect(master), 0);
    uint16_t reg = 0;
    EXPECT_EQ(modbus_read_registers(master, 0, 1, &reg), 1);
    EXPECT_EQ(reg, 0x0929);
    modbus_close(master);
    modbus_free(master);
    controller.detatchAllObserver(&screen);
}
