// The Delta DVP driver: the device map, the commands on it, the 32-bit
// high-speed counters and the marked error texts.
#include "asciiframes.h"
#include "deltadvpaddressmap.h"
#include "driverdvpmodbusascii.h"
#include "drivercases.h"
#include "fakemodbusslave.h"
#include "scriptedchannel.h"
#include "testcommands.h"

#include <gtest/gtest.h>

// The rows sit on the edges of each range. X17 shows the octal numbering, 15 being added to
// 0x0400, and M1535 with M1536 and D4095 with D4096 show the jump to the second range.
TEST(DeltaDVPAddressMap, DeviceNamesMapToAreaAndAddress)
{
    const struct
    {
        const char *text;
        const char *readArea;   // nullptr: does not map
        const char *writeArea;
        int address;
    } cases[] = {
        {"X0", "DI", "DO", 0x0400},     {"X17", "DI", "DO", 0x040F},   {"x377", "DI", "DO", 0x04FF},
        {"Y0", "DI", "DO", 0x0500},     {"Y17", "DI", "DO", 0x050F},   {"M0", "DI", "DO", 0x0800},
        {"M1535", "DI", "DO", 0x0DFF},  {"M1536", "DI", "DO", 0xB000}, {"m4095", "DI", "DO", 0xB9FF},
        {"S10", "DI", "DO", 0x000A},    {"S1023", "DI", "DO", 0x03FF}, {"T5", "DI", "DO", 0x0605},
        {"TP5", "HR", "HR", 0x0605},    {"tp255", "HR", "HR", 0x06FF}, {"C5", "DI", "DO", 0x0E05},
        {"CP10", "HR", "HR", 0x0E0A},   {"cp199", "HR", "HR", 0x0EC7}, {"HCP200", "HR", "HR", 0x0EC8},
        {"hcp255", "HR", "HR", 0x0EFF}, {"D0", "HR", "HR", 0x1000},    {"D100", "HR", "HR", 0x1064},
        {"D4095", "HR", "HR", 0x1FFF},  {"D4096", "HR", "HR", 0x9000}, {"D5000", "HR", "HR", 0x9388},
        {"D", "HR", "HR", 0x1000},      {"M", "DI", "DO", 0x0800},     {"Z1", nullptr, nullptr, 0},
        {"R0", nullptr, nullptr, 0},    {"", nullptr, nullptr, 0},
        // The sums wrap at 16 bits.
        {"D65535", "HR", "HR", (0x9000 + 65535 - 4096) & 0xFFFF},
    };
    for (const auto &c : cases) {
        for (bool forInput : {true, false}) {
            QByteArray area;
            unsigned short address = 0;
            const bool mapped = DeltaDVPAddressToModbus(QString::fromLatin1(c.text), area, address, forInput);
            EXPECT_EQ(mapped, c.readArea != nullptr) << c.text;
            // Refused rows have no areas to compare, so an unexpected mapping is reported once, by
            // the check above.
            if (mapped && c.readArea) {
                EXPECT_EQ(area, QByteArray(forInput ? c.readArea : c.writeArea)) << c.text;
                // The D65535 row expects 0x7FFF: 0x9000 + 0xEFFF is 0x17FFF, of which the low 16
                // bits remain.
                EXPECT_EQ(address, c.address) << c.text;
            }
        }
    }
}

TEST(DriverDvpModbusAscii, CounterWriteFrame)
{
    char buffer[514];
    // This is 0x12345678 with its low byte first; the frame must carry it high byte first.
    const unsigned char value[] = {0x78, 0x56, 0x34, 0x12};
    const int length = DriverDvpModbusAscii::PackWriteHCPCmd(buffer, sizeof buffer, 1, 0x0EC8, value);
    EXPECT_EQ(QByteArray(buffer, length), asciiFrame(hexBytes("01100EC8000104 12345678")));
}

namespace {

// The slaves of FakeModbusSlave, plus high-speed counters: 32-bit values
// behind the register addresses from 0x0EC8 on, high word first.
class DvpTest : public ::testing::Test
{
protected:
    DvpTest()
    {
        channel.setResponder([this](const QByteArray &request) { return answer(request); });
    }

