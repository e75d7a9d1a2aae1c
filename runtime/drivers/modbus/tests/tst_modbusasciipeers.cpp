// The Modbus ASCII drivers against a pymodbus slave in ASCII framing on a
// socat pty pair, through the serial channel.
#include "driverdvpmodbusascii.h"
#include "drivermbasciislave.h"
#include "driversafembasciislave.h"
#include "drivertools.h"
#include "fixtureproject.h"
#include "peerprocess.h"
#include "peervalues.h"
#include "socatline.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Puts the slave on one end of the pty pair and the link on the other. A test calls startSlave()
// before it uses the channel. The members are destroyed in reverse order, so the link goes first
// and the pair last.
class PymodbusAsciiTest : public ::testing::Test
{
protected:
    void startSlave(int retries = 0)
    {
        // The pair comes first because its two device paths are needed by the slave and the link;
        // the link opens last, once the slave has started.
        ASSERT_TRUE(line.start()) << qPrintable(line.lastError());
        slave = std::make_unique<PeerProcess>(
            QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(HMI_PYMODBUS_SLAVE), "--port", line.slaveSide(), "--framer", "ascii"});
        slave->setReadyLine(QRegularExpression("^ready "));
        slave->setStartTimeout(15000);
        ASSERT_TRUE(slave->start()) << qPrintable(slave->lastError());
        ASSERT_TRUE(link.open(line.masterSide(), retries));
    }

    PtyPair line;
    std::unique_ptr<PeerProcess> slave;
    SerialLink link;
};

} // namespace

TEST_F(PymodbusAsciiTest, ReadsAndWritesOfEachAreaAtTheLimits)
{
    startSlave();
    DriverSafeMbAsciiSlave driver;
    Interface *channel = link.channel();

    const QByteArray registers = wordsLowByteFirst(123, [](int i) { return 0xA000 + 3 * i; });
    ASSERT_TRUE(driver.write(channel, modbusCommand(2, 123, "HR1"), registers)) << qPrintable(driver.getLastError());
    // Reads two registers more than were written: the four zero bytes show that the write stopped
    // at HR123.
    EXPECT_EQ(driver.read(channel, modbusCommand(2, 125, "HR1")), registers + QByteArray(4, '\0'))
        << qPrintable(driver.getLastError());
    // 125 registers from 65412 end exactly at 65536, the last element of the address space.
    EXPECT_EQ(driver.read(channel, modbusCommand(2, 125, "IR65412")), QByteArray(250, '\0'))
        << qPrintable(driver.getLastError());

    // 1968 coils are 246 bytes. The read of 2000 takes 250, and the last four must still be zero.
    const QByteArray coils = packedBits(1968, [](int k) { return k % 3 == 0 || k % 7 == 0; });
    ASSERT_TRUE(driver.write(channel, modbusCommand(6, 1968, "DO1"), coils)) << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.read(channel, modbusCommand(6, 2000, "DO1")), coils + QByteArray(4, '\0'))
        << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.read(channel, modbusCommand(6, 2000, "DI1")), QByteArray(250, '\0'))
        << qPrintable(driver.getLastError());

    // Beyond what a 514-character frame holds: refused, nothing sent.
    const struct
    {
        CommunicatorCommand command;
        const char *error;
    } refused[] = {
        {modbusCommand(6, 2001, "DO1"), "can't read 2001 bits from DO1"},
        {modbusCommand(2, 126, "HR1"), "can't read any word from HR1"},
        {modbusCommand(1, 126, "HR1"), "can't read any word from HR1"},
    };
    for (const auto &c : refused) {
        EXPECT_TRUE(driver.read(channel, c.command).isEmpty()) << c.error;
        EXPECT_EQ(driver.getLastError().toStdString(), c.error);
    }

    // A write of more than one frame holds goes out as several frames.
    const QByteArray moreCoils = packedBits(1969, [](int k) { return k % 5 == 0 || k == 1968; });
    // DO3001, like HR301 below, lies clear of the elements written above, so old values can't make
    // the comparison pass.
    ASSERT_TRUE(driver.write(channel, modbusCommand(6, 1969, "DO3001"), moreCoils)) << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.read(channel, modbusCommand(6, 1969, "DO3001")), moreCoils) << qPrintable(driver.getLastError());
    const QByteArray moreWords = wordsLowByteFirst(124, [](int i) { return 0xB000 + i; });
    ASSERT_TRUE(driver.write(channel, modbusCommand(2, 124, "HR301"), moreWords)) << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.read(channel, modbusCommand(2, 124, "HR301")), moreWords) << qPrintable(driver.getLastError());
}

