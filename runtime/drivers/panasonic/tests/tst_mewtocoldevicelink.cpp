// The MEWTOCOL-COM driver through the serial channel against the scripted
// Panasonic PLCs (testing/devices/panasonic), stations 1 and 238 on one
// socat pty pair: every area read and written and checked in the PLC's
// memory, long reads split, and misbehaving answers that deliver nothing
// wrong while the values resume.
#include "driverpanasonicplc.h"
#include "mewtocoltestframes.h"
#include "memorycases.h"
#include "serialdevicetest.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Each answer that stays away costs a test this wait, once per try, so the silence cases grow
// slower with it.
constexpr int timeoutMs = 300;

class MewtocolLink : public SerialDeviceTest<DriverPanasonicPlc>
{
protected:
    // One pty pair carries both stations, so a frame for station 1 also passes station 238, and
    // only the station field decides which one answers.
    MewtocolLink()
        : SerialDeviceTest(QStringLiteral("panasonic/mewtocoldevice.py"),
                           {QStringLiteral("--stations"), QStringLiteral("1,238")}, 9600,
                           DriverSetting(timeoutMs, 0, 0, 0))
    {
    }
    void SetUp() override
    {
        // A fatal failure in the base set-up returns from here, so no station is chosen on a
        // device that did not start, and the test body is then skipped.
        ASSERT_NO_FATAL_FAILURE(SerialDeviceTest::SetUp());
        useStation(1);
    }
};

// The 16 contacts of a word as the PLC's memory holds them, bit 0 first.
QList<int> contactsOf(unsigned short word)
{
    QList<int> bits;
    // Shifting by i and masking puts the lowest contact first: 0x8001 gives a 1, fourteen zeros
    // and a 1, and 0x00F0 sets only entries 4 to 7.
    for (int i = 0; i < 16; ++i)
        bits << ((word >> i) & 1);
    return bits;
}

} // namespace

TEST_F(MewtocolLink, EveryWordAreaIsReadAndWritten)
{
    waitForEveryAnswer();
    // The hex text holds the bytes low byte first: 0x12AB reads as ab12 and 250, which is 0x00FA,
    // as fa00. FL5 is two words with the low one first, so 0x5678 and 0x1234 come back as
    // 78563412. The contact areas are held by single contacts, so their element is the word number
    // times 16: WR2 starts at contact 32 and WY3 at 48.
    const MemoryRoundTrip cases[] = {
        {"DT100", CommunicatorCommand::WordType, 1, "DT@1", 100, {0x12AB}, "ab12"},
        {"FL5", CommunicatorCommand::DWordType, 1, "FL@1", 5, {0x5678, 0x1234}, "78563412"},
        {"LD7", CommunicatorCommand::WordType, 1, "LD@1", 7, {0xFFFF}, "ffff"},
        {"EV3", CommunicatorCommand::WordType, 1, "EV@1", 3, {250}, "fa00"},
        {"SV4", CommunicatorCommand::WordType, 1, "SV@1", 4, {1000}, "e803"},
        {"WR2", CommunicatorCommand::WordType, 1, "R@1", 32, contactsOf(0x8001), "0180"},
        {"WY3", CommunicatorCommand::WordType, 1, "Y@1", 48, contactsOf(0x00F0), "f000"},
        {"WL1", CommunicatorCommand::WordType, 1, "L@1", 16, contactsOf(0x1234), "3412"},
    };
    for (const MemoryRoundTrip &c : cases)
        ASSERT_NO_FATAL_FAILURE(expectMemoryRoundTrip(driver, channel, device, c));
    // Input words are read only.
    ASSERT_TRUE(device.set(QStringLiteral("X@1"), 16, contactsOf(0x0102)));
    // Contacts 1 and 8 of the word are on. WX1 begins at contact 16, and 0x0102 with its low byte
    // first is 0201.
    EXPECT_EQ(read("WX1", CommunicatorCommand::WordType).toHex(), QByteArray("0201"));
    EXPECT_FALSE(write("WX1", CommunicatorCommand::WordType, 1, QByteArray(2, '\0')));
}

