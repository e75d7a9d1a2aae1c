// The CTC driver through the serial channel against the scripted CTC
// controller on a socat pty pair: every area read and written and checked
// in the controller's memory, data-table runs across tables, output runs
// across the masks, and the controller misbehaving (refusal code, damaged
// checks and ends, short data, silence, early ends): values resume and
// nothing wrong comes in between.
#include "communicatorcommand.h"
#include "ctctestframes.h"
#include "driverctcbin.h"
#include "registervalues.h"
#include "serialdevicelink.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Type = CommunicatorCommand::DataType;

// Joins one driver to one serial link. GoogleTest builds a new fixture for each test, so every
// test starts its own link and the driver's last error does not carry over.
class CtcOnDevice : public ::testing::Test
{
protected:
    // A fatal failure in start() makes GoogleTest skip the test body, so nothing runs on a link
    // that did not come up.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(link.start()); }

    // Goes through the driver and the serial channel, whereas link.device reaches the controller's
    // memory without the driver. Preparing on one path and checking on the other keeps a driver
    // mistake from cancelling itself out. A failed read comes back empty, and error() tells why.
    QByteArray read(const char *address, Type type, int length = 1)
    {
        return driver.read(&link.channel, driverCommand(QLatin1String(address), type, length));
    }
    bool write(const char *address, Type type, int length, const QByteArray &data)
    {
        return driver.write(&link.channel, driverCommand(QLatin1String(address), type, length), data);
    }
    // Holds the text of the latest failure. Streamed after an expectation, it is evaluated only
    // when that expectation fails.
    QString error() { return driver.getLastError(); }

    SerialDeviceLink link{QStringLiteral("ctc/ctcdevice.py"), {}, 9600, DriverSetting(500, 0, 0, 0)};
    DriverCtcBin driver;
};

} // namespace

// The named areas are windows on the NR registers: Analog_In3 is NR 8504, Analog_Out4 is NR 8004,
// Servo_Posn2 is NR 14002 and Servo_Err1 is NR 14101. The values are set by register number and
// read by name, so a wrong offset shows.
TEST_F(CtcOnDevice, RegistersAndTheAreasAtTheirOffsetsAreReadAndWritten)
{
    link.waitForEveryAnswer();
    ASSERT_TRUE(link.device.set("NR", 100, {10000}));
    ASSERT_TRUE(link.device.set("NR", 8504, {0x1234}));
    ASSERT_TRUE(link.device.set("NR", 14002, {-2}));
    ASSERT_TRUE(link.device.set("NR", 14101, {70000}));
    ASSERT_TRUE(link.device.set("NR", 8004, {0x7FFF}));
    // 10000 is 0x2710, handed back low byte first as 10 27 00 00; the word read takes the first
    // two of these bytes.
    EXPECT_EQ(read("NR100", Type::DWordType).toHex(), QByteArray("10270000")) << qPrintable(error());
    EXPECT_EQ(read("NR100", Type::WordType).toHex(), QByteArray("1027"));
    EXPECT_EQ(read("Analog_In3", Type::WordType).toHex(), QByteArray("3412"));
    EXPECT_EQ(read("Analog_Out4", Type::WordType).toHex(), QByteArray("ff7f"));
    EXPECT_EQ(read("Servo_Posn2", Type::DWordType).toHex(), QByteArray("feffffff"));
    // 70000 is 0x11170, which needs more than 16 bits, so a value cut to a word would not pass.
    EXPECT_EQ(read("Servo_Err1", Type::DWordType).toHex(), QByteArray("70110100"));

    EXPECT_TRUE(write("NR100", Type::DWordType, 1, QByteArray::fromHex("78563412"))) << qPrintable(error());
    EXPECT_EQ(link.device.get("NR", 100, 1), QList<int>({0x12345678}));
    EXPECT_TRUE(write("Analog_Out4", Type::WordType, 1, QByteArray::fromHex("3412"))) << qPrintable(error());
    EXPECT_EQ(link.device.get("NR", 8004, 1), QList<int>({0x1234}));
    // The registers on both sides must still be zero, which shows that the write touched NR100
    // alone.
    EXPECT_EQ(link.device.get("NR", 99, 1), QList<int>({0}));
    EXPECT_EQ(link.device.get("NR", 101, 1), QList<int>({0}));
}

TEST_F(CtcOnDevice, RegisterBitsAreReadAndWrittenThroughTheirRegister)
{
    link.waitForEveryAnswer();
    // The literal is too large for a signed int, so the cast keeps it from being a narrowing
    // conversion inside the braces.
    ASSERT_TRUE(link.device.set("NR", 100, {int(0x800000F0u)}));
    EXPECT_EQ(read("NR100.31", Type::BitType).toHex(), QByteArray("01")) << qPrintable(error());
    EXPECT_EQ(read("NR100.3", Type::BitType).toHex(), QByteArray("00"));
    EXPECT_TRUE(write("NR100.3", Type::BitType, 1, QByteArray::fromHex("01"))) << qPrintable(error());
    EXPECT_TRUE(write("NR100.31", Type::BitType, 1, QByteArray::fromHex("00"))) << qPrintable(error());
    // From 0x800000F0, setting bit 3 gives 0x800000F8 and clearing bit 31 leaves 0xF8. The other
    // bits have to survive both writes.
    EXPECT_EQ(link.device.get("NR", 100, 1), QList<int>({0xF8}));
}

