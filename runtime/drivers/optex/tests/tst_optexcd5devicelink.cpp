// The CD5 driver through the serial channel against the scripted sensor on
// a socat pty pair: the sensor's type asked once, every setting letter read
// and written, readings converted, span and shift written in steps and
// kept across a restart of the driver, and the sensor's misbehaviour: no
// value comes in between and values resume.
#include "driveroptexdisp5.h"
#include "optextesting.h"
#include "serialdevicelink.h"
#include "tempappdir.h"

#include <QJsonObject>

#include <gtest/gtest.h>


namespace {

// The type query's request, as the device logs it.
const QString typeQuery = QStringLiteral("02703f034c");

// Every test starts a sensor of type 2 of its own, whose scale of 20 and offset of 85 lie behind
// the distances expected below, and a driver that has not yet asked for the type. Tests that count
// type queries depend on that fresh driver.
class Cd5Line : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid());
        ASSERT_NO_FATAL_FAILURE(link.start());
    }

    // A missing value turns into -1; negative settings do not, since the memory shows them as
    // large 24-bit numbers.
    int memory(const char *area) { return link.device.get(QString::fromLatin1(area), 0, 1).value(0, -1); }
    bool set(const char *area, int value) { return link.device.set(QString::fromLatin1(area), 0, {value}); }
    QByteArray read(const char *address, CommunicatorCommand::DataType type)
    {
        return driver.read(&link.channel, optexCommand(address, type));
    }
    // Takes the whole data and not one byte, because SPAN and SHIFT travel as eight-byte doubles.
    bool write(const char *address, CommunicatorCommand::DataType type, const QByteArray &data)
    {
        return driver.write(&link.channel, optexCommand(address, type), data);
    }

    TempAppDir app;
    SerialDeviceLink link{QStringLiteral("optex/optexsensor.py"),
                          {QStringLiteral("--model"), QStringLiteral("cd5"), QStringLiteral("--type"), QStringLiteral("2")},
                          115200};
    DriverOptexDisp5 driver;
};

} // namespace

TEST_F(Cd5Line, TheTypeIsAskedOnceAndTurnsReadingsIntoDistances)
{
    link.waitForEveryAnswer();
    // 1048576 is the raw value that stands for the offset, 85. Another 699050 is one full scale of
    // 20 more, which gives 105 in the next reading.
    ASSERT_TRUE(set("M", 1048576));
    EXPECT_DOUBLE_EQ(doubleOf(read("M", CommunicatorCommand::QWordType)), 85.0);
    ASSERT_TRUE(set("M", 1048576 + 699050));
    EXPECT_DOUBLE_EQ(doubleOf(read("M", CommunicatorCommand::QWordType)), 105.0);
    // The raw reading goes around the conversion: 1048576 + 699050 is 0x1AAAAA, returned as four
    // bytes with the lowest first.
    EXPECT_EQ(read("M_RAW", CommunicatorCommand::DWordType).toHex(), "aaaa1a00");
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    // Three reads were made and the log holds a single type query, so the driver keeps the type
    // after the first answer.
    EXPECT_EQ(link.device.requests().count(typeQuery), 1);
}

