// The six plug-ins of the older FX series and the FX3U through the serial
// channel against the scripted FX controller of their line on a socat pty
// pair: every address kind read, written and forced, checked in the
// controller's memory, and the controller's misbehaviour: values resume
// and nothing wrong comes between.
#include "driverdpc.h"
#include "driverdpe.h"
#include "fxseriallink.h"
#include "fxtestframes.h"
#include "memorycases.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Type = CommunicatorCommand::DataType;

// One plug-in of a line, as its library makes it.
struct Plugin
{
    const char *name;
    bool fx3u;
    // Held as an int because the two driver classes have separate Model enums; fx3u tells which of
    // them the number belongs to.
    int model;
    // True for FX3U alone: after a failed exchange it sends an inquiry before the next request.
    // The other five send their request straight away.
    bool asksAfterFailure;

    std::unique_ptr<FxProgPortDriver> make() const
    {
        if (fx3u)
            return std::make_unique<DriverDpe>(DriverDpe::Model(model));
        return std::make_unique<DriverDpc>(DriverDpc::Model(model));
    }
};

const Plugin plugins[] = {
    {"Dpc", false, DriverDpc::Dpc, false},       {"Dpb", false, DriverDpc::Dpb, false},
    {"FX", false, DriverDpc::FX, false},         {"Dpe", true, DriverDpe::Dpe, false},
    {"Dpf", true, DriverDpe::Dpf, false},        {"FX3U", true, DriverDpe::FX3U, true},
};

// Bit 0 and bit 15 of a word, which arrive as 01 80. A mix-up of bit or byte order would move one
// of them.
const QList<int> firstAndLastOf16 = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

// Each row names the place in the controller's memory first and then the address the driver reads.
// The place is in decimal, so number 15 of X is read as X17. C198 fills its double word from two
// 16-bit counters and C201 from a single 32-bit one, yet both give 4c3d2e1f.
std::vector<MemoryRead> readCases(bool fx3u)
{
    std::vector<MemoryRead> cases = {
        {"D", 100, {0x2A5C, 0x1234}, "D100", Type::WordType, 2, "5c2a3412"},
        {"D", 8000, {0xBEEF}, "D8000", Type::WordType, 1, "efbe"},
        {"D", 10, {0x0001, 0x0002}, "D10", Type::DWordType, 1, "01000200"},
        {"D", 7998, {7, 8}, "D7998", Type::WordType, 2, "07000800"},
        {"T", 5, {1000}, "T5", Type::WordType, 1, "e803"},
        {"C", 5, {7}, "C5", Type::WordType, 1, "0700"},
        {"C", 198, {0x3D4C, 0x1F2E}, "C198", Type::DWordType, 1, "4c3d2e1f"},
        {"C", 201, {0x1F2E3D4C}, "C201", Type::DWordType, 1, "4c3d2e1f"},
        {"X", 15, {1}, "X17", Type::BitType, 1, "01"},
        {"X", 8, {1, 0, 1}, "X10", Type::BitRunType, 3, "010001"},
        {"Y", 0, {1, 0, 1, 0, 0, 0, 0, 1}, "Y0", Type::ByteType, 1, "85"},
        {"M", 8000, {1, 0, 1}, "M8000", Type::BitType, 3, "010001"},
        {"M", 8000, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "M8000", Type::DWordType, 1, "01000200"},
        {"M", 5, {1, 1, 0}, "M5", Type::BitType, 3, "010100"},
        {"S", 998, {1, 1}, "S998", Type::BitType, 2, "0101"},
        {"TS", 9, {1}, "TS9", Type::BitType, 1, "01"},
        {"TR", 5, {1}, "T5", Type::BitType, 1, "01"},
        {"CS", 255, {1}, "CS255", Type::BitType, 1, "01"},
        {"CR", 8, {1}, "C8", Type::BitType, 1, "01"},
        {"CR", 16, {0, 1}, "CR16", Type::ByteType, 1, "02"},
    };
    // These rows lie in the larger ranges of the FX3U, several at the very last number, such as
    // S4095, T511 and D8511. The other branch does the same for the older line, whose last markers
    // here are M1520 to M1535.
    if (fx3u) {
        cases.insert(cases.end(), {
            {"M", 7664, firstAndLastOf16, "M7664", Type::WordType, 1, "0180"},
            {"M", 8504, {0, 0, 0, 0, 0, 0, 0, 1}, "M8504", Type::ByteType, 1, "80"},
            {"R", 100, {0x0102, 0x0304}, "R100", Type::WordType, 2, "02010403"},
            {"R", 32766, {0x5678, 0x1234}, "R32766", Type::DWordType, 1, "78563412"},
            {"S", 4095, {1}, "S4095", Type::BitType, 1, "01"},
            {"TS", 511, {1}, "TS511", Type::BitType, 1, "01"},
            {"T", 511, {9}, "T511", Type::WordType, 1, "0900"},
            {"D", 8511, {0x0A0B}, "D8511", Type::WordType, 1, "0b0a"},
        });
    } else {
        cases.insert(cases.end(), {
            {"M", 1520, firstAndLastOf16, "M1520", Type::WordType, 1, "0180"},
            {"D", 8255, {0x0A0B}, "D8255", Type::WordType, 1, "0b0a"},
        });
    }
    return cases;
}

