// The DirectNET driver through the serial channel against the scripted
// DirectLOGIC slave on a socat pty pair: every memory read and written,
// checked in the slave's memory, bit writes that keep their neighbours,
// accesses split over several transactions, and the slave's misbehaviour
// at every step: no value comes from it, values resume afterwards.
#include "communicatorcommand.h"
#include "driverkoyodirectnet.h"
#include "koyotesting.h"
#include "memorycases.h"
#include "serialdevicetest.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Fixture that runs the driver against the slave script started as station 1. The station given to
// the script and the one in useRetries must agree, or the slave would leave the enquiries
// unanswered.
class DirectNetLine : public SerialDeviceTest<DriverKoyoDirectNet>
{
protected:
    DirectNetLine()
        : SerialDeviceTest(QStringLiteral("koyo/directnetdevice.py"), {QStringLiteral("--station"), QStringLiteral("1")},
                           9600, DriverSetting(SerialDeviceLink::TimeoutMs, 0, 1, 0))
    {
    }

    // Changes how often a failed access is repeated while the station stays the same.
    void useRetries(int retries) { useStation(1, retries); }

    // Hides the base method of the same name and fixes the command to two words at V2000, so the
    // caller must first have put the value there. The call is qualified because an unqualified
    // name would find only this one-argument version.
    bool readsResume(const QByteArray &value)
    {
        return SerialDeviceTest::readsResume(driverCommand("V2000", CommunicatorCommand::WordType, 2), value);
    }
};

} // namespace

TEST_F(DirectNetLine, EveryMemoryIsReadFromTheSlave)
{
    waitForEveryAnswer();
    // Each row gives the device values and their first number, the access to make and the expected
    // bytes in hex. Words arrive low byte first, so 0x1234 reads as 3412; a double word takes its
    // low word from the lower address. Bits are packed from the first upwards: {1, 0, 0, 1} is 09.
    // C17 with two bits crosses into the next byte, as the number after 17 is 20.
    const MemoryRead cases[] = {
        {"V", 02000, {0x1234, 0xABCD}, "V2000", CommunicatorCommand::WordType, 2, "3412cdab"},
        {"V", 0, {0x0102}, "V0", CommunicatorCommand::WordType, 1, "0201"},
        {"V", 01000, {0x5678, 0x1234}, "V1000", CommunicatorCommand::DWordType, 1, "78563412"},
        {"X", 0, {1, 0, 1}, "X0", CommunicatorCommand::BitRunType, 3, "05"},
        {"X", 05, {1, 0, 1, 1, 0, 0, 1, 0}, "X5", CommunicatorCommand::BitRunType, 8, "4d"},
        {"X", 020, {0, 1}, "X20", CommunicatorCommand::ByteType, 1, "02"},
        {"Y", 020, {0, 0, 0, 1}, "Y23", CommunicatorCommand::BitType, 1, "01"},
        {"GX", 011, {1}, "GX11", CommunicatorCommand::BitType, 1, "01"},
        {"SP", 010, {1, 1}, "SP10", CommunicatorCommand::BitRunType, 2, "03"},
        {"S", 7, {1}, "S7", CommunicatorCommand::BitType, 1, "01"},
        {"C", 017, {1, 1}, "C17", CommunicatorCommand::BitRunType, 2, "03"},
        {"CT", 0, {1, 0, 0, 1}, "CT0", CommunicatorCommand::ByteType, 1, "09"},
        {"T", 030, {0, 1}, "T30", CommunicatorCommand::BitRunType, 2, "02"},
    };
    // A fatal assertion inside a helper ends only the helper; this macro ends the test as well, so
    // later rows do not run after a broken one.
    for (const MemoryRead &c : cases)
        ASSERT_NO_FATAL_FAILURE(expectMemoryRead(driver, channel, device, c));
}

TEST_F(DirectNetLine, EveryMemoryIsWrittenInTheSlaveAndBitWritesKeepTheirNeighbours)
{
    waitForEveryAnswer();
    // The rows run in order and the Y rows build on each other: a5 sets Y0, Y2, Y5 and Y7, then Y3
    // is cleared and set while the other seven stay. The expected values often start before the
    // written address or end after it to show the neighbours: C6 with four bits is checked from C4
    // to C13, and the zero after V2001 shows that no third word was written.
    const MemoryWrite cases[] = {
        {"V2000", CommunicatorCommand::WordType, 2, "3412cdab", "V", 02000, {0x1234, 0xABCD, 0}},
        {"V10", CommunicatorCommand::DWordType, 1, "78563412", "V", 010, {0x5678, 0x1234}},
        {"Y0", CommunicatorCommand::ByteType, 1, "a5", "Y", 0, {1, 0, 1, 0, 0, 1, 0, 1}},
        {"Y3", CommunicatorCommand::BitType, 1, "00", "Y", 0, {1, 0, 1, 0, 0, 1, 0, 1}},
        {"Y3", CommunicatorCommand::BitType, 1, "01", "Y", 0, {1, 0, 1, 1, 0, 1, 0, 1}},
        {"C6", CommunicatorCommand::BitRunType, 4, "0f", "C", 4, {0, 0, 1, 1, 1, 1, 0, 0}},
        {"CT2", CommunicatorCommand::BitType, 1, "01", "CT", 0, {0, 0, 1, 0}},
        {"T5", CommunicatorCommand::BitType, 1, "01", "T", 4, {0, 1, 0}},
        {"S10", CommunicatorCommand::BitType, 1, "01", "S", 010, {1, 0}},
        {"GX7", CommunicatorCommand::BitType, 1, "01", "GX", 6, {0, 1, 0}},
        {"X1", CommunicatorCommand::BitType, 1, "01", "X", 0, {0, 1, 0}},
        {"SP2", CommunicatorCommand::BitType, 1, "01", "SP", 0, {0, 0, 1, 0}},
    };
    for (const MemoryWrite &c : cases)
        expectMemoryWrite(driver, channel, device, c);
}

