// The S7-200 PPI driver through the serial channel against the scripted
// S7-200 (testing/devices/ppi) on a socat pty pair: every address kind is
// read and written and checked in the controller's memory; the
// controller's misbehaviours deliver nothing wrong, and the values resume.
#include "drivers7200ppi.h"
#include "ppitesting.h"
#include "memorycases.h"
#include "serialdevicetest.h"

#include "communicatorcommand.h"

#include <QJsonObject>
#include <QRegExp>
#include <QVector>

#include <gtest/gtest.h>

namespace {

const QString script = QStringLiteral("ppi/ppidevice.py");
constexpr int timeoutMs = 300;
constexpr int station = 2;

using Type = CommunicatorCommand::DataType;

// The numbers in braces are the controller's memory, high byte first; the last column is what the
// driver delivers and takes, low byte first within the unit of the address. Timers and counters
// are listed as whole numbers: T40 holds 1000, or 0x03E8, and gives E8 03. Bits take one byte each
// on the driver's side: four from Q2.6 are bits 6 and 7 of 0x40 and bits 0 and 1 of 0x02, so 01 00
// 00 01.
const MemoryRoundTrip writableCases[] = {
    {"VB10", Type::ByteType, 2, "V", 10, {0x12, 0x34}, "12 34"},
    {"VW100", Type::WordType, 1, "V", 100, {0x12, 0x34}, "34 12"},
    {"VD200", Type::DWordType, 1, "V", 200, {0x01, 0x02, 0x03, 0x04}, "04 03 02 01"},
    {"VW300", Type::WordType, 3, "V", 300, {1, 2, 3, 4, 5, 6}, "02 01 04 03 06 05"},
    {"IB0", Type::ByteType, 1, "I", 0, {0x5A}, "5A"},
    {"IW2", Type::WordType, 1, "I", 2, {0xAB, 0xCD}, "CD AB"},
    {"QB1", Type::ByteType, 1, "Q", 1, {0x81}, "81"},
    {"QD4", Type::DWordType, 1, "Q", 4, {0xDE, 0xAD, 0xBE, 0xEF}, "EF BE AD DE"},
    {"MB3", Type::ByteType, 1, "M", 3, {0x3C}, "3C"},
    {"MW8", Type::WordType, 1, "M", 8, {0x10, 0x20}, "20 10"},
    {"MD12", Type::DWordType, 1, "M", 12, {0x11, 0x22, 0x33, 0x44}, "44 33 22 11"},
    {"SMB28", Type::ByteType, 1, "SM", 28, {0x07}, "07"},
    {"SMW30", Type::WordType, 1, "SM", 30, {0x01, 0xF4}, "F4 01"},
    {"SMD40", Type::DWordType, 1, "SM", 40, {0, 0, 0x27, 0x10}, "10 27 00 00"},
    {"V10.3", Type::BitType, 1, "V", 10, {0x08}, "01"},
    {"I0.3", Type::BitType, 1, "I", 0, {0x08}, "01"},
    {"Q0.7", Type::BitType, 1, "Q", 0, {0x80}, "01"},
    {"M1.0", Type::BitType, 1, "M", 1, {0x01}, "01"},
    {"Q2.6", Type::BitRunType, 4, "Q", 2, {0x40, 0x02}, "01 00 00 01"},
    {"T37", Type::WordType, 1, "T", 37, {100}, "64 00"},
    {"T40", Type::WordType, 2, "T", 40, {1000, 2}, "E8 03 02 00"},
    {"C5", Type::WordType, 1, "C", 5, {10}, "0A 00"},
    {"C6", Type::ByteType, 2, "C", 6, {0x1234}, "34 12"},
};

// Runs the script as station 2 and points the driver at the same number. Tests that need retries
// or another station call useStation again after SetUp.
class PpiDeviceLink : public SerialDeviceTest<DriverS7_200_PPI>
{
protected:
    PpiDeviceLink()
        : SerialDeviceTest(script, {QStringLiteral("--station"), QString::number(station)}, 9600,
                           DriverSetting(timeoutMs, 0, 0, 0))
    {
    }
    void SetUp() override
    {
        // A fatal failure in the base class ends SetUp here, so the station is not set on a link
        // that did not come up.
        ASSERT_NO_FATAL_FAILURE(SerialDeviceTest::SetUp());
        useStation(station);
    }

