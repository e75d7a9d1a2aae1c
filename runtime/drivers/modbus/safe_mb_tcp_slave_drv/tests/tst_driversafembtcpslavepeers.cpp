// The unoptimized Modbus TCP driver against a pymodbus server.
#include "communicatorcommand.h"
#include "driversafembtcpslave.h"
#include "tcplink.h"
#include "tcppeers.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <gtest/gtest.h>

// Checks the driver against an independent Modbus implementation. A byte read of DO1 returns input
// register 0 and not the coils, while a bit read does return them: coil 3 alone among four gives
// 08.
TEST(SafeMbTcpSlaveDriverPeers, PymodbusServerWithoutAProject)
{
    TempAppDir appDir;
    DriverSafeMbTcpSlave driver;
    const auto server = startPymodbusTcpSlave(QStringLiteral(HMI_PYMODBUS_TCP_SLAVE), "socket",
                                              {"--set", "1:ir:0=0xA1B2", "--set", "1:co:3=1"});
    ASSERT_TRUE(server->isRunning()) << qPrintable(server->lastError());
    TcpLink link(readyPort(*server), 2000);
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(1, 2, "DO1")).toHex(), QByteArray("b2a1"));
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(0, 4, "DO1")).toHex(), QByteArray("08"));
    EXPECT_TRUE(driver.write(&link.channel, modbusCommand(3, 1, "HR1"), QByteArray::fromHex("44332211")));
    // The dword was stored as 0x3344 in HR1 and 0x1122 in HR2, so reading it as two words returns
    // the same bytes.
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(2, 2, "HR1")).toHex(), QByteArray("44332211"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
}
