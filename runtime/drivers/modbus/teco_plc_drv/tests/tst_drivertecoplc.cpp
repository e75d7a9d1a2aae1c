// The TECO PLC driver: the TP03 device map and the commands on it.
#include "drivertecoplc.h"
#include "fakemodbusslave.h"
#include "scriptedchannel.h"
#include "testcommands.h"
#include "tp03addressmap.h"

#include <gtest/gtest.h>

TEST(TP03AddressMap, DeviceNamesMapToAreaAndAddress)
{
    const struct
    {
        const char *text;
        const char *area;   // nullptr: does not map
        int address;
    } cases[] = {
        {"D0", "HR", 0x4338}, {"D100", "HR", 0x439C}, {"X17", "DO", 15}, {"Y10", "DO", 0x0108},
        {"x0", "DO", 0}, {"M0", "DO", 0x0200}, {"M1535", "DO", 0x07FF}, {"M1536", "DO", 0x1D00},
        {"M7679", "DO", 0x34FF}, {"M7680", nullptr, 0}, {"M8512", nullptr, 0}, {"M8000", "DO", 0x0F00},
        {"M8511", "DO", 0x10FF}, {"S1023", "DO", 0x0BFF}, {"S1024", "DO", 0x1100}, {"S4096", nullptr, 0},
        {"CP199", "HR", 0x42C7}, {"CP200", "HR", 0x42C8}, {"CP201", "HR", 0x42CA}, {"CP255", "HR", 0x4336},
        {"CP256", nullptr, 0}, {"CS0", "HR", 0x6698}, {"CS200", "HR", 0x6760}, {"CS256", nullptr, 0},
        {"C5", "DO", 0x0E05}, {"T5", "DO", 0x0C05}, {"TP5", "HR", 0x4005}, {"TS5", "HR", 0x649D},
        {"tp5", "HR", 0x4005}, {"TX5", nullptr, 0}, {"CX5", nullptr, 0}, {"T", nullptr, 0},
        {"Z0", "HR", 0x6478}, {"V0", "HR", 0x6479}, {"Z1", "HR", 0x647A}, {"V1", "HR", 0x647B},
        {"Q1", nullptr, 0}, {"", nullptr, 0},
    };
    for (const auto &c : cases) {
        QByteArray area;
        unsigned short address = 0;
        const bool mapped = TP03AddressToModbus(QString::fromLatin1(c.text), area, address);
        EXPECT_EQ(mapped, c.area != nullptr) << c.text;
        if (mapped && c.area) {
            EXPECT_EQ(area, QByteArray(c.area)) << c.text;
            EXPECT_EQ(address, c.address) << c.text;
        }
    }
}

namespace {

class TecoPlcTest : public ::testing::Test
{
protected:
    TecoPlcTest()
    {
        channel.setResponder([this](const QByteArray &request) { return slave.answer(request); });
    }

    QByteArray head(int i) const { return channel.sent.value(i).mid(1, 5); }

    FakeModbusSlave slave;
    ScriptedChannel channel;
    DriverTecoPlc driver;
};

} // namespace

TEST_F(TecoPlcTest, Answers)
{
    EXPECT_EQ(driver.name(), QStringLiteral("TECO PLC"));
    EXPECT_EQ(driver.vender(), QStringLiteral("TECO"));
    EXPECT_EQ(driver.getStringBasedDefaultDriverSetting(), QStringLiteral("RS485,19200,NONE,8,2"));
    EXPECT_EQ(driver.getBlockAccessSize(), 125);
    EXPECT_TRUE(driver.qt_metacast("DriverTecoPlc"));
}

TEST_F(TecoPlcTest, BitDevicesReadAsCoilsWhateverTheType)
{
    slave.coils[0x0200] = true;
    slave.coils[0x020F] = true;
    EXPECT_EQ(driver.read(&channel, modbusCommand(2, 1, "M0")), hexBytes("0180"));
    EXPECT_EQ(head(0), hexBytes("0102000010"));
    EXPECT_EQ(driver.read(&channel, modbusCommand(1, 1, "M0")), hexBytes("01"));
    EXPECT_EQ(head(1), hexBytes("0102000008"));
    EXPECT_EQ(driver.read(&channel, modbusCommand(3, 1, "M0")).size(), 4);
    EXPECT_EQ(head(2), hexBytes("0102000020"));
    EXPECT_EQ(driver.read(&channel, modbusCommand(0, 1, "M15")), hexBytes("01"));
}