TEST_F(CtcOnDevice, OutputsInputsAndFlagsAreReadAndWritten)
{
    link.waitForEveryAnswer();
    ASSERT_TRUE(link.device.set("Output", 20, {1}));
    ASSERT_TRUE(link.device.set("Output", 4, {1, 0, 0, 0, 1}));
    ASSERT_TRUE(link.device.set("Input", 35, {1}));
    ASSERT_TRUE(link.device.set("Input", 16, {1, 1}));
    // Flag names count from 1 but the controller's flags from 0, so index 2 is Flag3. Outputs and
    // inputs have the same number on both sides.
    ASSERT_TRUE(link.device.set("Flag", 2, {1}));
    EXPECT_EQ(read("Output20", Type::BitType).toHex(), QByteArray("01")) << qPrintable(error());
    EXPECT_EQ(read("Output21", Type::BitType).toHex(), QByteArray("00"));
    EXPECT_EQ(read("Input35", Type::BitType).toHex(), QByteArray("01"));
    // The lowest input is the lowest bit: 16 and 17 on give 0x0003. In the word at Output16,
    // Output20 is bit 4, which gives 0x0010.
    EXPECT_EQ(read("Input16", Type::WordType).toHex(), QByteArray("0300"));
    EXPECT_EQ(read("Output16", Type::WordType).toHex(), QByteArray("1000"));
    EXPECT_EQ(read("Flag3", Type::BitType).toHex(), QByteArray("01"));
    EXPECT_EQ(read("Flag1", Type::BitType).toHex(), QByteArray("00"));

    // Output5 to 7 with 1, 0, 1 by the masks: 4 and 8 kept.
    EXPECT_TRUE(write("Output5", Type::BitRunType, 3, QByteArray::fromHex("05"))) << qPrintable(error());
    EXPECT_EQ(link.device.get("Output", 4, 5), QList<int>({1, 1, 0, 1, 1}));
    // From 128 on one by one, and a run across 127.
    EXPECT_TRUE(write("Output130", Type::BitType, 1, QByteArray::fromHex("01"))) << qPrintable(error());
    EXPECT_EQ(link.device.get("Output", 130, 1), QList<int>({1}));
    // 0x0E is 0, 1, 1, 1 from the lowest bit up, so Output126 goes off and 127 to 129 go on. The
    // last 1 checked below is Output130 from the write before.
    EXPECT_TRUE(write("Output126", Type::BitRunType, 4, QByteArray::fromHex("0E"))) << qPrintable(error());
    EXPECT_EQ(link.device.get("Output", 125, 6), QList<int>({0, 0, 1, 1, 1, 1}));
    EXPECT_TRUE(write("Flag1", Type::BitType, 1, QByteArray::fromHex("01"))) << qPrintable(error());
    EXPECT_TRUE(write("Flag3", Type::BitType, 1, QByteArray::fromHex("00"))) << qPrintable(error());
    EXPECT_EQ(link.device.get("Flag", 0, 3), QList<int>({1, 0, 0}));
}

TEST_F(CtcOnDevice, VariablesAreReadAndWritten)
{
    link.waitForEveryAnswer();
    ASSERT_TRUE(link.device.set("NVAR", 7, {-5}));
    // FVAR values travel as the raw bits of a 32-bit float: 0x3F800000 is 1.0, and the 0x40200000
    // written further down is 2.5.
    ASSERT_TRUE(link.device.set("FVAR", 2, {0x3F800000}));
    // A text cannot go through the integer lists of set(), so the control message is built by
    // hand.
    ASSERT_TRUE(link.device.control({{"op", "set"}, {"area", "SVAR"}, {"start", 5}, {"values", QJsonArray{"HELLO"}}})
                    .value("ok")
                    .toBool());
    EXPECT_EQ(read("NVAR7", Type::DWordType).toHex(), QByteArray("fbffffff")) << qPrintable(error());
    EXPECT_EQ(read("FVAR2", Type::DWordType).toHex(), QByteArray("0000803f")) << qPrintable(error());
    // The thousands of an SVAR address select the variable, here 5. The size is given explicitly
    // because a QByteArray built from a plain C string would end at the first zero and lose the
    // padding.
    EXPECT_EQ(read("SVAR5000", Type::BlockType, 8), QByteArray("HELLO\0\0\0", 8)) << qPrintable(error());

    EXPECT_TRUE(write("NVAR7", Type::DWordType, 1, QByteArray::fromHex("2a000000"))) << qPrintable(error());
    EXPECT_EQ(link.device.get("NVAR", 7, 1), QList<int>({42}));
    EXPECT_TRUE(write("FVAR2", Type::DWordType, 1, QByteArray::fromHex("00002040"))) << qPrintable(error());
    EXPECT_EQ(link.device.get("FVAR", 2, 1), QList<int>({0x40200000}));
    EXPECT_TRUE(write("SVAR3000", Type::BlockType, 3, "abc")) << qPrintable(error());
    const QJsonObject text = link.device.control({{"op", "get"}, {"area", "SVAR"}, {"start", 3}, {"count", 1}});
    EXPECT_EQ(text.value("values").toArray(), QJsonArray({"abc"}));
}

