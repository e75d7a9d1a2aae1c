// The FX2N and WINMO DPD drivers through the serial channel against the
// scripted FX2N controller on a socat pty pair: every address kind read,
// written and forced, checked in the controller's memory, and the
// controller's misbehaviour: values resume and nothing wrong comes between.
#include "driverdpd.h"
#include "driverfx2n.h"
#include "fxseriallink.h"
#include "fxtestframes.h"
#include "memorycases.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The controller's log gives requests as hex text, so an expected frame is put into the same form.
QString requestHex(const char *text)
{
    return QString::fromLatin1(fxTestFrame(text).toHex());
}

// The scripted controller on one end of a pty pair, the link's serial
// channel on the other, and the driver under test.
class Fx2nLink : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // A fatal assertion only leaves the function it stands in; without the wrapper the set-up
        // would go on with a link that did not start.
        ASSERT_NO_FATAL_FAILURE(link.start());
        if (isDpd())
            driver = std::make_unique<DriverDpd>();
        else
            driver = std::make_unique<DriverFX2N>();
    }

    // The test parameter: true runs the DPD driver, false the FX2N one.
    bool isDpd() const { return GetParam(); }
    bool readsResume(const QByteArray &value) { return link.readsResume(*driver, value); }

    FxSerialLink link;
    // These two refer into the link, which must therefore be declared before them. The driver
    // comes last and so is destroyed first, while the channel still exists.
    ScriptedDevice &device = link.device;
    Interface &channel = link.channel;
    std::unique_ptr<FxProgPortDriver> driver;
};

} // namespace

TEST_P(Fx2nLink, EveryAddressKindIsReadFromTheMemory)
{
    link.waitForEveryAnswer();
    // Each row gives the device, number and values set in the controller, then the address, type
    // and length read and the bytes expected in hex. X and Y addresses are octal: X17 is number 1
    // * 8 + 7 = 15. Bits 0, 2 and 7 of Y0 make 1 + 4 + 128 = 0x85. T5 is the timer's value as a
    // word but its contact as a bit. C198 as a double word takes two 16-bit counters, C200 a
    // single 32-bit one. The four bits from M5 cross a byte boundary.
    const MemoryRead cases[] = {
        {"D", 100, {0x2A5C, 0x1234}, "D100", CommunicatorCommand::WordType, 2, "5c2a3412"},
        {"D", 8000, {0xBEEF}, "D8000", CommunicatorCommand::WordType, 1, "efbe"},
        {"D", 10, {0x0001, 0x0002}, "D10", CommunicatorCommand::DWordType, 1, "01000200"},
        {"D", 7990, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "D7990", CommunicatorCommand::WordType, 10,
         "0100020003000400050006000700080009000a00"},
        {"T", 5, {1000}, "T5", CommunicatorCommand::WordType, 1, "e803"},
        {"C", 5, {7}, "C5", CommunicatorCommand::WordType, 1, "0700"},
        {"C", 198, {0x3D4C, 0x1F2E}, "C198", CommunicatorCommand::DWordType, 1, "4c3d2e1f"},
        {"C", 200, {0x1F2E3D4C}, "C200", CommunicatorCommand::DWordType, 1, "4c3d2e1f"},
        {"X", 15, {1}, "X17", CommunicatorCommand::BitType, 1, "01"},
        {"X", 8, {1, 0, 1}, "X10", CommunicatorCommand::BitRunType, 3, "010001"},
        {"Y", 0, {1, 0, 1, 0, 0, 0, 0, 1}, "Y0", CommunicatorCommand::ByteType, 1, "85"},
        {"M", 8000, {1, 0, 1}, "M8000", CommunicatorCommand::BitType, 3, "010001"},
        {"M", 5, {1, 1, 0, 1}, "M5", CommunicatorCommand::BitType, 4, "01010001"},
        {"M", 3056, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "M3056", CommunicatorCommand::WordType, 1, "0180"},
        {"S", 998, {1, 1}, "S998", CommunicatorCommand::BitType, 2, "0101"},
        {"TS", 9, {1}, "TS9", CommunicatorCommand::BitType, 1, "01"},
        {"TR", 5, {1}, "T5", CommunicatorCommand::BitType, 1, "01"},
        {"CS", 255, {1}, "CS255", CommunicatorCommand::BitType, 1, "01"},
        {"CR", 8, {1}, "C8", CommunicatorCommand::BitType, 1, "01"},
        {"CR", 16, {0, 1}, "CR16", CommunicatorCommand::ByteType, 1, "02"},
    };
    // The first row that fails fatally ends the test.
    for (const MemoryRead &c : cases)
        ASSERT_NO_FATAL_FAILURE(expectMemoryRead(*driver, channel, device, c));
}

