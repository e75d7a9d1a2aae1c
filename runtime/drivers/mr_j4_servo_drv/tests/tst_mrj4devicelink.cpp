// The MR-J4-A driver through the serial channel against the scripted
// amplifiers, stations 0 and 1 on one socat pty pair: every item read,
// every kind of parameter written and checked in the amplifier's memory,
// the command buttons pushed once per write whatever the value, and the
// line's misbehaviour: no value comes of it, and values resume.
#include "drivermr_j4_a.h"
#include "mrj4testframes.h"
#include "serialdevicelink.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The scripted amplifiers 0 and 1 on a serial link with a station time-out
// of 300 ms.
class ServoLink : public ::testing::Test
{
protected:
    // A fatal failure inside link.start() would by itself only return from that function. The
    // macro passes it on, so SetUp fails and GoogleTest skips the test body instead of running it
    // without a link.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(link.start()); }

    // The station comes first here but second in link.useStation, so that the retries can be left
    // out. With none, a read is a single attempt and a fault shows at once.
    void useStation(int station, int retries = 0) { link.useStation(retries, station); }
    QByteArray read(const char *address, CommunicatorCommand::DataType type)
    {
        return driver.read(&link.channel, driverCommand(address, type));
    }
    bool write(const char *address, CommunicatorCommand::DataType type, const QByteArray &data)
    {
        return driver.write(&link.channel, driverCommand(address, type), data);
    }
    // ALM0 gives `value` within 5 s, and nothing else before it.
    bool readsResume(const QByteArray &value)
    {
        return link.readsResume(driver, driverCommand("ALM0", CommunicatorCommand::WordType), value);
    }

    // Has to stay declared before `device`, which is bound to link.device: members are initialised
    // in the order of their declaration.
    SerialDeviceLink link{QStringLiteral("mr_j4/mrj4device.py"), {QStringLiteral("--stations"), QStringLiteral("0,1")},
                          9600, DriverSetting(300, 0, 0, 0)};
    ScriptedDevice &device = link.device;
    // One driver serves the whole test, so each call has to replace the error left by the one
    // before.
    DriverMR_J4_A driver;
};

} // namespace