// The thousands of the address are the table and the rest is the index, which ends at 254. The
// controller's memory has 256 elements a table, so a run that crosses over steps past the element
// at index 255.
TEST_F(CtcOnDevice, DataTableRunsAreReadAndWrittenAcrossRequestsAndTables)
{
    link.waitForEveryAnswer();
    // Table 1 from index 250, then table 2 from 0 (element 256 x table + index).
    ASSERT_TRUE(link.device.set("Data_Table", 256 + 250, countingValues(5, 100)));
    ASSERT_TRUE(link.device.set("Data_Table", 512, countingValues(5, 105)));
    EXPECT_EQ(read("Data_Table1250", Type::WordType, 10).toHex(), littleEndianWords(countingValues(10, 100)).toHex())
        << qPrintable(error());
    // 60 entries are more than two read requests of 27 can bring, so the values are joined from
    // three.
    ASSERT_TRUE(link.device.set("Data_Table", 3 * 256, countingValues(60, 7)));
    EXPECT_EQ(read("Data_Table3000", Type::WordType, 60).toHex(), littleEndianWords(countingValues(60, 7)).toHex())
        << qPrintable(error());

    // A write request carries at most 124 entries, so these 150 go as 124 and 26.
    EXPECT_TRUE(write("Data_Table4100", Type::WordType, 150, littleEndianWords(countingValues(150, 1000)))) << qPrintable(error());
    EXPECT_EQ(link.device.get("Data_Table", 4 * 256 + 100, 150), countingValues(150, 1000));
    EXPECT_TRUE(write("Data_Table5252", Type::WordType, 4, littleEndianWords(countingValues(4, 9)))) << qPrintable(error());
    // Indexes 252 to 254 take 9, 10 and 11; the fourth value, 12, lands at index 0 of table 6.
    EXPECT_EQ(link.device.get("Data_Table", 5 * 256 + 252, 3), countingValues(3, 9));
    EXPECT_EQ(link.device.get("Data_Table", 6 * 256, 1), QList<int>({12}));
}

TEST_F(CtcOnDevice, AMisbehavingControllerGivesNoWrongValueAndValuesResume)
{
    link.useStation(1, 0);
    ASSERT_TRUE(link.device.set("NR", 100, {10000}));
    const CommunicatorCommand nr = driverCommand(QStringLiteral("NR100"), Type::DWordType);
    const QByteArray value = QByteArray::fromHex("10270000");
    // Each mode names a way of failing that the controller script knows, with the parameters that
    // mode needs.
    const struct
    {
        const char *mode;
        QJsonObject parameters;
    } faults[] = {
        {"code", {}},
        {"bad_check", {}},
        {"bad_end", {}},
        {"short_data", {}},
        {"silence", {}},
        {"cut", {{"keep", 4}}},
        {"garble", {}},
    };
    for (const auto &f : faults) {
        ASSERT_TRUE(link.device.fault(QLatin1String(f.mode), 3, f.parameters)) << f.mode;
        // The expected value stays the same for every fault, so anything else that is read counts
        // as wrong.
        EXPECT_TRUE(link.readsResume(driver, nr, value)) << f.mode << ": " << qPrintable(error());
    }

    // The refusals come whole: they are waited for as long as any answer.
    ASSERT_TRUE(link.device.fault(QStringLiteral("code"), 1));
    link.useStation(0, 0);
    link.waitForEveryAnswer();
    EXPECT_TRUE(read("NR100", Type::DWordType).isEmpty());
    EXPECT_EQ(error(), QStringLiteral("read NR100: error code = 07H"));
    // A refused write changes nothing.
    ASSERT_TRUE(link.device.fault(QStringLiteral("code"), 1));
    EXPECT_FALSE(write("NR100", Type::DWordType, 1, QByteArray::fromHex("01000000")));
    // The register is looked up through the device, so the check does not depend on the driver
    // that has just failed.
    EXPECT_EQ(link.device.get("NR", 100, 1), QList<int>({10000}));
}