TEST_F(MewtocolLink, EveryBitAreaIsReadAndTheWritableOnesWritten)
{
    waitForEveryAnswer();
    // For R, Y, L and X the last character is a hexadecimal bit and the digits before it are a
    // decimal word. R101A is 101 * 16 + 10 = 1626 and L2F is 2 * 16 + 15 = 47. T and C numbers are
    // plain decimal, so T300 is element 300.
    const struct
    {
        const char *address;
        const char *area;
        int element;
        bool writable;
    } cases[] = {
        {"R101A", "R@1", 1626, true}, {"R1010", "R@1", 1616, true}, {"Y5", "Y@1", 5, true},
        {"L2F", "L@1", 47, true},     {"X1F", "X@1", 31, false},    {"T300", "T@1", 300, false},
        {"C17", "C@1", 17, false},
    };
    for (const auto &c : cases) {
        // Each contact is read as 1 and then as 0, so an answer stuck at either value fails one of
        // the two checks.
        ASSERT_TRUE(device.set(QLatin1String(c.area), c.element, {1})) << c.address;
        EXPECT_EQ(read(c.address, CommunicatorCommand::BitType).toHex(), QByteArray("01"))
            << c.address << ": " << qPrintable(driver.getLastError());
        ASSERT_TRUE(device.set(QLatin1String(c.area), c.element, {0})) << c.address;
        EXPECT_EQ(read(c.address, CommunicatorCommand::BitType).toHex(), QByteArray("00")) << c.address;
        // Inputs, timer contacts and counter contacts end here, having been tested for reading
        // only.
        if (!c.writable)
            continue;
        // The contact was left at 0 by the reads above, so finding 1 in the PLC's memory proves
        // that this write arrived.
        ASSERT_TRUE(write(c.address, CommunicatorCommand::BitType, 1, QByteArray(1, '\1'))) << c.address;
        EXPECT_EQ(device.get(QLatin1String(c.area), c.element, 1), QList<int>({1})) << c.address;
        ASSERT_TRUE(write(c.address, CommunicatorCommand::BitType, 1, QByteArray(1, '\0'))) << c.address;
        EXPECT_EQ(device.get(QLatin1String(c.area), c.element, 1), QList<int>({0})) << c.address;
    }
    // A run across a contact word's end.
    ASSERT_TRUE(device.set(QStringLiteral("R@1"), 14, {1, 0, 1, 1}));
    // R0E is contact 14, so the run takes contacts 14 and 15 of word 0 and then 0 and 1 of word 1.
    // A run gives one byte per contact: 1, 0, 1, 1 becomes 01000101.
    EXPECT_EQ(read("R0E", CommunicatorCommand::BitRunType, 4).toHex(), QByteArray("01000101"));
}

TEST_F(MewtocolLink, LongReadsGoOutInPartsAndOnlyTheNamedStationAnswers)
{
    QList<int> words;
    // Every word gets its own value, 1000 to 1059, so a part joined in the wrong place would show.
    for (int i = 0; i < 60; ++i)
        words << 1000 + i;
    ASSERT_TRUE(device.set(QStringLiteral("DT@1"), 0, words));
    // The log has to be empty before the read, because the requests are counted below.
    ASSERT_TRUE(device.clearLog());
    const QByteArray values = read("DT0", CommunicatorCommand::WordType, 60);
    ASSERT_EQ(values.size(), 120) << qPrintable(driver.getLastError());
    // The last word lies in the third part, so its value also checks that the parts were joined in
    // order. 1059 is 0x0423, low byte first 2304.
    EXPECT_EQ(values.mid(2 * 59, 2).toHex(), QByteArray("2304"));  // 1059
    // 27, 27 and 6 words: no answer passes 119 characters.
    EXPECT_EQ(device.requests().size(), 3);
    // The logged answers are hex text with two characters for each byte, hence the halving. The
    // longest here carries 27 words in 117 characters; a 28th word would make it 121.
    for (const QString &answer : device.replies())
        EXPECT_LE(answer.size() / 2, 119);

    ASSERT_TRUE(device.set(QStringLiteral("DT@238"), 0, {0x0EEE}));
    useStation(238);
    EXPECT_EQ(read("DT0", CommunicatorCommand::WordType).toHex(), QByteArray("ee0e"));
    // DT1 is written on station 238 while station 1 holds 1001 in its own DT1, so the two checks
    // that follow tell whether the write stayed with the addressed station.
    ASSERT_TRUE(write("DT1", CommunicatorCommand::WordType, 1, QByteArray::fromHex("0200")));
    EXPECT_EQ(device.get(QStringLiteral("DT@238"), 1, 1), QList<int>({2}));
    EXPECT_EQ(device.get(QStringLiteral("DT@1"), 1, 1), QList<int>({1001}));
    // A station not on the line: silence.
    useStation(7);
    EXPECT_EQ(read("DT0", CommunicatorCommand::WordType), QByteArray());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response"));
}

