// The FA-M3 driver through the TCP channel against the scripted FA-M3 CPU
// on 127.0.0.1: every device kind read and written and checked in the
// CPU's memory, X and Y bytes within a slot, long word runs, and the CPU
// misbehaving (error ends, other texts and stations, short data, silence,
// dropped connections): values resume and nothing wrong comes in between.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driverfa_m3_tcp.h"
#include "readsresume.h"
#include "registervalues.h"
#include "scripteddevice.h"
#include "tcplink.h"

#include <gtest/gtest.h>

namespace {

using Type = CommunicatorCommand::DataType;

// Each test gets its own device script and link. A test that needs other arguments, another
// station or retries calls start() again, which replaces both; the driver object stays the same.
class Fam3OnDevice : public ::testing::Test
{
protected:
    // A fatal assertion inside start() only leaves start() itself; this wrapper carries the
    // failure on to SetUp, so the test body does not run without a device.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start({})); }

    // No retries by default, so a failed exchange shows up in the test instead of being covered by
    // a second attempt.
    void start(const QStringList &arguments, int station = 1, int retries = 0)
    {
        device = std::make_unique<ScriptedDevice>(QStringLiteral("fam3/fam3device.py"), arguments);
        // The device has to be up before the link is made, because the link needs its port.
        ASSERT_TRUE(device->startTcp()) << qPrintable(device->lastError());
        link = std::make_unique<TcpLink>(device->tcpPort(), 300, retries, station);
    }

    QByteArray read(const QString &address, Type type, int length = 1)
    {
        return driver.read(&link->channel, driverCommand(address, type, length));
    }
    bool write(const QString &address, Type type, int length, const QByteArray &data)
    {
        return driver.write(&link->channel, driverCommand(address, type, length), data);
    }

    // Members are destroyed in reverse order, so the link goes before the device it is connected
    // to.
    std::unique_ptr<ScriptedDevice> device;
    std::unique_ptr<TcpLink> link;
    DriverFA_M3_TCP driver;
};

} // namespace

TEST_F(Fam3OnDevice, WordsOfEveryWordDeviceAreReadAndWritten)
{
    const struct
    {
        const char *address;
        const char *area;
        int element;
    } cases[] = {
        {"D00001", "D", 1},   {"D65534", "D", 65534}, {"B000010", "B", 10}, {"F000003", "F", 3},
        {"W00100", "W", 100}, {"R00005", "R", 5},     {"Z00002", "Z", 2},   {"V00009", "V", 9},
        {"TP0010", "TP", 10}, {"TS0001", "TS", 1},    {"CP0020", "CP", 20}, {"CS0300", "CS", 300},
    };
    for (const auto &c : cases) {
        const QString area = QLatin1String(c.area);
        // Different high and low bytes, so swapped bytes would show: 0x0A0B and 0xFFFE must come
        // back as 0b 0a fe ff.
        ASSERT_TRUE(device->set(area, c.element, {0x0A0B, 0xFFFE})) << c.address;
        EXPECT_EQ(read(QLatin1String(c.address), Type::WordType, 2).toHex(), QByteArray("0b0afeff"))
            << c.address << ": " << qPrintable(driver.getLastError());
        // One double word covers the same two words, lower address first, so its bytes equal those
        // of the word read.
        EXPECT_EQ(read(QLatin1String(c.address), Type::DWordType).toHex(), QByteArray("0b0afeff")) << c.address;

        EXPECT_TRUE(write(QLatin1String(c.address), Type::WordType, 2, QByteArray::fromHex("34127856")))
            << c.address << ": " << qPrintable(driver.getLastError());
        // Checked in the CPU's memory rather than read back, since a byte swap made in both
        // directions would cancel itself out.
        EXPECT_EQ(device->get(area, c.element, 2), QList<int>({0x1234, 0x5678})) << c.address;
    }
}