    // Plays the PLC. Addresses 0x0EC8 to 0x0EFF, C200 to C255, are answered from counters, and the
    // rest go to the ordinary slave, which knows only 16-bit registers.
    QByteArray answer(const QByteArray &request)
    {
        const QByteArray unit = asciiPayload(request);
        // The unit starts with station and function, so the address is in bytes 2 and 3. The uchar
        // casts keep bytes from 0x80 up from being sign-extended.
        const int address = (uchar(unit.at(2)) << 8) | uchar(unit.at(3));
        if (address < 0x0EC8 || address > 0x0EFF)
            return asciiAnswer(slave, request);
        if (unit.at(1) == 3) {
            // A counter that was never set reads as 0, and value() does not add it to the map.
            const quint32 value = counters.value(address);
            return asciiFrame(unit.left(2) + char(4) + char(value >> 24) + char(value >> 16) + char(value >> 8)
                              + char(value));
        }
        // A function other than 3 is taken for the function 16 write, whose data follows the
        // quantity in bytes 4 and 5 and the byte count in byte 6.
        const QByteArray data = unit.mid(7, 4);
        counters[address] = (uchar(data.at(0)) << 24) | (uchar(data.at(1)) << 16) | (uchar(data.at(2)) << 8)
            | uchar(data.at(3));
        // The write reply repeats station, function, address and quantity, the first six bytes of
        // the request.
        return asciiFrame(unit.left(6));
    }

    // The unit of request i without the station.
    QByteArray unit(int i) const { return asciiUnit(channel.sent.value(i)); }

    FakeModbusSlave slave;
    QMap<int, quint32> counters;
    ScriptedChannel channel;
    DriverDvpModbusAscii driver;
};

} // namespace

TEST_F(DvpTest, Answers)
{
    EXPECT_EQ(driver.name(), QStringLiteral("DVP Modbus ASCII"));
    EXPECT_EQ(driver.vender(), QStringLiteral("Delta"));
    EXPECT_EQ(driver.getStringBasedDefaultDriverSetting(), QStringLiteral("RS232,9600,EVEN,7,1"));
    EXPECT_EQ(driver.getBlockAccessSize(), 1024);
    // qt_metacast() finds this name only if the class has a meta-object of its own, so this fails
    // if Q_OBJECT goes missing.
    EXPECT_TRUE(driver.qt_metacast("DriverDvpModbusAscii"));
}

// Each row gives the command, the expected request without the station, and the value in hex, low
// byte first.
TEST_F(DvpTest, ReadsGoToTheMappedRequests)
{
    slave.holding[0x1064] = 0x1234;
    slave.holding[0x9388] = 0xABCD;
    // Relays M0 and M15 are the lowest and highest bit of the word at M0, which therefore reads as
    // 01 80; the byte read sees only the first.
    slave.inputs[0x0800] = true;
    slave.inputs[0x080F] = true;
    slave.inputs[0x0605] = true;
    // The same address also holds an input, so the T5 and TP5 rows succeed only if contact and
    // value use different functions.
    slave.holding[0x0605] = 0x0102;
    const std::vector<DriverReadCase> cases = {
        {"data register", modbusCommand(2, 1, "D100"), "0310640001", "3412"},
        {"upper data register", modbusCommand(2, 1, "D5000"), "0393880001", "CDAB"},
        {"relay word", modbusCommand(2, 1, "M0"), "0208000010", "0180"},
        {"relay byte", modbusCommand(1, 1, "M0"), "0208000008", "01"},
        {"relay bit", modbusCommand(0, 1, "M15"), "02080F0001", "01"},
        {"timer contact", modbusCommand(0, 1, "T5"), "0206050001", "01"},
        {"timer value", modbusCommand(2, 1, "TP5"), "0306050001", "0201"},
        {"text", modbusCommand(5, 3, "D100"), "0310640003", "341200"},
        {"dword", modbusCommand(3, 1, "D100"), "0310640002", "34120000"},
    };
    // A fatal failure inside the helper returns only from the helper; the macro makes it end this
    // test as well.
    ASSERT_NO_FATAL_FAILURE(expectReads(driver, channel, asciiUnit, cases));
}

