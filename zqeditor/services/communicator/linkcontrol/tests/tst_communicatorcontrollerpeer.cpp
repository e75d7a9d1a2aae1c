// A Modbus TCP link built by link control with the real driver plug-in,
// polled and written against the libmodbus test slave.
#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "peerprocess.h"
#include "polltesting.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <modbus.h>

TEST(CommunicatorControllerPeer, ModbusTcpLinkPollsAndWritesTheSlave)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--set", "HR:0=1234"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const quint16 port = slave.readyMatch().captured(1).toUShort();

    ControllerProject project(modbusTcpProject(port), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    ASSERT_EQ(controller.getAllLinkIDs(), QList<int>({2}));

    QObject screen;
    RecordingObserver *widget = observeTag(controller, screen, 1);
    const QString key = tagCommand(1).stringKey();
    ASSERT_TRUE(waitUntil([&] { return widget->lastData(key) == QByteArray("\xd2\x04", 2); }))
        << widget->lastData(key).toHex().constData();
    EXPECT_EQ(controller.getCommunicatorInterface(2)->status(1), 1);

    QByteArray value("\x29\x09", 2);
    ASSERT_TRUE(controller.writeOnly(2, tagCommand(1), value));
    EXPECT_TRUE(waitUntil([&] { return widget->lastData(key) == value; }));
    // An outside master sees the written register.
    modbus_t *master = modbus_new_tcp("127.0.0.1", port);
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(modbus_connect(master), 0);
    uint16_t reg = 0;
    EXPECT_EQ(modbus_read_registers(master, 0, 1, &reg), 1);
    EXPECT_EQ(reg, 0x0929);
    modbus_close(master);
    modbus_free(master);
    controller.detatchAllObserver(&screen);
}