TEST_F(Fam3OnDevice, BitsOfEveryBitDeviceAreReadAndWritten)
{
    const struct
    {
        const char *address;
        const char *area;
        // Y10562 is slot 105, terminal 62, so its three bits end exactly on the slot's last
        // terminal, 64.
        int element;
    } cases[] = {
        {"X00201", "X", 201}, {"Y00301", "Y", 301}, {"I00100", "I", 100}, {"E00007", "E", 7},
        {"L00020", "L", 20},  {"M00050", "M", 50},  {"Y10562", "Y", 10562},
    };
    for (const auto &c : cases) {
        const QString area = QLatin1String(c.area);
        // Terminals 1, 0, 1 pack from the lowest bit up into 1 + 4 = 05.
        ASSERT_TRUE(device->set(area, c.element, {1, 0, 1})) << c.address;
        EXPECT_EQ(read(QLatin1String(c.address), Type::BitRunType, 3).toHex(), QByteArray("05"))
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(read(QLatin1String(c.address), Type::BitType, 1).toHex(), QByteArray("01")) << c.address;

        EXPECT_TRUE(write(QLatin1String(c.address), Type::BitRunType, 3, QByteArray::fromHex("02")))
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(device->get(area, c.element, 3), QList<int>({0, 1, 0})) << c.address;
        EXPECT_TRUE(write(QLatin1String(c.address), Type::BitType, 1, QByteArray::fromHex("01"))) << c.address;
        // The run left 0, 1, 0; the single bit sets the first, and the second must still be 1.
        EXPECT_EQ(device->get(area, c.element, 2), QList<int>({1, 1})) << c.address;
    }
}