// Values are put straight into the amplifiers and read through the driver, which tests address,
// frame and conversion together. Elements count from the start of their block: ALM235 is ATIME
// element 235 - 220 = 15, and ALM52 is AVAL element 52 - 11 = 0x29.
TEST_F(ServoLink, EveryItemIsReadFromTheStationsMemory)
{
    link.waitForEveryAnswer();
    const struct
    {
        const char *area;
        int element;
        // AVALFMT and STFMT hold the four format characters of a value: -100 with 0020 reads as
        // -10.0, and 3000 with 0030 as 30.0. PB06 and PB21 get no format here; their 100 and -125
        // come back with two decimals, as 1.0 and -1.25.
        QList<int> values;
    } memory[] = {
        {"ALARM@0", 0, {0x0016}},     {"ALARM@1", 0, {0x0037}},
        {"AHIST@0", 0, {0x0031}},     {"ATIME@0", 15, {123456}},
        {"AVAL@0", 0, {-100}},        {"AVALFMT@0", 0, {0x0020}},
        {"AVAL@0", 0x29, {70000}},    {"AVALFMT@0", 0x29, {0x0000}},
        {"DI@0", 2, {0x0000A001}},    {"DO@1", 1, {0x00000004}},
        {"ST@0", 1, {0x1234}},        {"ST@1", 5, {3000}},          {"STFMT@1", 5, {0x0030}},
        {"PA@0", 1, {0x0100}},        {"PA@0", 5, {0x12345}},       {"PB@1", 6, {100}},
        {"PC@0", 37, {-5}},           {"PB@0", 21, {-125}},
    };
    // Stops the test at a value that could not be stored, as the reads below would then fail for
    // the wrong reason.
    for (const auto &m : memory)
        ASSERT_TRUE(device.set(QLatin1String(m.area), m.element, m.values)) << m.area;

    const struct
    {
        int station;
        const char *address;
        CommunicatorCommand::DataType type;
        // Low byte first, so 123456 = 0x1E240 in ATIME is expected as 40 e2 01 00. The stations
        // hold different alarms, 0x16 and 0x37, so a request that reached the wrong one would
        // show.
        QByteArray result;
    } cases[] = {
        {0, "ALM0", CommunicatorCommand::WordType, QByteArray("\x16\x00", 2)},
        {1, "ALM0", CommunicatorCommand::WordType, QByteArray("\x37\x00", 2)},
        {0, "ALM200", CommunicatorCommand::WordType, QByteArray("\x31\x00", 2)},
        {0, "ALM235", CommunicatorCommand::DWordType, QByteArray("\x40\xe2\x01\x00", 4)},
        {0, "ALM11", CommunicatorCommand::QWordType, lowByteFirst<double>(-10.0)},
        {0, "ALM52", CommunicatorCommand::DWordType, QByteArray("\x70\x11\x01\x00", 4)},
        {0, "DI2", CommunicatorCommand::DWordType, QByteArray("\x01\xa0\x00\x00", 4)},
        {1, "DO1", CommunicatorCommand::DWordType, QByteArray("\x04\x00\x00\x00", 4)},
        {0, "ST1", CommunicatorCommand::DWordType, QByteArray("\x34\x12\x00\x00", 4)},
        {1, "ST5", CommunicatorCommand::QWordType, lowByteFirst<double>(30.0)},
        {0, "PA01", CommunicatorCommand::WordType, QByteArray("\x00\x01", 2)},
        {0, "PA05", CommunicatorCommand::DWordType, QByteArray("\x45\x23\x01\x00", 4)},
        {1, "PB06", CommunicatorCommand::QWordType, lowByteFirst<double>(1.0)},
        {0, "PC37", CommunicatorCommand::WordType, QByteArray("\xfb\xff", 2)},
        {0, "PB21", CommunicatorCommand::DWordType, lowByteFirst<float>(-1.25f)},
    };
    for (const auto &c : cases) {
        // The station belongs to the channel and not to the address, so it has to be set before
        // each read.
        useStation(c.station);
        EXPECT_EQ(read(c.address, c.type).toHex(), c.result.toHex())
            << c.station << "-" << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.address;
    }
}

TEST_F(ServoLink, EachKindOfParameterIsWrittenToTheStationsMemory)
{
    link.waitForEveryAnswer();
    const struct
    {
        int station;
        const char *address;
        CommunicatorCommand::DataType type;
        QByteArray data;
        const char *area;
        int element;
        // The integer the amplifier stores, without its decimal point: 12.5 becomes 125, and
        // -1.257 becomes -125 because digits past the second decimal are cut.
        int value;
        // The group the write has to select first, from 0 for PA to 5 for PF.
        int group;
    } cases[] = {
        {0, "PA02", CommunicatorCommand::WordType, QByteArray("\x0a\x00", 2), "PA@0", 2, 10, 0},
        {0, "PA01", CommunicatorCommand::WordType, QByteArray("\x34\x12", 2), "PA@0", 1, 0x1234, 0},
        {1, "PA05", CommunicatorCommand::DWordType, QByteArray("\x78\x56\x34\x12", 4), "PA@1", 5, 0x12345678, 0},
        {0, "PA11", CommunicatorCommand::DWordType, lowByteFirst<float>(12.5f), "PA@0", 11, 125, 0},
        {1, "PB06", CommunicatorCommand::QWordType, lowByteFirst<double>(-1.257), "PB@1", 6, -125, 1},
        {0, "PC37", CommunicatorCommand::WordType, QByteArray("\xfb\xff", 2), "PC@0", 37, -5, 2},
        {0, "PD34", CommunicatorCommand::WordType, QByteArray("\x01\x01", 2), "PD@0", 34, 0x0101, 3},
        {0, "PE41", CommunicatorCommand::WordType, QByteArray("\x03\x00", 2), "PE@0", 41, 3, 4},
        {1, "PF25", CommunicatorCommand::WordType, QByteArray("\xfe\xff", 2), "PF@1", 25, -2, 5},
        {0, "PB1025", CommunicatorCommand::WordType, QByteArray("\xa0\x0f", 2), "PB@0", 25, 0x0FA0, 1},
    };
    for (const auto &c : cases) {
        useStation(c.station);
        EXPECT_TRUE(write(c.address, c.type, c.data))
            << c.station << "-" << c.address << ": " << qPrintable(driver.getLastError());
        // Looked up in the amplifier rather than read through the driver, where matching mistakes
        // in the read and write converters could cancel out.
        EXPECT_EQ(device.get(QLatin1String(c.area), c.element, 1), QList<int>{c.value}) << c.address;
        // Each station keeps its own selected group, so this also shows that the group select went
        // to the station of the write.
        EXPECT_EQ(device.get(QStringLiteral("GROUP@%1").arg(c.station), 0, 1), QList<int>{c.group}) << c.address;
    }
    // The thousands digit of PB1025 arrives as mode 1 of parameter 25, while a plain PA01 leaves
    // mode 0.
    EXPECT_EQ(device.get("PBMODE@0", 25, 1), QList<int>{1});
    EXPECT_EQ(device.get("PAMODE@0", 1, 1), QList<int>{0});
    // The other station kept its own.
    EXPECT_EQ(device.get("PA@1", 1, 1), QList<int>{0});
    EXPECT_EQ(device.get("PB@1", 25, 1), QList<int>{0});
    // Read back through the driver, PB1025 reads what it wrote.
    useStation(0);
    // A read leaves the mode out and asks for parameter 25, so 0x0FA0 comes back as a0 0f.
    EXPECT_EQ(read("PB1025", CommunicatorCommand::WordType).toHex(), QByteArray("a00f"));
}

