// The Lust plug-in through the serial channel against the scripted drive
// on a socat pty pair: every address form read and written and checked in
// the drive's memory, and the drive's misbehaviour: no value comes in
// between and values resume.
#include "driverlustbusservoccde.h"
#include "serialdevicetest.h"
#include "servotesting.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Runs the scripted drive at 57600 baud and talks to it as station 1. The tests reach the drive's
// memory through set, get and text, which are orders to the script and do not pass through the
// driver; a conversion error in the driver therefore cannot hide itself by being made twice, once
// in each direction.
class LustLine : public SerialDeviceTest<DriverLustBusServoCCDE>
{
protected:
    LustLine()
        : SerialDeviceTest(QStringLiteral("servo/lustdrive.py"), {}, 57600)
    {
    }
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone; the wrapper makes
        // this one return too, before a station is chosen on a device that did not start.
        ASSERT_NO_FATAL_FAILURE(SerialDeviceTest::SetUp());
        useStation(1);
    }

    bool set(int param, int start, const QList<int> &values)
    {
        return device.set(QStringLiteral("P%1").arg(param), start, values);
    }
    QList<int> get(int param, int start, int count = 1)
    {
        return device.get(QStringLiteral("P%1").arg(param), start, count);
    }
    QString text(int param)
    {
        // device.get hands out integers, so a text value is fetched with the control order itself
        // and taken from the JSON answer.
        const QJsonObject order{{"op", "get"}, {"area", QStringLiteral("P%1").arg(param)}, {"start", 0}, {"count", 1}};
        return device.control(order).value(QStringLiteral("values")).toArray().at(0).toString();
    }
};

quint32 floatPattern(float value)
{
    quint32 pattern = 0;
    // Copying the bytes gives the bit pattern without a cast between unrelated pointer types: 1.5f
    // becomes 0x3FC00000.
    std::memcpy(&pattern, &value, 4);
    return pattern;
}

} // namespace

TEST_F(LustLine, EveryWordFormIsReadAndWrittenAtTheDrive)
{
    waitForEveryAnswer();
    // The stored number and the tag differ for the fixed-point types, whose tags hold hundredths.
    // FIXPT16 counts in steps of 0.05, so 30 is 1.5 and reads as 150; INT32Q16 has 16 fraction
    // bits, so -98304 / 65536 is -1.5 and reads as -150.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int param;
        int element;
        int stored;      // in the drive, as its bit pattern
        QByteArray tag;  // the same value in the tag
        int written;
        QByteArray writtenTag;
    } cases[] = {
        {"INT16:5", CommunicatorCommand::WordType, 5, 0, 300, QByteArray("\x2c\x01"), 0xFFFE, QByteArray("\xfe\xff")},
        {"INT8:30", CommunicatorCommand::ByteType, 30, 0, 0x80, QByteArray("\x80"), 0x7F, QByteArray("\x7f")},
        {"USIGN32:31", CommunicatorCommand::DWordType, 31, 0, 123456, intBytes(123456), -1, intBytes(-1)},
        {"FLOAT32:32", CommunicatorCommand::DWordType, 32, 0, int(floatPattern(1.5f)), intBytes(int(floatPattern(1.5f))),
         int(floatPattern(-2.25f)), intBytes(int(floatPattern(-2.25f)))},
        {"FIXPT16:33", CommunicatorCommand::DWordType, 33, 0, 30, intBytes(150), 50, intBytes(250)},
        {"INT32Q16:34", CommunicatorCommand::DWordType, 34, 0, -98304, intBytes(-150), 0x18000, intBytes(150)},
        {"INT32:7:3", CommunicatorCommand::DWordType, 7, 3, -7, intBytes(-7), 70000, intBytes(70000)},
        {"USIGN8:4:1", CommunicatorCommand::ByteType, 4, 1, 0xAB, QByteArray("\xab"), 0x12, QByteArray("\x12")},
        {"USIGN16:12:15", CommunicatorCommand::WordType, 12, 15, 0xBEEF, QByteArray("\xef\xbe"), 7, QByteArray("\x07\x00", 2)},
        {"FIXPT16:36:2", CommunicatorCommand::DWordType, 36, 2, 1, intBytes(5), 200, intBytes(1000)},
        {"INT32Q16:37:3", CommunicatorCommand::DWordType, 37, 3, 0x10000, intBytes(100), -0x8000, intBytes(-50)},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(set(c.param, c.element, {c.stored})) << c.address;
        EXPECT_EQ(read(c.address, c.type), c.tag) << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_TRUE(write(c.address, c.type, 1, c.writtenTag)) << c.address << ": " << qPrintable(driver.getLastError());
        // The comparison keeps the bits of the tag type, so it does not matter whether the script
        // reports 0xFFFE as 65534 or as -2. 32 bits need their own case because shifting a 32-bit
        // value by 32 is undefined.
        const int bits = c.type == CommunicatorCommand::ByteType ? 8 : c.type == CommunicatorCommand::WordType ? 16 : 32;
        const quint32 mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        EXPECT_EQ(quint32(get(c.param, c.element).value(0)) & mask, quint32(c.written) & mask) << c.address;
    }
}

