// The Modbus RTU master driver with valid bit addresses: its answers, the
// dispatch of commands to requests, the table load and the attempt loop.
#include "drivermbrtuslave.h"
#include "drivercases.h"
#include "fakemodbusslave.h"
#include "fixtureproject.h"
#include "scriptedchannel.h"
#include "devicesetting.h"
#include "driversetting.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One link on port 1002 with station 1 as its default, which the tags use because their addresses
// name no station. DI1 to DI4 are adjacent and DI11 stands apart, so a byte read over the inputs
// has to split into two requests.
QJsonObject rtuProject()
{
    QJsonArray tags;
    const QStringList addresses = {"DI1", "DI2", "DI3", "DI4", "DI11", "DO1", "DO2", "HR1"};
    for (int i = 0; i < addresses.size(); ++i)
        tags.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("t%1").arg(i)}, {"link", 3},
                                {"type", 0}, {"address", addresses.at(i)}});
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 3}, {"name", "RTU"}, {"port", 1002},
                                         {"driver", "mb_rtu_slave_drv"}, {"model", "Modbus RTU"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 3}, {"station", 1}, {"default", 1}}}},
        {"tags", tags},
    };
}

// The function code and the four bytes after it: the head of a request.
QByteArray rtuHead(const QByteArray &frame)
{
    // Byte 0, the station, is skipped, and data and checksum are cut off. A read of one word at
    // HR100 leaves 0300630001: function 3, offset 99, count 1.
    return frame.mid(1, 5);
}

// Connects the driver to a simulated slave through a channel that records each frame sent. The
// driver is constructed before SetUp writes the project, which works because the tag table is
// loaded by a command and not by the constructor.
class MbRtuDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FixtureProject::build(rtuProject(), app.path(), &error)) << qPrintable(error);
        channel.setResponder([this](const QByteArray &request) { return slave.answer(request); });
    }

    // value() gives an empty array for an index that was never sent, so a missing request shows up
    // as a failed comparison and not as an out-of-range access.
    QByteArray head(int i) const { return rtuHead(channel.sent.value(i)); }

    TempAppDir app;
    FakeModbusSlave slave;
    ScriptedChannel channel;   // port "COM2": the link's port 1002
    DriverMbRTUSlave driver;
};

} // namespace

// Runs without a project: none of these answers needs the tag table or a device.
TEST(DriverMbRTUSlave, Answers)
{
    DriverMbRTUSlave driver;
    EXPECT_EQ(driver.name(), QStringLiteral("Modbus RTU Devices"));
    EXPECT_EQ(driver.vender(), QStringLiteral("Modbus"));
    EXPECT_EQ(driver.getVersionNumber(), QStringLiteral("1.0.0"));
    EXPECT_EQ(driver.totalSize(), 0x44000);
    EXPECT_EQ(driver.supportedCommunicationFlags(), 112);
    // 125 registers and 2000 bits are the most that one Modbus read request may ask for.
    EXPECT_EQ(driver.getBlockAccessSize(), 125);
    EXPECT_EQ(driver.getBitBlockAccessSize(), 2000);
    EXPECT_EQ(driver.getStringBasedDefaultDriverSetting(), QStringLiteral("RS485,9600,EVEN,8,1"));
    EXPECT_FALSE(driver.validation(QStringLiteral("HR1")));
    EXPECT_FALSE(driver.hasError());
    EXPECT_TRUE(driver.getLastError().isEmpty());
    EXPECT_TRUE(driver.isConnected(nullptr));
    EXPECT_EQ(driver.getThisObject(), &driver);
    EXPECT_FALSE(driver.isDebugMode());
    driver.setDebugMode(true);
    EXPECT_TRUE(driver.isDebugMode());

    // The driver hands over ownership of the settings it returns, so the caller has to delete
    // them.
    std::unique_ptr<DeviceSetting> device(driver.getDefaultSerialDeviceSetting());
    EXPECT_EQ(device->deviceType, DEVICE_RS232);
    EXPECT_EQ(device->portName, QStringLiteral("COM2"));
    EXPECT_EQ(device->baudRate, 9600);
    EXPECT_EQ(device->dataBits, 8);
    EXPECT_EQ(device->stopBits, 0);
    EXPECT_EQ(device->parity, 2);
    std::unique_ptr<DriverSetting> setting(driver.getDefaultDriverSetting());
    EXPECT_EQ(setting->timeout, 500);
    EXPECT_EQ(setting->retry, 3);
    EXPECT_EQ(setting->stationId, 1);
    EXPECT_EQ(setting->delay, 0);

    // Qt finds the driver by class name and by the interface identifier. A change to the
    // identifier string breaks the lookup of the interface.
    EXPECT_TRUE(driver.qt_metacast("DriverMbRTUSlave"));
    EXPECT_TRUE(driver.qt_metacast("com.veltrane.drivers.DriverInterface/1.1"));
    EXPECT_EQ(qobject_cast<DriverInterface *>(&driver), &driver);

    ScriptedChannel channel;
    EXPECT_TRUE(driver.initialize(&channel));
    EXPECT_EQ(channel.flushes, 1);
    // A null channel is accepted: there is nothing to flush and the call still succeeds.
    EXPECT_TRUE(driver.initialize(nullptr));
}