TEST_F(Fam3OnDevice, RelayBytesStayWithinTheirSlot)
{
    QList<int> slot = QList<int>::fromVector(QVector<int>(64, 0));
    // Terminals count from 1 and list places from 0. The choice puts set bits at both ends of the
    // first two bytes and near the end of the slot.
    for (const int terminal : {1, 2, 9, 16, 60, 62, 64})
        slot[terminal - 1] = 1;
    ASSERT_TRUE(device->set(QStringLiteral("X"), 201, slot));
    ASSERT_TRUE(device->set(QStringLiteral("Y"), 201, slot));
    // Slot 3 begins with set bits, so an X read that ran on into it could show them.
    ASSERT_TRUE(device->set(QStringLiteral("X"), 301, {1, 1}));

    // Terminals 1 and 2 are bits 0 and 1 of the first byte, 03; terminals 9 and 16 are bits 0 and
    // 7 of the second, 81.
    EXPECT_EQ(read(QStringLiteral("X00201"), Type::ByteType, 2).toHex(), QByteArray("0381"));
    EXPECT_EQ(read(QStringLiteral("Y00201"), Type::WordType).toHex(), QByteArray("0381"));
    // Terminals 60 to 64 of slot 2, nothing of slot 3.
    EXPECT_EQ(read(QStringLiteral("Y00260"), Type::ByteType, 2).toHex(), QByteArray("1500"));
    // Eight terminals are left from 57 on. Terminals 60, 62 and 64 are bits 3, 5 and 7, 8 + 32 +
    // 128 = a8, and the second byte stays 00.
    EXPECT_EQ(read(QStringLiteral("X00257"), Type::WordType).toHex(), QByteArray("a800"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());

    // The device's request count before and after shows that the refused address never reached the
    // line.
    const int before = device->requests().size();
    EXPECT_TRUE(read(QStringLiteral("X00290"), Type::ByteType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 1 byte(s) from 1-X00290> invalid address"));
    EXPECT_EQ(device->requests().size(), before);
}

TEST_F(Fam3OnDevice, LongWordRunsAreReadAndWrittenWhole)
{
    // 200 words need three reads of 73, 73 and 54, so a wrong start address or a lost part would
    // break the counting values.
    ASSERT_TRUE(device->set(QStringLiteral("D"), 100, countingValues(200, 1000)));
    EXPECT_EQ(read(QStringLiteral("D00100"), Type::WordType, 200).toHex(), littleEndianWords(countingValues(200, 1000)).toHex())
        << qPrintable(driver.getLastError());
    ASSERT_TRUE(write(QStringLiteral("B000001"), Type::WordType, 150, littleEndianWords(countingValues(150, 7))))
        << qPrintable(driver.getLastError());
    EXPECT_EQ(device->get(QStringLiteral("B"), 1, 150), countingValues(150, 7));
    // The run ends at B000150; the word after it must be untouched.
    EXPECT_EQ(device->get(QStringLiteral("B"), 151, 1), QList<int>({0}));
}

TEST_F(Fam3OnDevice, TheNodesStationIsAnswered)
{
    // Device and link both change to station 7, since a reply from another station does not count.
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--station"), QStringLiteral("7")}, 7));
    ASSERT_TRUE(device->set(QStringLiteral("D"), 3, {42}));
    EXPECT_EQ(read(QStringLiteral("D00003"), Type::WordType).toHex(), QByteArray("2a00"));
    // The device lists its requests as hexadecimal text, so the expected start is converted too.
    EXPECT_TRUE(device->requests().last().startsWith(QByteArray("07WRD").toHex()));
}

TEST_F(Fam3OnDevice, AnErrorEndIsTheCpusRefusalAndKeepsTheConnection)
{
    ASSERT_TRUE(device->fault(QStringLiteral("error"), 1, {{"code", "03"}}));
    EXPECT_FALSE(write(QStringLiteral("D00001"), Type::WordType, 1, QByteArray::fromHex("0100")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write 1 word(s) to 1-D00001> error code = 03"));
    // The refused write must have left the word as it was.
    EXPECT_EQ(device->get(QStringLiteral("D"), 1, 1), QList<int>({0}));
    // The CPU's own refusal of a device outside its range.
    EXPECT_TRUE(read(QStringLiteral("D99999"), Type::WordType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 1 word(s) from 1-D99999> error code = 03"));
    EXPECT_TRUE(write(QStringLiteral("D00001"), Type::WordType, 1, QByteArray::fromHex("0100")));
    // The refusals closed nothing: all three commands went over the first connection.
    EXPECT_EQ(device->acceptedConnections(), 1);
}

TEST_F(Fam3OnDevice, AMisbehavingCpuGivesNoWrongValueAndValuesResume)
{
    // One retry, so a single command can meet a broken reply, reconnect and ask again.
    ASSERT_NO_FATAL_FAILURE(start({}, 1, 1));
    ASSERT_TRUE(device->set(QStringLiteral("D"), 1, {0x1234, 0x5678}));
    const CommunicatorCommand words = driverCommand(QStringLiteral("D00001"), Type::WordType, 2);
    const QByteArray value = QByteArray::fromHex("34127856");
    const struct
    {
        // The text row with 11OK has a good head, but 12 digits follow where two words take 8, so
        // only the length check can reject it.
        const char *mode;
        QJsonObject parameters;
    } faults[] = {
        {"error", {}},
        {"text", {}},
        {"text", {{"text", "11OK123456789ABC"}}},
        {"other_station", {}},
        {"short_data", {}},
        {"short_data", {{"missing", 4}}},
        {"silence", {}},
        {"drop", {}},
        {"garble", {}},
        {"cut", {}},
    };
    for (const auto &f : faults) {
        ASSERT_TRUE(device->fault(QLatin1String(f.mode), 3, f.parameters)) << f.mode;
        EXPECT_TRUE(readsResume(driver, link->channel, words, value)) << f.mode << ": "
                                                                      << qPrintable(driver.getLastError());
    }
    // Broken lines closed the connection, and each next attempt opened one.
    EXPECT_GT(device->acceptedConnections(), 5);

    // Here the connection is lost between two commands, not during a reply, and the next reads
    // have to recover from that as well.
    ASSERT_TRUE(device->dropConnections());
    EXPECT_TRUE(readsResume(driver, link->channel, words, value));
}