TEST_F(DirectNetLine, AccessesLongerThanOneTransactionAreCarriedWhole)
{
    waitForEveryAnswer();
    QList<int> words;
    QByteArray value;
    for (int i = 0; i < 200; ++i) {
        // Both bytes change from word to word, so a lost, repeated or shifted part shows up in the
        // comparison.
        words << (i * 0x0101 + 3) % 0x10000;
        // The low byte goes first, as in the driver's values.
        value += char(words.last() & 0xFF);
        value += char(words.last() >> 8);
    }
    ASSERT_TRUE(write("V3000", CommunicatorCommand::WordType, 200, value)) << qPrintable(driver.getLastError());
    EXPECT_EQ(device.get("V", 03000, 200), words);
    // 400 bytes take two transactions, 254 and 146, so the write and the read open two each. An
    // enquiry appears in the request log as the hex text 4e2105.
    EXPECT_EQ(read("V3000", CommunicatorCommand::WordType, 200), value);
    // Two enquiries each way.
    EXPECT_EQ(device.requests().filter(QStringLiteral("4e2105")).size(), 4);
}

// Each fault is used twice: first to see the exact error and an empty result, then to see that the
// right value returns once the slave has recovered.
TEST_F(DirectNetLine, MisbehaviourAtEveryStepGivesNoValueAndValuesResume)
{
    const ExpectedFault cases[] = {
        {"nak", {{"on", "enquiry"}}, "read V2000: failed to init request(NAK)"},
        {"nak", {{"on", "header"}}, "read V2000: failed to send reading command(NAK)"},
        {"other_station", {{"on", "enquiry"}}, "read V2000: invalid station id from PLC"},
        {"bad_lrc", {{"on", "header"}}, "read V2000: checksum error"},
        {"silence", {{"on", "enquiry"}}, "read V2000: PLC no response"},
        {"silence", {{"on", "header"}}, "read V2000: PLC no ack"},
        {"silence", {{"on", "ack"}}, "read V2000: PLC no EOT"},
    };
    ASSERT_TRUE(device.set("V", 02000, {0x1234, 0xABCD}));
    const QByteArray value = QByteArray::fromHex("3412cdab");
    for (const auto &c : cases) {
        useRetries(1);
        // One retry means two attempts, so the fault must hit twice for the read to fail.
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 2, c.parameters)) << c.mode;
        EXPECT_TRUE(read("V2000", CommunicatorCommand::WordType, 2).isEmpty()) << c.mode;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.mode;
        // Without retries a read is a single attempt, so recovery has to come from a later read
        // and not from a repeat inside the same one.
        useRetries(0);
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 2, c.parameters)) << c.mode;
        EXPECT_TRUE(readsResume(value)) << c.mode << ": " << qPrintable(driver.getLastError());
    }
}

// The word is read back from the slave after every refusal, so a write that reports failure but
// still alters memory would be caught.
TEST_F(DirectNetLine, AWriteRefusedAtItsHeaderOrDataChangesNothing)
{
    const struct
    {
        const char *on;
        const char *text;
    } cases[] = {
        {"header", "write V2000: failed to send writing request(NAK)"},
        {"data", "write V2000: failed to send writing data(NAK)"},
    };
    ASSERT_TRUE(device.set("V", 02000, {0x1111}));
    for (const auto &c : cases) {
        // One fault is enough only while the write gets a single attempt; a second one would store
        // 2222 and report success.
        ASSERT_TRUE(device.fault(QStringLiteral("nak"), 1, {{"on", c.on}})) << c.on;
        EXPECT_FALSE(write("V2000", CommunicatorCommand::WordType, 1, QByteArray::fromHex("2222"))) << c.on;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.text));
        EXPECT_EQ(device.get("V", 02000, 1), QList<int>({0x1111})) << c.on;
    }
    // The slave takes it again.
    EXPECT_TRUE(write("V2000", CommunicatorCommand::WordType, 1, QByteArray::fromHex("2222")));
    // The same write now goes through, so the refusals left neither side stuck in a half-finished
    // transaction.
    EXPECT_EQ(device.get("V", 02000, 1), QList<int>({0x2222}));
}