TEST_F(MbRtuDriverTest, ReadsGoToTheRequestsOfTheirAreaAndType)
{
    slave.holding[99] = 0x1234;
    slave.holding[4] = 0x0008;
    slave.holding[39] = 0xAAAA;
    slave.holding[40] = 0xBBBB;
    slave.inputRegisters[0] = 0x4241;
    slave.coils[0] = true;
    // The first argument of modbusCommand is the data type: 0 and 6 read bits, 1 bytes, 2 words, 3
    // double words, 5 text. The length counts units of that type, so one double word asks for two
    // registers, and one character of text asks for a whole register and drops its second byte.
    // Type 6 asks for all 16 inputs in one request although only five are tags.
    const std::vector<DriverReadCase> cases = {
        {"words", modbusCommand(2, 1, "HR100"), "0300630001", "3412"},
        {"FN6HR words", modbusCommand(2, 1, "FN6HR100"), "0300630001", "3412"},
        {"input bytes", modbusCommand(1, 2, "IR1"), "0400000001", "4142"},
        {"text", modbusCommand(5, 1, "IR1"), "0400000001", "41"},
        {"coil bits", modbusCommand(0, 2, "DO1"), "0100000002", "01"},
        {"input bits", modbusCommand(6, 16, "DI1"), "0200000010", "0000"},
        {"register bit", modbusCommand(0, 1, "HR5.3"), "0300040001", "01"},
        {"swapped dword", modbusCommand(3, 1, "HRSW40"), "0300270002", "BBBBAAAA"},
        {"dword", modbusCommand(3, 1, "HR40"), "0300270002", "AAAABBBB"},
        // Only coil and input areas go through the valid bit addresses.
        {"bytes of HRSW", modbusCommand(1, 2, "HRSW100"), "0300630001", "3412"},
    };
    ASSERT_NO_FATAL_FAILURE(expectReads(driver, channel, rtuHead, cases));
}

TEST_F(MbRtuDriverTest, BitAreaBytesReadTheDefinedAddressesOnly)
{
    // All 16 inputs are on, so a zero bit in the result can only come from an address that was not
    // asked for.
    for (int i = 0; i < 16; ++i)
        slave.inputs[i] = true;
    const QByteArray value = driver.read(&channel, modbusCommand(1, 2, "DI1"));
    ASSERT_EQ(channel.sent.size(), 2) << qPrintable(driver.getLastError());
    EXPECT_EQ(head(0), hexBytes("0200000004"));
    EXPECT_EQ(head(1), hexBytes("02000A0001"));
    // DI1 to DI4 fill bits 0 to 3 of the first byte, 0F. DI11 is offset 10, bit 2 of the second
    // byte, 04. Each run lands at its own place in the result and the gaps stay zero.
    EXPECT_EQ(value, hexBytes("0F04"));

    channel.sent.clear();
    slave.coils[1] = true;
    // The FN5 prefix concerns writes only: the read still uses function 1. The byte spans DO1 to
    // DO8, but the request stops after DO2, the last tagged coil.
    EXPECT_EQ(driver.read(&channel, modbusCommand(1, 1, "FN5DO1")), hexBytes("02"));
    ASSERT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(head(0), hexBytes("0100000002"));
}

