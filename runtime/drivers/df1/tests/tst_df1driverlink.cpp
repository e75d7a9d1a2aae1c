// The MicroLogix and PLC-5 drivers through the serial channel against the
// scripted DF1 controller on a socat pty pair: every address kind read and
// written in each command set, checked in the data table, and the
// controller's misbehaviour: each attempt fails with its text, values
// resume and nothing wrong comes in between.
#include "communicatorcommand.h"
#include "drivermicrologixdf1.h"
#include "driverplc5df1crc.h"
#include "driversetting.h"
#include "readsresume.h"
#include "serialdevicelink.h"
#include "testcommands.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reply time-out of one attempt, given to the station below; the silence test multiplies it to get
// its shortest possible duration.
constexpr int timeoutMs = 300;

// Which command set: false the MicroLogix driver, true the PLC-5 driver.
class Df1DriverLink : public ::testing::TestWithParam<bool>
{
protected:
    // A fatal failure inside link.start() returns only from that function, so the macro is needed
    // to stop SetUp as well. The test parameter then decides which driver the shared test bodies
    // run against.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(link.start());
        if (isPlc5())
            driver = std::make_unique<DriverPlc5Df1Crc>();
        else
            driver = std::make_unique<DriverMicroLogixDf1>();
    }

    bool isPlc5() const { return GetParam(); }

    // Counts the attempts after the first: 0 gives a single attempt, 3 gives four.
    void useRetries(int retries) { link.useStation(retries, 1); }

    QByteArray read(const char *address, int dataType = CommunicatorCommand::WordType, int length = 1)
    {
        return driver->read(&channel, modbusCommand(dataType, length, address));
    }

    // The request frames in `log`, without the link's control bytes.
    static int requestFrames(const QStringList &log)
    {
        // A request starts with DLE STX, logged as 1002. Bare acknowledgements are logged as 1006
        // and add nothing.
        int frames = 0;
        for (const QString &r : log)
            frames += r.startsWith(QLatin1String("1002")) ? 1 : 0;
        return frames;
    }

    bool readsResume(const QByteArray &value)
    {
        // The leading :: is required, because inside the class the plain name finds this member
        // and not the free function.
        return ::readsResume(*driver, channel, modbusCommand(CommunicatorCommand::WordType, 1, "N7:0"), value);
    }

    std::string error() { return driver->getLastError().toStdString(); }

    // Must stay the first member: `device` and `channel` are references into it. The driver is
    // declared last and so is destroyed while the channel still exists.
    SerialDeviceLink link{QStringLiteral("df1/df1device.py"), {}, 19200, DriverSetting(timeoutMs, 0, 1, 0)};
    ScriptedDevice &device = link.device;
    Interface &channel = link.channel;
    std::unique_ptr<DriverInterface> driver;
};

} // namespace

