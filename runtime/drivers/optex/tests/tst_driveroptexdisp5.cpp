// The CD5 driver on a scripted channel: the sensor type asked before the first
// access, setting letters, the raw and converted readings, span and shift in
// three steps kept in the port's file, the reply checks, refusals and
// attempts.
#include "driveroptexdisp5.h"
#include "scriptedchannel.h"
#include "optextesting.h"
#include "tempappdir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>


namespace {

// A reply: a lead byte, three data bytes, ETX and their check code.
QByteArray reply(char d1, char d2 = 0, char d3 = 0)
{
    // The frame has six bytes: STX, three data bytes, ETX and the check code. Tests cut it with
    // left(5) to lose exactly the check code.
    QByteArray bytes("\x02");
    bytes.append(d1).append(d2).append(d3).append('\x03');
    // The STX is left out of the XOR. reply('7') ends in 0x37 ^ 0x03 = 0x34, as the zero bytes
    // change nothing.
    bytes.append(char(d1 ^ d2 ^ d3 ^ 0x03));
    return bytes;
}

// Requests are one byte shorter than replies, with two data bytes. request('p', '?') is 02 70 3F
// 03 4C, since 0x70 ^ 0x3F ^ 0x03 = 0x4C.
QByteArray request(char letter, char value)
{
    QByteArray bytes("\x02");
    bytes.append(letter).append(value).append('\x03');
    bytes.append(char(letter ^ value ^ 0x03));
    return bytes;
}

// A sensor of type `type` whose reading is `raw`; it echoes settings and
// steps and refuses queries of letters it does not know.
class Sensor : public ScriptedChannel
{
public:
    explicit Sensor(char type = '2')
        : m_type(type)
    {
        // The responder captures this, so it stays bound to this very object and must not outlive
        // it.
        setResponder([this](const QByteArray &frame) { return answerTo(frame); });
    }

    // For the default type '2' this count reads as 85.0. Only the low 24 bits reach the line.
    quint32 raw = 1048576;
    // Replaces the reply to the next requests, one each (a null array: silence).
    QList<QByteArray> faults;

private:
    QByteArray answerTo(const QByteArray &frame)
    {
        // Faults come before everything else, the type query included. A test that aims them at a
        // later request must let the driver learn the type first.
        if (!faults.isEmpty())
            return faults.takeFirst();
        const char letter = frame.at(1);
        const char value = frame.at(2);
        if (letter == 'p')
            return reply(m_type);
        // The count goes out with its high byte first: 1048576 is 10 00 00. This has to precede
        // the query branch, which does not know the letter M and would refuse it.
        if (letter == 'M')
            return reply(char(raw >> 16), char(raw >> 8), char(raw));
        // Every known letter reports the character '7', which the driver hands on as the number 7.
        if (value == '?')
            return QByteArray("ACDILRSTV").contains(letter) ? reply('7') : reply('?');
        // Repeating both letter and value is how the sensor confirms a setting or a step.
        return reply(letter, value);
    }

    char m_type;
};

// As every test starts with a fresh driver, the type query is the first request unless the test
// has cleared the list of sent ones.
class DriverOptexDisp5Test : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.isValid()); }

    // The requests after the type query.
    QList<QByteArray> accessRequests() const { return sensor.sent.mid(1); }

    TempAppDir app;
    Sensor sensor;
    DriverOptexDisp5 driver;
};

} // namespace

// For type '2' a rise of 699050 counts lifts the reading by 20, from 85.0 to 105.0. M_RAW asks
// with the same letter M but skips the conversion.
TEST_F(DriverOptexDisp5Test, TheTypeIsAskedOnceAndScalesTheReadings)
{
    EXPECT_DOUBLE_EQ(doubleOf(driver.read(&sensor, optexCommand("M", CommunicatorCommand::QWordType))), 85.0);
    sensor.raw = 1048576 + 699050;
    EXPECT_DOUBLE_EQ(doubleOf(driver.read(&sensor, optexCommand("m", CommunicatorCommand::QWordType))), 105.0);
    // 1048576 + 699050 is 1747626 or 0x1AAAAA, handed over as four bytes with the lowest first.
    EXPECT_EQ(driver.read(&sensor, optexCommand("M_RAW", CommunicatorCommand::DWordType)).toHex(), "aaaa1a00");
    EXPECT_FALSE(driver.hasError());
    // Three accesses make four requests: one type query ahead of the first, then one M for each.
    // Every one of them is a query and so flushes once.
    EXPECT_EQ(sensor.sent, (QList<QByteArray>{request('p', '?'), request('M', '?'), request('M', '?'),
                                              request('M', '?')}));
    EXPECT_EQ(sensor.flushes, 4);
}