TEST_F(MbRtuDriverTest, WritesGoToTheRequestsOfTheirAreaAndType)
{
    // A single register bit is written by reading the register, changing the bit and writing the
    // whole word back, so this start value must survive. HR10.3 turns 0x0100 into 0x0108, and the
    // FN6 case after it adds bit 4 and sends 0x0118. The two cases therefore have to stay in this
    // order.
    slave.holding[9] = 0x0100;
    // Without a prefix the driver uses the multiple-write functions 15 and 16. FN5 and FN6 make it
    // send one request per coil or register. An odd byte count fills the last register with zero:
    // 414243 becomes 0x4241 and 0x0043.
    const std::vector<DriverWriteCase> cases = {
        // The data is cut to the command's size first.
        {"coils", modbusCommand(0, 3, "DO10"), "05FF", {"0F00090003"}},
        {"FN5 coils", modbusCommand(0, 2, "FN5DO10"), "01", {"050009FF00", "05000A0000"}},
        {"register bit", modbusCommand(0, 1, "HR10.3"), "01", {"0300090001", "1000090001"}},
        {"FN6 register bit", modbusCommand(0, 1, "FN6HR10.4"), "01", {"0300090001", "0600090118"}},
        {"bytes", modbusCommand(1, 3, "HR1"), "414243", {"1000000002"}},
        {"FN6 bytes", modbusCommand(5, 3, "FN6HR1"), "414243", {"0600004241", "0600010043"}},
        {"words", modbusCommand(2, 2, "HR1"), "01000200", {"1000000002"}},
        {"FN6 words", modbusCommand(2, 2, "FN6HR1"), "01000200", {"0600000001", "0600010002"}},
        {"swapped dword", modbusCommand(3, 1, "HRSW1"), "44332211", {"1000000002"}},
        {"FN6 dword", modbusCommand(3, 1, "FN6HR1"), "44332211", {"0600003344", "0600011122"}},
    };
    ASSERT_NO_FATAL_FAILURE(expectWrites(driver, channel, rtuHead, cases));
    // The FN5 case rewrote coils 9 and 10 only, so coil 11 still holds the third bit of the first
    // case, 0x05.
    EXPECT_TRUE(slave.coils[9] && !slave.coils[10] && slave.coils[11]);
    // The last case wrote the low-order word first.
    EXPECT_EQ(slave.holding[0], 0x3344);
    EXPECT_EQ(slave.holding[1], 0x1122);
}

TEST_F(MbRtuDriverTest, SwappedDoubleWordSendsTheHighWordFirst)
{
    ASSERT_TRUE(driver.write(&channel, modbusCommand(3, 1, "HR1"), hexBytes("BBBBAAAA")));
    ASSERT_TRUE(driver.write(&channel, modbusCommand(3, 1, "HRSW1"), hexBytes("BBBBAAAA")));
    // Six bytes in, after station, function, offset and count, come the byte count 04 and the
    // data. Both bytes of each word are equal, so the comparison shows the order of the words
    // alone.
    EXPECT_EQ(channel.sent.at(0).mid(6, 5), hexBytes("04BBBBAAAA"));
    EXPECT_EQ(channel.sent.at(1).mid(6, 5), hexBytes("04AAAABBBB"));
}

TEST_F(MbRtuDriverTest, AreasThatTakeNoSuchWriteAreRefusedAndRetried)
{
    // With one retry allowed, a refused command still sends nothing, as the empty list of frames
    // after the loop shows.
    channel.setRetryTimes(1);
    const struct
    {
        CommunicatorCommand command;
        const char *error;
    } cases[] = {
        {modbusCommand(0, 1, "DI1"), "can't write any bit to DI1 (write 1 bit to 1-DI1)"},
        {modbusCommand(1, 2, "IR1"), "can't write any byte to IR1 (write 2 byte to 1-IR1)"},
        {modbusCommand(2, 1, "DO1"), "can't write any word to DO1 (write 1 word to 1-DO1)"},
        {modbusCommand(3, 1, "IR1"), "can't write any double word to IR1 (write 1 dword to 1-IR1)"},
        {modbusCommand(4, 1, "HR1"), "unsupported data type: HR1"},
    };
    for (const auto &c : cases) {
        // Eight bytes are enough data for every type in the table, so the refusal comes from the
        // area or type and not from a short value.
        EXPECT_FALSE(driver.write(&channel, c.command, hexBytes("0000000000000000")));
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError().toStdString(), c.error);
    }
    EXPECT_TRUE(channel.sent.isEmpty());
    // An unknown data type fails on reads with the same text as on writes, and the text does not
    // carry the command in brackets.
    EXPECT_TRUE(driver.read(&channel, modbusCommand(9, 1, "HR1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("unsupported data type: HR1"));
}

TEST_F(MbRtuDriverTest, SilentSlaveIsAskedRetryCountPlusOneTimes)
{
    channel.setRetryTimes(3);
    channel.setResponder([](const QByteArray &) { return QByteArray(); });
    EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 10, "HR100")).isEmpty());
    // The retry count excludes the first attempt: 3 retries make 4 frames.
    EXPECT_EQ(channel.sent.size(), 4);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response (read 10 word(s) from 1-HR100)"));
}

