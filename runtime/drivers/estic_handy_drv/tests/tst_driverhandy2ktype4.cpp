// What the Handy2000 driver says of itself, and what it does before any
// line is open.
#include "devicesetting.h"
#include "driverhandy2ktype4.h"
#include "driversetting.h"
#include "handy2ktesting.h"
#include "interface.h"

#include <gtest/gtest.h>

// No listener can read a line that is not open: reads fail, while the
// writes, which act on the driver's own record, still work.
TEST(DriverHandy2kType4, WithoutAnOpenLineReadsFailAndWritesAct)
{
    DriverHandy2kType4 driver;
    Interface closed;
    EXPECT_TRUE(driver.read(&closed, driverCommand("REGF0", CommunicatorCommand::DWordType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("the line is not open"));

    EXPECT_FALSE(driver.write(&closed, driverCommand("REGF0", CommunicatorCommand::DWordType), floatBytes(1)));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid writing address: REGF0"));
    EXPECT_TRUE(driver.write(&closed, driverCommand("clearall", CommunicatorCommand::BitType), "\x01"));
    EXPECT_FALSE(driver.hasError());
}