TEST_F(ServoLink, EveryWriteToACommandButtonPushesItsCommandOnce)
{
    link.waitForEveryAnswer();
    useStation(1);
    // Empties the request log, so the count below covers just the four writes that follow.
    ASSERT_TRUE(device.clearLog());
    for (const char bit : {'\x01', '\x00', '\x01', '\x00'})
        EXPECT_TRUE(write("OM1", CommunicatorCommand::BitType, QByteArray(1, bit))) << qPrintable(driver.getLastError());
    // The number of pushes and the code of the last one: four writes, two of them zeros, make four
    // pushes of OM1.
    EXPECT_EQ(device.get("OM@1", 0, 2), (QList<int>{4, 1}));
    EXPECT_EQ(device.requests().size(), 4);
    // The log gives each request as hexadecimal text, so the expected frame is turned into the
    // same form.
    for (const QString &request : device.requests())
        EXPECT_EQ(request, QString::fromLatin1(j4Request('1', "8B", "00", "0001").toHex()));

    ASSERT_TRUE(device.clearLog());
    EXPECT_TRUE(write("TMB5", CommunicatorCommand::BitType, QByteArray(1, '\1')));
    EXPECT_TRUE(write("TMB5", CommunicatorCommand::BitType, QByteArray(1, '\0')));
    EXPECT_TRUE(write("TMB1", CommunicatorCommand::BitType, QByteArray(1, '\1')));
    // The number of pushes, the last data number and its four data characters as one number: 53 54
    // 4F 50 is "STOP", from the final TMB1.
    EXPECT_EQ(device.get("TEST@1", 0, 3), (QList<int>{3, 0x41, 0x53544F50}));
    EXPECT_EQ(device.requests(), QStringList({QString::fromLatin1(j4Request('1', "A0", "41", "GO  ").toHex()),
                                              QString::fromLatin1(j4Request('1', "A0", "41", "GO  ").toHex()),
                                              QString::fromLatin1(j4Request('1', "A0", "41", "STOP").toHex())}));
    // Station 0 took none, and a read of a button sends nothing.
    EXPECT_EQ(device.get("OM@0", 0, 1), QList<int>{0});
    // Cleared again, so that a request caused by the read below would stand alone in the log.
    ASSERT_TRUE(device.clearLog());
    EXPECT_EQ(read("OM1", CommunicatorCommand::BitType), QByteArray(1, '\0'));
    EXPECT_TRUE(device.requests().isEmpty());
}

