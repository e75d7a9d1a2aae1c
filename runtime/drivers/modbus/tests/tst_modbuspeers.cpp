// The Modbus drivers against real slaves on a socat pty pair: the libmodbus
// test slave and a pymodbus serial server, through the serial channel.
#include "devicesetting.h"
#include "driversetting.h"
#include "drivertools.h"
#include "drivermbrtuslave.h"
#include "driversafembrtuslave.h"
#include "drivertecomodbusservo.h"
#include "drivertecoplc.h"
#include "fixtureproject.h"
#include "interface.h"
#include "peerprocess.h"
#include "peervalues.h"
#include "socatline.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the comma separated values of a --set argument of the slave. With registerValue and a
// count of 3 it gives "1,4,7".
QString valueList(int count, const std::function<int(int)> &valueAt)
{
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << QString::number(valueAt(i));
    return values.join(QLatin1Char(','));
}

// No two registers hold the same value, so a shifted read shows. From register 85 on the value
// exceeds 255 and fills the high byte as well.
int registerValue(int i)
{
    return 3 * i + 1;
}

// The pattern repeats after 21 coils, which is no multiple of 8, so a block moved by a byte or by
// a few bits does not match.
bool coilValue(int k)
{
    return k % 3 == 0 || k % 7 == 0;
}

// Runs the libmodbus slave as a process on one end of the pty pair while the driver talks through
// the serial link on the other. Members are destroyed in reverse order: the link closes first,
// then the slave goes, and the pair goes last.
class LibmodbusSlaveTest : public ::testing::Test
{
protected:
    // The pair has to be started first, because the slave is given the name of its end. The link
    // is left to the test, which opens it on the master side after this call with the retries it
    // wants. The function returns void because the ASSERT macros need it.
    void startSlave(const QStringList &arguments)
    {
        ASSERT_TRUE(line.start()) << qPrintable(line.lastError());
        slave = std::make_unique<PeerProcess>(
            QStringLiteral(HMI_MODBUS_TEST_SLAVE),
            QStringList{"--rtu", line.slaveSide(), "--baud", "9600", "--parity", "N", "--slave", "1"} + arguments);
        slave->setReadyLine(QRegularExpression("^ready "));
        ASSERT_TRUE(slave->start()) << qPrintable(slave->lastError());
    }

    PtyPair line;
    std::unique_ptr<PeerProcess> slave;
    SerialLink link;
};

} // namespace

