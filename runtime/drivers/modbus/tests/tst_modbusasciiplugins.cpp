// The three Modbus ASCII plug-in libraries, loaded by file name as link
// control loads them: starting the link leaves the channel alone. What they
// say of themselves is among every plug-in's identity rows.
#include "driverinterface.h"
#include "driverplugin.h"
#include "driverplugintesting.h"
#include "scriptedchannel.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

TEST(ModbusAsciiPlugins, StartingTheLinkLeavesTheChannelAlone)
{
    for (const char *name : {"mb_ascii_slave_drv", "safe_mb_ascii_slave_drv", "dvp_modbus_ascii_drv"}) {
        QLibrary library(builtDriverPath(QString::fromLatin1(name)));
        QString error;
        const auto create = loadCreateDriver(library, &error);
        ASSERT_TRUE(create) << name << ": " << qPrintable(error);
        std::unique_ptr<DriverInterface> driver(create());
        ASSERT_TRUE(driver);
        ScriptedChannel channel;
        EXPECT_TRUE(driver->initialize(&channel)) << name;
        EXPECT_EQ(channel.flushes, 0) << name;
        EXPECT_TRUE(channel.sent.isEmpty()) << name;
        EXPECT_FALSE(driver->hasError()) << name;
        driver.reset();
    }
}