TEST_F(ServoLink, EachErrorCodeFailsTheAttemptAndTheNextOneGivesTheValue)
{
    using Kind = DriverInterface::ErrorKind;
    // E and F refuse the command or data number alone; the others tell a
    // damaged frame.
    const struct
    {
        const char *code;
        const char *text;
        Kind kind;
    } cases[] = {
        {"B", "Parity error", Kind::DeviceFailure},    {"b", "Parity error", Kind::DeviceFailure},
        {"C", "Checksum error", Kind::DeviceFailure},  {"D", "Character error", Kind::DeviceFailure},
        {"E", "Command error", Kind::AddressRefused},  {"F", "Data No. error", Kind::AddressRefused},
        {"f", "Data No. error", Kind::AddressRefused}, {"G", "Unknown error", Kind::AddressRefused},
    };
    // The two bytes differ, so the expected 0201 also proves their order.
    ASSERT_TRUE(device.set("ALARM@0", 0, {0x0102}));
    for (const auto &c : cases) {
        useStation(0, 1);
        // A code that refuses the request can end a call after one reply and leave the second of
        // two faults waiting; it would spoil the next round.
        ASSERT_TRUE(device.clearFaults());
        ASSERT_TRUE(device.clearLog());
        // A damaged request is sent again, and the answer to it, the first
        // after a failure, is confirmed by asking once more; the amplifier's
        // answer is not sent again.
        const bool answer = c.kind == Kind::AddressRefused;
        ASSERT_TRUE(device.fault("error", 1, {{"code", c.code}}));
        EXPECT_EQ(read("ALM0", CommunicatorCommand::WordType).toHex(), answer ? QByteArray() : QByteArray("0201"))
            << c.code;
        EXPECT_EQ(device.requests().size(), answer ? 1 : 3) << c.code;

        ASSERT_TRUE(device.clearFaults());
        // Two faults spoil both the first attempt and its retry, so a damaged frame ends in an
        // error this time.
        ASSERT_TRUE(device.fault("error", 2, {{"code", c.code}}));
        EXPECT_TRUE(read("ALM0", CommunicatorCommand::WordType).isEmpty()) << c.code;
        // An answer tells its code; a damaged frame only what it was.
        const QString told = answer ? QStringLiteral("%1 (code %2)").arg(QLatin1String(c.text), QLatin1String(c.code))
                                    : QString::fromLatin1(c.text);
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read ALM0: ") + told) << c.code;
        EXPECT_EQ(driver.lastErrorKind(), c.kind) << c.code;

        // A refused parameter write leaves the parameter alone.
        useStation(0, 0);
        // A parameter write begins with its group select, so that request meets the error. With no
        // retry the write ends there and the value is not sent.
        ASSERT_TRUE(device.fault("error", 2, {{"code", c.code}}));
        // 0x0909 differs from the stored 0, so a write that got through would show in the memory.
        EXPECT_FALSE(write("PA01", CommunicatorCommand::WordType, QByteArray("\x09\x09", 2))) << c.code;
        EXPECT_EQ(driver.getLastError(), told) << c.code;
        EXPECT_EQ(driver.lastErrorKind(), c.kind) << c.code;
        EXPECT_EQ(device.get("PA@0", 1, 1), QList<int>{0}) << c.code;
    }
}

TEST_F(ServoLink, AMisbehavingReplyIsNeverAValueAndValuesResume)
{
    // The reply to ALM0 has ten characters, so keeping eight leaves everything up to ETX and loses
    // the sum. A sum with the right digits in lower case is refused too: the driver compares it
    // with the upper-case form.
    const ExpectedFault cases[] = {
        {"bad_sum", {}, "read ALM0: checksum error"},
        {"lower_sum", {}, "read ALM0: checksum error"},
        {"other_station", {}, "read ALM0: invalid station id from servo"},
        {"other_station", {{"char", "a"}}, "read ALM0: invalid station id from servo"},
        {"cut", {}, "read ALM0: packet loss"},
        {"cut", {{"keep", 8}}, "read ALM0: packet loss"},
        {"silence", {}, "read ALM0: no response from servo"},
    };
    // The reply's sum, 5A, has a letter that can be in lower case.
    ASSERT_TRUE(device.set("ALARM@0", 0, {0x0A0E}));
    for (const auto &c : cases) {
        // Every attempt misbehaves: no value, and the failure's text.
        useStation(0, 1);
        ASSERT_TRUE(device.clearFaults());
        // Two faults for two attempts, the first and its one retry; with fewer, the retry would
        // bring the value.
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 2, c.parameters));
        EXPECT_TRUE(read("ALM0", CommunicatorCommand::WordType).isEmpty()) << c.mode;
        EXPECT_TRUE(driver.hasError()) << c.mode;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.mode;
        // A few more misbehave, then the value comes back, nothing else before it.
        useStation(0, 0);
        // Without retries the three faults spoil three separate reads, so the value has to return
        // after failures the driver has already reported.
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 3, c.parameters));
        EXPECT_TRUE(readsResume(QByteArray::fromHex("0e0a"))) << c.mode << ": " << qPrintable(driver.getLastError());
    }
}

