// A phasor diagram on a screen, bound through link control to the libmodbus
// test slave: each of its ten registers reaches its slot.

#include "controllertesting.h"
#include "ktfrm.h"
#include "modbustestslave.h"
#include "phasortesting.h"
#include "screenruntime.h"
#include "waituntil.h"

#include <gtest/gtest.h>

// Takes values the whole way from a slave process's registers to the getters of a diagram, first
// for the values present at the start and then for two registers written while the screen runs.
// The slave has to be up before the project is built, since the project needs its port.
TEST(PhasorPeer, TheDiagramFollowsItsTenRegisters)
{
    // Registers hold unsigned 16-bit words, so the negative angles are written in two's
    // complement: 65516 - 65536 = -20 and 65531 - 65536 = -5.
    ModbusTestSlave slave({QStringLiteral("HR:0=1,230,10,65516,231,11,15,232,12,65531")});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ControllerProject project(phasorProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ScreenRuntime runtime(project);

    auto *diagram = new KTfrm(&runtime.screen);
    // Tag n stands for register n - 1, and the tags are all set before the runtime starts.
    diagram->setTag(1);
    diagram->setVaTag(2);
    diagram->setIaTag(3);
    diagram->setAngleATag(4);
    diagram->setVbTag(5);
    diagram->setIbTag(6);
    diagram->setAngleBTag(7);
    diagram->setVcTag(8);
    diagram->setIcTag(9);
    diagram->setAngleCTag(10);
    runtime.start();

    // Only the tenth register is waited for; the checks after it read the other slots at once.
    ASSERT_TRUE(waitUntil([&] { return diagram->getAngleC() == -5; }));
    EXPECT_TRUE(diagram->isDisplayLabel());
    EXPECT_EQ(diagram->getVoltageA(), 230);
    EXPECT_EQ(diagram->getIA(), 10);
    EXPECT_EQ(diagram->getAngleA(), -20);
    EXPECT_EQ(diagram->getVoltageB(), 231);
    EXPECT_EQ(diagram->getIB(), 11);
    EXPECT_EQ(diagram->getAngleB(), 15);
    EXPECT_EQ(diagram->getVoltageC(), 232);
    EXPECT_EQ(diagram->getIC(), 12);

    ASSERT_TRUE(slave.writeRegister(2, 42));  // Ia
    EXPECT_TRUE(waitUntil([&] { return diagram->getIA() == 42; }));
    ASSERT_TRUE(slave.writeRegister(0, 0));  // labels off
    EXPECT_TRUE(waitUntil([&] { return !diagram->isDisplayLabel(); }));
}
