// The VarCom driver through the serial channel against the scripted
// MaxTune drive on a socat pty pair, checksum mode off at start: the set-up
// of a first read, every kind of variable read and written and checked in
// the drive's memory, and the drive's misbehaviour: no value comes in
// between and values resume.
#include "driverpbavarcom.h"
#include "serialdevicelink.h"
#include "varcomtesting.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Built by appending, so that a list with one value gives an array holding that value.
QJsonArray numbers(std::initializer_list<double> list)
{
    QJsonArray array;
    for (double value : list)
        array.append(value);
    return array;
}

// Gives each word low byte first, as the driver returns them: 1000 is 0x03E8 and becomes E8 03.
QByteArray words(std::initializer_list<quint16> values)
{
    QByteArray bytes;
    for (quint16 value : values)
        bytes.append(char(value & 0xFF)).append(char(value >> 8));
    return bytes;
}

class VarComLine : public ::testing::Test
{
protected:
    // The arguments are a parameter so that a derived fixture can start the drive in another
    // state. The station given to the script has to match the 5 in the driver's setting.
    explicit VarComLine(const QStringList &arguments = {QStringLiteral("--station"), QStringLiteral("5")})
        : link(QStringLiteral("pba/maxtunedrive.py"), arguments, 9600,
               DriverSetting(SerialDeviceLink::TimeoutMs, 0, 5, 0))
    {
    }

    // When start() fails fatally, GoogleTest skips the test's body, so no test runs against a
    // drive that is not there.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(link.start()); }

    // Sets the drive up with a first read and forgets its requests.
    void setUpDrive()
    {
        // The set-up needs several answers in a row, so the short time-out is chosen only after
        // the first read. Tests that want the longer wait afterwards must ask for it again.
        link.waitForEveryAnswer();
        ASSERT_FALSE(read("KCP0", CommunicatorCommand::QWordType).isEmpty()) << qPrintable(driver.getLastError());
        link.useShortTimeout();
        // From here on requests() holds only what the test itself causes.
        ASSERT_TRUE(link.device.clearLog());
    }

    QByteArray read(const char *address, CommunicatorCommand::DataType type, int length = 1)
    {
        return driver.read(&link.channel, driverCommand(address, type, length));
    }
    bool write(const char *address, CommunicatorCommand::DataType type, const QByteArray &data, int length = 1)
    {
        return driver.write(&link.channel, driverCommand(address, type, length), data);
    }

    // Gives false also when the answer has no "ok" field, so a failed request stops the test at
    // its ASSERT.
    bool preset(const char *name, const QJsonArray &values)
    {
        return link.device
            .control({{"op", "set"}, {"area", QLatin1String(name)}, {"start", 0}, {"values", values}})
            .value(QStringLiteral("ok"))
            .toBool();
    }
    // An answer without "values" gives an empty array, which then fails the comparison with the
    // expected numbers.
    QJsonArray memory(const char *name, int count = 1)
    {
        return link.device.control({{"op", "get"}, {"area", QLatin1String(name)}, {"start", 0}, {"count", count}})
            .value(QStringLiteral("values"))
            .toArray();
    }
    // Makes the drive misbehave `count` times. A "name" among the parameters ties the fault to the
    // lines of that name; without one, a station line can meet it too.
    bool fault(const char *mode, int count, const QJsonObject &parameters = {})
    {
        return link.device.fault(QLatin1String(mode), count, parameters);
    }
    // The lines the drive received, as text, once there are at least
    // `atLeast` (see ScriptedDevice::requestsOnceHeard).
    QList<QByteArray> requests(int atLeast = 0)
    {
        // The log holds the lines as hex, so sums and line ends are compared byte for byte.
        QList<QByteArray> lines;
        for (const QString &hex : link.device.requestsOnceHeard(atLeast))
            lines.append(QByteArray::fromHex(hex.toLatin1()));
        return lines;
    }

    SerialDeviceLink link;
    DriverPbaVarCom driver;
};