TEST_F(TecoPlcTest, WordDevicesReadAsHoldingRegisters)
{
    slave.holding[0x4338] = 0x4241;
    slave.holding[0x4339] = 0x4443;
    slave.holding[0x433A] = 0x0045;
    EXPECT_EQ(driver.read(&channel, modbusCommand(5, 5, "D0")), QByteArray("ABCDE"));
    EXPECT_EQ(head(0), hexBytes("0343380003"));
    EXPECT_EQ(driver.read(&channel, modbusCommand(0, 2, "D1")), hexBytes("03"));
    EXPECT_EQ(driver.read(&channel, modbusCommand(3, 1, "DSW0")), hexBytes("43444142"));
}

TEST_F(TecoPlcTest, WritesTakeTheDataAsHandedIn)
{
    slave.holding[0x4338] = 0x0001;
    ASSERT_TRUE(driver.write(&channel, modbusCommand(0, 3, "Y0"), hexBytes("05")));
    EXPECT_EQ(channel.sent.last().mid(1, 7), hexBytes("0F0100000301 05"));
    ASSERT_TRUE(driver.write(&channel, modbusCommand(2, 1, "M0"), hexBytes("FF00")));
    EXPECT_EQ(channel.sent.last().mid(1, 6), hexBytes("0F0200001002"));
    // Register bit writes take one byte per bit.
    channel.sent.clear();
    ASSERT_TRUE(driver.write(&channel, modbusCommand(0, 2, "D0"), hexBytes("0001")));
    EXPECT_EQ(head(0), hexBytes("0343380001"));
    EXPECT_EQ(head(1), hexBytes("1043380001"));
    EXPECT_EQ(slave.holding[0x4338], 0x0002);
    ASSERT_TRUE(driver.write(&channel, modbusCommand(2, 2, "TP1"), hexBytes("01000200")));
    EXPECT_EQ(slave.holding[0x4002], 0x0002);
}

TEST_F(TecoPlcTest, FailuresAndTheirTexts)
{
    const struct
    {
        const char *name;
        std::function<bool()> call;
        const char *error;
    } cases[] = {
        {"unmapped read", [&] { return !driver.read(&channel, modbusCommand(2, 1, "Q1")).isEmpty(); },
         "invalid read address: Q1"},
        {"unmapped write", [&] { return driver.write(&channel, modbusCommand(2, 1, "M9000"), hexBytes("0000")); },
         "invalid read address: M9000"},
        {"126 words", [&] { return !driver.read(&channel, modbusCommand(2, 126, "D0")).isEmpty(); },
         "can't read any word (read 126 word(s) from 1-D0)"},
        {"type 4", [&] { return !driver.read(&channel, modbusCommand(4, 1, "D0")).isEmpty(); },
         "unsupported data type: D0"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_EQ(driver.getLastError().toStdString(), c.error) << c.name;
    }
    EXPECT_TRUE(channel.sent.isEmpty());

    // More coils than one request carries go out as two.
    EXPECT_TRUE(driver.write(&channel, modbusCommand(0, 2000, "M0"), QByteArray(250, '\0')))
        << qPrintable(driver.getLastError());
    ASSERT_EQ(channel.sent.size(), 2);
    EXPECT_EQ(head(0).left(1).toHex(), "0f");
    EXPECT_EQ(head(0).mid(3).toHex(), "07b0");
    EXPECT_EQ(head(1).mid(3).toHex(), "0020");
}

TEST_F(TecoPlcTest, WideStationFailsAllButCoilBlockWrites)
{
    channel.setStation(300);
    EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 1, "D0")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid slave id:300 (read 1 word(s) from 44-D0)"));
    EXPECT_TRUE(driver.read(&channel, modbusCommand(0, 1, "M0")).isEmpty());
    EXPECT_FALSE(driver.write(&channel, modbusCommand(2, 1, "D0"), hexBytes("0100")));
    EXPECT_FALSE(driver.write(&channel, modbusCommand(0, 1, "D0.1"), hexBytes("01")));
    EXPECT_TRUE(channel.sent.isEmpty());

    driver.write(&channel, modbusCommand(0, 1, "M0"), hexBytes("01"));
    ASSERT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(uchar(channel.sent.first().at(0)), 44);
}