TEST_F(LustLine, ArraysAreReadAndWrittenSeveralElementsAtOnce)
{
    waitForEveryAnswer();
    ASSERT_TRUE(set(38, 1, {1, -2}));
    EXPECT_EQ(read("INT16:38:1", CommunicatorCommand::WordType, 2), QByteArray("\x01\x00\xfe\xff", 4));
    // Starts at element 2: the -2 there becomes 5, element 3 becomes 6, and element 1 has to keep
    // its 1.
    EXPECT_TRUE(write("INT16:38:2", CommunicatorCommand::WordType, 2, QByteArray("\x05\x00\x06\x00", 4)));
    EXPECT_EQ(get(38, 1, 3), (QList<int>{1, 5, 6}));
    // More elements than the array has: the drive refuses.
    EXPECT_TRUE(read("INT16:38:3", CommunicatorCommand::WordType, 2).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read INT16:38:3> invalid param no."));
}

TEST_F(LustLine, BitsAreReadAndWrittenBackInsideTheirParameter)
{
    waitForEveryAnswer();
    ASSERT_TRUE(set(20, 0, {0x0100}));
    EXPECT_EQ(read("USIGN16:20.8", CommunicatorCommand::BitType), QByteArray("\x01"));
    EXPECT_EQ(read("USIGN16:20.3", CommunicatorCommand::BitType), QByteArray(1, '\0'));
    // Bit 3 is added to 0x0100, giving 0x0108; bit 8 has to survive the write.
    EXPECT_TRUE(write("USIGN16:20.3", CommunicatorCommand::BitType, 1, "\x01")) << qPrintable(driver.getLastError());
    EXPECT_EQ(get(20, 0), QList<int>{0x0108});
    EXPECT_TRUE(write("USIGN16:20.8", CommunicatorCommand::BitType, 1, QByteArray(1, '\0')));
    EXPECT_EQ(get(20, 0), QList<int>{0x0008});

    ASSERT_TRUE(set(12, 5, {0x0200}));
    EXPECT_EQ(read("USIGN16:12:5.9", CommunicatorCommand::BitType), QByteArray("\x01"));
    // Three bits from bit 0 take the value 5, binary 101, while bit 9 stays: 0x0200 becomes
    // 0x0205.
    EXPECT_TRUE(write("USIGN16:12:5.0", CommunicatorCommand::BitRunType, 3, "\x05"));
    EXPECT_EQ(get(12, 5), QList<int>{0x0205});
}

TEST_F(LustLine, ATextParameterIsReadIntoTheTagAndWritten)
{
    waitForEveryAnswer();
    const QJsonObject order{{"op", "set"}, {"area", "P35"}, {"start", 0}, {"values", QJsonArray{"ready"}}};
    ASSERT_TRUE(device.control(order).value(QStringLiteral("ok")).toBool());
    // The five characters are filled up with zero bytes to the eight the tag asks for.
    EXPECT_EQ(read("STRING:35:0", CommunicatorCommand::BlockType, 8), QByteArray("ready\0\0\0", 8));
    EXPECT_TRUE(write("STRING:35:0", CommunicatorCommand::BlockType, 4, QByteArray("go\0\0", 4)))
        << qPrintable(driver.getLastError());
    EXPECT_EQ(text(35), QStringLiteral("go"));
    EXPECT_FALSE(write("STRING:35", CommunicatorCommand::BlockType, 2, "go"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write STRING:35> internal error"));
}

TEST_F(LustLine, AMisbehavingDriveGivesNoValueAndValuesResume)
{
    const ExpectedFault cases[] = {
        {"nak", {}, "read INT16:5> invalid param no."},
        {"no_equals", {}, "read INT16:5> unknown format from servo"},
        {"station", {}, "read INT16:5> invalid station id from servo"},
        {"garble", {}, "read INT16:5> checksum error"},
        {"cut", {}, "read INT16:5> invalid response from servo"},
        {"value", {{"text", "12.5"}}, "read INT16:5> unknown format from servo"},
        {"silence", {}, "read INT16:5> no response"},
    };
    ASSERT_TRUE(set(5, 0, {300}));
    const QByteArray value("\x2c\x01");
    for (const auto &c : cases) {
        QJsonObject parameters = c.parameters;
        parameters.insert(QStringLiteral("kind"), QStringLiteral("read"));
        // One damaged answer has to fail the read, so the station is used without retries at this
        // point.
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 1, parameters)) << c.mode;
        useTimeoutFor(c);
        EXPECT_TRUE(read("INT16:5", CommunicatorCommand::WordType).isEmpty()) << c.mode;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.mode;
        useShortTimeout();
        // Two damaged answers against four attempts: a retry can get past them within one read. A
        // NAK is not asked again, so in that case it takes further reads to reach the sound
        // answer.
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 2, parameters)) << c.mode;
        useStation(1, 3);
        EXPECT_TRUE(readsResume(driverCommand("INT16:5", CommunicatorCommand::WordType), value)) << c.mode;
        useStation(1);
    }
}

