// The Modbus RTU over TCP driver against a pymodbus server that speaks
// bare RTU frames on TCP.
#include "communicatorcommand.h"
#include "drivermbrtuslaveovertcp.h"
#include "ethernetproject.h"
#include "tcplink.h"
#include "tcppeers.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <gtest/gtest.h>

// One driver and one server carry the whole run, and later steps rely on what earlier ones wrote:
// the coil and register reads at the end check the writes just before them.
TEST(MbRtuSlaveOverTcpDriverPeers, PymodbusRtuFramedServerAllFourTables)
{
    // 2-DI2 names station 2 in the tag itself, while DI1 and DI3 carry no station and count for
    // station 1. The byte reads below depend on this split.
    TempAppDir appDir;
    ASSERT_TRUE(buildEthernetProject(appDir.path(), {{1, {"DI1", "DI3", "2-DI2"}}}));
    const auto server = startPymodbusTcpSlave(
        QStringLiteral(HMI_PYMODBUS_TCP_SLAVE), "rtu",
        {"--units", "1,2", "--set", "1:di:0=1,1,1", "--set", "2:di:0=1,1,1", "--set", "1:ir:65535=0x1234"});
    ASSERT_TRUE(server->isRunning()) << qPrintable(server->lastError());
    TcpLink unit1(readyPort(*server), 2000, 0, 1);
    TcpLink unit2(readyPort(*server), 2000, 0, 2);
    DriverMbRtuSlaveOverTcp driver;
    const auto read = [&](TcpLink &link, int dataType, int length, const char *address) {
        const QByteArray value = driver.read(&link.channel, modbusCommand(dataType, length, address));
        EXPECT_FALSE(driver.hasError()) << address << ": " << qPrintable(driver.getLastError());
        return value.toHex();
    };
    const auto write = [&](TcpLink &link, int dataType, int length, const char *address, const char *hex) {
        EXPECT_TRUE(driver.write(&link.channel, modbusCommand(dataType, length, address), QByteArray::fromHex(hex)))
            << address << ": " << qPrintable(driver.getLastError());
    };

    QByteArray words;
    // Word i is 0x8000 + i with its low byte first, so no two registers hold the same value. 123
    // words from HR65414 end at HR65536, the last register; the read of 125 from HR65412 ends
    // there too and starts with two unwritten registers, four zero bytes.
    for (int i = 0; i < 123; ++i)
        words += char(i), words += char(0x80);
    EXPECT_TRUE(driver.write(&unit1.channel, modbusCommand(2, 123, "HR65414"), words));
    EXPECT_EQ(read(unit1, 2, 125, "HR65412"), (QByteArray(4, '\0') + words).toHex());
    EXPECT_EQ(read(unit1, 2, 1, "IR65536"), QByteArray("3412"));
    // Byte reads of discrete inputs see only each station's tags.
    EXPECT_EQ(read(unit1, 1, 1, "DI1"), QByteArray("05"));
    // Inputs 1 to 3 are on at both stations. Tags DI1 and DI3 give bits 0 and 2, 0x05; DI2 alone
    // gives bit 1, 0x02.
    EXPECT_EQ(read(unit2, 1, 1, "DI1"), QByteArray("02"));
    // 0x05 turns on DO2 and DO4, bits 1 and 3, read back as 0a. The nine bits from DO10 turn on
    // bits 9 to 17, read back as fe and 03.
    write(unit2, 0, 3, "FN5DO2", "05");
    write(unit2, 0, 9, "DO10", "ff01");
    EXPECT_EQ(read(unit2, 0, 20, "DO1"), QByteArray("0afe03"));
    EXPECT_EQ(read(unit1, 0, 20, "DO1"), QByteArray("000000"));
    write(unit2, 2, 2, "FN6HR1", "01000200");
    // Setting bit 15 must keep the 2 already in HR2, which becomes 0x8002. HRSW1 then gives HR2
    // ahead of HR1.
    write(unit2, 0, 1, "HR2.15", "01");
    EXPECT_EQ(read(unit2, 3, 1, "HRSW1"), QByteArray("02800100"));
}