TEST_F(DriverOptexDisp5Test, SettingsAreQueriedAndSetByTheirLetter)
{
    EXPECT_EQ(driver.read(&sensor, optexCommand("a", CommunicatorCommand::ByteType)), "\x07");
    EXPECT_EQ(driver.read(&sensor, optexCommand("T", CommunicatorCommand::BlockType)), "\x07");
    // Values above 9 go out as letters like a hex digit, so 12 becomes 'C'.
    EXPECT_TRUE(driver.write(&sensor, optexCommand("A", CommunicatorCommand::ByteType), "\x0c"));
    // The first letter names the setting.
    EXPECT_TRUE(driver.write(&sensor, optexCommand("SPAN", CommunicatorCommand::ByteType), "\x03"));
    // Missing data counts as zero and is sent as the character '0'.
    EXPECT_TRUE(driver.write(&sensor, optexCommand("t", CommunicatorCommand::ByteType), QByteArray()));
    EXPECT_FALSE(driver.hasError());
    // Written as a byte, SPAN is simply the setting S; only with the double type does the name
    // mean the kept calibration value. The type query and the two reads are what make the three
    // flushes.
    EXPECT_EQ(accessRequests(), (QList<QByteArray>{request('A', '?'), request('T', '?'), request('A', 'C'),
                                                   request('S', '3'), request('T', '0')}));
    // Queries drop unread input first; sets go out as they are.
    EXPECT_EQ(sensor.flushes, 3);
}

TEST_F(DriverOptexDisp5Test, RefusedAccessesEndWithTheirTextAfterEveryAttempt)
{
    // The values lie just outside what is taken, such as 13 for A, where 12 is still sent as 'C'.
    // A read also refuses a longer name such as "AB", and M is refused as a byte because it is
    // served as a double.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        bool write;
        QByteArray data;
        const char *error;
    } cases[] = {
        {"A", CommunicatorCommand::ByteType, true, "\x0d", "write A: unknow error"},
        {"B", CommunicatorCommand::ByteType, true, "\x01", "write B: unknow error"},
        {"AB", CommunicatorCommand::ByteType, false, {}, "read AB: unknow error"},
        {"F", CommunicatorCommand::ByteType, false, {}, "read F: unknow error"},
        {"M", CommunicatorCommand::ByteType, false, {}, "read M: unknow error"},
        {"A", CommunicatorCommand::BitType, false, {}, "read A: no support bit type"},
        {"A", CommunicatorCommand::BitRunType, true, "\x01", "write A: no support bit type"},
        {"A", CommunicatorCommand::WordType, false, {}, "read A: no support word type"},
        {"A", CommunicatorCommand::WordType, true, "\x01", "write A: no support word type"},
        {"M", CommunicatorCommand::DWordType, false, {}, "read M: no suppord dword type"},
        {"M_RAW", CommunicatorCommand::DWordType, true, "\x01", "write M_RAW: no support dword type"},
        {"A", CommunicatorCommand::QWordType, false, {}, "read A: no suppord dword type"},
        {"M", CommunicatorCommand::QWordType, true, doubleBytes(1), "write M: unknow error"},
        {"SPAN", CommunicatorCommand::QWordType, true, doubleBytes(4.5), "write SPAN: unknow error"},
        {"SHIFT", CommunicatorCommand::QWordType, true, doubleBytes(-699051), "write SHIFT: unknow error"},
    };
    // Makes the driver ask for the type now. Otherwise the first row would send that query and the
    // check for an empty list would fail.
    ASSERT_FALSE(driver.read(&sensor, optexCommand("M", CommunicatorCommand::QWordType)).isEmpty());
    sensor.setRetryTimes(1);
    for (const auto &c : cases) {
        sensor.sent.clear();
        if (c.write)
            EXPECT_FALSE(driver.write(&sensor, optexCommand(c.address, c.type), c.data)) << c.address;
        else
            EXPECT_TRUE(driver.read(&sensor, optexCommand(c.address, c.type)).isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.error));
        // A type the name does not serve is its address's refusal.
        if (QByteArray(c.error).contains(": no supp")) {
            EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << c.address;
        }
        EXPECT_TRUE(sensor.sent.isEmpty()) << c.address;
    }
}