// Starts the drive with its checksum mode already on, which the set-up must find out and leave
// alone.
class VarComLineInChecksumMode : public VarComLine
{
protected:
    VarComLineInChecksumMode()
        : VarComLine({QStringLiteral("--station"), QStringLiteral("5"), QStringLiteral("--checksum")})
    {
    }
};

} // namespace

TEST_F(VarComLine, TheFirstReadSwitchesChecksumModeOnThenEveryReadSelectsTheDrive)
{
    link.waitForEveryAnswer();
    // 1500.25 is exact in binary and fits into three decimals, so it comes back through the text
    // unchanged and can be compared for equality.
    ASSERT_TRUE(preset("PFB", numbers({1500.25})));
    EXPECT_EQ(doubleOf(read("PFB0", CommunicatorCommand::QWordType)), 1500.25) << qPrintable(driver.getLastError());
    EXPECT_EQ(doubleOf(read("PFB0", CommunicatorCommand::QWordType)), 1500.25);
    EXPECT_FALSE(driver.hasError());
    // Five lines for the first read and two for the second. P, F and B add up to 0xD8.
    EXPECT_EQ(requests(), (QList<QByteArray>{"\\5\r\n", "CHECKSUM\r\n", "CHECKSUM 1\r\n", "\\5<91>\r\n", "PFB<D8>\r\n",
                                             "\\5<91>\r\n", "PFB<D8>\r\n"}));
    // The drive itself confirms the switch, not just the lines that were sent.
    EXPECT_EQ(memory("CHECKSUM"), numbers({1}));
}

TEST_F(VarComLineInChecksumMode, ADriveAlreadyInChecksumModeIsNotSwitched)
{
    EXPECT_FALSE(read("KCP0", CommunicatorCommand::QWordType).isEmpty()) << qPrintable(driver.getLastError());
    // The answer to "CHECKSUM" is 1, so the line "CHECKSUM 1" is left out and the read follows
    // directly.
    EXPECT_EQ(requests(), (QList<QByteArray>{"\\5\r\n", "CHECKSUM\r\n", "\\5<91>\r\n", "KCP<DE>\r\n"}));
}