// The last column is what the memory must hold afterwards, in places with more than was written:
// D30 takes two of the three bytes handed in, so D31 stays 0. Y7 with 3 bits crosses into the next
// byte and reaches Y7, Y10 and Y11.
std::vector<MemoryWrite> writeCases(bool fx3u)
{
    std::vector<MemoryWrite> cases = {
        {"D100", Type::WordType, 1, "0903", "D", 100, {0x0309}},
        {"D8001", Type::WordType, 2, "01020304", "D", 8001, {0x0201, 0x0403}},
        {"D20", Type::DWordType, 1, "78563412", "D", 20, {0x5678, 0x1234}},
        {"D30", Type::ByteType, 2, "aabbcc", "D", 30, {0xBBAA, 0}},
        {"T7", Type::WordType, 1, "f401", "T", 7, {500}},
        {"C6", Type::WordType, 1, "0a00", "C", 6, {10}},
        {"C210", Type::DWordType, 1, "a0860100", "C", 210, {100000}},
        {"Y0", Type::ByteType, 1, "a5", "Y", 0, {1, 0, 1, 0, 0, 1, 0, 1}},
        {"M16", Type::WordType, 1, "0180", "M", 16, firstAndLastOf16},
        {"S8", Type::ByteType, 1, "03", "S", 8, {1, 1, 0}},
        {"Y5", Type::BitType, 1, "01", "Y", 5, {1}},
        {"Y7", Type::BitType, 3, "05", "Y", 7, {1, 0, 1}},
        {"M8000", Type::BitType, 1, "01", "M", 8000, {1}},
        {"M100", Type::BitType, 1, "00", "M", 100, {0}},
        {"S3", Type::BitType, 1, "01", "S", 3, {1}},
        {"TR5", Type::BitType, 1, "01", "TR", 5, {1}},
        {"CR5", Type::BitType, 2, "03", "CR", 5, {1, 1}},
    };
    if (fx3u) {
        cases.insert(cases.end(), {
            {"R2000", Type::WordType, 1, "3412", "R", 2000, {0x1234}},
            {"R32766", Type::DWordType, 1, "01020304", "R", 32766, {0x0201, 0x0403}},
            {"M7679", Type::BitType, 1, "01", "M", 7679, {1}},
            {"S4095", Type::BitType, 1, "01", "S", 4095, {1}},
            {"TR511", Type::BitType, 1, "01", "TR", 511, {1}},
            {"M8511", Type::BitType, 1, "01", "M", 8511, {1}},
        });
    } else {
        cases.insert(cases.end(), {
            {"M1535", Type::BitType, 1, "01", "M", 1535, {1}},
            {"S999", Type::BitType, 1, "01", "S", 999, {1}},
        });
    }
    return cases;
}

