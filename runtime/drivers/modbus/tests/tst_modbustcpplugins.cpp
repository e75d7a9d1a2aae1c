// The four TCP plug-in libraries, loaded by file name as link control loads
// them: starting the link leaves the channel closed, and the drivers that
// connect it themselves tell its state. What they say of themselves is
// among every plug-in's identity rows.
#include "abstractdeviceinterface.h"
#include "driverinterface.h"
#include "driverplugin.h"
#include "driverplugintesting.h"
#include "tcplink.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

TEST(ModbusTcpPlugins, StartingTheLinkLeavesTheChannelClosedAndTheDriversFollowIt)
{
    const char *const plugins[] = {"mb_rtu_over_tcp_drv", "safe_mb_rtu_over_tcp_drv", "mb_tcp_slave_drv",
                                   "safe_mb_tcp_slave_drv"};
    // A closed TCP channel: nobody has connected it yet.
    TcpLink closed(1);
    for (const char *plugin : plugins) {
        QLibrary library(builtDriverPath(QString::fromLatin1(plugin)));
        QString error;
        const auto create = loadCreateDriver(library, &error);
        ASSERT_TRUE(create) << plugin << ": " << qPrintable(error);
        std::unique_ptr<DriverInterface> driver(create());
        ASSERT_TRUE(driver);
        EXPECT_TRUE(driver->initialize(&closed.channel)) << plugin;
        EXPECT_FALSE(closed.channel.isConnected()) << plugin;
        EXPECT_FALSE(driver->isConnected(&closed.channel)) << plugin;
        driver.reset();
    }
}
