// The S5 programming-port driver through the serial channel against the
// scripted S5 (testing/devices/s5) on a socat pty pair: every address kind
// read and written and checked in the S5's memory; its misbehaviour
// delivers nothing wrong and the values resume; a block moved while the
// driver reconnects is used where it lies now; two S5s on two links.
#include "drivers5pgport.h"
#include "s5testing.h"
#include "memorycases.h"
#include "serialdevicetest.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The simulated S5, shared by the fixture and the test with two links.
const QString script = QStringLiteral("s5/s5device.py");
// Goes into the driver settings and also serves as the yardstick for how long a failed connect may
// take.
constexpr int timeoutMs = 300;

using Type = CommunicatorCommand::DataType;

// Round trips: what the S5 holds is read as `bytes`; zeros written clear
// it, `bytes` written bring it back.
const MemoryRoundTrip roundTrips[] = {
    {"DB10.DBW4", Type::WordType, 1, "DB10", 4, {0x5A6B}, "6B 5A"},
    {"db10.dbw6", Type::WordType, 2, "DB10", 6, {0x0102, 0x1003}, "02 01 03 10"},
    {"DB10.DBD0", Type::DWordType, 1, "DB10", 0, {0x0102, 0x0304}, "04 03 02 01"},
    {"DB20.DBW2", Type::WordType, 1, "DB20", 2, {0x1010}, "10 10"},
    {"IB5", Type::ByteType, 1, "I", 5, {0xA5}, "A5"},
    {"IW6", Type::WordType, 1, "I", 6, {0x12, 0x34}, "34 12"},
    {"QB3", Type::ByteType, 2, "Q", 3, {0x10, 0x7F}, "10 7F"},
    {"QW6", Type::WordType, 1, "Q", 6, {0x5A, 0x6B}, "6B 5A"},
    {"QD8", Type::DWordType, 1, "Q", 8, {1, 2, 3, 4}, "04 03 02 01"},
    {"FB1", Type::ByteType, 1, "F", 1, {0x3C}, "3C"},
    {"FW2", Type::WordType, 1, "F", 2, {0x10, 0x20}, "20 10"},
    {"FD20", Type::DWordType, 1, "F", 20, {0x11, 0x22, 0x33, 0x44}, "44 33 22 11"},
    {"T12", Type::WordType, 1, "T", 12, {0x2123}, "23 21"},
    {"C3", Type::WordType, 1, "C", 3, {0x0456}, "56 04"},
    {"I2.3", Type::BitType, 1, "I", 2, {0x08}, "01"},
    {"Q4.7", Type::BitType, 1, "Q", 4, {0x80}, "01"},
    {"F1.0", Type::BitRunType, 3, "F", 1, {0x05}, "05"},
    {"F7.6", Type::BitRunType, 4, "F", 7, {0x40, 0x02}, "09"},
    {"DB10.DBX8.15", Type::BitType, 1, "DB10", 8, {0x8000}, "01"},
    {"db10.dbx9.3", Type::BitRunType, 2, "DB10", 9, {0x0018}, "03"},
};

// The device is started without extra arguments, at 9600 baud, and so has the script's own memory
// layout.
class S5DeviceLink : public SerialDeviceTest<DriverS5_PG_Port>
{
protected:
    S5DeviceLink()
        : SerialDeviceTest(script, {}, 9600, DriverSetting(timeoutMs, 0, 0, 0))
    {
    }

    // The lone STX the S5 received since the log was cleared, once there are
    // at least `atLeast` (see ScriptedDevice::requestsOnceHeard).
    int openings(int atLeast = 0)
    {
        // The pattern is anchored at both ends, so a longer request that merely contains 02 is not
        // counted as an opening.
        return device.requestsOnceHeard(atLeast, QStringLiteral("02")).filter(QRegExp(QStringLiteral("^02$"))).size();
    }
};

} // namespace

TEST_F(S5DeviceLink, EveryAddressKindIsReadAndWritten)
{
    waitForEveryAnswer();
    // Data blocks, timers and counters are held as words, while I, Q and F are held as bytes. So
    // 0x5A6B in DB10 and the bytes 5A 6B in Q both read as 6B 5A. Bit runs are packed from the
    // lowest bit: F7.6 with four bits takes bits 6 and 7 of 40 and bits 0 and 1 of 02, which are
    // 1, 0, 0, 1 and read as 09. A fatal failure in one case ends the loop.
    for (const MemoryRoundTrip &c : roundTrips)
        ASSERT_NO_FATAL_FAILURE(expectMemoryRoundTrip(driver, channel, device, c));
}

