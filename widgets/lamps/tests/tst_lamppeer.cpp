// A lamp and a multi-state button on a screen bound through link control to
// the libmodbus test slave: the lamp follows the register through its
// states, the button steps the register through the action road.
#include "controllertesting.h"
#include "klamp.h"
#include "kmultistatebutton.h"
#include "modbustestslave.h"
#include "screenruntime.h"
#include "waituntil.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(LampPeer, ALampFollowsTheRegisterAndAMultiStateButtonStepsIt)
{
    ModbusTestSlave slave({QStringLiteral("HR:0=0")});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());

    ControllerProject project(modbusTcpProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ScreenRuntime runtime(project);

    auto *lamp = new KLamp(&runtime.screen);
    lamp->states().setCount(3);
    lamp->setMappingValues({"0", "10", "20"});
    lamp->setTagID(1);
    auto *button = new KMultiStateButton(&runtime.screen);
    button->states().setCount(3);
    button->setMappingValues({"0", "10", "20"});
    button->setTagID(1);
    button->setReadTagID(1);
    button->connectkActions(&runtime.receiver, KActionReceiverInterface::actionSlot());
    runtime.route(button);
    QList<int> shown;
    QObject::connect(lamp, qOverload<int>(&KLamp::statusChanged), [&](int state) { shown << state; });
    runtime.start();

    for (int value : {10, 20, 0, 7, 20}) {
        ASSERT_TRUE(slave.writeRegister(0, value));
        const int state = value == 7 ? 3 : value / 10;
        EXPECT_TRUE(waitUntil([&] { return lamp->currentControlState() == state; })) << "value " << value;
    }
    EXPECT_EQ(shown, QList<int>({1, 2, 0, 3, 2}));

    // The button shows what it reads and steps on from there: 20 wraps to 0.
    ASSERT_TRUE(waitUntil([&] { return button->currentControlState() == 2; }));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(0) == 0; }));
    EXPECT_TRUE(waitUntil([&] { return lamp->currentControlState() == 0 && button->currentControlState() == 0; }));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(0) == 10; }));
    EXPECT_TRUE(waitUntil([&] { return lamp->currentControlState() == 1; }));
}