TEST_P(Df1DriverLink, EveryAddressKindIsReadFromTheDataTable)
{
    link.waitForEveryAnswer();
    // Index of the word that a plain T4:2 stands for. With {0x2000, 1000, 25} in the element, the
    // PLC-5 driver returns 25 (19 00) and the MicroLogix driver the control word 0x2000 (00 20).
    const int plainTimerWord = isPlc5() ? 2 : 0;
    // The PLC-5 stores a float's halves the other way round.
    const int one = isPlc5() ? 0x00003F80 : 0x3F800000;
    const int two = isPlc5() ? 0x00004000 : 0x40000000;
    // Numeric bits run on through consecutive words: five bits from B3:1/14 over 0xC000 and 0x0005
    // are 1, 1, 1, 0, 1, hence 17. Named bits step by element instead: four DN bits from T4:0 are
    // bit 13 of words 0, 3, 6 and 9, giving 1, 0, 1, 1, hence 0d. Type 1 counts bytes, so three
    // bytes of N7:20 end in the middle of its second word.
    const struct
    {
        const char *area;
        int start;
        QList<int> values;
        const char *address;
        int dataType, length;
        QByteArray result;
    } cases[] = {
        {"N7", 10, {0x1234, 0x1010, 0xABCD}, "N7:10", 2, 3, QByteArray::fromHex("34121010cdab")},
        {"N7", 4, {0x5678, 0x1234}, "N7:4", 3, 1, QByteArray::fromHex("78563412")},
        {"N7", 20, {0x0201, 0x0403}, "N7:20", 1, 3, QByteArray::fromHex("010203")},
        {"N7", 300, {0x7FFF}, "N7:300", 2, 1, QByteArray::fromHex("ff7f")},
        {"N7", 50, {0x0200}, "N7:50/9", 0, 1, QByteArray::fromHex("0100")},
        {"B3", 1, {0xC000, 0x0005}, "B3:1/14", 6, 5, QByteArray::fromHex("170000")},
        {"O0", 1, {0x0F0F}, "O:1", 2, 1, QByteArray::fromHex("0f0f")},
        {"I1", 2, {0x00F0}, "I1:2", 2, 1, QByteArray::fromHex("f000")},
        {"S2", 3, {0x1111}, "S2:3", 2, 1, QByteArray::fromHex("1111")},
        {"T4", 6, {0x2000, 1000, 25}, "T4:2", 2, 1, QByteArray::fromHex(plainTimerWord ? "1900" : "0020")},
        {"T4", 6, {0x2000, 1000, 25}, "T4:2.PRE", 2, 1, QByteArray::fromHex("e803")},
        {"C5", 0, {0, 10, 5, 0, 11, 7}, "C5:0.ACC", 2, 2, QByteArray::fromHex("05000700")},
        {"R6", 3, {0, 16, 2}, "R6:1.LEN", 2, 1, QByteArray::fromHex("1000")},
        {"R6", 3, {0, 16, 2}, "R6:1.POS", 2, 1, QByteArray::fromHex("0200")},
        {"T4", 0, {0x2000, 0, 8, 0, 0, 0, 0xE000, 0, 0, 0x2000, 0, 0}, "T4:0/DN", 6, 4, QByteArray::fromHex("0d0000")},
        {"T4", 0, {0x2000, 0, 8}, "T4:0/13", 0, 1, QByteArray::fromHex("0100")},
        {"T4", 0, {0x2000, 0, 8}, "T4:0.ACC/3", 0, 1, QByteArray::fromHex("01")},
        {"C5", 3, {0x8000, 0, 0}, "C5:1/CU", 0, 1, QByteArray::fromHex("0100")},
        {"R6", 0, {0x0800, 0, 0}, "R6:0/ER", 0, 1, QByteArray::fromHex("0100")},
        {"F8", 0, {one, two}, "F8:0", 3, 2, QByteArray::fromHex("0000803f00000040")},
        {"F8", 0, {one, two}, "F8:0", 1, 6, QByteArray::fromHex("0000803f0000")},
    };
    for (const auto &c : cases) {
        // Every row stores its own data first, so rows do not depend on each other even where they
        // use the same words.
        ASSERT_TRUE(device.set(QLatin1String(c.area), c.start, c.values)) << c.address;
        EXPECT_EQ(read(c.address, c.dataType, c.length).toHex(), c.result.toHex()) << c.address << ": " << error();
        EXPECT_FALSE(driver->hasError()) << c.address;
    }
}

