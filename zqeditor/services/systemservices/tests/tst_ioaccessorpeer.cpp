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

#include <QJsonArray>

#include <modbus.h>

namespace {

// Connects afresh on each call, so the value comes straight from the slave and not from the link
// under test. A failed connect or read leaves 0xffff, which matches none of the values awaited
// below, so a polling caller simply tries again.
uint16_t slaveRegister(int port, int address)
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
    // Encodes through the tag system, so expected values are compared with the observer's data as
    // raw bytes.
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(tagId, value, bytes);
    return bytes;
}

} // namespace

TEST(IOAccessorPeer, ActionsWriteAndReadTheSlaveThroughTheLink)
{
    // Port 0 leaves the choice of a free port to the system; the slave's ready line then tells
    // which one it got.
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE), {"--tcp", "0", "--set", "HR:0=100"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const int port = slave.readyMatch().captured(1).toInt();

    QJsonObject station{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}, {"timeout", 1000}};
    QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}, {"interval", 20}};
    // Tag address HR1 is the slave's register 0, so the 100 set at start is the first value this
    // tag should deliver.
    QJsonObject hr1{{"id", 1}, {"name", "hr1"}, {"link", 2}, {"type", 4}, {"address", "HR1"}};
    // Built at run time because the port is known only now: port 15020 makes the text end in
    // "&15020$%".
    QJsonObject settings{{"link_ip_data", QStringLiteral("2:127.0.0.1&%1$%").arg(port)}};
    ControllerProject project(QJsonObject{{"links", QJsonArray{plc}}, {"nodes", QJsonArray{station}},
                                          {"tags", QJsonArray{hr1}}, {"settings", settings}},
                              {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    IOAccessorKActionProcessor *processor = IOAccessorKActionProcessor::instance();
    processor->setCommunicatorInterfaces(controller.getCommunicatorMap());
    KActionRouter router;
    router.addProcessor(processor);

    QObject screen;
    // The observer must be a child of the screen before the attach, which is handed only the
    // screen.
    auto *widget = new RecordingObserver({tagCommand(1)}, &screen);
    widget->setProperty("tagID", 1);
    controller.attachAllObserverAndCommand(&screen);
    controller.startSession();
    const QString key = tagCommand(1).stringKey();
    // Nothing is pressed until the start value has arrived, which proves that the link is up and
    // polling.
    ASSERT_TRUE(waitUntil([&] { return widget->lastData(key) == bytesOf(1, 100); }));

    // A button's write: the slave gets it and the read-back reaches the screen.
    router.processKAction({{"000@KActionService:IOAccessorKActionProcessor:WriteDataRead:001",
                            {{"AccessTag", 1}, {"WriteValue", "3A"}, {"BaseSystem", "Hex"}}}});
    // "3A" in base Hex is 0x3a, decimal 58.
    EXPECT_TRUE(waitUntil([&] { return slaveRegister(port, 0) == 0x3a; }));
    // The next press adds to the value held by the link, so the read-back must be in first: 0x3a +
    // 6 = 0x40, while a stale 100 would give 106.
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

    // The screen is declared after the controller and so destroyed before it; detaching first
    // keeps the controller from holding an observer that is gone.
    controller.detatchAllObserver(&screen);
    IOAccessorKActionProcessor::drop();
}
