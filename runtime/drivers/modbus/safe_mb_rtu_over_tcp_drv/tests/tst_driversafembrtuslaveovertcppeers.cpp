// The unoptimized Modbus RTU over TCP driver against a pymodbus server that
// speaks bare RTU frames on TCP.
#include "communicatorcommand.h"
#include "driversafembrtuslaveovertcp.h"
#include "tcplink.h"
#include "tcppeers.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <gtest/gtest.h>

// Checks byte order and area choice against an independent Modbus implementation. A byte read of
// DI1 returns input register 0, 0xA1B2, as b2a1, while a bit read returns the inputs 1, 0, 1 as
// 05.
TEST(SafeMbRtuSlaveOverTcpDriverPeers, PymodbusRtuFramedServerWithoutAProject)
{
    TempAppDir appDir;
    const auto server = startPymodbusTcpSlave(QStringLiteral(HMI_PYMODBUS_TCP_SLAVE), "rtu",
                                              {"--set", "1:ir:0=0xA1B2", "--set", "1:di:0=1,0,1"});
    ASSERT_TRUE(server->isRunning()) << qPrintable(server->lastError());
    TcpLink link(readyPort(*server), 2000);
    DriverSafeMbRtuSlaveOverTcp driver;
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(1, 2, "DI1")).toHex(), QByteArray("b2a1"));
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(0, 3, "DI1")).toHex(), QByteArray("05"));
    EXPECT_TRUE(driver.write(&link.channel, modbusCommand(2, 2, "FN6HR7"), QByteArray::fromHex("34127856")));
    // The write left 0x1234 in HR7 and 0x5678 in HR8; the HRSW read returns the second register
    // first, hence 78563412.
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(3, 1, "HRSW7")).toHex(), QByteArray("78563412"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
}