TEST_F(DriverOptexDisp5Test, AnUnknownTypeEndsTheCallAtOnceWithoutAText)
{
    sensor.setRetryTimes(2);
    EXPECT_TRUE(driver.read(&sensor, optexCommand("A", CommunicatorCommand::InvalidType)).isEmpty());
    EXPECT_FALSE(driver.write(&sensor, optexCommand("A", CommunicatorCommand::InvalidType), "\x01"));
    EXPECT_FALSE(driver.hasError());
    // Two calls with two retries each have sent nothing but the one type query, which comes before
    // the data type is looked at.
    EXPECT_EQ(sensor.sent, QList<QByteArray>{request('p', '?')});
}

TEST_F(DriverOptexDisp5Test, SpanAndShiftGoOutInThreeStepsAndAreKeptInThePortsFile)
{
    sensor.deviceSetting.portName = QStringLiteral("COM7");
    // Type 0: scale 1.
    Sensor typeZero('0');
    typeZero.deviceSetting.portName = QStringLiteral("COM7");
    // 1.0 and 0.0 are the defaults of the new file. Both reads are answered from there, so the
    // type query remains the only request.
    EXPECT_DOUBLE_EQ(doubleOf(driver.read(&typeZero, optexCommand("SPAN", CommunicatorCommand::QWordType))), 1.0);
    EXPECT_DOUBLE_EQ(doubleOf(driver.read(&typeZero, optexCommand("shift", CommunicatorCommand::QWordType))), 0.0);
    EXPECT_EQ(typeZero.sent.size(), 1);

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(driver.write(&typeZero, optexCommand("SPAN", CommunicatorCommand::QWordType), doubleBytes(2.0)));
    // Covers one SPAN write of three steps, so the driver spends at least 200 ms on them; the
    // later writes are not timed.
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_TRUE(driver.write(&typeZero, optexCommand("SHIFT", CommunicatorCommand::QWordType), doubleBytes(1000)));
    EXPECT_TRUE(driver.write(&typeZero, optexCommand("SHIFT", CommunicatorCommand::QWordType), doubleBytes(-1000)));
    EXPECT_FALSE(driver.hasError()) << driver.getLastError().toStdString();
    // Each value goes out as three bytes, lowest first. Span 2.0 is 0x010000 in Q, P, O; shift
    // 1000 is 0x0AAAAA (699050) in F, G, H. Shift -1000 is 0xF55557, in 24-bit two's complement
    // -699049, one count nearer to zero than its positive twin.
    EXPECT_EQ(typeZero.sent.mid(1),
              (QList<QByteArray>{request('Q', 0), request('P', 0), request('O', 1),
                                 request('F', '\xaa'), request('G', '\xaa'), request('H', '\x0a'),
                                 request('F', '\x57'), request('G', '\x55'), request('H', '\xf5')}));
    // Only the type query flushed; the nine steps did not.
    EXPECT_EQ(typeZero.flushes, 1);

    const QString path = app.filePath(QStringLiteral("COM7_optex_disp5.ini"));
    EXPECT_DOUBLE_EQ(QSettings(path, QSettings::IniFormat).value(QStringLiteral("calibration/span")).toDouble(), 2.0);
    DriverOptexDisp5 restarted;
    EXPECT_DOUBLE_EQ(doubleOf(restarted.read(&typeZero, optexCommand("SPAN", CommunicatorCommand::QWordType))), 2.0);
    // The file holds the value as it was written, not the count sent, so -1000 comes back exactly.
    EXPECT_DOUBLE_EQ(doubleOf(restarted.read(&typeZero, optexCommand("SHIFT", CommunicatorCommand::QWordType))), -1000);
}