TEST_F(VarComLine, EveryKindOfVariableIsReadAsTheDriveHoldsIt)
{
    link.waitForEveryAnswer();
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    // The rows stress the ends and the signs: 65535 in the last word of VR stays unsigned, while
    // -2048 in ENCOUTRES becomes 00 F8 FF FF. ZERO holds 2, whose lowest bit is 0, and still reads
    // as 1: as a bit, a value other than 0 counts as set. FILTHZ20 is FILTHZ2 with index 0.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *area;
        QJsonArray preset;
        QByteArray value;
    } cases[] = {
        {"MENCRES0", CommunicatorCommand::DWordType, 1, "MENCRES", numbers({4096}), QByteArray("\x00\x10\x00\x00", 4)},
        {"ENCOUTRES0", CommunicatorCommand::DWordType, 1, "ENCOUTRES", numbers({-2048}),
         QByteArray("\x00\xf8\xff\xff", 4)},
        {"FEEDBACKTYPE0", CommunicatorCommand::ByteType, 1, "FEEDBACKTYPE", numbers({3}), QByteArray("\x03", 1)},
        {"PHASEFINDTIME0", CommunicatorCommand::WordType, 1, "PHASEFINDTIME", numbers({1000}), words({1000})},
        {"FILTHZ20", CommunicatorCommand::WordType, 1, "FILTHZ2", numbers({250}), words({250})},
        {"kcp0", CommunicatorCommand::QWordType, 1, "KCP", numbers({1.5}), doubleBytes(1.5)},
        {"ACC0", CommunicatorCommand::QWordType, 1, "ACC", numbers({1000}), doubleBytes(1000)},
        {"PFB0", CommunicatorCommand::QWordType, 1, "PFB", numbers({-0.125}), doubleBytes(-0.125)},
        {"HALLSINV0.0", CommunicatorCommand::BitRunType, 3, "HALLSINV", numbers({1, 0, 1}), QByteArray("\x05", 1)},
        {"HALLS0.1", CommunicatorCommand::BitRunType, 2, "HALLS", numbers({1, 0, 1}), QByteArray("\x02", 1)},
        {"ZERO0.0", CommunicatorCommand::BitType, 1, "ZERO", numbers({2}), QByteArray("\x01", 1)},
        {"VR3", CommunicatorCommand::WordType, 2, "VR", numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 65535}), words({4, 5})},
        {"VR9", CommunicatorCommand::WordType, 1, "VR", numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 65535}), words({65535})},
        {"VH0", CommunicatorCommand::WordType, 2, "VH", numbers({7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}), words({7, 8})},
        {"VD6", CommunicatorCommand::WordType, 2, "VD", numbers({100, 200, 300, 400, 500, 600, 700, 800}),
         words({700, 800})},
        {"SINPARAM7", CommunicatorCommand::WordType, 1, "SINPARAM", numbers({0x1A2B, 3, 0, 0, 0, 0, 0, 0xFFFF}),
         words({0xFFFF})},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(preset(c.area, c.preset)) << c.area;
        EXPECT_EQ(read(c.address, c.type, c.length).toHex(), c.value.toHex())
            << c.address << ": " << qPrintable(driver.getLastError());
    }
    // A command word reads as 0 without a line.
    ASSERT_TRUE(link.device.clearLog());
    EXPECT_EQ(read("EN", CommunicatorCommand::BitType), QByteArray(1, '\0'));
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(VarComLine, EveryKindOfVariableIsWrittenIntoTheDrive)
{
    link.waitForEveryAnswer();
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    // Writes to part of a variable put back what they read, so known contents are needed to show
    // that the other words and bits survive.
    ASSERT_TRUE(preset("VR", numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})));
    ASSERT_TRUE(preset("VD", numbers({10, 11, 12, 13, 14, 15, 16, 17})));
    ASSERT_TRUE(preset("HALLSINV", numbers({1, 0, 0})));
    // The order of the two HALLSINV rows counts: setting bit 2 turns the preset 1 0 0 into 1 0 1,
    // and only then does the byte 0x06 replace all three with 0 1 1. FF FF FF FF is 4294967295 in
    // MENCRES, which is unsigned, while ENCOUTRES takes FB FF FF FF as -5. EN ends at 1 although
    // its data byte is 0, as the word alone is the command.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        QByteArray data;
        const char *area;
        QJsonArray kept;
    } cases[] = {
        {"KCP0", CommunicatorCommand::QWordType, 1, doubleBytes(1.5), "KCP", numbers({1.5})},
        {"PFBOFFSET0", CommunicatorCommand::QWordType, 1, doubleBytes(-0.25), "PFBOFFSET", numbers({-0.25})},
        {"MENCRES0", CommunicatorCommand::DWordType, 1, QByteArray("\xff\xff\xff\xff", 4), "MENCRES",
         numbers({4294967295.0})},
        {"ENCOUTRES0", CommunicatorCommand::DWordType, 1, QByteArray("\xfb\xff\xff\xff", 4), "ENCOUTRES",
         numbers({-5})},
        {"FEEDBACKTYPE0", CommunicatorCommand::ByteType, 1, QByteArray("\xff", 1), "FEEDBACKTYPE", numbers({255})},
        {"MECHANGLE0", CommunicatorCommand::WordType, 1, words({3600}), "MECHANGLE", numbers({3600})},
        {"HALLSINV0.2", CommunicatorCommand::BitType, 1, QByteArray("\x01", 1), "HALLSINV", numbers({1, 0, 1})},
        {"HALLSINV0", CommunicatorCommand::ByteType, 1, QByteArray("\x06", 1), "HALLSINV", numbers({0, 1, 1})},
        {"ZERO0.0", CommunicatorCommand::BitType, 1, QByteArray("\x01", 1), "ZERO", numbers({1})},
        {"VR3", CommunicatorCommand::WordType, 1, words({7}), "VR", numbers({1, 2, 3, 7, 5, 6, 7, 8, 9, 10})},
        {"VD0", CommunicatorCommand::WordType, 2, words({5, 6}), "VD", numbers({5, 6, 12, 13, 14, 15, 16, 17})},
        {"VH11", CommunicatorCommand::WordType, 1, words({65535}), "VH",
         numbers({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 65535})},
        {"EN", CommunicatorCommand::BitType, 1, QByteArray(1, '\0'), "EN", numbers({1})},
        {"CLEARFAULTS", CommunicatorCommand::ByteType, 1, QByteArray(1, '\1'), "CLEARFAULTS", numbers({1})},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(write(c.address, c.type, c.data, c.length))
            << c.address << ": " << qPrintable(driver.getLastError());
        // Reads as many values as the row expects, so a vector is compared whole, including the
        // words the write did not name.
        EXPECT_EQ(memory(c.area, c.kept.size()), c.kept) << c.address;
    }

    ASSERT_TRUE(link.device.clearLog());
    // A value other than the 1 to be written, so that a write that got through would show in the
    // drive's memory.
    ASSERT_TRUE(preset("PFB", numbers({2})));
    EXPECT_FALSE(write("PFB0", CommunicatorCommand::QWordType, doubleBytes(1)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PFB0is read-only"));
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(memory("PFB"), numbers({2}));
}

// Whatever its number: ERR 2, a checksum the drive could not match, too.
TEST_F(VarComLine, ADriveErrorIsAskedOnce)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    for (int number : {3, 2}) {
        SCOPED_TRACE(number);
        // Two retries would allow three attempts, and three errors are armed below. A driver that
        // repeated the request would meet the error each time and show a count of three.
        link.useStation(2, 5);
        ASSERT_TRUE(link.device.clearLog());
        ASSERT_TRUE(fault("error", 3, {{"name", "KCP"}, {"number", number}}));
        link.waitForEveryAnswer();
        EXPECT_TRUE(read("KCP0", CommunicatorCommand::QWordType).isEmpty());
        link.useShortTimeout();
        EXPECT_EQ(driver.getLastError(), QStringLiteral("ERR %1").arg(number));
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
        EXPECT_EQ(requests().count("KCP<DE>\r\n"), 1);
        EXPECT_EQ(requests().count("\\5<91>\r\n"), 1);
        // A different value for each number, 1.5 for ERR 3 and 1 for ERR 2, so the value of the
        // first round cannot pass for that of the second.
        ASSERT_TRUE(preset("KCP", numbers({0.5 * number})));
        // Only one of the three armed errors has been used up, so the next reads can still fail
        // before the value comes.
        EXPECT_TRUE(link.readsResume(driver, driverCommand("KCP0", CommunicatorCommand::QWordType),
                                     doubleBytes(0.5 * number)));
    }
}

