// The FBs drivers against the scripted FB PLC: the serial driver with two
// stations on one socat pty pair and the TCP driver on a loopback
// connection. Every kind of address read and written, checked in the
// PLC's memory; the PLC's misbehaviour (another station, error codes, bad
// sums, short and cut replies, silence, a dropped connection) gives no
// value, and values resume afterwards.
#include "driverfenmartcp.h"
#include "driverfenmarv2.h"
#include "fenmartestframes.h"
#include "memorycases.h"
#include "readsresume.h"
#include "scripteddevice.h"
#include "serialdevicetest.h"
#include "tcplink.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FbsSerialLine : public SerialDeviceTest<DriverFenmarV2>
{
protected:
    FbsSerialLine()
        : SerialDeviceTest(QStringLiteral("fenmar/fbdevice.py"), {QStringLiteral("--stations"), QStringLiteral("1,2")},
                           9600, DriverSetting(SerialDeviceLink::TimeoutMs, 0, 1, 0))
    {
    }
};

class FbsTcpLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
        useLink(0);
    }
    void useLink(int retries) { link = std::make_unique<TcpLink>(device.tcpPort(), 300, retries, 1, 0); }

    QByteArray read(const char *address, CommunicatorCommand::DataType type, int length = 1)
    {
        return driver.read(&link->channel, driverCommand(address, type, length));
    }

    ScriptedDevice device{QStringLiteral("fenmar/fbdevice.py")};
    std::unique_ptr<TcpLink> link;
    DriverFenmarTCP driver;
};

const MemoryRead readCases[] = {
    {"1:R", 10, {0x00FF, 0x0A0B}, "R00010", CommunicatorCommand::WordType, 2, "ff000b0a"},
    {"2:R", 10, {0x4321}, "R10", CommunicatorCommand::WordType, 1, "2143"},
    {"1:D", 9999, {0xFFFE}, "D9999", CommunicatorCommand::WordType, 1, "feff"},
    {"1:F", 20, {0x5678, 0x1234}, "F20", CommunicatorCommand::DWordType, 1, "78563412"},
    {"1:RT", 3, {250}, "RT3", CommunicatorCommand::WordType, 1, "fa00"},
    {"2:RC", 12, {7}, "RC12", CommunicatorCommand::WordType, 1, "0700"},
    {"1:R", 0, {0x2211, 0x0033}, "DR0", CommunicatorCommand::DWordType, 1, "11223300"},
    {"2:D", 10, {1, 2, 3, 4}, "DD10", CommunicatorCommand::DWordType, 2, "0100020003000400"},
    {"1:R", 0, {0x2211, 0x0033}, "R0", CommunicatorCommand::ByteType, 3, "112233"},
    {"1:M", 16, {1, 0, 1, 1}, "WM16", CommunicatorCommand::WordType, 1, "0d00"},
    {"2:M", 12, {1, 0, 1, 1, 0, 0, 0, 0, 1}, "M0012", CommunicatorCommand::BitRunType, 9, "0d01"},
    {"1:X", 0, {1}, "X0", CommunicatorCommand::BitType, 1, "01"},
    {"1:Y", 250, {0, 1, 1}, "Y250", CommunicatorCommand::BitRunType, 3, "06"},
    {"1:R", 10, {0x0400}, "R00010.A", CommunicatorCommand::BitType, 1, "01"},
    {"1:D", 100, {0x8000, 0x0001}, "D00100.F", CommunicatorCommand::BitRunType, 2, "03"},
    {"2:RT", 3, {0x0002}, "RT3.1", CommunicatorCommand::BitType, 1, "01"},
};