// The top digit of a timer word is its time base: 0 for 10 ms, 1 for 100 ms, 2 for 1 s, 3 for 10
// s. A read takes it off, and a write puts in the one the address names. In each case the base
// held at first differs from the address's, so a base merely carried over would show. The lower
// digits pass as given: 0F10 for T10s7 is stored as 3F10.
TEST_F(S5DeviceLink, UnitTimersCarryTheirTimeBase)
{
    waitForEveryAnswer();
    const struct
    {
        const char *address;
        int timer;
        int held;
        const char *read;
        const char *written;
        int stored;
    } cases[] = {
        {"T10ms12", 12, 0x3123, "23 01", "45 02", 0x0245},
        {"T100ms5", 5, 0x2123, "23 01", "23 01", 0x1123},
        {"t1s3", 3, 0x0999, "99 09", "56 04", 0x2456},
        {"T10s7", 7, 0x1001, "01 00", "10 0F", 0x3F10},
    };
    for (const auto &c : cases) {
        const CommunicatorCommand cmd = driverCommand(c.address, Type::WordType);
        ASSERT_TRUE(device.set(QStringLiteral("T"), c.timer, {c.held}));
        EXPECT_EQ(driver.read(&channel, cmd).toHex(' '), hex(c.read).toHex(' ')) << c.address;
        ASSERT_TRUE(driver.write(&channel, cmd, hex(c.written))) << qPrintable(driver.getLastError());
        EXPECT_EQ(device.get(QStringLiteral("T"), c.timer, 1), QList<int>{c.stored}) << c.address;
    }
}

// Bit 7 set in 5A gives DA. In the data word, 1234 becomes 9234 with bit 15 set and then 9230 with
// bit 2 cleared, so the second write must build on what the first one left.
TEST_F(S5DeviceLink, ABitWriteLeavesTheOtherBitsAsTheyAre)
{
    waitForEveryAnswer();
    ASSERT_TRUE(device.set(QStringLiteral("Q"), 4, {0x5A}));
    ASSERT_TRUE(driver.write(&channel, driverCommand("Q4.7", Type::BitType), hex("01")));
    EXPECT_EQ(device.get(QStringLiteral("Q"), 4, 1), QList<int>{0xDA});
    ASSERT_TRUE(device.set(QStringLiteral("DB10"), 4, {0x1234}));
    ASSERT_TRUE(driver.write(&channel, driverCommand("DB10.DBX4.15", Type::BitType), hex("01")));
    ASSERT_TRUE(driver.write(&channel, driverCommand("DB10.DBX4.2", Type::BitType), hex("00")));
    EXPECT_EQ(device.get(QStringLiteral("DB10"), 4, 1), QList<int>{0x9230});
}

TEST_F(S5DeviceLink, MisbehaviourDeliversNothingAndValuesResume)
{
    ASSERT_TRUE(device.set(QStringLiteral("DB10"), 4, {0x1234, 0x5678}));
    const CommunicatorCommand cmd = driverCommand("DB10.DBW4", Type::WordType, 2);
    const QByteArray value = hex("34 12 78 56");
    waitForEveryAnswer();
    // A good read comes first, so the faults meet a driver that has already read this block, and
    // the failures below are of the read itself, not of the connect.
    ASSERT_EQ(driver.read(&channel, cmd), value) << qPrintable(driver.getLastError());
    useShortTimeout();
    // Each fault strikes at one step of the exchange: the opening, the frame, the reply or the
    // end. For the driver they are all alike: an empty result and the same error text.
    const struct
    {
        const char *mode;
        QJsonObject parameters;
    } faults[] = {
        {"silence", {{"step", "stx"}}},
        {"silence", {{"step", "frame"}, {"function", 4}}},              // no DLE ACK after the frame
        {"replace", {{"step", "open"}, {"function", 4}, {"hex", "161004"}}},
        {"cut", {{"step", "reply"}, {"function", 4}, {"keep", 6}}},
        {"garble", {{"step", "reply"}, {"function", 4}}},
        {"undoubled", {{"step", "reply"}, {"function", 4}}},
        {"header", {{"step", "reply"}, {"function", 4}}},
        {"short", {{"step", "reply"}, {"function", 4}, {"missing", 5}}},
        {"silence", {{"step", "end"}, {"function", 4}}},
    };
    for (const auto &f : faults) {
        ASSERT_TRUE(device.fault(QLatin1String(f.mode), 1, f.parameters)) << f.mode;
        EXPECT_TRUE(driver.read(&channel, cmd).isEmpty()) << f.mode;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read DB10.DBW4: no message defined!")) << f.mode;
        // One fault must not cost more than its own read: the driver has to find its way back to
        // the same value without being restarted.
        EXPECT_TRUE(readsResume(cmd, value)) << f.mode << ": " << qPrintable(driver.getLastError());
        // A fault that was not used up would otherwise strike in the next case and blur which mode
        // failed.
        ASSERT_TRUE(device.clearFaults());
    }
}