TEST_F(VarComLine, StationOneHundredSendsNothing)
{
    // The drive has not been set up, and the refusal must hold back that first plain station line
    // too.
    link.useStation(0, 100);
    EXPECT_TRUE(read("KCP0", CommunicatorCommand::QWordType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid station id:100"));
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(VarComLine, SilenceBeforeTheSetUpFailsEachCallOnceThenTheSetUpIsDone)
{
    link.useStation(2, 5);
    // The fault is tied to the station line, the first one of the set-up. Two retries are allowed,
    // but each call must use up only one silence.
    ASSERT_TRUE(fault("silence", 2, {{"name", "\\5"}}));
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(read("KCP0", CommunicatorCommand::QWordType).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("MaxTune no response"));
    }
    // Asks for at least two lines, since the drive may log a request later than the driver gives
    // up on it.
    EXPECT_EQ(requests(2), (QList<QByteArray>{"\\5\r\n", "\\5\r\n"}));
    ASSERT_TRUE(preset("KCP", numbers({2.5})));
    EXPECT_EQ(doubleOf(read("KCP0", CommunicatorCommand::QWordType)), 2.5) << qPrintable(driver.getLastError());
}

TEST_F(VarComLine, SilenceAfterTheSetUpIsRetriedAndValuesResume)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    ASSERT_TRUE(preset("MENCRES", numbers({4096})));
    // Without retries each silence costs a whole read, so some reads fail until the three silences
    // are used up. They must be gone before the next part counts its own.
    link.useStation(0, 5);
    ASSERT_TRUE(fault("silence", 3));
    EXPECT_TRUE(link.readsResume(driver, driverCommand("MENCRES0", CommunicatorCommand::DWordType),
                                 QByteArray("\x00\x10\x00\x00", 4)));
    link.useStation(2, 5);
    // Two silences against two retries: the third attempt gets its answer, so a single read
    // returns the value.
    ASSERT_TRUE(fault("silence", 2));
    EXPECT_EQ(read("MENCRES0", CommunicatorCommand::DWordType), QByteArray("\x00\x10\x00\x00", 4))
        << qPrintable(driver.getLastError());
}

TEST_F(VarComLine, DamagedRepliesGiveNoValueAndValuesResume)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    ASSERT_TRUE(preset("KCP", numbers({1.5})));
    // The cut keeps 12 bytes: the 9 of the echo "KCP<DE>\r\n" and "1.5" of the value. That looks
    // like a number, but without the prompt it must not be taken for one.
    const ExpectedFault cases[] = {
        {"no_value", {}, "failed to parse response"},
        {"value", {{"text", "1500"}}, "failed to parse response"},
        {"bad_sum", {}, "checksum error"},
        {"lower_hex", {}, "checksum error"},
        {"no_prompt", {}, "invalid ending pattern"},
        {"flood", {}, "invalid ending pattern"},
        {"cut", {{"keep", 12}}, "invalid ending pattern"},
    };
    for (const auto &c : cases) {
        QJsonObject parameters = c.parameters;
        // Ties the fault to KCP. Otherwise the station line, which goes out first, would meet it
        // and the read would fail with another error.
        parameters.insert(QStringLiteral("name"), QStringLiteral("KCP"));
        ASSERT_TRUE(fault(c.mode, 1, parameters)) << c.mode;
        // A reply without its prompt is read up to the time-out.
        link.useTimeoutFor(c.endsAtTimeout() || qstrcmp(c.mode, "no_prompt") == 0);
        EXPECT_TRUE(read("KCP0", CommunicatorCommand::QWordType).isEmpty()) << c.mode;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.mode;
        // After a failure the read's quiet wait lasts a time-out.
        link.useShortTimeout();
        // One good read after each fault shows that nothing of the damaged reply is left to spoil
        // the next, and gives the following row a clean start.
        EXPECT_EQ(doubleOf(read("KCP0", CommunicatorCommand::QWordType)), 1.5)
            << c.mode << ": " << qPrintable(driver.getLastError());
    }
}

TEST_F(VarComLine, APromptSplitAcrossReadsStillEndsTheReply)
{
    ASSERT_NO_FATAL_FAILURE(setUpDrive());
    ASSERT_TRUE(preset("KCP", numbers({-1.25})));
    // The cut lies two bytes before the end, so "--" arrives first and ">\n" after a pause of 150
    // ms. The driver has to join the two pieces to see the prompt.
    ASSERT_TRUE(fault("split", 1, {{"name", "KCP"}, {"at", -2}, {"pause_ms", 150}}));
    // The pause must fit into the time-out, so the short one set by setUpDrive() is replaced here.
    link.waitForEveryAnswer();
    EXPECT_EQ(doubleOf(read("KCP0", CommunicatorCommand::QWordType)), -1.25) << qPrintable(driver.getLastError());
    EXPECT_FALSE(driver.hasError());
}