const MemoryWrite writeCases[] = {
    {"R100", CommunicatorCommand::WordType, 2, "34120100", "1:R", 100, {0x1234, 0x0001}},
    {"R100", CommunicatorCommand::WordType, 1, "cdab", "2:R", 100, {0xABCD}},
    {"R00010", CommunicatorCommand::DWordType, 1, "78563412", "1:R", 10, {0x5678, 0x1234}},
    {"R5", CommunicatorCommand::ByteType, 1, "ab", "1:R", 5, {0x00AB}},
    {"DR00010", CommunicatorCommand::DWordType, 1, "feffffff", "2:R", 10, {0xFFFE, 0xFFFF}},
    {"DD0", CommunicatorCommand::WordType, 1, "0102", "1:D", 0, {0x0201, 0}},
    {"RT5", CommunicatorCommand::WordType, 1, "f401", "1:RT", 5, {500}},
    {"WS16", CommunicatorCommand::WordType, 1, "0300", "1:S", 16, {1, 1, 0}},
    {"M0012", CommunicatorCommand::BitRunType, 3, "05", "1:M", 12, {1, 0, 1}},
    {"Y7", CommunicatorCommand::BitType, 1, "01", "2:Y", 7, {1}},
    {"R200.3", CommunicatorCommand::BitType, 1, "01", "1:R", 200, {0x0108}},
    {"R200.8", CommunicatorCommand::BitType, 1, "00", "1:R", 200, {0x0008}},
    {"D7.E", CommunicatorCommand::BitRunType, 4, "0d", "1:D", 7, {0x4000, 0x0003}},
};

} // namespace

TEST_F(FbsSerialLine, EveryKindOfAddressIsReadFromTheStationsMemory)
{
    waitForEveryAnswer();
    for (const MemoryRead &c : readCases) {
        useStation(stationOf(c.area));
        ASSERT_NO_FATAL_FAILURE(expectMemoryRead(driver, channel, device, c));
    }
}

TEST_F(FbsSerialLine, EveryKindOfWriteReachesTheStationsMemoryAndNoOther)
{
    waitForEveryAnswer();
    ASSERT_TRUE(device.set("1:R", 200, {0x0100}));
    for (const MemoryWrite &c : writeCases) {
        useStation(stationOf(c.area));
        expectMemoryWrite(driver, channel, device, c);
    }
    EXPECT_EQ(device.get("2:R", 100, 2), QList<int>({0xABCD, 0}));
    EXPECT_EQ(device.get("1:R", 100, 3), QList<int>({0x1234, 0x0001, 0}));
    EXPECT_EQ(device.get("2:M", 12, 3), QList<int>({0, 0, 0}));
}

TEST_F(FbsSerialLine, ALongRegisterWriteIsSplitAndLandsWhole)
{
    waitForEveryAnswer();
    QList<int> values;
    QByteArray data;
    for (int i = 0; i < 100; ++i) {
        values << i * 3 + 1;
        data += char((i * 3 + 1) & 0xFF);
        data += char((i * 3 + 1) >> 8);
    }
    ASSERT_TRUE(driver.write(&channel, driverCommand("D100", CommunicatorCommand::WordType, 100), data))
        << qPrintable(driver.getLastError());
    EXPECT_EQ(device.get("1:D", 100, 100), values);
    EXPECT_EQ(device.requests().size(), 2);
}

TEST_F(FbsSerialLine, AMisbehavingReplyIsNeverAValueAndValuesResume)
{
    const ExpectedFault cases[] = {
        {"other_station", {}, "read R0: reply of another station or command"},
        {"other_command", {{"command", "44"}}, "read R0: reply of another station or command"},
        {"error", {{"char", "4"}}, "read R0: error code 4H"},
        {"bad_sum", {}, "read R0: LRC error"},
        {"short_data", {}, "read R0: packet loss"},
        {"cut", {{"keep", 5}}, "read R0: too small response packet"},
        {"silence", {}, "read R0: "},
    };
    ASSERT_TRUE(device.set("1:R", 0, {0x0A0B}));
    for (const auto &c : cases) {
        useStation(1, 1);
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 2, c.parameters)) << c.mode;
        EXPECT_TRUE(read("R0", CommunicatorCommand::WordType).isEmpty()) << c.mode;
        EXPECT_TRUE(driver.getLastError().startsWith(QLatin1String(c.error))) << c.mode << ": "
                                                                            << qPrintable(driver.getLastError());
        useStation(1, 0);
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 2, c.parameters)) << c.mode;
        EXPECT_TRUE(readsResume(driverCommand("R0", CommunicatorCommand::WordType), QByteArray::fromHex("0b0a")))
            << c.mode << ": " << qPrintable(driver.getLastError());
    }
}