TEST_F(PymodbusAsciiTest, SingleWritesDoubleWordsAndRegisterBits)
{
    startSlave();
    DriverSafeMbAsciiSlave driver;
    Interface *channel = link.channel();

    // 05 sets the first and third of three coils, DO11 and DO13, and leaves DO12 off.
    ASSERT_TRUE(driver.write(channel, modbusCommand(0, 3, "FN5DO11"), QByteArray::fromHex("05")));
    EXPECT_EQ(driver.read(channel, modbusCommand(0, 3, "DO11")), QByteArray::fromHex("05"));
    // Low byte first: HR21 becomes 0x1234 and HR22 0x5678.
    ASSERT_TRUE(driver.write(channel, modbusCommand(2, 2, "FN6HR21"), QByteArray::fromHex("34127856")));
    EXPECT_EQ(driver.read(channel, modbusCommand(2, 2, "HR21")), QByteArray::fromHex("34127856"));

    // The swapped area exchanges the two words of the value: HR10 takes the bytes 03 04 and HR11
    // takes 01 02. Reading through HRSW10 swaps them back, while a double word read from plain
    // HR10 shows them as stored.
    ASSERT_TRUE(driver.write(channel, modbusCommand(3, 1, "HRSW10"), QByteArray::fromHex("01020304")));
    EXPECT_EQ(driver.read(channel, modbusCommand(2, 2, "HR10")), QByteArray::fromHex("03040102"));
    EXPECT_EQ(driver.read(channel, modbusCommand(3, 1, "HRSW10")), QByteArray::fromHex("01020304"));
    EXPECT_EQ(driver.read(channel, modbusCommand(3, 1, "HR10")), QByteArray::fromHex("03040102"));

    ASSERT_TRUE(driver.write(channel, modbusCommand(0, 1, "HR10.15"), QByteArray::fromHex("01")));
    // HR10 held 0x0403. Setting bit 15 makes it 0x8403, low byte first 03 84, so the other bits
    // must survive the write.
    EXPECT_EQ(driver.read(channel, modbusCommand(2, 1, "HR10")), QByteArray::fromHex("0384"));
    // Bit 14 is off and bit 15 on; the first bit read lands in the lowest place, which gives 02.
    EXPECT_EQ(driver.read(channel, modbusCommand(0, 2, "HR10.14")), QByteArray::fromHex("02"));

    // A text reads one register per character.
    ASSERT_TRUE(driver.write(channel, modbusCommand(5, 5, "HR31"), QByteArray("ABCDE")));
    EXPECT_EQ(driver.read(channel, modbusCommand(5, 5, "HR31")), QByteArray("ABCDE"));
}