TEST_F(S5DeviceLink, AReplyShortOfTheLastValueWordDeliversNothing)
{
    ASSERT_TRUE(device.set(QStringLiteral("I"), 6, {0x12, 0x34}));
    const CommunicatorCommand cmd = driverCommand("IW6", Type::WordType);
    waitForEveryAnswer();
    ASSERT_EQ(driver.read(&channel, cmd), hex("34 12")) << qPrintable(driver.getLastError());
    useShortTimeout();
    // The memory changes between the good read and the faulty one. An old value handed out again
    // would be 34 12, and the read after recovery has to bring 78 56.
    ASSERT_TRUE(device.set(QStringLiteral("I"), 6, {0x56, 0x78}));
    ASSERT_TRUE(device.fault(QStringLiteral("short"), 1, {{"step", "reply"}, {"function", 4}}));
    EXPECT_TRUE(driver.read(&channel, cmd).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read IW6: no message defined!"));
    EXPECT_TRUE(readsResume(cmd, hex("78 56")));
}

TEST_F(S5DeviceLink, AWrongBlockSignatureDeliversNothing)
{
    ASSERT_TRUE(device.set(QStringLiteral("DB20"), 0, {0x4242}));
    const CommunicatorCommand cmd = driverCommand("DB20.DBW0", Type::WordType);
    // No read goes before this one. The fault waits for a reply to function 1A, and the read under
    // test is what has to draw that reply.
    ASSERT_TRUE(device.fault(QStringLiteral("signature"), 1, {{"step", "reply"}, {"function", 0x1A}}));
    EXPECT_TRUE(driver.read(&channel, cmd).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read DB20.DBW0: no message defined!"));
    EXPECT_TRUE(readsResume(cmd, hex("42 42")));
}

TEST_F(S5DeviceLink, ASilentS5IsTriedOncePerAttempt)
{
    ASSERT_TRUE(device.set(QStringLiteral("I"), 5, {0x2A}));
    const CommunicatorCommand cmd = driverCommand("IB5", Type::ByteType);
    waitForEveryAnswer();
    ASSERT_EQ(driver.read(&channel, cmd), hex("2A"));
    useShortTimeout();
    // Two retries, so three attempts in all. The silence below is set for three as well, and is
    // used up when the read gives up.
    useStation(0, 2);
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 3));
    // Openings from the good read above would otherwise be counted too.
    ASSERT_TRUE(device.clearLog());
    EXPECT_TRUE(driver.read(&channel, cmd).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read IB5: no message defined!"));
    // Waits until three openings are logged and then wants exactly three, so an attempt that opens
    // twice is caught as well.
    EXPECT_EQ(openings(3), 3);
    EXPECT_TRUE(readsResume(cmd, hex("2A")));
}

TEST_F(S5DeviceLink, NoS5AtStartFailsTheConnectAtOnce)
{
    useStation(0, 3);
    // Longer than both calls together may take, so the S5 cannot come back in the middle of the
    // test.
    ASSERT_TRUE(device.goAway(3000));
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(driver.read(&channel, driverCommand("IB5", Type::ByteType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to connect PLC"));
    EXPECT_FALSE(driver.write(&channel, driverCommand("QB0", Type::ByteType), hex("01")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to connect PLC"));
    // Two calls at one time-out each take about 600 ms, below the limit of 1200. If the three
    // retries also applied to the connect, each call would wait four time-outs, 2400 ms for both.
    EXPECT_LT(took.elapsed(), 4 * timeoutMs) << "one time-out a call, no retries";
}

TEST_F(S5DeviceLink, ABlockMovedWhileTheDriverReconnectsIsUsedWhereItIsNow)
{
    ASSERT_TRUE(device.set(QStringLiteral("DB10"), 4, {0x0BAD}));
    const CommunicatorCommand cmd = driverCommand("DB10.DBW4", Type::WordType);
    waitForEveryAnswer();
    ASSERT_EQ(driver.read(&channel, cmd), hex("AD 0B")) << qPrintable(driver.getLastError());
    useShortTimeout();
    ASSERT_TRUE(device.goAway(600));
    // This read has to fail first, so that the driver notices the loss before the block moves.
    EXPECT_TRUE(driver.read(&channel, cmd).isEmpty());
    ASSERT_TRUE(device.control({{"op", "move"}, {"db", 10}, {"address", 0x2000}}).value("ok").toBool());
    // The S5 is away for 600 ms; the extra 100 let it come back before reads are tried again.
    QThread::msleep(700);
    // The old place no longer holds the value, so a read through a remembered address would not
    // bring AD 0B.
    EXPECT_TRUE(readsResume(cmd, hex("AD 0B")));
    waitForEveryAnswer();
    ASSERT_TRUE(driver.write(&channel, cmd, hex("CE FA"))) << qPrintable(driver.getLastError());
    // Addresses count words, so word 4 of a block at 0x2000 lies at 0x2004.
    EXPECT_EQ(device.get(QStringLiteral("MEM"), 0x2004, 1), QList<int>{0xFACE});
    EXPECT_EQ(device.get(QStringLiteral("DB10"), 4, 1), QList<int>{0xFACE});
    EXPECT_EQ(device.get(QStringLiteral("MEM"), 0x1004, 1), QList<int>{0xFFFF}) << "the old place untouched";
}

TEST(S5DeviceLinks, TwoS5sOnTwoLinksKeepTheirOwnBlocks)
{
    SerialDeviceLink first(script, {}, 9600, DriverSetting(timeoutMs, 0, 0, 0));
    // The second S5 gets its own area addresses and its own place for block 10, so an address
    // learned on one link is wrong on the other.
    SerialDeviceLink second(script,
                      {QStringLiteral("--areas"), QStringLiteral("1000,1100,1200,1300,1400,1500"),
                       QStringLiteral("--db"), QStringLiteral("10:4000:8")},
                            9600, DriverSetting(timeoutMs, 0, 0, 0));
    ASSERT_NO_FATAL_FAILURE(first.start());
    ASSERT_NO_FATAL_FAILURE(second.start());
    ASSERT_TRUE(first.device.set(QStringLiteral("DB10"), 1, {0x1111}));
    ASSERT_TRUE(second.device.set(QStringLiteral("DB10"), 1, {0x2222}));
    DriverS5_PG_Port one;
    DriverS5_PG_Port two;
    const CommunicatorCommand cmd = driverCommand("DB10.DBW1", Type::WordType);
    // The second round is the one that matters: by then both drivers have read their block, and
    // anything they shared would make one of them use the other's address.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(one.read(&first.channel, cmd), hex("11 11")) << qPrintable(one.getLastError());
        EXPECT_EQ(two.read(&second.channel, cmd), hex("22 22")) << qPrintable(two.getLastError());
    }
    ASSERT_TRUE(two.write(&second.channel, driverCommand("IB3", Type::ByteType), hex("33")));
    EXPECT_EQ(second.device.get(QStringLiteral("I"), 3, 1), QList<int>{0x33});
    // The input area of this S5 begins at 0x1000, so input byte 3 is found at 0x1003, one byte to
    // an address.
    EXPECT_EQ(second.device.get(QStringLiteral("MEM"), 0x1003, 1), QList<int>{0x0033});
    // The write must not have reached the first S5.
    EXPECT_EQ(first.device.get(QStringLiteral("I"), 3, 1), QList<int>{0});
}