TEST_F(FbsSerialLine, APlcErrorEndsABitWriteAtItsBit)
{
    ASSERT_TRUE(device.clearLog());
    ASSERT_TRUE(device.fault("error", 1, {{"char", "4"}}));
    // The first request takes the fault: no bit is written.
    EXPECT_FALSE(driver.write(&channel, driverCommand("M0012", CommunicatorCommand::BitRunType, 3),
                              QByteArray::fromHex("07")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write M12: error code 4H"));
    EXPECT_EQ(device.requests().size(), 1);
    EXPECT_EQ(device.get("1:M", 12, 3), QList<int>({0, 0, 0}));
}

TEST_F(FbsTcpLink, EveryKindOfAddressIsReadAndWrittenOnOneConnection)
{
    for (const MemoryRead &c : readCases) {
        if (stationOf(c.area) == 1)
            ASSERT_NO_FATAL_FAILURE(expectMemoryRead(driver, link->channel, device, c));
    }
    ASSERT_TRUE(device.set("1:R", 200, {0x0100}));
    for (const MemoryWrite &c : writeCases) {
        if (stationOf(c.area) == 1)
            expectMemoryWrite(driver, link->channel, device, c);
    }
    EXPECT_EQ(device.acceptedConnections(), 1);
}

// Its retries open no connection of their own: the next read does.
TEST_F(FbsTcpLink, ATimedOutReadDropsTheConnectionAndTheNextReadConnectsAgain)
{
    ASSERT_TRUE(device.set("1:R", 10, {0x1234}));
    useLink(3);
    ASSERT_TRUE(device.fault("silence", 1));
    EXPECT_TRUE(read("R10", CommunicatorCommand::WordType).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(device.acceptedConnections(), 1);
    EXPECT_EQ(read("R10", CommunicatorCommand::WordType).toHex(), QByteArray("3412"))
        << qPrintable(driver.getLastError());
    EXPECT_EQ(device.acceptedConnections(), 2);

    // A bad sum or a PLC error keeps it; the PLC's error is its answer,
    // not asked again.
    ASSERT_TRUE(device.fault("bad_sum", 1));
    EXPECT_EQ(read("R10", CommunicatorCommand::WordType).toHex(), QByteArray("3412"));
    for (const char *code : {"4", "5"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(device.fault("error", 1, {{"char", code}}));
        EXPECT_TRUE(read("R10", CommunicatorCommand::WordType).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read R10: error code %1H").arg(QLatin1String(code)));
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
        EXPECT_EQ(read("R10", CommunicatorCommand::WordType).toHex(), QByteArray("3412"));
    }
    EXPECT_EQ(device.acceptedConnections(), 2);
}

TEST_F(FbsTcpLink, ADroppedConnectionFailsOneReadAndValuesResumeOnANewOne)
{
    ASSERT_TRUE(device.set("1:D", 0, {0x0A0B}));
    EXPECT_EQ(read("D0", CommunicatorCommand::WordType).toHex(), QByteArray("0b0a"));
    ASSERT_TRUE(device.dropConnections());
    EXPECT_TRUE(readsResume(driver, link->channel, driverCommand("D0", CommunicatorCommand::WordType),
                            QByteArray::fromHex("0b0a")))
        << qPrintable(driver.getLastError());
    EXPECT_EQ(device.acceptedConnections(), 2);

    ASSERT_TRUE(device.fault("drop", 1));
    EXPECT_TRUE(read("D0", CommunicatorCommand::WordType).isEmpty());
    EXPECT_TRUE(readsResume(driver, link->channel, driverCommand("D0", CommunicatorCommand::WordType),
                            QByteArray::fromHex("0b0a")))
        << qPrintable(driver.getLastError());
    EXPECT_EQ(device.acceptedConnections(), 3);
}

TEST_F(FbsTcpLink, AnUnreachablePlcFailsAtOnceWithTheChannelsText)
{
    const quint16 port = device.tcpPort();
    device.stop();
    link = std::make_unique<TcpLink>(port, 300, 3, 1, 0);
    EXPECT_TRUE(read("R0", CommunicatorCommand::WordType).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_FALSE(driver.getLastError().isEmpty());
    EXPECT_FALSE(link->channel.isConnected());
}
