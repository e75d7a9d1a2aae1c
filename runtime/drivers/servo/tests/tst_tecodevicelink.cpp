// The TECO TSDA plug-in through the serial channel against the scripted
// drive on a socat pty pair: words, double words and bits read and written
// and checked in the drive's parameters, and the drive's misbehaviour.
#include "drivertecoasciiservo.h"
#include "serialdevicetest.h"
#include "servotesting.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class TecoLine : public SerialDeviceTest<DriverTecoAsciiServo>
{
protected:
    TecoLine()
        : SerialDeviceTest(QStringLiteral("servo/tecodrive.py"), {})
    {
    }

    bool set(int param, int value) { return device.set(QStringLiteral("P"), param, {value}); }
    // Like its counterpart for the motor, it gives -1 for an empty list, so -1 is no value to test
    // with.
    int get(int param) { return device.get(QStringLiteral("P"), param, 1).value(0, -1); }
};

} // namespace

TEST_F(TecoLine, WordsAndDoubleWordsAreReadAndWrittenAtTheDrive)
{
    waitForEveryAnswer();
    // The digits of an address are hexadecimal: W21 is parameter 0x21. The value has a bit above
    // its low word, so a read of 16 bits can be told from one of 32.
    ASSERT_TRUE(set(0x21, 0x0001012C));
    // R5 gives the low word, L5 all of it.
    EXPECT_EQ(read("W21", CommunicatorCommand::WordType), QByteArray("\x2c\x01"));
    EXPECT_EQ(read("W21", CommunicatorCommand::WordType, 2), intBytes(0x0001012C));
    // Three bytes are the low three of the same double word: 2c 01 01.
    EXPECT_EQ(read("W21", CommunicatorCommand::ByteType, 3), intBytes(0x0001012C).left(3));
    EXPECT_EQ(read("DW21", CommunicatorCommand::DWordType), intBytes(0x0001012C));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());

    // Writing one word leaves the upper half alone: 0x0001012C becomes 0x0001FFFE, without
    // extending the sign.
    EXPECT_TRUE(write("W21", CommunicatorCommand::WordType, 1, QByteArray("\xfe\xff")));
    EXPECT_EQ(get(0x21), 0x0001FFFE);
    EXPECT_TRUE(write("DW10", CommunicatorCommand::DWordType, 1, intBytes(-250)));
    EXPECT_EQ(get(0x10), -250);
    // The tag's type sets the width here, not the W of the address: 123456 is 0x1E240 and would
    // not fit 16 bits.
    EXPECT_TRUE(write("W10", CommunicatorCommand::DWordType, 1, intBytes(123456)));
    EXPECT_EQ(get(0x10), 123456);
    EXPECT_EQ(read("DW10", CommunicatorCommand::DWordType), intBytes(123456));
}

TEST_F(TecoLine, BitsAreReadAndWrittenInsideTheirParameter)
{
    waitForEveryAnswer();
    // Bits 14 to 17 are set, so the run of four from bit 14 crosses from the low word into the
    // high one and still reads as 0f. Bit 18 is the first clear bit above them.
    ASSERT_TRUE(set(3, 0x0003C000));
    EXPECT_EQ(read("W3.14", CommunicatorCommand::BitRunType, 4), QByteArray("\x0f"));
    EXPECT_EQ(read("W3.14", CommunicatorCommand::BitType), QByteArray("\x01"));
    EXPECT_EQ(read("DW3.18", CommunicatorCommand::BitType), QByteArray(1, '\0'));
    EXPECT_TRUE(write("W3.0", CommunicatorCommand::BitType, 1, "\x01")) << qPrintable(driver.getLastError());
    EXPECT_EQ(get(3), 0x0003C001);
    // Clearing bits 16 and 17 takes away 0x00030000; bits 14 and 15 and the bit 0 set before
    // remain, which is 0xC001.
    EXPECT_TRUE(write("DW3.16", CommunicatorCommand::BitRunType, 2, QByteArray(1, '\0')));
    EXPECT_EQ(get(3), 0x0000C001);
    // Bit 31 is the last of 32, so a run of two from there has no room; it is refused and not
    // shortened.
    EXPECT_FALSE(write("DW3.31", CommunicatorCommand::BitRunType, 2, "\x03"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write DW3.31> invalid bit length"));
}

TEST_F(TecoLine, AMisbehavingDriveGivesNoValueAndValuesResume)
{
    const ExpectedFault cases[] = {
        {"error", {}, "read W21> Servo communication error"},
        {"long", {}, "read W21> invalid response from Servo"},
        {"cut", {{"keep", 5}}, "read W21> Servo comm packet loss"},
        {"bad_sum", {}, "read W21> Servo comm checksum error"},
        {"silence", {}, "read W21> Servo no response"},
    };
    // 300 is 0x012C, so its hex digits include a letter; without one the lower-case check at the
    // end would prove nothing.
    ASSERT_TRUE(set(0x21, 300));
    const QByteArray value("\x2c\x01");
    for (const auto &c : cases) {
        QJsonObject parameters = c.parameters;
        parameters.insert(QStringLiteral("kind"), QStringLiteral("read"));
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 1, parameters)) << c.mode;
        useTimeoutFor(c);
        EXPECT_TRUE(read("W21", CommunicatorCommand::WordType).isEmpty()) << c.mode;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.mode;
        useShortTimeout();
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 2, parameters)) << c.mode;
        useStation(0, 3);
        EXPECT_TRUE(readsResume(driverCommand("W21", CommunicatorCommand::WordType), value)) << c.mode;
        // Without this the next row's single fault would be covered by a retry and its error text
        // never seen.
        useStation(0);
    }
    // Lower-case digits are as good.
    ASSERT_TRUE(device.fault(QStringLiteral("lower"), 1, {{"kind", "read"}}));
    EXPECT_EQ(read("W21", CommunicatorCommand::WordType), value);
}

TEST_F(TecoLine, RefusedWritesFailAndChangeNothing)
{
    ASSERT_TRUE(set(0x21, 7));
    // Each fault is set for one write and must be set again before the next; the three kinds give
    // three different error texts.
    ASSERT_TRUE(device.fault(QStringLiteral("error"), 1, {{"kind", "write"}}));
    EXPECT_FALSE(write("W21", CommunicatorCommand::WordType, 1, "\x01\x00"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write W21> communication error"));
    ASSERT_TRUE(device.fault(QStringLiteral("mark"), 1, {{"kind", "write"}, {"char", "?"}}));
    EXPECT_FALSE(write("W21", CommunicatorCommand::WordType, 1, "\x02\x00"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write W21> invalid response"));
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 1, {{"kind", "write"}}));
    EXPECT_FALSE(write("W21", CommunicatorCommand::WordType, 1, "\x02\x00"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write W21> no response from Servo"));

    useStation(0, 3);
    ASSERT_TRUE(device.clearLog());
    // The first try and three retries make four requests, so the silence has to cover four; with
    // three the last try would be answered and the read would succeed.
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 4));
    EXPECT_TRUE(read("W21", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(device.requestsOnceHeard(4).size(), 4);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read W21> Servo no response"));
}