// The scripted controller of the plug-in's line on one end of a pty pair,
// the link's serial channel on the other, and the driver under test.
class FxLineLink : public ::testing::TestWithParam<Plugin>
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once, and gtest then skips the test body, so no
        // test runs with a null driver.
        ASSERT_NO_FATAL_FAILURE(link.start());
        driver = GetParam().make();
    }

    bool isFx3u() const { return GetParam().fx3u; }
    // The device logs requests as hex of the whole frame, so the expected text is framed first and
    // then converted. The two lines ask for D0 with different commands.
    QString readD0() const { return QString::fromLatin1(fxTestFrame(isFx3u() ? "E00400002" : "0100002").toHex()); }
    // The FX3U drivers have a text of their own for some replies of the wrong length. It is not
    // used for every one: a reply with one byte too many is "invalid response" on both lines.
    QLatin1String wrongLength() const
    {
        return QLatin1String(isFx3u() ? "invalid response length" : "invalid response");
    }
    bool readsResume(const QByteArray &value) { return link.readsResume(*driver, value); }

    // Must stay ahead of the two references below, which bind to its members, and ahead of the
    // driver, which is then destroyed first.
    FxSerialLink link{{QStringLiteral("--line"), QLatin1String(GetParam().fx3u ? "fx3u" : "fx")}};
    ScriptedDevice &device = link.device;
    Interface &channel = link.channel;
    std::unique_ptr<FxProgPortDriver> driver;
};

} // namespace

TEST_P(FxLineLink, EveryAddressKindIsReadFromTheMemory)
{
    link.waitForEveryAnswer();
    // The ASSERT ends the loop at the first row that fails fatally, whereas the write test below
    // goes on to its remaining rows.
    for (const MemoryRead &c : readCases(isFx3u()))
        ASSERT_NO_FATAL_FAILURE(expectMemoryRead(*driver, channel, device, c));
}