TEST_F(MbRtuDriverTest, LimitErrorsNameTheCommand)
{
    // 126 words are one more than a single read may carry, and the driver refuses them instead of
    // splitting the read.
    EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 126, "HR1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("can't read any word from HR1 (read 126 word(s) from 1-HR1)"));
    // DO65536 is the last coil, so the second bit would lie past the end of the area.
    EXPECT_FALSE(driver.write(&channel, modbusCommand(0, 2, "DO65536"), QByteArray(1, '\0')));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("can't write 2 bits to DO65536 (write 2 bit to 1-DO65536)"));
    EXPECT_TRUE(channel.sent.isEmpty());
}

// The same driver object goes through a missing project, a port without a link and at last a
// working setup. A failed load must leave it able to load again on a later command, otherwise the
// final read would still fail.
TEST(DriverMbRTUSlaveWithoutProject, EveryCommandFailsUntilTheTableLoads)
{
    TempAppDir app;
    FakeModbusSlave slave;
    ScriptedChannel channel;
    channel.setResponder([&](const QByteArray &request) { return slave.answer(request); });
    DriverMbRTUSlave driver;
    // The second round checks that the first failure is not taken for a loaded table: the error
    // has to be the same both times.
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 1, "HR1")).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("can not open database"));
        EXPECT_FALSE(driver.write(&channel, modbusCommand(2, 1, "HR1"), hexBytes("0100")));
    }
    EXPECT_TRUE(channel.sent.isEmpty());

    // No link on this port.
    ASSERT_TRUE(FixtureProject::build(rtuProject(), app.path()));
    // The project exists now, but its only link is on COM2. No station can be found for COM7, so
    // nothing is sent.
    channel.deviceSetting.portName = QStringLiteral("COM7");
    EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 1, "HR1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to get default station id"));
    EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 1, "HR1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to get default station id"));
    EXPECT_TRUE(channel.sent.isEmpty());

    // COM2 matches the link's port 1002, and the driver recovers without being rebuilt.
    channel.deviceSetting.portName = QStringLiteral("COM2");
    EXPECT_FALSE(driver.read(&channel, modbusCommand(2, 1, "HR1")).isEmpty());
    EXPECT_FALSE(driver.hasError());
}

// Registers and bits are numbered 1 to 65536: a number past that is the
// driver's own "no", sent to nobody, never another register taken modulo
// 65536 (HR99999 would be HR34463).
TEST_F(MbRtuDriverTest, AnAddressPastItsAreaIsRefusedUnsent)
{
    for (const char *address : {"HR99999", "HR65537", "DO70000", "IR100000"}) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 1, address)).isEmpty());
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
        EXPECT_TRUE(driver.getLastError().contains(QLatin1String(address))) << qPrintable(driver.getLastError());
        // The length is passed because the value holds a zero byte, at which a plain string
        // constructor would stop.
        EXPECT_FALSE(driver.write(&channel, modbusCommand(2, 1, address), QByteArray("\x01\x00", 2)));
        EXPECT_TRUE(channel.sent.isEmpty()) << channel.sent.size() << " frames sent";
    }
    // HR65536 is offset 65535, the highest that fits in the request's 16 bits, and must still be
    // readable. 0x0102 comes back low byte first.
    slave.holding[65535] = 0x0102;
    EXPECT_EQ(driver.read(&channel, modbusCommand(2, 1, "HR65536")), QByteArray("\x02\x01", 2));
}