TEST_P(Fx2nLink, WritesAndForcesReachTheMemory)
{
    link.waitForEveryAnswer();
    // Set beforehand so that forcing M100 off below makes a visible change.
    ASSERT_TRUE(device.set("M", 100, {1}));
    // Each row gives the address, type, length and data written, then the device, number and
    // values expected in memory. Data is low byte first: f401 is 0x01F4 = 500 and a0860100 is
    // 0x000186A0 = 100000. For bits, 05 written to Y10 sets numbers 8 and 10 and clears 9, as Y10
    // is octal.
    const MemoryWrite cases[] = {
        {"D100", CommunicatorCommand::WordType, 1, "0903", "D", 100, {0x0309}},
        {"D8001", CommunicatorCommand::WordType, 2, "01020304", "D", 8001, {0x0201, 0x0403}},
        {"D20", CommunicatorCommand::DWordType, 1, "78563412", "D", 20, {0x5678, 0x1234}},
        {"T7", CommunicatorCommand::WordType, 1, "f401", "T", 7, {500}},
        {"C6", CommunicatorCommand::WordType, 1, "0a00", "C", 6, {10}},
        {"C210", CommunicatorCommand::DWordType, 1, "a0860100", "C", 210, {100000}},
        {"Y0", CommunicatorCommand::ByteType, 1, "a5", "Y", 0, {1, 0, 1, 0, 0, 1, 0, 1}},
        {"M16", CommunicatorCommand::WordType, 1, "0180", "M", 16,
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"S8", CommunicatorCommand::ByteType, 1, "03", "S", 8, {1, 1, 0}},
        {"Y5", CommunicatorCommand::BitType, 1, "01", "Y", 5, {1}},
        {"Y10", CommunicatorCommand::BitType, 3, "05", "Y", 8, {1, 0, 1}},
        {"M8002", CommunicatorCommand::BitType, 1, "01", "M", 8002, {1}},
        {"M100", CommunicatorCommand::BitType, 1, "00", "M", 100, {0}},
        {"S3", CommunicatorCommand::BitType, 1, "01", "S", 3, {1}},
        {"TR5", CommunicatorCommand::BitType, 1, "01", "TR", 5, {1}},
        {"CR5", CommunicatorCommand::BitType, 2, "03", "CR", 5, {1, 1}},
    };
    // Unlike the reads above, the loop goes on after a row that fails.
    for (const MemoryWrite &c : cases)
        expectMemoryWrite(*driver, channel, device, c);
    // What the controller does not let write is refused before it is sent.
    ASSERT_TRUE(device.clearLog());
    EXPECT_FALSE(driver->write(&channel, driverCommand("X0", CommunicatorCommand::ByteType, 1), QByteArray("\1")));
    // A bit read of T5 is led to the timer's contact, but a bit write is not: the contact has to
    // be named as TR5, as in the rows above.
    EXPECT_FALSE(driver->write(&channel, driverCommand("T5", CommunicatorCommand::BitType, 1), QByteArray("\1")));
    // 05 is the ENQ of an inquiry, the one request allowed in the log; a write or force frame
    // would fail here.
    for (const QString &request : device.requests())
        EXPECT_EQ(request, QStringLiteral("05"));
    EXPECT_EQ(device.get("X", 0, 8), QList<int>({0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_P(Fx2nLink, SilenceIsTriedWithEveryRetryAndOnlyTheFx2nAsksAgain)
{
    ASSERT_TRUE(device.set("D", 0, {0x0102}));
    link.useRetries(3);
    // Four silences cover the first attempt and its three retries, so the whole read fails.
    ASSERT_TRUE(device.fault("silence", 4));
    EXPECT_TRUE(driver->read(&channel, driverCommand("D0", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("PLC not connect"));
    // The command E0, the five-digit address 04000 and the count 02, one word being two bytes.
    const QString readD0 = requestHex("E00400002");
    EXPECT_EQ(device.requestsOnceHeard(4), QStringList({readD0, readD0, readD0, readD0}));

    // Leaves only the requests of the next read in the log, where an inquiry ahead of it would
    // show.
    ASSERT_TRUE(device.clearLog());
    EXPECT_EQ(driver->read(&channel, driverCommand("D0", CommunicatorCommand::WordType)), QByteArray::fromHex("0201"));
    // A reply carries its data only: without the inquiry, the first answer
    // after the silences could be a late reply of one of them, so the read
    // is asked once more and that answer is the value.
    if (isDpd())
        EXPECT_EQ(device.requests(), QStringList({readD0, readD0}));
    else
        EXPECT_EQ(device.requests(), QStringList({QStringLiteral("05"), readD0}));
}

TEST_P(Fx2nLink, DamagedAndRefusedRepliesAreNoValueAndValuesResume)
{
    ASSERT_TRUE(device.set("D", 0, {0x2A5C}));
    const QByteArray value = QByteArray::fromHex("5c2a");
    // Each row names a fault, its parameters and the error the driver must report. The link has no
    // retry here, so a single fault meets the only attempt and the read must come back empty.
    const ExpectedFault faults[] = {
        {"nak", {}, "invalid response"},
        {"bad_sum", {}, "checksum error"},
        {"wrong_length", {}, "invalid response"},
        {"wrong_length", {{"delta", 1}}, "invalid response"},
        {"garble", {{"index", 2}}, "invalid response"},
        {"cut", {{"keep", 3}}, "invalid response"},
        {"silence", {}, "PLC not connect"},
    };
    for (const auto &f : faults) {
        ASSERT_TRUE(device.fault(QLatin1String(f.mode), 1, f.parameters)) << f.mode;
        EXPECT_TRUE(driver->read(&channel, driverCommand("D0", CommunicatorCommand::WordType)).isEmpty()) << f.mode;
        EXPECT_EQ(driver->getLastError(), QLatin1String(f.error)) << f.mode;
        // Brings the line back to work before the next row; an error left standing would make the
        // FX2N begin that row's read with an inquiry.
        EXPECT_TRUE(readsResume(value)) << f.mode;
    }
    // Sum digits in lower case are a good reply.
    ASSERT_TRUE(device.fault("lower_sum", 1));
    EXPECT_EQ(driver->read(&channel, driverCommand("D0", CommunicatorCommand::WordType)), value);
}

TEST_P(Fx2nLink, ARefusedForceChangesNothingAndTheNextOneTakes)
{
    ASSERT_TRUE(device.fault("nak", 1));
    // Bit 0 of the data is set, so this asks for Y5 to go on; the refusal must leave it off in the
    // controller's memory.
    EXPECT_FALSE(driver->write(&channel, driverCommand("Y5", CommunicatorCommand::BitType), QByteArray("\1")));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("invalid command to PLC"));
    EXPECT_EQ(device.get("Y", 5, 1), QList<int>{0});
    // Needs no help from the test after the failure: the FX2N driver inquires by itself first, the
    // DPD driver forces at once.
    EXPECT_TRUE(driver->write(&channel, driverCommand("Y5", CommunicatorCommand::BitType), QByteArray("\1")))
        << qPrintable(driver->getLastError());
    EXPECT_EQ(device.get("Y", 5, 1), QList<int>{1});
}

TEST_P(Fx2nLink, SlowRepliesWithinTheTimeOutAreValuesAndLateOnesNeverAWrongOne)
{
    ASSERT_TRUE(device.set("D", 0, {0x0007}));
    const QByteArray value = QByteArray::fromHex("0700");
    // A third of the time-out, about 333 ms, is slow but still in time, so the value must arrive
    // without an error.
    ASSERT_TRUE(device.fault("slow", 1, {{"ms", FxSerialLink::TimeoutMs / 3}}));
    EXPECT_EQ(driver->read(&channel, driverCommand("D0", CommunicatorCommand::WordType)), value)
        << qPrintable(driver->getLastError());

    // Twice the time-out: the read gives up after about 1000 ms, while its answer is due only at
    // 2000 ms.
    ASSERT_TRUE(device.fault("slow", 1, {{"ms", 2 * FxSerialLink::TimeoutMs}}));
    EXPECT_TRUE(driver->read(&channel, driverCommand("D0", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("PLC not connect"));
    // The value changes while the late answer may still be on its way, so an old 7 taken for the
    // reply to a new read can be told from the 8 now expected.
    ASSERT_TRUE(device.set("D", 0, {0x0008}));
    EXPECT_TRUE(readsResume(QByteArray::fromHex("0800")));
}

// Runs every test above once for each driver. The names must match the meaning isDpd() gives the
// parameter, or a failure would be reported under the wrong driver.
INSTANTIATE_TEST_SUITE_P(Fx2nAndDpd, Fx2nLink, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Dpd" : "Fx2n"; });