TEST_P(FxLineLink, WritesAndForcesReachTheMemory)
{
    link.waitForEveryAnswer();
    // M100 is switched on beforehand, because the row that forces it off would otherwise find a 0
    // that proves nothing.
    ASSERT_TRUE(device.set("M", 100, {1}));
    for (const MemoryWrite &c : writeCases(isFx3u()))
        expectMemoryWrite(*driver, channel, device, c);
    // What the controller does not let write is refused before it is sent.
    ASSERT_TRUE(device.clearLog());
    EXPECT_FALSE(driver->write(&channel, driverCommand("X0", Type::ByteType, 1), QByteArray("\1")));
    EXPECT_FALSE(driver->write(&channel, driverCommand("T5", Type::BitType, 1), QByteArray("\1")));
    // D7999 exists and the register after it does not belong to the run, so this shows that the
    // first half is not written either.
    EXPECT_FALSE(driver->write(&channel, driverCommand("D7999", Type::WordType, 2), QByteArray(4, '\1')));
    // The log holds hex text, so 05 is an inquiry. Nothing else may have reached the controller.
    for (const QString &request : device.requests())
        EXPECT_EQ(request, QStringLiteral("05"));
    EXPECT_EQ(device.get("X", 0, 8), QList<int>({0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(device.get("D", 7999, 1), QList<int>{0});
}

TEST_P(FxLineLink, SilenceIsTriedWithEveryRetryAndOnlyTheFx3uAsksAgain)
{
    ASSERT_TRUE(device.set("D", 0, {0x0102}));
    link.useRetries(3);
    // Four silences cover the first attempt and all 3 retries; with one fewer, the last retry
    // would bring the value.
    ASSERT_TRUE(device.fault("silence", 4));
    EXPECT_TRUE(driver->read(&channel, driverCommand("D0", Type::WordType)).isEmpty());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("PLC not connect"));
    EXPECT_EQ(device.requestsOnceHeard(4), QStringList({readD0(), readD0(), readD0(), readD0()}));

    // Clears the four failed requests, so that the lists below describe the next read alone.
    ASSERT_TRUE(device.clearLog());
    EXPECT_EQ(driver->read(&channel, driverCommand("D0", Type::WordType)), QByteArray::fromHex("0201"));
    // A reply carries its data only: without the inquiry, the first answer
    // after the silences could be a late reply of one of them, so the read
    // is asked once more and that answer is the value.
    if (GetParam().asksAfterFailure)
        EXPECT_EQ(device.requests(), QStringList({QStringLiteral("05"), readD0()}));
    else
        EXPECT_EQ(device.requests(), QStringList({readD0(), readD0()}));
}

// Each fault lasts for one answer and must end the read with its own text. A retry within the same
// call would hide it behind the good answer that follows.
TEST_P(FxLineLink, DamagedAndRefusedRepliesAreNoValueAndValuesResume)
{
    ASSERT_TRUE(device.set("D", 0, {0x2A5C}));
    const QByteArray value = QByteArray::fromHex("5c2a");
    const struct
    {
        const char *mode;
        // The "replace" row sends a NAK followed by seven zeros. That makes the 8 bytes a one-word
        // reply should have, so it gets past the length check and is recognised as a refusal,
        // while the plain "nak" row fails on length.
        QJsonObject parameters;
        QLatin1String text;
    } faults[] = {
        {"nak", {}, wrongLength()},
        {"replace", {{"hex", "1530303030303030"}}, QLatin1String("invalid command to PLC")},
        {"bad_sum", {}, QLatin1String("checksum error")},
        {"wrong_length", {}, wrongLength()},
        {"wrong_length", {{"delta", 1}}, QLatin1String("invalid response")},
        {"garble", {{"index", 2}}, QLatin1String("invalid response")},
        {"cut", {{"keep", 3}}, wrongLength()},
        {"silence", {}, QLatin1String("PLC not connect")},
    };
    for (const auto &f : faults) {
        ASSERT_TRUE(device.fault(QLatin1String(f.mode), 1, f.parameters)) << f.mode;
        EXPECT_TRUE(driver->read(&channel, driverCommand("D0", Type::WordType)).isEmpty()) << f.mode;
        EXPECT_EQ(driver->getLastError(), f.text) << f.mode;
        // Besides checking the recovery, this brings the driver back to working order, so that no
        // row begins in the failed state of the one before.
        EXPECT_TRUE(readsResume(value)) << f.mode;
    }
    // The sum for 5C2A is EE, so lower case really changes the reply. A value whose sum has digits
    // only would test nothing here.
    ASSERT_TRUE(device.fault("lower_sum", 1));
    EXPECT_EQ(driver->read(&channel, driverCommand("D0", Type::WordType)), value);
}

TEST_P(FxLineLink, ARefusedForceChangesNothingAndTheNextOneTakes)
{
    ASSERT_TRUE(device.fault("nak", 1));
    EXPECT_FALSE(driver->write(&channel, driverCommand("Y5", Type::BitType), QByteArray("\1")));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("invalid command to PLC"));
    // Read from the controller's memory and not through the driver, so it shows what the refused
    // force did there.
    EXPECT_EQ(device.get("Y", 5, 1), QList<int>{0});
    EXPECT_TRUE(driver->write(&channel, driverCommand("Y5", Type::BitType), QByteArray("\1")))
        << qPrintable(driver->getLastError());
    EXPECT_EQ(device.get("Y", 5, 1), QList<int>{1});
}

TEST_P(FxLineLink, ThreeUnansweredInquiriesAndTheValuesAfter)
{
    ASSERT_TRUE(device.set("D", 0, {0x0304}));
    if (isFx3u()) {
        // Three silences use up the whole inquiry, so the read at the end of the test meets a
        // controller that answers again.
        ASSERT_TRUE(device.fault("silence", 3));
        EXPECT_FALSE(driver->initialize(&channel));
        EXPECT_EQ(driver->getLastError(), QStringLiteral("failed to initialize FX3U"));
        const QString enq = QStringLiteral("05");
        EXPECT_EQ(device.requestsOnceHeard(3), QStringList({enq, enq, enq}));
    } else {
        // The older line never asks: its start sends nothing.
        EXPECT_TRUE(driver->initialize(&channel));
        EXPECT_TRUE(device.requests().isEmpty());
    }
    // Has to hold on both lines: a failed initialize() must not keep the FX3U drivers from reading
    // later.
    EXPECT_TRUE(readsResume(QByteArray::fromHex("0403")));
}

// The plug-in's name becomes part of the test name, so it must be unique in the table and consist
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(SixPlugins, FxLineLink, ::testing::ValuesIn(plugins),
                         [](const ::testing::TestParamInfo<Plugin> &info) { return info.param.name; });