    // The SD2 requests the controller received since the log was cleared,
    // once there are at least `atLeast` (see ScriptedDevice::requestsOnceHeard).
    int requestFrames(int atLeast = 0)
    {
        // Requests begin with 68 and polls with 10, so the filter leaves the polls out of the
        // count.
        return device.requestsOnceHeard(atLeast, QStringLiteral("68")).filter(QRegExp(QStringLiteral("^68"))).size();
    }
};

} // namespace

TEST_F(PpiDeviceLink, EveryAddressKindIsReadAndWritten)
{
    waitForEveryAnswer();
    for (const MemoryRoundTrip &c : writableCases)
        ASSERT_NO_FATAL_FAILURE(expectMemoryRoundTrip(driver, channel, device, c));
}

TEST_F(PpiDeviceLink, ReadOnlyKindsAreReadAndTheirWritesRefused)
{
    waitForEveryAnswer();
    const struct
    {
        const char *address;
        Type type;
        int length;
        const char *area;
        int element;
        // Counters are given as signed numbers: -2 in HC1 is FE FF FF FF to the driver. Under Tbit
        // and Cbit an element is the status bit of one timer or counter.
        QList<int> memory;
        const char *bytes;
    } cases[] = {
        {"HC0", Type::DWordType, 1, "HC", 0, {0x12345678}, "78 56 34 12"},
        {"HC1", Type::DWordType, 2, "HC", 1, {-2, 7}, "FE FF FF FF 07 00 00 00"},
        {"AIW4", Type::WordType, 1, "AIW", 4, {0x7F, 0xFE}, "FE 7F"},
        {"T37", Type::BitType, 1, "Tbit", 37, {1}, "01"},
        {"C5", Type::BitRunType, 3, "Cbit", 5, {0, 1, 1}, "00 01 01"},
    };
    for (const auto &c : cases) {
        const CommunicatorCommand cmd = driverCommand(c.address, c.type, c.length);
        ASSERT_TRUE(device.set(QLatin1String(c.area), c.element, c.memory)) << c.address;
        EXPECT_EQ(driver.read(&channel, cmd).toHex(' '), hex(c.bytes).toHex(' '))
            << c.address << ": " << qPrintable(driver.getLastError());
        // Clears away the frames of the read above, so that a frame counted below can come from
        // the write alone. The refusal has to fall before anything is sent.
        ASSERT_TRUE(device.clearLog());
        EXPECT_FALSE(driver.write(&channel, cmd, hex(c.bytes))) << c.address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("can not write data to ") + QLatin1String(c.address));
        EXPECT_EQ(requestFrames(), 0) << c.address;
        EXPECT_EQ(device.get(QLatin1String(c.area), c.element, c.memory.size()), c.memory) << c.address;
    }
}

TEST_F(PpiDeviceLink, ALongBitRunIsWrittenInSeveralFrames)
{
    waitForEveryAnswer();
    ASSERT_TRUE(device.set(QStringLiteral("V"), 20, {0, 0, 0, 0}));
    QByteArray values;
    // Bits 1, 3, 5 and so on of the run are set. The run starts at V20.1, so they land on the even
    // bits 2, 4 and 6 of V20, which is 0x54, and on bits 0, 2, 4 and 6 of the next three bytes,
    // 0x55.
    for (int i = 0; i < 30; ++i)
        values.append(char(i % 2));
    ASSERT_TRUE(device.clearLog());
    ASSERT_TRUE(driver.write(&channel, driverCommand("V20.1", Type::BitRunType, values.size()), values))
        << qPrintable(driver.getLastError());
    // A frame carries at most 13 bits, so 30 bits take three.
    EXPECT_EQ(requestFrames(), 3);
    // Bits 1 to 30 of V20 on: every second one set, from V20.2 on.
    EXPECT_EQ(device.get(QStringLiteral("V"), 20, 4), QList<int>({0x54, 0x55, 0x55, 0x55}));
    EXPECT_EQ(driver.read(&channel, driverCommand("V20.1", Type::BitRunType, values.size())), values);
}