// These frames are complete and their sums are right, so the station character alone tells them
// from the amplifier's own. Unlike the other_station fault, the right reply still follows. The 'B'
// would be reported as a parity error if it were taken for station 0's.
TEST_F(ServoLink, AnotherStationsWholeReplyBeforeTheAmplifiersIsPassedOver)
{
    ASSERT_TRUE(device.set("ALARM@0", 0, {0x0A0E}));
    useStation(0);
    // Station 1's replies (a neighbour's late ones): a value, a refusal.
    const QByteArray neighbours[] = {j4Reply('1', "00001234"), j4Reply('1', {}, 'B')};
    for (const QByteArray &neighbour : neighbours) {
        SCOPED_TRACE(neighbour.toHex().constData());
        ASSERT_TRUE(device.clearLog());
        ASSERT_TRUE(device.fault("junk", 1, {{"hex", QString::fromLatin1(neighbour.toHex())}}));
        EXPECT_EQ(read("ALM0", CommunicatorCommand::WordType).toHex(), QByteArray("0e0a"))
            << qPrintable(driver.getLastError());
        // A single request: the driver reads on to its own station's reply instead of asking
        // again.
        EXPECT_EQ(device.requests().size(), 1);
    }
}

TEST_F(ServoLink, ASplitOrSlowReplyIsGatheredUpToItsSum)
{
    // A second late, well within the time-out however busy the machine.
    link.waitForEveryAnswer();
    ASSERT_TRUE(device.set("ST@0", 1, {0x1234}));
    // The reply to ST1 has 18 characters, so a break at 5 falls within the data, and the first
    // part has to be kept until the rest arrives.
    ASSERT_TRUE(device.fault("split", 1, {{"at", 5}, {"pause_ms", 100}}));
    EXPECT_EQ(read("ST1", CommunicatorCommand::DWordType).toHex(), QByteArray("34120000"))
        << qPrintable(driver.getLastError());
    // 1000 ms is longer than the fixture's time-out of 300 ms, which is why waitForEveryAnswer has
    // to come first.
    ASSERT_TRUE(device.fault("slow", 1, {{"ms", 1000}}));
    EXPECT_EQ(read("ST1", CommunicatorCommand::DWordType).toHex(), QByteArray("34120000"))
        << qPrintable(driver.getLastError());
}

TEST_F(ServoLink, AStationNotOnTheLineIsSilenceAndOneAbove31IsNeverSent)
{
    // 5 is a valid station that none of the scripted amplifiers has, so the requests do go out and
    // stay unanswered.
    useStation(5, 1);
    EXPECT_TRUE(read("ALM0", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read ALM0: no response from servo"));
    EXPECT_EQ(device.requestsOnceHeard(2).size(), 2) << "asked with its retry";

    ASSERT_TRUE(device.clearLog());
    // 32 fails the range check before the line is used, and the three retries do not change that.
    useStation(32, 3);
    EXPECT_TRUE(read("ALM0", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read ALM0: invalid station 32 (0 to 31)"));
    EXPECT_FALSE(write("OM1", CommunicatorCommand::BitType, QByteArray(1, '\1')));
    EXPECT_TRUE(device.requests().isEmpty());
    // Station 0 took no push: 32, whose low five bits are zero, was not folded back onto it.
    EXPECT_EQ(device.get("OM@0", 0, 1), QList<int>{0});
}