TEST_P(Df1DriverLink, EveryAddressKindIsWrittenToTheDataTable)
{
    link.waitForEveryAnswer();
    // T4:5 starts at word 15. Three different values show which single word a plain address
    // replaces: the third for the PLC-5, the first for the MicroLogix.
    ASSERT_TRUE(device.set("T4", 15, {0x0001, 7, 9}));
    // Shared by the two B3:10 rows, which must keep their order: setting bit 3 gives 0x8009, and
    // clearing bit 15 of that gives 0x0009.
    ASSERT_TRUE(device.set("B3", 10, {0x8001}));
    const QList<int> timer5 = isPlc5() ? QList<int>{1, 7, 0x1234} : QList<int>{0x1234, 7, 9};
    const QList<int> floatOne = {isPlc5() ? 0x00003F80 : 0x3F800000};
    // `after` covers the neighbours of the written words too. For T4:6.PRE with two values it
    // lists both whole elements, {0, 1000, 0, 0, 10, 0}, so a write that ran into the accumulator
    // would show.
    const struct
    {
        const char *address;
        int dataType, length;
        QByteArray data;
        const char *area;
        int start;
        QList<int> after;
    } cases[] = {
        {"N7:30", 2, 2, QByteArray::fromHex("10103412"), "N7", 30, {0x1010, 0x1234}},
        {"N7:32", 3, 1, QByteArray::fromHex("78563412"), "N7", 32, {0x5678, 0x1234}},
        {"N7:300", 2, 1, QByteArray::fromHex("0100"), "N7", 300, {1}},
        {"T4:5", 2, 1, QByteArray::fromHex("3412"), "T4", 15, timer5},
        {"T4:6.PRE", 2, 2, QByteArray::fromHex("e8030a00"), "T4", 18, {0, 1000, 0, 0, 10, 0}},
        {"R6:2.POS", 2, 1, QByteArray::fromHex("0300"), "R6", 6, {0, 0, 3}},
        {"B3:10/3", 0, 1, QByteArray::fromHex("01"), "B3", 10, {0x8009}},
        {"B3:10/15", 0, 1, QByteArray::fromHex("00"), "B3", 10, {0x0009}},
        {"F8:5", 3, 1, QByteArray::fromHex("0000803f"), "F8", 5, floatOne},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(driver->write(&channel, modbusCommand(c.dataType, c.length, c.address), c.data))
            << c.address << ": " << error();
        EXPECT_EQ(device.get(QLatin1String(c.area), c.start, c.after.size()), c.after) << c.address;
    }

    // Bits the two command sets write differently.
    if (isPlc5()) {
        // A run of bits in one read-modify-write, from bit 15 into the next word.
        ASSERT_TRUE(device.set("B3", 20, {0x0000, 0xFFFF}));
        EXPECT_TRUE(driver->write(&channel, modbusCommand(0, 3, "B3:20/15"), QByteArray::fromHex("05"))) << error();
        // The second word began as all ones: 0xFFFE means the run cleared bit 0, wrote a 1 to bit
        // 1 and left the bits beyond its three alone.
        EXPECT_EQ(device.get("B3", 20, 2), QList<int>({0x8000, 0xFFFE}));
        // The PLC-5 driver writes numeric bits only, so a named bit fails with the address text
        // although the same address can be read.
        EXPECT_FALSE(driver->write(&channel, modbusCommand(0, 1, "T4:0/DN"), QByteArray::fromHex("01")));
        EXPECT_EQ(error(), "invalid bit address format");
    } else {
        EXPECT_TRUE(driver->write(&channel, modbusCommand(0, 1, "T4:8/DN"), QByteArray::fromHex("01"))) << error();
        EXPECT_TRUE(driver->write(&channel, modbusCommand(0, 1, "C5:2/cu"), QByteArray::fromHex("01"))) << error();
        EXPECT_TRUE(driver->write(&channel, modbusCommand(0, 1, "T4:9.ACC/2"), QByteArray::fromHex("01")))
            << error();
        // DN is bit 13 of the control word, and element 8 starts at word 24. Below, the lower-case
        // cu is bit 15 of C5:2 (word 6), and bit 2 of T4:9.ACC makes the third word from 27 equal
        // 4.
        EXPECT_EQ(device.get("T4", 24, 1), QList<int>{0x2000});
        EXPECT_EQ(device.get("C5", 6, 1), QList<int>{0x8000});
        EXPECT_EQ(device.get("T4", 27, 3), QList<int>({0, 0, 4}));
    }
}

TEST_P(Df1DriverLink, SilenceCostsEveryAttempt)
{
    useRetries(3);
    // One silent reply for each of the four attempts; with fewer, a later attempt would succeed
    // and no error would remain.
    ASSERT_TRUE(device.fault("silence", 4));
    ASSERT_TRUE(device.clearLog());
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(read("N7:0").isEmpty());
    EXPECT_EQ(error(), "PLC no response");
    // Each attempt has to wait out its full time-out, so four of them take at least 1200 ms.
    EXPECT_GE(took.elapsed(), 4 * timeoutMs);
    EXPECT_EQ(requestFrames(device.requestsOnceHeard(4, QStringLiteral("1002"))), 4);
}