TEST_F(DriverOptexDisp5Test, AFailedStepLeavesTheKeptValueAndARetrySendsAllThreeAgain)
{
    // The type has to be known before the faults are set, or the type query would use up the first
    // of them.
    ASSERT_FALSE(driver.read(&sensor, optexCommand("M", CommunicatorCommand::QWordType)).isEmpty());
    sensor.setRetryTimes(1);
    sensor.sent.clear();
    // The first step is confirmed and the second meets silence. The retry starts over at Q instead
    // of resuming at P, which makes five requests in all.
    sensor.faults = {reply('Q'), QByteArray()};
    EXPECT_TRUE(driver.write(&sensor, optexCommand("SPAN", CommunicatorCommand::QWordType), doubleBytes(2.0)));
    EXPECT_EQ(sensor.sent, (QList<QByteArray>{request('Q', 0), request('P', 0), request('Q', 0), request('P', 0),
                                              request('O', 1)}));

    sensor.setRetryTimes(0);
    // The second step's reply lacks its check code. With no retry left the write fails after two
    // steps and O is never sent.
    sensor.faults = {reply('Q'), reply('P').left(5)};
    EXPECT_FALSE(driver.write(&sensor, optexCommand("SPAN", CommunicatorCommand::QWordType), doubleBytes(3.0)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write SPAN: packet loss"));
    // The file changes only once all three steps are confirmed, so 2.0 from the earlier write
    // stands and 3.0 is nowhere kept.
    EXPECT_DOUBLE_EQ(doubleOf(driver.read(&sensor, optexCommand("SPAN", CommunicatorCommand::QWordType))), 2.0);
}

TEST_F(DriverOptexDisp5Test, BadRepliesGiveTheirTextsAndNoValue)
{
    ASSERT_FALSE(driver.read(&sensor, optexCommand("M", CommunicatorCommand::QWordType)).isEmpty());
    QByteArray badCheck = reply('\x10', 0, 0);
    // The right check code is 0x10 ^ 0x03 = 0x13; flipping its lowest bit makes it 0x12 and leaves
    // the data intact.
    badCheck[5] = char(badCheck[5] ^ 0x01);
    const struct
    {
        QByteArray reply;
        const char *error;
    } cases[] = {
        {QByteArray(), "read M: no response"},
        {reply('\x10').left(5), "read M: packet loss"},
        {badCheck, "read M: check code error"},
        {reply('?'), "read M: command is not recongnized"},
    };
    sensor.setRetryTimes(2);
    for (const auto &c : cases) {
        sensor.sent.clear();
        // One fault for each of the three attempts. Fewer would let a retry succeed, and more
        // would spill into the next row.
        sensor.faults = {c.reply, c.reply, c.reply};
        EXPECT_TRUE(driver.read(&sensor, optexCommand("M", CommunicatorCommand::QWordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.error));
        EXPECT_EQ(sensor.sent.size(), 3);
    }
    // The reading resumes.
    sensor.raw = 1048576 + 699050 / 2;
    // Half of the 699050 counts above the lower point lands midway between 85.0 and 105.0.
    EXPECT_DOUBLE_EQ(doubleOf(driver.read(&sensor, optexCommand("M", CommunicatorCommand::QWordType))), 95.0);
}

TEST_F(DriverOptexDisp5Test, WithoutTheTypeEveryCallFailsAtOnceAndTheNextAsksAgain)
{
    // The third row overwrites the check code, which should be 0x32 ^ 0x03 = 0x31, with zero; the
    // explicit length is needed because "\x00" alone counts as an empty string. The last row is a
    // sound frame whose type '6' the driver does not know.
    const struct
    {
        QByteArray reply;
        const char *error;
    } cases[] = {
        {QByteArray(), "get sensor type: no response"},
        {reply('2').left(5), "get sensor type: packet loss"},
        {reply('2').replace(5, 1, "\x00", 1), "get sensor type: check code error"},
        {reply('?'), "get sensor type: command is not recognized"},
        {reply('6'), "unknown sensor type"},
    };
    // The retries do not apply to the type query: despite three of them, each row sends a single
    // request and fails.
    sensor.setRetryTimes(3);
    for (const auto &c : cases) {
        sensor.sent.clear();
        sensor.faults = {c.reply};
        EXPECT_TRUE(driver.read(&sensor, optexCommand("M", CommunicatorCommand::QWordType)).isEmpty());
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.error));
        EXPECT_EQ(sensor.sent, QList<QByteArray>{request('p', '?')});
    }
    // The settings file is not created before the type is known, so five failed calls have left
    // none.
    EXPECT_FALSE(QFile::exists(app.filePath(QStringLiteral("COM2_optex_disp5.ini"))));
    // A write depends on the type just as a read does and fails with the same text.
    sensor.faults = {QByteArray()};
    EXPECT_FALSE(driver.write(&sensor, optexCommand("A", CommunicatorCommand::ByteType), "\x01"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("get sensor type: no response"));

    // The faults are used up, so the type query now succeeds within this very call and the access
    // goes on. Even this read of a plain setting creates the port's file.
    EXPECT_EQ(driver.read(&sensor, optexCommand("A", CommunicatorCommand::ByteType)), "\x07");
    EXPECT_TRUE(QFile::exists(app.filePath(QStringLiteral("COM2_optex_disp5.ini"))));
}
