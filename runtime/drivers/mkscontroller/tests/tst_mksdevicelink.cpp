// The MC700 driver through the serial channel against the scripted
// controller on a socat pty pair: parameters read and written in every
// width, checked in the controller's memory, and the controller's
// misbehaviour: no wrong value comes in between and values resume.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "drivermkscontroller.h"
#include "serialdevicelink.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

CommunicatorCommand mksCommand(const char *address, CommunicatorCommand::DataType type)
{
    return driverCommand(address, type, 1);
}

// Starts the scripted controller anew for each test. The driver talks to it over link.channel,
// while link.device sets and reads its parameters directly, so a test can check one side against
// the other.
class Mc700Line : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure inside start() returns from start() alone; this wrapper also ends
        // SetUp(), so that no test runs without a controller.
        ASSERT_NO_FATAL_FAILURE(link.start());
        // Station 11 with no retries: a call makes one attempt, and a single fault is enough to
        // make it fail.
        link.useStation(0, 11);
    }

    // Asks the controller itself, not the driver. -12345 stands for a missing answer and is a
    // value that no test stores.
    int parameter(int number) { return link.device.get(QStringLiteral("P"), number, 1).value(0, -12345); }

    SerialDeviceLink link{QStringLiteral("instruments/mc700device.py"), {}};
    DriverMksController driver;
};

} // namespace

TEST_F(Mc700Line, ParametersAreReadInEveryWidth)
{
    link.waitForEveryAnswer();
    // "pv1a" shows that lower-case digits find the same parameter, and PVFFFF is the highest that
    // four digits can name. 70000 is 0x11170, which gives the bytes 70 11 01 00.
    const struct
    {
        int number;
        int value;
        const char *address;
        CommunicatorCommand::DataType type;
        QByteArray result;
    } cases[] = {
        {0x1A, 250, "PV1A", CommunicatorCommand::WordType, QByteArray("\xfa\x00", 2)},
        {0x1A, 250, "pv1a", CommunicatorCommand::ByteType, "\xfa"},
        {0x1A, 256, "PV1A", CommunicatorCommand::BitType, QByteArray(1, '\0')},
        {0xFFFF, -7, "PVFFFF", CommunicatorCommand::DWordType, "\xf9\xff\xff\xff"},
        {0x100, 70000, "PV100", CommunicatorCommand::BlockType, QByteArray("\x70\x11\x01\x00", 4)},
        {0x2, 1, "PV2", CommunicatorCommand::BitType, "\x01"},
    };
    for (const auto &c : cases) {
        // Each case sets its own value first, since several use the same parameter and would
        // otherwise read the one before.
        ASSERT_TRUE(link.device.set(QStringLiteral("P"), c.number, {c.value}));
        EXPECT_EQ(driver.read(&link.channel, mksCommand(c.address, c.type)).toHex(), c.result.toHex()) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address << ": " << qPrintable(driver.getLastError());
    }
}

TEST_F(Mc700Line, WritesReachTheControllersMemory)
{
    link.waitForEveryAnswer();
    // The bit 0 is written right after the bit 1 to the same parameter, so a write that did
    // nothing would leave 1 and be noticed.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        QByteArray data;
        int number;
        int stored;
    } cases[] = {
        {"PV1A", CommunicatorCommand::WordType, QByteArray("\xfa\x00", 2), 0x1A, 250},
        {"PV1A", CommunicatorCommand::BitType, "\x01", 0x1A, 1},
        {"PV1A", CommunicatorCommand::BitType, QByteArray(1, '\0'), 0x1A, 0},
        {"PV7", CommunicatorCommand::ByteType, "\xff", 7, 255},
        {"PVABCD", CommunicatorCommand::DWordType, "\xfe\xff\xff\xff", 0xABCD, -2},
        {"PV3", CommunicatorCommand::BlockType, QByteArray("\x10\x27\x00\x00", 4), 3, 10000},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(driver.write(&link.channel, mksCommand(c.address, c.type), c.data))
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(parameter(c.number), c.stored) << c.address;
    }
    // The controller's read-back follows the acknowledgement.
    const QStringList requests = link.device.requests();
    // Guards the access to the second request below: the first is the select, the second the poll
    // that reads it back.
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests.at(1), QByteArray("\x04" "11!001A00\x05").toHex());
}

TEST_F(Mc700Line, ARefusedWriteFailsAndChangesNothing)
{
    ASSERT_TRUE(link.device.set(QStringLiteral("P"), 0x1A, {5}));
    // One NAK is enough here, as the write makes a single attempt.
    ASSERT_TRUE(link.device.fault(QStringLiteral("nak"), 1));
    EXPECT_FALSE(driver.write(&link.channel, mksCommand("PV1A", CommunicatorCommand::WordType), "\x09\x00"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write refused by the controller (NAK)"));
    EXPECT_EQ(parameter(0x1A), 5);
    // Retried, the next select goes through.
    link.useStation(1, 11);
    // The same single NAK now meets a write with one retry: the first select is refused, the
    // second stores 9.
    ASSERT_TRUE(link.device.fault(QStringLiteral("nak"), 1));
    EXPECT_TRUE(driver.write(&link.channel, mksCommand("PV1A", CommunicatorCommand::WordType), "\x09\x00"));
    EXPECT_EQ(parameter(0x1A), 9);
}

TEST_F(Mc700Line, AMisbehavingControllerGivesNoWrongValueAndValuesResume)
{
    ASSERT_TRUE(link.device.set(QStringLiteral("P"), 0x1A, {250}));
    const CommunicatorCommand command = mksCommand("PV1A", CommunicatorCommand::WordType);
    const QByteArray value("\xfa\x00", 2);
    // "eot" fails because its answer does not begin with STX. "cut" keeps six bytes, STX, "!" and
    // the four of the parameter: the address matches, but there is neither an ETX nor a closing
    // EOT.
    const ExpectedFault cases[] = {
        {"bad_bcc", {}, "BCC value error"},
        {"eot", {}, "invalid read format"},
        {"silence", {}, "Device not connect.."},
        {"cut", {{"keep", 6}}, "invalid read format"},
    };
    for (const auto &c : cases) {
        // The fault is set for two requests but the read below makes only one, so the reads that
        // follow can still meet it before the value returns.
        ASSERT_TRUE(link.device.fault(QString::fromLatin1(c.mode), 2, c.parameters));
        link.useTimeoutFor(c);
        EXPECT_TRUE(driver.read(&link.channel, command).isEmpty()) << c.mode;
        EXPECT_EQ(driver.getLastError().toStdString(), c.error) << c.mode;
        link.useShortTimeout();
        EXPECT_TRUE(link.readsResume(driver, command, value)) << c.mode;
    }
    // The empty answer is the value 0.
    ASSERT_TRUE(link.device.fault(QStringLiteral("empty"), 1));
    // For a word the empty answer is two zero bytes and no error, unlike a failed read, which
    // gives an empty array. The read after it must bring back 250 at once.
    EXPECT_EQ(driver.read(&link.channel, command), QByteArray(2, '\0'));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(driver.read(&link.channel, command), value);
}