TEST_P(Df1DriverLink, MisbehaviourFailsTheAttemptAndTheNextServesAgain)
{
    ASSERT_TRUE(device.set("N7", 0, {0x0A0B}));
    // No retries are set at this point, so one fault fails the whole read and its text can be
    // seen; with a retry the second attempt would hide it.
    const ExpectedFault cases[] = {
        {"nak", {}, "read N7:0:request CRC error"},
        {"sts", {}, "invalid address:N7:0 (code F0H EXT STS 06H)"},
        {"bad_crc", {}, "read N7:0:response CRC error"},
        {"wrong_tns", {}, "invalid response from PLC"},
        {"wrong_station", {}, "invalid response from PLC"},
        {"cut", {{"keep", 12}}, "packet loss"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 1, c.parameters)) << c.mode;
        EXPECT_TRUE(read("N7:0").isEmpty()) << c.mode;
        EXPECT_EQ(error(), c.error) << c.mode;
        EXPECT_EQ(read("N7:0").toHex(), QByteArray("0b0a")) << c.mode << " then: " << error();
    }
    // With retries, the second attempt gives the value.
    useRetries(1);
    ASSERT_TRUE(device.fault("bad_crc"));
    EXPECT_EQ(read("N7:0").toHex(), QByteArray("0b0a")) << error();
    // The error of the failed first attempt must be gone once the retry has delivered the value.
    EXPECT_FALSE(driver->hasError());
    // A write refused by the controller is not done.
    useRetries(0);
    ASSERT_TRUE(device.fault("sts"));
    EXPECT_FALSE(driver->write(&channel, modbusCommand(2, 1, "N7:0"), QByteArray::fromHex("0100")));
    EXPECT_EQ(error(), "invalid address:N7:0 (code F0H EXT STS 06H)");
    // The table still holds the value set at the start, so the refused write changed nothing.
    EXPECT_EQ(device.get("N7", 0, 1), QList<int>{0x0A0B});
}

TEST_P(Df1DriverLink, ASlowReplyWithinTheTimeOutIsTaken)
{
    // A second late, well within the time-out however busy the machine.
    link.waitForEveryAnswer();
    ASSERT_TRUE(device.set("N7", 0, {0x0A0B}));
    // The delay of 1000 ms is longer than timeoutMs, so this read depends on the
    // waitForEveryAnswer() call above.
    ASSERT_TRUE(device.fault("slow", 1, {{"ms", 1000}}));
    EXPECT_EQ(read("N7:0").toHex(), QByteArray("0b0a")) << error();
}

TEST_P(Df1DriverLink, ValuesResumeWhenTheLineComesBack)
{
    // With one retry a read makes two attempts, so the three silent replies armed below are enough
    // to make the single read fail.
    useRetries(1);
    ASSERT_TRUE(device.set("N7", 0, {0x0102}));
    ASSERT_TRUE(readsResume(QByteArray::fromHex("0201")));
    // The line goes quiet for some requests, then carries a damaged reply.
    ASSERT_TRUE(device.fault("silence", 3));
    // The value changes while the line is quiet, so an old 0x0102 cannot pass for a resumed one.
    ASSERT_TRUE(device.set("N7", 0, {0x0304}));
    EXPECT_TRUE(read("N7:0").isEmpty());
    EXPECT_EQ(error(), "PLC no response");
    ASSERT_TRUE(device.fault("garble", 1));
    EXPECT_TRUE(readsResume(QByteArray::fromHex("0403")));
}

// Runs every test above once for each driver.
INSTANTIATE_TEST_SUITE_P(CommandSets, Df1DriverLink, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // Names the two runs, so that results read MicroLogix and Plc5 and
                             // not a bare index.
                             return info.param ? std::string("Plc5") : std::string("MicroLogix");
                         });