TEST_F(LibmodbusSlaveTest, ReadsAndWritesAtTheLimits)
{
    // The slave's offsets count from 0 and the driver's addresses from 1, so HR:0 is read as HR1.
    // The inputs are the inverse of the coils, so a read of the wrong area cannot pass.
    startSlave({"--set", "HR:0=" + valueList(125, registerValue),
                "--set", "CO:0=" + valueList(2000, [](int k) { return int(coilValue(k)); }),
                "--set", "DI:0=" + valueList(2000, [](int k) { return int(!coilValue(k)); })});
    ASSERT_TRUE(link.open(line.masterSide()));
    DriverSafeMbRTUSlave driver;
    Interface *channel = link.channel();

    EXPECT_EQ(driver.read(channel, modbusCommand(2, 125, "HR1")), wordsLowByteFirst(125, registerValue))
        << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.read(channel, modbusCommand(6, 2000, "DO1")), packedBits(2000, coilValue))
        << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.read(channel, modbusCommand(6, 2000, "DI1")),
              packedBits(2000, [](int k) { return !coilValue(k); }))
        << qPrintable(driver.getLastError());

    // Written well away from the registers set at the start, so what is read back can come from
    // this write alone.
    const QByteArray written = wordsLowByteFirst(123, [](int i) { return 0xF000 + i; });
    ASSERT_TRUE(driver.write(channel, modbusCommand(2, 123, "HR201"), written)) << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.read(channel, modbusCommand(2, 123, "HR201")), written);

    // libmodbus takes at most 1968 coils per write.
    const QByteArray coils = packedBits(1968, [](int k) { return k % 5 == 1; });
    ASSERT_TRUE(driver.write(channel, modbusCommand(6, 1968, "DO3001"), coils)) << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.read(channel, modbusCommand(6, 1968, "DO3001")), coils);
    // One coil or register more goes out as two requests.
    const QByteArray moreCoils = packedBits(1969, [](int k) { return k % 7 == 3 || k == 1968; });
    ASSERT_TRUE(driver.write(channel, modbusCommand(6, 1969, "DO1"), moreCoils)) << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.read(channel, modbusCommand(6, 1969, "DO1")), moreCoils);
    // 125 words can be read in one request but not written in one: they go out as 123 and 2.
    const QByteArray moreWords = wordsLowByteFirst(125, [](int i) { return 0x0F00 + i; });
    ASSERT_TRUE(driver.write(channel, modbusCommand(2, 125, "HR401"), moreWords)) << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.read(channel, modbusCommand(2, 125, "HR401")), moreWords);
    EXPECT_TRUE(driver.read(channel, modbusCommand(2, 126, "HR1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("can't read any word from HR1 (read 126 word(s) from 1-HR1)"));
}

TEST_F(LibmodbusSlaveTest, ConvertsDoubleWordsBytesAndRegisterBits)
{
    // Offset 9 is the register the driver calls HR10, and offset 10 is HR11.
    startSlave({"--set", "HR:9=0x1234,0xABCD"});
    ASSERT_TRUE(link.open(line.masterSide()));
    DriverMbRTUSlave driver;   // no project: only the unoptimized one runs without the database
    DriverSafeMbRTUSlave safe;
    Interface *channel = link.channel();

    EXPECT_EQ(safe.read(channel, modbusCommand(3, 1, "HR10")), QByteArray::fromHex("3412CDAB"));
    // SW in the address puts the first register into the high-order word, so the two pairs of
    // bytes change places.
    EXPECT_EQ(safe.read(channel, modbusCommand(3, 1, "HRSW10")), QByteArray::fromHex("CDAB3412"));
    // Setting bit 15 turns 0x1234 into 0x9234, which is read back low byte first as 34 92.
    ASSERT_TRUE(safe.write(channel, modbusCommand(0, 1, "HR10.15"), QByteArray(1, '\x01')));
    EXPECT_EQ(safe.read(channel, modbusCommand(2, 1, "HR10")), QByteArray::fromHex("3492"));
    ASSERT_TRUE(safe.write(channel, modbusCommand(1, 3, "FN6HR20"), QByteArray("abc")));
    EXPECT_EQ(safe.read(channel, modbusCommand(1, 3, "HR20")), QByteArray("abc"));
    // The three bytes took two registers, and the high byte of the second was written as 0.
    EXPECT_EQ(safe.read(channel, modbusCommand(2, 2, "HR20")), QByteArray("abc") + '\0');

    EXPECT_TRUE(driver.read(channel, modbusCommand(2, 1, "HR10")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("can not open database"));
}

TEST_F(LibmodbusSlaveTest, ExceptionRepliesAndASilentStation)
{
    startSlave({"--size", "1000"});
    // The 2 is the number of retries, which gives the three attempts timed below. HR1001 is offset
    // 1000, the first one past the 1000 that exist.
    ASSERT_TRUE(link.open(line.masterSide(), 2));
    DriverSafeMbRTUSlave driver;
    Interface *channel = link.channel();

    EXPECT_TRUE(driver.read(channel, modbusCommand(2, 1, "HR1001")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("exception code:0x02 (read 1 word(s) from 1-HR1001)"));

    link.useStation(9);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(driver.read(channel, modbusCommand(2, 1, "HR1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response (read 1 word(s) from 9-HR1)"));
    // Three attempts of one 200 ms read time-out each.
    EXPECT_GE(clock.elapsed(), 3 * 180);

    // After the unanswered attempts the same link must still reach station 1.
    link.useStation(1);
    EXPECT_FALSE(driver.read(channel, modbusCommand(2, 1, "HR1")).isEmpty()) << qPrintable(driver.getLastError());
}

TEST_F(LibmodbusSlaveTest, BroadcastWriteIsNotAnsweredButTakesEffect)
{
    startSlave({});
    ASSERT_TRUE(link.open(line.masterSide()));
    DriverSafeMbRTUSlave driver;
    Interface *channel = link.channel();

    link.useStation(0);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(driver.write(channel, modbusCommand(2, 1, "HR6"), QByteArray::fromHex("9210")))
        << qPrintable(driver.getLastError());
    // The bound lies under the 200 ms read time-out, so the write cannot have waited for a reply.
    EXPECT_LT(clock.elapsed(), 150);
    EXPECT_TRUE(driver.read(channel, modbusCommand(2, 1, "HR6")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid slave id:0 (read 1 word(s) from 0-HR6)"));

    // A broadcast write cannot be confirmed by a reply, so the register is read back through the
    // slave's own station.
    link.useStation(1);
    EXPECT_EQ(driver.read(channel, modbusCommand(2, 1, "HR6")), QByteArray::fromHex("9210"))
        << qPrintable(driver.getLastError());
}

TEST_F(LibmodbusSlaveTest, BitBlockBytesReadTheProjectsAddresses)
{
    // All sixteen inputs are on, but just DI1 to DI4 and DI11 have tags. Any other bit that came
    // back set would be an address the project does not use.
    startSlave({"--set", "DI:0=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "--set", "CO:0=0,1"});
    TempAppDir app;
    // The project has to name the same port as the open link, so its number is taken from the name
    // of the pty.
    const int port = DevStrToHmiPort(line.masterSide());
    QJsonArray tags;
    int id = 0;
    // The ids run from 1, and link 3 ties the tags and the node to the one link of the project.
    for (const char *address : {"DI1", "DI2", "DI3", "DI4", "DI11", "DO2"})
        tags.append(QJsonObject{{"id", ++id}, {"name", QStringLiteral("t%1").arg(id)}, {"link", 3},
                                {"type", 0}, {"address", address}});
    const QJsonObject project{
        {"links", QJsonArray{QJsonObject{{"id", 3}, {"name", "RTU"}, {"port", port},
                                         {"driver", "mb_rtu_slave_drv"}, {"model", "Modbus RTU"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 3}, {"station", 1}, {"default", 1}}}},
        {"tags", tags}};
    // The project has to be in place before the first read: without its database this driver
    // fails, as the test of conversions shows.
    ASSERT_TRUE(FixtureProject::build(project, app.path()));
    ASSERT_TRUE(link.open(line.masterSide()));
    DriverMbRTUSlave driver;

    // DI1 to DI4 are bits 0 to 3 of the first byte, 0F. DI11 is bit 10, which is bit 2 of the
    // second byte, 04.
    EXPECT_EQ(driver.read(link.channel(), modbusCommand(1, 2, "DI1")), QByteArray::fromHex("0F04"))
        << qPrintable(driver.getLastError());
    // DO2 is bit 1 of the byte, hence 02.
    EXPECT_EQ(driver.read(link.channel(), modbusCommand(1, 1, "DO1")), QByteArray::fromHex("02"))
        << qPrintable(driver.getLastError());
}

namespace {

// A pymodbus RTU server with several units on the line.
class PymodbusSlaveTest : public ::testing::Test
{
protected:
    // The units are the stations the server answers for, separated by commas. Unlike the fixture
    // above, this one also opens the link, so a test can use the channel at once.
    void startSlave(const QString &units)
    {
        ASSERT_TRUE(line.start()) << qPrintable(line.lastError());
        slave = std::make_unique<PeerProcess>(
            QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(HMI_PYMODBUS_RTU_SLAVE), "--port", line.slaveSide(), "--units", units});
        slave->setReadyLine(QRegularExpression("^ready "));
        slave->setStartTimeout(15000);
        ASSERT_TRUE(slave->start()) << qPrintable(slave->lastError());
        ASSERT_TRUE(link.open(line.masterSide()));
    }

    // The low byte comes first, as the drivers hand words over: 500 is 0x01F4 and becomes F4 01.
    QByteArray word(int value) { return QByteArray(1, char(value & 0xFF)) + char(value >> 8); }

    PtyPair line;
    std::unique_ptr<PeerProcess> slave;
    SerialLink link;
};

} // namespace

TEST_F(PymodbusSlaveTest, ServoBroadcastSetsRegister1300OfEveryListedDrive)
{
    startSlave(QStringLiteral("1,5,6,7"));
    DriverTecoModbusServo servo;
    Interface *channel = link.channel();
    // HR60000 takes the number of drives, HR60001 and up their stations, and HR60009 the station
    // that answers a read-back. The list has to be written before HR60010, which sends its value
    // to HR1300 of each drive listed.
    ASSERT_TRUE(servo.write(channel, modbusCommand(2, 1, "HR60000"), word(3)));
    ASSERT_TRUE(servo.write(channel, modbusCommand(2, 3, "HR60001"), word(5) + word(6) + word(7)));
    ASSERT_TRUE(servo.write(channel, modbusCommand(2, 1, "HR60009"), word(6)));
    ASSERT_TRUE(servo.write(channel, modbusCommand(2, 1, "HR60010"), word(500))) << qPrintable(servo.getLastError());
    for (int station : {5, 6, 7}) {
        link.useStation(station);
        EXPECT_EQ(servo.read(channel, modbusCommand(2, 1, "HR1300")), word(500)) << station;
    }
    // Station 1 is on the line and is the station of the link, but it is not in the list, so its
    // register keeps 0.
    link.useStation(1);
    EXPECT_EQ(servo.read(channel, modbusCommand(2, 1, "HR1300")), word(0)) << "not listed";

    // The read-back asks station 6.
    link.useStation(6);
    // Station 6 now holds 601 while 5 and 7 still hold 500, so the value read through HR60010
    // tells which drive was asked.
    ASSERT_TRUE(servo.write(channel, modbusCommand(2, 1, "HR1300"), word(601)));
    link.useStation(1);
    EXPECT_EQ(servo.read(channel, modbusCommand(2, 1, "HR60010")), word(601)) << qPrintable(servo.getLastError());

    // The FN6 form has to reach the drives as well; station 7, the last of the list, stands for
    // them.
    ASSERT_TRUE(servo.write(channel, modbusCommand(2, 1, "FN6HR60010"), word(77)));
    link.useStation(7);
    EXPECT_EQ(servo.read(channel, modbusCommand(2, 1, "HR1300")), word(77));
}

TEST_F(PymodbusSlaveTest, TecoPlcDevicesReachTheirModbusAddresses)
{
    startSlave(QStringLiteral("1"));
    DriverTecoPlc plc;
    DriverSafeMbRTUSlave modbus;
    Interface *channel = link.channel();
    ASSERT_TRUE(plc.write(channel, modbusCommand(1, 5, "D0"), QByteArray("ABCDE"))) << qPrintable(plc.getLastError());
    EXPECT_EQ(plc.read(channel, modbusCommand(5, 5, "D0")), QByteArray("ABCDE"));
    // The first two of the five bytes share register D0, with A as its low byte, so the plain
    // Modbus driver reads them in the same order.
    EXPECT_EQ(modbus.read(channel, modbusCommand(2, 1, "HR17209")), QByteArray("AB"));   // 0x4338 + 1

    // The bytes 01 80 are the word 0x8001, which sets M0 and M15, the two ends of the sixteen
    // relays.
    ASSERT_TRUE(plc.write(channel, modbusCommand(2, 1, "M0"), QByteArray::fromHex("0180")));
    EXPECT_EQ(modbus.read(channel, modbusCommand(6, 16, "DO513")), QByteArray::fromHex("0180"));   // 0x0200 + 1
    EXPECT_EQ(plc.read(channel, modbusCommand(0, 1, "M15")), QByteArray::fromHex("01"));
    // Y addresses are octal: Y17 is output 15 and so lands on DO272. Read as decimal it would be
    // DO274.
    ASSERT_TRUE(plc.write(channel, modbusCommand(0, 1, "Y17"), QByteArray::fromHex("01")));
    EXPECT_EQ(modbus.read(channel, modbusCommand(0, 1, "DO272")), QByteArray::fromHex("01"));   // 0x0100 + 15 + 1
}

TEST_F(PymodbusSlaveTest, UnitsOutsideTheLineStaySilentAndExceptionsComeBack)
{
    startSlave(QStringLiteral("1"));
    DriverSafeMbRTUSlave driver;
    Interface *channel = link.channel();
    // Unit 2 is not served, so its request stays unanswered and the error marks station 2.
    link.useStation(2);
    EXPECT_TRUE(driver.read(channel, modbusCommand(2, 1, "HR1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response (read 1 word(s) from 2-HR1)"));
    link.useStation(1);
    // 125 registers of two bytes make 250 bytes, and so do the 2000 packed bits below.
    EXPECT_EQ(driver.read(channel, modbusCommand(2, 125, "HR1")).size(), 250) << qPrintable(driver.getLastError());
    // The protocol's 2000 bits come back whole; one more is refused unsent.
    EXPECT_EQ(driver.read(channel, modbusCommand(6, 2000, "DI1")).size(), 250) << qPrintable(driver.getLastError());
    EXPECT_TRUE(driver.read(channel, modbusCommand(6, 2001, "DI1")).isEmpty());
    // The text ends without the mark that word reads get, since commands of type 6 are not marked.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("can't read 2001 bits from DI1"));
}
