// The road of a press: action packages routed to the I/O processor reach
// the libmodbus test slave through a real Modbus TCP link, and the value
// read back reaches the link's observers.

#include "controllertesting.h"
#include "kactionioaccessparameterhelper.h"
#include "modbustestslave.h"
#include "polltesting.h"
#include "screenruntime.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(int tagId, const QVariant &value)
{
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(tagId, value, bytes);
    return bytes;
}

} // namespace

TEST(IOAccessorPeer, ActionsWriteAndReadTheSlaveThroughTheLink)
{
    ModbusTestSlave slave({"HR:0=100"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ControllerProject project(modbusTcpProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ScreenRuntime runtime(project);
    RecordingObserver *widget = observeTag(runtime.controller, runtime.screen, 1);
    const QString key = tagCommand(1).stringKey();
    ASSERT_TRUE(waitUntil([&] { return widget->lastData(key) == bytesOf(1, 100); }));

    // A button's write: the slave gets it and the read-back reaches the screen.
    runtime.router.processKAction({{"000@KActionService:IOAccessorKActionProcessor:WriteDataRead:001",
                            {{"AccessTag", 1}, {"WriteValue", "3A"}, {"BaseSystem", "Hex"}}}});
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(0) == 0x3a; }));
    EXPECT_TRUE(waitUntil([&] { return widget->lastData(key) == bytesOf(1, 0x3a); }));

    // An add-value press counts up from what the link holds.
    runtime.router.processKAction({{"000@KActionService:IOAccessorKActionProcessor:AddValue:001",
                            {{"AccessTag", 1}, {"AddValue", 6}}}});
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(0) == 0x40; }));

    // A read answers within the call.
    ASSERT_TRUE(waitUntil([&] { return widget->lastData(key) == bytesOf(1, 0x40); }));
    QByteArray buffer;
    runtime.router.processKAction(KActionIOAccessParameterHelper::packReadDataKActionMap(1, &buffer));
    EXPECT_EQ(buffer, bytesOf(1, 0x40));
}
