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
    const struct
    {
        const char *library;
        bool followsConnection;
    } plugins[] = {
        {"mb_rtu_over_tcp_drv", true},
        {"safe_mb_rtu_over_tcp_drv", true},
        {"mb_tcp_slave_drv", true},
        {"safe_mb_tcp_slave_drv", false},
    };
    // A closed TCP channel: nobody has connected it yet.
    TcpLink closed(1);
    for (const auto &plugin : plugins) {
        QLibrary library(builtDriverPath(QString::fromLatin1(plugin.library)));
        QString error;
        const auto create = loadCreateDriver(library, &error);
        ASSERT_TRUE(create) << plugin.library << ": " << qPrintable(error);
        std::unique_ptr<DriverInterface> driver(create());
        ASSERT_TRUE(driver);
        EXPECT_TRUE(driver->initialize(&closed.channel)) << plugin.library;
        EXPECT_FALSE(closed.channel.isConnected()) << plugin.library;
        EXPECT_EQ(driver->isConnected(&closed.channel), !plugin.followsConnection) << plugin.library;
        driver.reset();
    }
}
