// A tab container on a screen bound through link control to the libmodbus
// test slave: the register selects the page, and the page the operator
// picks is written to the register.
#include "controllertesting.h"
#include "ktab.h"
#include "modbustestslave.h"
#include "screenruntime.h"
#include "waituntil.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(ContainersPeer, TheRegisterSelectsThePageAndTheOperatorsPageIsWritten)
{
    ModbusTestSlave slave({"HR:0=1"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ControllerProject project(modbusTcpProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ScreenRuntime runtime(project);

    auto *tab = new KTab(&runtime.screen);
    tab->setPageTitles({"One", "Two", "Three", "Four"});
    tab->setTagID(1);
    tab->connectkActions(&runtime.receiver, SLOT(executeAction(KACTION_PACKDATA)));
    runtime.route(tab);
    runtime.start();

    EXPECT_TRUE(waitUntil([&] { return tab->currentIndex() == 1; })) << "the page the register holds";
    ASSERT_TRUE(slave.writeRegister(0, 3));
    EXPECT_TRUE(waitUntil([&] { return tab->currentIndex() == 3; }));
    ASSERT_TRUE(slave.writeRegister(0, 9));  // no such page
    QTest::qWait(200);
    EXPECT_EQ(tab->currentIndex(), 3);

    // The operator steps back one page with the keys.
    tab->doNavigationAction(KKeyNavigationInterface::Left);
    EXPECT_EQ(tab->currentIndex(), 2);
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(0) == 2; }));
}