// Single values must use functions 5 and 6 and longer ones 15 and 16. The counters are the
// exception: even one uses function 16, and two make two requests.
TEST_F(DvpTest, WritesGoToTheMappedRequests)
{
    const std::vector<DriverWriteCase> cases = {
        {"one output", modbusCommand(0, 1, "Y0"), "01", {"050500FF00"}},
        {"eight outputs", modbusCommand(6, 8, "Y0"), "A5", {"0F050000080 1A5"}},
        {"relay byte", modbusCommand(1, 1, "M0"), "81", {"0F0800000801 81"}},
        {"relay word", modbusCommand(2, 1, "M0"), "0180", {"0F08000010 02 0180"}},
        {"one register byte", modbusCommand(1, 1, "D100"), "41", {"0610640041"}},
        {"register bytes", modbusCommand(1, 3, "D100"), "414243", {"1010640002 04 4241 0043"}},
        {"one word", modbusCommand(2, 1, "D100"), "3412", {"0610641234"}},
        {"words", modbusCommand(2, 2, "D100"), "34127856", {"1010640002 04 1234 5678"}},
        {"dword", modbusCommand(3, 1, "D100"), "01020304", {"1010640002 04 0201 0403"}},
        {"counter", modbusCommand(3, 1, "HCP200"), "78563412", {"100EC80001 04 12345678"}},
        {"counters", modbusCommand(3, 2, "HCP200"), "0100000002000000", {"100EC80001 04 00000001",
                                                                          "100EC90001 04 00000002"}},
    };
    ASSERT_NO_FATAL_FAILURE(expectWrites(driver, channel, asciiUnit, cases));
    // The rows share one slave, so these values are what the last write to each address left. D100
    // holds 0x0201, the low word of the double word, and the first counter holds 1 instead of the
    // earlier 0x12345678.
    EXPECT_TRUE(slave.coils[0x0500]);
    EXPECT_EQ(slave.holding[0x1064], 0x0201);
    EXPECT_EQ(counters.value(0x0EC8), 1u);
    EXPECT_EQ(counters.value(0x0EC9), 2u);
}

TEST_F(DvpTest, CountersReadOneRequestEach)
{
    counters[0x0EC8] = 0x12345678;
    counters[0x0EC9] = 0xCAFEF00D;
    // Each value comes back low byte first: 0x12345678 as 78 56 34 12, then 0xCAFEF00D as 0D F0 FE
    // CA.
    EXPECT_EQ(driver.read(&channel, modbusCommand(3, 2, "HCP200")), hexBytes("785634120DF0FECA"))
        << qPrintable(driver.getLastError());
    ASSERT_EQ(channel.sent.size(), 2);
    EXPECT_EQ(unit(0), hexBytes("030EC80001"));
    EXPECT_EQ(unit(1), hexBytes("030EC90001"));

    // The first failure ends the read.
    counters[0x0EC9] = 0;
    channel.sent.clear();
    channel.setResponder([this](const QByteArray &request) {
        // The request is already in sent when the responder runs, so size 1 means the first one:
        // the first counter is answered and the second is not.
        return channel.sent.size() == 1 ? answer(request) : QByteArray();
    });
    EXPECT_TRUE(driver.read(&channel, modbusCommand(3, 3, "hcp200")).isEmpty());
    // The third counter is not asked for, and the value of the first is not returned.
    EXPECT_EQ(channel.sent.size(), 2);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read hcp200> PLC no response"));
}

TEST_F(DvpTest, FailuresNameTheAddress)
{
    channel.setRetryTimes(2);
    channel.setResponder([](const QByteArray &) { return QByteArray(); });
    EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 1, "D100")).isEmpty());
    // Two retries after the first attempt make three requests.
    EXPECT_EQ(channel.sent.size(), 3);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read D100> PLC no response"));
    EXPECT_FALSE(driver.write(&channel, modbusCommand(2, 1, "D100"), hexBytes("0100")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write D100> PLC no response"));

    // Station 01, function 3 with its top bit set, exception 02 and the check 7A, the two's
    // complement of their sum 0x86.
    channel.setResponder([](const QByteArray &) { return QByteArray(":0183027A\r\n"); });
    EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 1, "D100")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read D100> exception code: 02H"));
    // Named, the exception reply still fails its command alone.
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);

    // Cleared so that the last check can show that none of the following three commands sent a
    // request.
    channel.sent.clear();
    EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 1, "Z1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read invalid address: Z1"));
    EXPECT_FALSE(driver.write(&channel, modbusCommand(0, 1, "Z1"), hexBytes("01")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read invalid address: Z1"));
    EXPECT_FALSE(driver.write(&channel, modbusCommand(4, 1, "D1"), hexBytes("01")));
    // The text stands without a "write D1>" prefix because only supported data types get one.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("unsupported data type: D1"));
    EXPECT_TRUE(channel.sent.isEmpty());
}
