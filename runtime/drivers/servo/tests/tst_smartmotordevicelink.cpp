// The SmartMotor plug-in through the serial channel against the scripted
// motor on a socat pty pair: variables, arrays, status words and their
// bits, flags and commands read and written and checked in the motor's
// memory, and the motor's misbehaviour.
#include "driveranimaticsmotor.h"
#include "serialdevicetest.h"
#include "servotesting.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class SmartMotorLine : public SerialDeviceTest<DriverAnimaticsMotor>
{
protected:
    SmartMotorLine()
        : SerialDeviceTest(QStringLiteral("servo/smartmotor.py"), {})
    {
    }
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function, so the macro checks
        // for it and leaves here too, before a station is chosen on a line that did not come up.
        ASSERT_NO_FATAL_FAILURE(SerialDeviceTest::SetUp());
        useStation(1);
    }

    bool set(const char *area, int start, int value)
    {
        return device.set(QLatin1String(area), start, {value});
    }
    // Gives -1 when the device returns no element, so a stored -1 would look the same. None of the
    // values expected through it in this file is -1.
    int get(const char *area, int start = 0) { return device.get(QLatin1String(area), start, 1).value(0, -1); }
};

} // namespace

TEST_F(SmartMotorLine, VariablesAndArraysAreReportedAndAssigned)
{
    waitForEveryAnswer();
    // The stored value is placed in the motor's memory and must be read as tag; written then goes
    // the other way. The two numbers differ in each row, so the memory check cannot pass on the
    // old value. Tags are low byte first: 300 is 0x012C, hence 2c 01.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        const char *area;
        int element;
        int stored;
        QByteArray tag;
        int written;
        QByteArray writtenTag;
    } cases[] = {
        {"PA0", CommunicatorCommand::DWordType, "PA", 0, -250, intBytes(-250), 1000, intBytes(1000)},
        {"AT0", CommunicatorCommand::DWordType, "AT", 0, int(4000000000u), intBytes(int(4000000000u)), 7, intBytes(7)},
        {"T0", CommunicatorCommand::WordType, "T", 0, -2, QByteArray("\xfe\xff"), 300, QByteArray("\x2c\x01")},
        {"MODE0", CommunicatorCommand::ByteType, "MODE", 0, -1, QByteArray("\xff"), 5, QByteArray("\x05")},
        {"al12", CommunicatorCommand::DWordType, "al", 12, 70000, intBytes(70000), -9, intBytes(-9)},
        {"aw5", CommunicatorCommand::WordType, "aw", 5, -2, QByteArray("\xfe\xff"), 1234, QByteArray("\xd2\x04")},
        {"ab3", CommunicatorCommand::ByteType, "ab", 3, 100, QByteArray("\x64"), 17, QByteArray("\x11")},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(set(c.area, c.element, c.stored)) << c.address;
        EXPECT_EQ(read(c.address, c.type), c.tag) << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_TRUE(write(c.address, c.type, 1, c.writtenTag)) << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(get(c.area, c.element), c.written) << c.address;
    }
}

TEST_F(SmartMotorLine, StatusWordsFlagsAndCommands)
{
    waitForEveryAnswer();
    ASSERT_TRUE(set("W", 2, 8));
    EXPECT_EQ(read("W2", CommunicatorCommand::WordType), QByteArray("\x08\x00", 2));
    EXPECT_EQ(read("W2.3", CommunicatorCommand::BitType), QByteArray("\x01"));
    EXPECT_EQ(read("W2.2", CommunicatorCommand::BitType), QByteArray(1, '\0'));
    ASSERT_TRUE(set("Bp", 0, 1));
    EXPECT_EQ(read("Bp0", CommunicatorCommand::BitType), QByteArray("\x01"));
    EXPECT_FALSE(write("Bp0", CommunicatorCommand::BitType, 1, QByteArray(1, '\0')));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Bp0: read-only"));
    // The error text alone would not show that the flag kept its value, so the motor's memory is
    // looked at as well.
    EXPECT_EQ(get("Bp"), 1);

    // Go: the motor reaches its target; a cleared command bit sends nothing.
    ASSERT_TRUE(set("PT", 0, 5000));
    // With the log emptied here, the one request expected below also proves that neither the
    // cleared bit nor the read of G0 sent anything.
    ASSERT_TRUE(device.clearLog());
    EXPECT_TRUE(write("G0", CommunicatorCommand::BitType, 1, QByteArray(1, '\0')));
    EXPECT_TRUE(device.requests().isEmpty());
    EXPECT_EQ(read("G0", CommunicatorCommand::BitType), QByteArray(1, '\0'));
    EXPECT_TRUE(write("G0", CommunicatorCommand::BitType, 1, "\x01")) << qPrintable(driver.getLastError());
    EXPECT_EQ(get("PA"), 5000);
    // The log holds the request in hex: 81 is motor 1, 47 is G and 0d the closing CR.
    EXPECT_EQ(device.requests(), QStringList{QStringLiteral("8147")  + QStringLiteral("0d")});
    // A raw command line: O makes the position the origin.
    EXPECT_TRUE(write("cmd0", CommunicatorCommand::BlockType, 3, QByteArray("O\0\0", 3)));
    EXPECT_EQ(get("PA"), 0);
}

TEST_F(SmartMotorLine, AMisbehavingMotorGivesNoValueAndValuesResume)
{
    const ExpectedFault cases[] = {
        {"value", {{"text", "12.5"}}, "PA0: unknown data type"},
        {"silence", {}, "PA0: SmartMotor no response"},
        {"cut", {{"keep", 3}}, "PA0: invalid response, doesn't end with 0DH"},
    };
    ASSERT_TRUE(set("PA", 0, -250));
    for (const auto &c : cases) {
        // The row is const, so a copy takes the extra key, which ties the fault to reports.
        QJsonObject parameters = c.parameters;
        parameters.insert(QStringLiteral("kind"), QStringLiteral("report"));
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 1, parameters)) << c.mode;
        useTimeoutFor(c);
        EXPECT_TRUE(read("PA0", CommunicatorCommand::DWordType).isEmpty()) << c.mode;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.mode;
        useShortTimeout();
        // Two faults against three allowed retries: the first two tries fail and the next one
        // brings the stored -250.
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 2, parameters)) << c.mode;
        useStation(1, 3);
        EXPECT_TRUE(readsResume(driverCommand("PA0", CommunicatorCommand::DWordType), intBytes(-250)))
            << c.mode;
        // Retries are switched off again, or the next row's single fault would be hidden by a
        // second try.
        useStation(1);
    }
    // A write is sent once; one the motor does not answer fails.
    useStation(1, 3);
    ASSERT_TRUE(device.clearLog());
    // Only one request is silenced while three retries are allowed, so a repeated write would be
    // answered and succeed. The failure shows that there was no repeat.
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 1, {{"kind", "write"}}));
    EXPECT_FALSE(write("PA0", CommunicatorCommand::DWordType, 1, intBytes(9)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PA0: SmartMotor no response"));
    EXPECT_EQ(device.requestsOnceHeard(1).size(), 1);
}
