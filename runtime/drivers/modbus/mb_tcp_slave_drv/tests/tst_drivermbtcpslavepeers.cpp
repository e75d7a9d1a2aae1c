// The Modbus TCP driver against real servers over loopback TCP: the
// libmodbus test slave and a pymodbus server, all four tables at the
// limits of one command, exceptions and several units on one connection.
#include "communicatorcommand.h"
#include "drivermbtcpslave.h"
#include "ethernetproject.h"
#include "tcplink.h"
#include "tcppeers.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <gtest/gtest.h>

namespace {

const QString libmodbusSlave = QStringLiteral(HMI_MODBUS_TEST_SLAVE);
const QString pymodbusSlave = QStringLiteral(HMI_PYMODBUS_TCP_SLAVE);

// Bits with a pattern that no shift or count error keeps.
QByteArray bitPattern(int count)
{
    QByteArray bits((count + 7) / 8, '\0');
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 0 || i % 7 == 0)
            bits[i / 8] = char(bits.at(i / 8) | (1 << (i % 8)));
    }
    return bits;
}

// Words 0x0101, 0x0202 ... low byte first.
QByteArray wordPattern(int count)
{
    QByteArray words;
    for (int i = 1; i <= count; ++i)
        words += char(i), words += char(i);
    return words;
}

class MbTcpSlaveDriverPeers : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(buildEthernetProject(appDir.path(), {{1, {"DI65529", "DI65535"}}})); }

    QByteArray read(TcpLink &link, int dataType, int length, const char *address)
    {
        const QByteArray value = driver.read(&link.channel, modbusCommand(dataType, length, address));
        EXPECT_FALSE(driver.hasError()) << address << ": " << qPrintable(driver.getLastError());
        return value;
    }
    void write(TcpLink &link, int dataType, int length, const char *address, const QByteArray &data)
    {
        EXPECT_TRUE(driver.write(&link.channel, modbusCommand(dataType, length, address), data))
            << address << ": " << qPrintable(driver.getLastError());
    }

    TempAppDir appDir;
    DriverMbTcpSlave driver;
};

} // namespace