TEST_F(MewtocolLink, MisbehavingAnswersGiveNoWrongValueAndReadsResume)
{
    // One retry is allowed, which makes two tries for each read.
    useStation(1, 1);
    ASSERT_TRUE(device.set(QStringLiteral("DT@1"), 10, {0x4321, 0x0001}));
    // The double word is DT10 and DT11 with the low word first: 0x4321 and 0x0001 give the bytes
    // 21 43 01 00.
    const CommunicatorCommand command = driverCommand("DT10", CommunicatorCommand::DWordType);
    // A whole answer to this read is 17 characters, so keeping 12 leaves it incomplete. The
    // garbled character leaves the length right but no longer fits the BCC, which is why it ends
    // as a checksum error and not as a loss.
    const ExpectedFault faults[] = {
        {"bad_bcc", {}, "checksum error"},
        {"other_station", {}, "invalid response"}, {"other_echo", {}, "invalid response"},
        {"short_data", {}, "packet loss"},     {"cut", {{"keep", 12}}, "packet loss"},
        {"garble", {{"index", 8}}, "checksum error"}, {"silence", {}, "PLC no response"},
    };
    for (const auto &f : faults) {
        // The fault is armed for three answers, one more than the two tries of the read, so a good
        // answer cannot rescue the second try.
        ASSERT_TRUE(device.fault(QLatin1String(f.mode), 3, f.parameters)) << f.mode;
        // Two tries fail with the fault's error and nothing comes back.
        EXPECT_EQ(driver.read(&channel, command), QByteArray()) << f.mode;
        EXPECT_EQ(driver.getLastError(), QLatin1String(f.error)) << f.mode;
        EXPECT_TRUE(readsResume(command, QByteArray::fromHex("21430100"))) << f.mode;
        // Faults left over would otherwise spoil the next mode's reads and mix its error with this
        // one's.
        ASSERT_TRUE(device.clearFaults());
    }
}

// The PLC's error answer, whatever its code, is its answer to that request
// alone: not asked again, with the code in its text.
TEST_F(MewtocolLink, AnErrorAnswerFailsItsReadOnceWithItsCode)
{
    // Two retries are allowed on purpose: the single request counted below means something only if
    // the driver could have asked again.
    useStation(1, 2);
    ASSERT_TRUE(device.set(QStringLiteral("DT@1"), 10, {0x4321}));
    const CommunicatorCommand command = driverCommand("DT10", CommunicatorCommand::WordType);
    for (const char *code : {"42", "61", "99"}) {
        ASSERT_TRUE(device.clearLog());
        // With three error answers armed, a repeated request would be refused as well and would
        // show up in the request count.
        ASSERT_TRUE(device.fault(QStringLiteral("error"), 3, {{"code", code}}));
        EXPECT_EQ(driver.read(&channel, command), QByteArray()) << code;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("operation error! (error %1)").arg(QLatin1String(code)));
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << code;
        EXPECT_EQ(device.requests().size(), 1) << code;
        ASSERT_TRUE(device.clearFaults());
        // Once the fault is gone the same address reads at once, so the refusal does not outlast
        // its own request.
        EXPECT_EQ(driver.read(&channel, command), QByteArray::fromHex("2143")) << code;
    }
}

TEST_F(MewtocolLink, AnErrorAnswerToAWriteIsAFailureAndTheValueStays)
{
    ASSERT_TRUE(device.set(QStringLiteral("DT@1"), 20, {7}));
    // Only one answer is faulty, and no code is given, so the device's default 61 is expected in
    // the error text. The second write then goes through without clearing anything.
    ASSERT_TRUE(device.fault(QStringLiteral("error"), 1));
    EXPECT_FALSE(write("DT20", CommunicatorCommand::WordType, 1, QByteArray::fromHex("0900")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("operation error! (error 61)"));
    // The PLC's memory is checked as well as the return value, because a failed write must leave
    // the 7 in place.
    EXPECT_EQ(device.get(QStringLiteral("DT@1"), 20, 1), QList<int>({7}));
    EXPECT_TRUE(write("DT20", CommunicatorCommand::WordType, 1, QByteArray::fromHex("0900")));
    EXPECT_EQ(device.get(QStringLiteral("DT@1"), 20, 1), QList<int>({9}));
}
