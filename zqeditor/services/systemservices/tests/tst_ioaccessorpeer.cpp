// The road of a press: action packages routed to the I/O processor reach
// the libmodbus test slave through a real Modbus TCP link, and the value
// read back reaches the link's observers.

#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "ioaccessorkactionprocessor.h"
#include "kactionioaccessparameterhelper.h"
#include "kactionrouter.h"
#include "peerprocess.h"
#include "polltesting.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <modbus.h>

namespace {

uint16_t slaveRegister(quint16 port, int address)
{
    modbus_t *master = modbus_new_tcp("127.0.0.1", port);
    uint16_t value = 0xffff;
    if (master && modbus_connect(master) == 0)
        modbus_read_registers(master, address, 1, &value);
    modbus_close(master);
    modbus_free(master);
    return value;
}

QByteArray bytesOf(int tagId, const QVariant &value)
{
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(tagId, value, bytes);
    return bytes;
}

} // namespace

TEST(IOAccessorPeer, ActionsWriteAndReadTheSlaveThroughTheLink)
{
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--set", "HR:0=100"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const quint16 port = slave.readyMatch().captured(1).toUShort();

    ControllerProject project(modbusTcpProject(port), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    IOAccessorKActionProcessor *processor = IOAccessorKActionProcessor::instance();
    processor->setCommunicatorInterfaces(controller.getCommunicatorMap());
    KActionRouter router;
    router.addProcessor(processor);

    QObject screen;
    RecordingObserver *widget = observeTag(controller, screen, 1);
    const QString key = tagCommand(1).stringKey();
    ASSERT_TRUE(waitUntil([&] { return widget->lastData(key) == bytesOf(1, 100); }));

    // A button's write: the slave gets it and the read-back reaches the screen.
    router.processKAction({{"000@KActionService:IOAccessorKActionProcessor:WriteDataRead:001",
                            {{"AccessTag", 1}, {"WriteValue", "3A"}, {"BaseSystem", "Hex"}}}});
    EXPECT_TRUE(waitUntil([&] { return slaveRegister(port, 0) == 0x3a; }));
    EXPECT_TRUE(waitUntil([&] { return widget->lastData(key) == bytesOf(1, 0x3a); }));

    // An add-value press counts up from what the link holds.
    router.processKAction({{"000@KActionService:IOAccessorKActionProcessor:AddValue:001",
                            {{"AccessTag", 1}, {"AddValue", 6}}}});
    EXPECT_TRUE(waitUntil([&] { return slaveRegister(port, 0) == 0x40; }));

    // A read answers within the call.
    ASSERT_TRUE(waitUntil([&] { return widget->lastData(key) == bytesOf(1, 0x40); }));
    QByteArray buffer;
    router.processKAction(KActionIOAccessParameterHelper::packReadDataKActionMap(1, &buffer));
    EXPECT_EQ(buffer, bytesOf(1, 0x40));

    controller.detatchAllObserver(&screen);
    IOAccessorKActionProcessor::drop();
}