TEST_F(Cd5Line, EverySettingLetterIsReadAndWritten)
{
    link.waitForEveryAnswer();
    // The values are the highest each letter accepts, which tests the upper edge of every range on
    // the way.
    const struct
    {
        const char *letter;
        int value;
    } cases[] = {{"A", 12}, {"C", 5}, {"D", 1}, {"I", 1}, {"L", 4}, {"R", 3}, {"S", 11}, {"T", 15}, {"V", 1}};
    for (const auto &c : cases) {
        EXPECT_TRUE(write(c.letter, CommunicatorCommand::ByteType, QByteArray(1, char(c.value))))
            << c.letter << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(memory(c.letter), c.value) << c.letter;
        // Lowered by one behind the driver's back, so that the read can only succeed by asking the
        // sensor and not by repeating the value just written.
        ASSERT_TRUE(set(c.letter, c.value - 1));
        EXPECT_EQ(read(c.letter, CommunicatorCommand::ByteType), QByteArray(1, char(c.value - 1))) << c.letter;
    }
    // Out of its range nothing is sent.
    ASSERT_TRUE(link.device.clearLog());
    // 0x0d is 13, one past A's highest. The memory must still hold 11, the value the loop left
    // there, and not the 12 it wrote before.
    EXPECT_FALSE(write("A", CommunicatorCommand::ByteType, "\x0d"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write A: unknow error"));
    EXPECT_TRUE(link.device.requests().isEmpty());
    EXPECT_EQ(memory("A"), 11);
    // A letter the sensor does not know is its refusal.
    EXPECT_TRUE(read("B", CommunicatorCommand::ByteType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read B: command is not recongnized"));
}

TEST_F(Cd5Line, SpanAndShiftReachTheSensorAndAreKeptAcrossARestart)
{
    link.waitForEveryAnswer();
    // A span never written reads as 1.0.
    EXPECT_DOUBLE_EQ(doubleOf(read("SPAN", CommunicatorCommand::QWordType)), 1.0);
    EXPECT_TRUE(write("SPAN", CommunicatorCommand::QWordType, doubleBytes(2.0))) << qPrintable(driver.getLastError());
    // One unit of span is 32768 raw, so 2.0 arrives as 65536.
    EXPECT_EQ(memory("SPAN"), 65536);
    // Scale 20: a shift of 1000 is 34953 raw, -1000 is -34952.
    EXPECT_TRUE(write("SHIFT", CommunicatorCommand::QWordType, doubleBytes(1000)));
    EXPECT_EQ(memory("SHIFT"), 34953);
    EXPECT_TRUE(write("SHIFT", CommunicatorCommand::QWordType, doubleBytes(-1000)));
    // The memory shows the 24 bits without a sign: -34952 appears as 16777216 - 34952 = 16742264.
    EXPECT_EQ(memory("SHIFT"), (1 << 24) - 34952);

    // The new object has nothing of the first driver's members. The shift comes back as exactly
    // -1000, so it is the number that was written and not one worked back from -34952, which would
    // give about -999.99.
    DriverOptexDisp5 restarted;
    EXPECT_DOUBLE_EQ(doubleOf(restarted.read(&link.channel, optexCommand("SPAN", CommunicatorCommand::QWordType))), 2.0);
    EXPECT_DOUBLE_EQ(doubleOf(restarted.read(&link.channel, optexCommand("SHIFT", CommunicatorCommand::QWordType))), -1000);
    EXPECT_FALSE(restarted.hasError());

    ASSERT_TRUE(link.device.clearLog());
    // 4.5 lies above the span's range. It must fail before the first step is sent, or the sensor
    // would be left with a partly changed span.
    EXPECT_FALSE(restarted.write(&link.channel, optexCommand("SPAN", CommunicatorCommand::QWordType), doubleBytes(4.5)));
    EXPECT_EQ(restarted.getLastError(), QStringLiteral("write SPAN: unknow error"));
    EXPECT_TRUE(link.device.requests().isEmpty());
    EXPECT_EQ(memory("SPAN"), 65536);
}

TEST_F(Cd5Line, ASilentTypeQueryFailsTheCallWithoutRetryAndTheNextCallAsksAgain)
{
    link.useStation(3);
    ASSERT_TRUE(set("M", 1048576));
    // The letter filter spares every request but the type query, and only one silence is set: a
    // second query within the same call would be answered and the read would succeed.
    ASSERT_TRUE(link.device.fault(QStringLiteral("silence"), 1, {{"letter", "p"}}));
    EXPECT_TRUE(read("M", CommunicatorCommand::QWordType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("get sensor type: no response"));
    // The log holds the query alone, so it was not repeated and M was not requested without a
    // known type.
    EXPECT_EQ(link.device.requestsOnceHeard(1), QStringList{typeQuery});

    EXPECT_DOUBLE_EQ(doubleOf(read("M", CommunicatorCommand::QWordType)), 85.0);
    EXPECT_FALSE(driver.hasError());
    // The failed query left no type behind, so this read had to ask again, which makes two queries
    // in all.
    EXPECT_EQ(link.device.requests().count(typeQuery), 2);
}

TEST_F(Cd5Line, AMisbehavingReplyIsNeverAValueAndValuesResume)
{
    // A garbled byte and a wrong check code give the same text, while a short reply is reported as
    // lost before its check code matters.
    const ExpectedFault cases[] = {
        {"bad_bcc", {}, "read M: check code error"},
        {"short", {}, "read M: packet loss"},
        {"silence", {}, "read M: no response"},
        {"reject", {}, "read M: command is not recongnized"},
        {"garble", {{"index", 2}}, "read M: check code error"},
    };
    // Half of 699050 is 349525, half of the scale of 20, so the distance is 85 + 10 = 95.
    ASSERT_TRUE(set("M", 1048576 + 699050 / 2));
    const QByteArray value = doubleBytes(95.0);
    // This good read also gets the type query done. Without it the first fault below would strike
    // that query and the error would not be the one for M.
    ASSERT_EQ(read("M", CommunicatorCommand::QWordType), value);
    for (const auto &c : cases) {
        link.useStation(1);
        ASSERT_TRUE(link.device.fault(QLatin1String(c.mode), 2, c.parameters));
        EXPECT_TRUE(read("M", CommunicatorCommand::QWordType).isEmpty()) << c.mode;
        EXPECT_TRUE(driver.hasError()) << c.mode;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.mode;

        link.useStation(0);
        ASSERT_TRUE(link.device.fault(QLatin1String(c.mode), 2, c.parameters));
        EXPECT_TRUE(link.readsResume(driver, optexCommand("M", CommunicatorCommand::QWordType), value)) << c.mode;
    }
}

TEST_F(Cd5Line, AStepThatFailsSendsAllThreeAgainOnTheNextAttempt)
{
    // Done before the log is cleared, so that anything the driver does only on its first use stays
    // out of the count below.
    ASSERT_FALSE(read("SPAN", CommunicatorCommand::QWordType).isEmpty());
    link.useStation(1);
    ASSERT_TRUE(link.device.fault(QStringLiteral("bad_bcc"), 1, {{"letter", "P"}}));
    ASSERT_TRUE(link.device.clearLog());
    EXPECT_TRUE(write("SPAN", CommunicatorCommand::QWordType, doubleBytes(3.0))) << qPrintable(driver.getLastError());
    // A span takes three requests. The first attempt stops at P, its second one, and the next
    // attempt starts over with all three, so 2 + 3 = 5. Resuming at the failed step would give
    // four.
    EXPECT_EQ(link.device.requests().size(), 5);
    qint32 raw = 0;
    // The expected raw value comes from the function the frame tests check against plain numbers.
    ASSERT_TRUE(OptexCd5::spanRaw(3.0, raw));
    EXPECT_EQ(memory("SPAN"), raw);
    EXPECT_DOUBLE_EQ(doubleOf(read("SPAN", CommunicatorCommand::QWordType)), 3.0);
}
