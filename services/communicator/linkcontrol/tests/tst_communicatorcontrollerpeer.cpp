// A Modbus TCP link built by link control with the real driver plug-in,
// polled and written against the libmodbus test slave.
#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "modbustestslave.h"
#include "polltesting.h"
#include "waituntil.h"

#include <gtest/gtest.h>

TEST(CommunicatorControllerPeer, ModbusTcpLinkPollsAndWritesTheSlave)
{
    ModbusTestSlave slave({QStringLiteral("HR:0=1234")});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());

    ControllerProject project(modbusTcpProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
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
    EXPECT_EQ(slave.readRegister(0), 0x0929);
    controller.detatchAllObserver(&screen);
}