TEST_F(PymodbusAsciiTest, ExceptionRepliesAndASilentStation)
{
    // Three retries apply to each station of the link, so a silent one is asked four times.
    startSlave(3);
    DriverSafeMbAsciiSlave driver;
    Interface *channel = link.channel();

    // pymodbus takes no read of 0 registers.
    EXPECT_TRUE(driver.read(channel, modbusCommand(2, 0, "HR1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("exception code: 03H"));

    // The slave answers as station 1, so nothing replies to station 2 on the same open line.
    link.useStation(2);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(driver.read(channel, modbusCommand(2, 1, "HR1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response"));
    // Four attempts of one 200 ms read time-out each.
    EXPECT_GE(clock.elapsed(), 4 * 180);

    // Back to the setting made when the link opened: the time-outs must not have left the channel
    // unusable. HR1 was not written in this test and reads zero.
    link.useStation(1);
    EXPECT_EQ(driver.read(channel, modbusCommand(2, 1, "HR1")), QByteArray(2, '\0'))
        << qPrintable(driver.getLastError());
}

TEST_F(PymodbusAsciiTest, BitBlockBytesReadTheProjectsAddresses)
{
    TempAppDir app;
    QJsonArray tags;
    int id = 0;
    // The gap between DO4 and DO11 matters: the coils in it belong to no tag.
    for (const char *address : {"DO1", "DO2", "DO3", "DO4", "DO11"})
        tags.append(QJsonObject{{"id", ++id}, {"name", QStringLiteral("t%1").arg(id)}, {"link", 3},
                                {"type", 0}, {"address", address}});
    startSlave();
    // Link number 3 ties the tags and the station to this link and has to be the same in all three
    // places.
    const QJsonObject project{
        {"links", QJsonArray{QJsonObject{{"id", 3}, {"name", "ASCII"}, {"port", DevStrToHmiPort(line.masterSide())},
                                         {"driver", "mb_ascii_slave_drv"}, {"model", "Modbus ASCII"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 3}, {"station", 1}, {"default", 1}}}},
        {"tags", tags}};
    // The project must exist before the read below, whose result depends on its tags.
    ASSERT_TRUE(FixtureProject::build(project, app.path()));
    DriverSafeMbAsciiSlave safe;
    DriverMbAsciiSlave driver;
    Interface *channel = link.channel();
    // Turns on all 16 coils, so a zero in the block read can only come from an address the project
    // doesn't use.
    ASSERT_TRUE(safe.write(channel, modbusCommand(6, 16, "DO1"), QByteArray::fromHex("FFFF")));

    // DO1 to DO4 fill bits 0 to 3 of the first byte, 0F. DO11 is bit 10, which is bit 2 of the
    // second byte, 04. DO5 to DO10 are on in the slave and still read 0.
    EXPECT_EQ(driver.read(channel, modbusCommand(1, 2, "DO1")), QByteArray::fromHex("0F04"))
        << qPrintable(driver.getLastError());
}

TEST_F(PymodbusAsciiTest, DvpDevicesReachTheirModbusAddresses)
{
    startSlave();
    // Both drivers talk to the same slave: what one writes by device name, the other finds by
    // plain Modbus number, which is the 0-based address plus one.
    DriverDvpModbusAscii plc;
    DriverSafeMbAsciiSlave modbus;
    Interface *channel = link.channel();

    ASSERT_TRUE(plc.write(channel, modbusCommand(2, 2, "D100"), QByteArray::fromHex("34127856")));
    // D100 is 0x1000 + 100 = 4196, hence HR4197.
    EXPECT_EQ(modbus.read(channel, modbusCommand(2, 2, "HR4197")), QByteArray::fromHex("34127856"));   // 0x1064
    EXPECT_EQ(plc.read(channel, modbusCommand(2, 2, "D100")), QByteArray::fromHex("34127856"));
    ASSERT_TRUE(plc.write(channel, modbusCommand(2, 1, "D5000"), QByteArray::fromHex("CDAB")));
    // D5000 lies in a second range: 0x9000 + (5000 - 4096) = 37768, hence HR37769.
    EXPECT_EQ(modbus.read(channel, modbusCommand(2, 1, "HR37769")), QByteArray::fromHex("CDAB"));   // 0x9388

    ASSERT_TRUE(plc.write(channel, modbusCommand(0, 1, "Y17"), QByteArray::fromHex("01")));
    // Y numbers are octal: Y17 is output 15, so 0x0500 + 15 = 1295, hence DO1296.
    EXPECT_EQ(modbus.read(channel, modbusCommand(0, 1, "DO1296")), QByteArray::fromHex("01"));   // 0x050F
    // One word covers 16 relays. The bytes 01 80 set the first and the last of them, M1536 and
    // M1551.
    ASSERT_TRUE(plc.write(channel, modbusCommand(2, 1, "M1536"), QByteArray::fromHex("0180")));
    EXPECT_EQ(modbus.read(channel, modbusCommand(6, 16, "DO45057")), QByteArray::fromHex("0180"));   // 0xB000
    // Bit devices read as discrete inputs, which the master cannot set.
    EXPECT_EQ(plc.read(channel, modbusCommand(2, 1, "M1536")), QByteArray(2, '\0'));

    // A standard slave answers one register where a DVP answers 32 bits.
    EXPECT_TRUE(plc.read(channel, modbusCommand(3, 1, "HCP200")).isEmpty());
    EXPECT_EQ(plc.getLastError(), QStringLiteral("read HCP200> invalid response from PLC"));
}