TEST_F(MbTcpSlaveDriverPeers, LibmodbusSlaveAllFourTablesAtTheLimits)
{
    const auto slave = startLibmodbusTcpSlave(libmodbusSlave, {"--size", "65536", "--set", "IR:65534=0xBEEF,0x1234",
                                                                "--set", "DI:65528=1,0,1,1,0,0,1,1"});
    ASSERT_TRUE(slave->isRunning()) << qPrintable(slave->lastError());
    TcpLink link(readyPort(*slave));

    // 123 registers end at the last one; 125 are read back in one request.
    write(link, 2, 123, "HR65414", wordPattern(123));
    EXPECT_EQ(read(link, 2, 125, "HR65412"), QByteArray(4, '\0') + wordPattern(123));
    // 1968 coils end at the last one; 2000 bits are read back.
    write(link, 0, 1968, "DO63569", bitPattern(1968));
    QByteArray coils = read(link, 0, 2000, "DO63537");
    ASSERT_EQ(coils.size(), 250);
    EXPECT_EQ(coils.left(4), QByteArray(4, '\0'));
    EXPECT_EQ(coils.mid(4), bitPattern(1968));
    // One bit more than the protocol reads is refused before it goes out:
    // a conforming server would refuse it with exception 3. A write of one
    // coil or register more goes out as two requests.
    EXPECT_TRUE(driver.read(&link.channel, modbusCommand(0, 2001, "DO63536")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 2001 bit(s) from 1-DO63536> can't read 2001 bits from DO63536"));
    const QByteArray moreCoils = bitPattern(1969).left(246) + QByteArray(1, '\1');
    write(link, 0, 1969, "DO63568", moreCoils);
    EXPECT_EQ(read(link, 0, 1969, "DO63568"), moreCoils);
    write(link, 2, 124, "HR65413", wordPattern(124));
    EXPECT_EQ(read(link, 2, 124, "HR65413"), wordPattern(124));
    EXPECT_FALSE(driver.write(&link.channel, modbusCommand(0, 1969, "DO63569"), bitPattern(1969)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write 1969 bit(s) to 1-DO63569> can't write 1969 bits to DO63569"));

    EXPECT_EQ(read(link, 2, 2, "IR65535").toHex(), QByteArray("efbe3412"));
    EXPECT_EQ(read(link, 3, 1, "IRSW65535").toHex(), QByteArray("3412efbe"));
    EXPECT_EQ(read(link, 0, 8, "DI65529").toHex(), QByteArray("cd"));
    // A byte of discrete inputs reads only the tags DI65529 and DI65535.
    EXPECT_EQ(read(link, 1, 1, "DI65529").toHex(), QByteArray("41"));

    write(link, 0, 3, "FN5DO1", QByteArray(1, '\5'));
    write(link, 0, 2, "HR1.15", QByteArray(1, '\3'));
    EXPECT_EQ(read(link, 0, 3, "DO1").toHex(), QByteArray("05"));
    EXPECT_EQ(read(link, 2, 2, "FN6HR1").toHex(), QByteArray("00800100"));
}

TEST_F(MbTcpSlaveDriverPeers, LibmodbusSlaveExceptionsNameTheCommand)
{
    const auto slave = startLibmodbusTcpSlave(libmodbusSlave, {"--size", "100"});
    ASSERT_TRUE(slave->isRunning()) << qPrintable(slave->lastError());
    TcpLink link(readyPort(*slave), 1000, 1);

    EXPECT_TRUE(driver.read(&link.channel, modbusCommand(2, 10, "HR100")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 10 word(s) from 1-HR100> exception code:02"));
    EXPECT_FALSE(driver.write(&link.channel, modbusCommand(0, 1, "DO101"), QByteArray(1, '\1')));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write 1 bit(s) to 1-DO101> exception code:02"));
    // The connection stays usable after exceptions.
    EXPECT_EQ(read(link, 2, 1, "HR100").toHex(), QByteArray("0000"));
    EXPECT_TRUE(driver.isConnected(&link.channel));
}

TEST_F(MbTcpSlaveDriverPeers, PymodbusServerWithSeveralUnits)
{
    const auto server = startPymodbusTcpSlave(pymodbusSlave, "socket",
                                              {"--units", "1,2", "--set", "2:ir:9=4660", "--set", "2:di:0=1,1,0,1"});
    ASSERT_TRUE(server->isRunning()) << qPrintable(server->lastError());
    TcpLink unit1(readyPort(*server), 2000, 0, 1);
    TcpLink unit2(readyPort(*server), 2000, 0, 2);

    write(unit2, 2, 3, "HR10", wordPattern(3));
    write(unit1, 2, 1, "HR10", QByteArray::fromHex("3412"));
    EXPECT_EQ(read(unit2, 2, 3, "HR10"), wordPattern(3));
    EXPECT_EQ(read(unit1, 2, 1, "HR10").toHex(), QByteArray("3412"));
    EXPECT_EQ(read(unit2, 2, 1, "IR10").toHex(), QByteArray("3412"));
    EXPECT_EQ(read(unit2, 0, 4, "DI1").toHex(), QByteArray("0b"));
    write(unit2, 3, 1, "FN6HRSW20", QByteArray::fromHex("78563412"));
    EXPECT_EQ(read(unit2, 2, 2, "HR20").toHex(), QByteArray("34127856"));
    write(unit2, 0, 10, "DO5", QByteArray::fromHex("ff02"));
    EXPECT_EQ(read(unit2, 0, 10, "FN5DO5").toHex(), QByteArray("ff02"));
    EXPECT_EQ(read(unit1, 0, 10, "DO5").toHex(), QByteArray("0000"));
}