TEST_F(PpiDeviceLink, MisbehaviourDeliversNothingAndValuesResume)
{
    ASSERT_TRUE(device.set(QStringLiteral("V"), 50, {0x43, 0x21, 0x87, 0x65}));
    // Two words, so that a reply one word short still carries one.
    const CommunicatorCommand cmd = driverCommand("VW50", Type::WordType, 2);
    const QByteArray value = hex("21 43 65 87");
    // A mode may stand in several rows, with parameters that lead to a different check. Of the two
    // cut poll replies, the one of 10 bytes is long enough to be examined and is reported as
    // packet loss; the one of 4 falls below the minimum length first.
    const ExpectedFault faults[] = {
        {"e5_on_poll", {}, "packet length < minimum second response"},
        {"nak", {}, "no resource"},
        {"nak", {{"fc", 3}}, "no service actived"},
        {"nak", {{"sa", 3}}, "invalid response9"},
        {"nak", {{"keep", 3}}, "first NAK packet loss"},
        {"wrong_station", {}, "invalid response"},
        {"bad_fcs", {}, "checksum error"},
        {"end_delimiter", {}, "invalid response"},
        {"ler_not_le", {}, "invalid response"},
        {"wrong_fc", {}, "invalid response"},
        {"cut", {{"frame", "poll"}, {"keep", 10}}, "packet loss"},
        {"cut", {{"frame", "poll"}, {"keep", 4}}, "packet length < minimum second response"},
        {"silence", {}, "plc no response"},
        {"error_class", {}, "invalid request to PLC"},
        {"wrong_ref", {}, "invalid response"},
        {"message_type", {}, "invalid response"},
        {"return_code", {{"code", 5}}, "Invalid address (incorrect variable address) (code 05H)"},
        {"short_data", {}, "length error"},
        {"overlong", {}, "length error"},
    };
    for (const auto &f : faults) {
        // The fault is armed for one use and the driver makes one attempt, so the read below meets
        // it and fails. The reads after it meet a controller that behaves again.
        ASSERT_TRUE(device.fault(QLatin1String(f.mode), 1, f.parameters)) << f.mode;
        EXPECT_TRUE(driver.read(&channel, cmd).isEmpty()) << f.mode;
        EXPECT_TRUE(driver.hasError()) << f.mode;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(f.error)) << f.mode;
        EXPECT_TRUE(readsResume(cmd, value)) << f.mode;
        ASSERT_TRUE(device.clearFaults());
    }
}

TEST_F(PpiDeviceLink, ASilentControllerIsAskedOncePerAttempt)
{
    ASSERT_TRUE(device.set(QStringLiteral("V"), 60, {0x00, 0x2A}));
    const CommunicatorCommand cmd = driverCommand("VW60", Type::WordType);
    // Three retries make four attempts. The silence is armed for exactly four, so it is used up by
    // the failing read and the next read is answered.
    useStation(station, 3);
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 4));
    ASSERT_TRUE(device.clearLog());
    EXPECT_TRUE(driver.read(&channel, cmd).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("plc no response"));
    EXPECT_EQ(requestFrames(4), 4);
    // The line comes back: the next read takes the value.
    EXPECT_EQ(driver.read(&channel, cmd), hex("2A 00")) << qPrintable(driver.getLastError());
    EXPECT_FALSE(driver.hasError());
}

TEST_F(PpiDeviceLink, AFailedWriteIsAnErrorAndTheNextOneLands)
{
    const CommunicatorCommand cmd = driverCommand("MW20", Type::WordType);
    // One fault for one attempt: the first write fails and leaves the memory at zero. The two
    // writes carry different values, 5 and 6, so the memory tells which of them landed.
    ASSERT_TRUE(device.fault(QStringLiteral("error_class"), 1));
    EXPECT_FALSE(driver.write(&channel, cmd, hex("05 00")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid request to PLC"));
    EXPECT_EQ(device.get(QStringLiteral("M"), 20, 2), QList<int>({0, 0}));
    EXPECT_TRUE(driver.write(&channel, cmd, hex("06 00"))) << qPrintable(driver.getLastError());
    EXPECT_EQ(device.get(QStringLiteral("M"), 20, 2), QList<int>({0, 6}));
}

TEST_F(PpiDeviceLink, AnotherStationDoesNotAnswer)
{
    // The script still runs as station 2. A request to station 5 stays unanswered and ends in the
    // same text as a silent controller.
    useStation(5, 0);
    EXPECT_TRUE(driver.read(&channel, driverCommand("VB0", Type::ByteType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("plc no response"));
}