// Station 2's replies (a neighbour's late ones) ahead of the drive's, in
// the same write: passed over within the reply's time, at no cost to the
// sound drive.
TEST_F(LustLine, AnotherStationsWholeReplyBeforeTheDrivesIsPassedOver)
{
    // A value, a NAK and an ACK, each a complete frame of station 2, whose character is "B".
    const QByteArray neighbours[] = {lustReadReply("20005=0001", 'B'), "B\x15", "B\x06"};
    for (const QByteArray &neighbour : neighbours) {
        SCOPED_TRACE(neighbour.toHex().constData());
        ASSERT_TRUE(set(5, 0, {300}));
        ASSERT_TRUE(device.clearLog());
        // The count of 2 puts the neighbour's frame before the answer to the read and again before
        // the answer to the write.
        ASSERT_TRUE(device.fault("junk", 2, {{"hex", QString::fromLatin1(neighbour.toHex())}}));
        EXPECT_EQ(read("INT16:5", CommunicatorCommand::WordType).toHex(), QByteArray("2c01"))
            << qPrintable(driver.getLastError());
        EXPECT_TRUE(write("INT16:5", CommunicatorCommand::WordType, 1, "\x2d\x01")) << qPrintable(driver.getLastError());
        EXPECT_EQ(get(5, 0), QList<int>{301});
        // Each request and the EOT that closes the drive's answer to it,
        // the last one heard a moment after the write's end.
        EXPECT_EQ(device.requestsOnceHeard(4).size(), 4);
    }
}

TEST_F(LustLine, RefusedAndCutWritesFailAndASilentDriveIsAskedFourTimes)
{
    ASSERT_TRUE(device.fault(QStringLiteral("nak"), 1, {{"kind", "write"}}));
    EXPECT_FALSE(write("INT16:5", CommunicatorCommand::WordType, 1, "\x01\x00"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write INT16:5> invalid param no."));
    // An acknowledgement is two bytes, station and ACK. With one byte kept, the driver cannot tell
    // it from a refusal.
    ASSERT_TRUE(device.fault(QStringLiteral("cut"), 1, {{"kind", "write"}, {"keep", 1}}));
    EXPECT_FALSE(write("INT16:5", CommunicatorCommand::WordType, 1, "\x02\x00"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write INT16:5> invalid response from servo"));

    useStation(1, 3);
    ASSERT_TRUE(device.clearLog());
    // Exactly as many silences as attempts, 1 + 3. A fifth request would be answered and the read
    // would give a value instead of the error.
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 4));
    EXPECT_TRUE(read("INT16:5", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read INT16:5> no response"));
    EXPECT_EQ(device.requestsOnceHeard(4).size(), 4);
}
