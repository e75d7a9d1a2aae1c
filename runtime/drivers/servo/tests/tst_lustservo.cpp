// The Lust ServoC/CDE plug-in: LustBus frames and address texts, the
// parameter types' conversions, and the driver on a scripted drive: plain,
// indexed and bit accesses, the closing EOT, refusals, damaged replies and
// the requests refused before they are formatted.
#include "driverlustbusservoccde.h"
#include "lustbus.h"
#include "lustvalues.h"
#include "scriptedchannel.h"
#include "servotesting.h"

#include <gtest/gtest.h>

namespace {

// A frame of the EOT byte alone. Requests begin with the same byte, so the tests compare whole
// frames to tell the two apart.
const QByteArray eot(1, LustBus::Eot);

// The check of a write request or read reply: the exclusive OR of `text`.
char bcc(const QByteArray &text)
{
    // The caller passes the text with its ETX, which the check covers, and without the STX, which
    // it does not.
    char check = 0;
    for (char c : text)
        check ^= c;
    return check;
}

QByteArray readReply(const QByteArray &text, char station = 'A')
{
    return lustReadReply(text, station);
}

QByteArray ack(char station = 'A')
{
    // Like a NAK, an acknowledgement is just two bytes, with no STX, ETX or check byte.
    return QByteArray(1, station) + LustBus::Ack;
}

QByteArray nak(char station = 'A')
{
    return QByteArray(1, station) + LustBus::Nak;
}

QByteArray writeRequest(const QByteArray &fields, char station = 'A')
{
    // EOT, station and STX are put in front after this, so they stay out of the check.
    const QByteArray checked = fields + LustBus::Etx;
    return eot + station + LustBus::Stx + checked + bcc(checked);
}

// A drive that answers each request with the next of its replies and the
// closing EOT with nothing.
class LustDrive : public ScriptedChannel
{
public:
    LustDrive()
    {
        // A closing EOT must not use up a reply, or the replies would fall out of step with the
        // requests in tests that script several. An empty entry in the list stands for one
        // unanswered request, and so does an exhausted list.
        setResponder([this](const QByteArray &frame) {
            if (frame == eot || replies.isEmpty())
                return QByteArray();
            return replies.takeFirst();
        });
    }

    // The requests, without the closing EOTs.
    QList<QByteArray> requests() const
    {
        // Works on a copy, so `sent` keeps the EOTs for the tests that check them. Requests are
        // longer than the single EOT and are not removed.
        QList<QByteArray> frames = sent;
        frames.removeAll(eot);
        return frames;
    }
    int eots() const { return sent.count(eot); }

    QList<QByteArray> replies;
};

// Gives each test a drive and a driver of its own, so scripted replies, retries and errors do not
// carry over from one test to another. Both helpers take the length in elements of the data type.
class LustServoTest : public ::testing::Test
{
protected:
    QByteArray read(const char *address, CommunicatorCommand::DataType type, int length = 1)
    {
        return driver.read(&drive, driverCommand(address, type, length));
    }
    bool write(const char *address, CommunicatorCommand::DataType type, const QByteArray &data, int length = 1)
    {
        return driver.write(&drive, driverCommand(address, type, length), data);
    }

    LustDrive drive;
    DriverLustBusServoCCDE driver;
};

} // namespace

TEST(LustBusFrames, RequestsCarryStationFunctionAndZeroPaddedNumbers)
{
    // The station goes out as the character 0x40 + its number: 1 is "A", 3 is "C", 0 is "@". The
    // literals are split after "\x04" because the "A" behind it would otherwise be read as a
    // further digit of the escape.
    EXPECT_EQ(LustBus::readParamRequest(1, 5), QByteArray("\x04" "A20005\x05"));
    // Behind the "70" follow the parameter with three digits, the index with five and the count
    // with two: 012, 00007, 02.
    EXPECT_EQ(LustBus::readIndexedRequest(3, 12, 7, 2), QByteArray("\x04" "C7001200007" "02\x05"));
    EXPECT_EQ(LustBus::readParamRequest(0, 1234), QByteArray("\x04" "@201234\x05"));
    const QByteArray checked("20100=012C\x03");
    EXPECT_EQ(LustBus::writeParamRequest(1, 100, QByteArray("\x01\x2c")),
              QByteArray("\x04" "A\x02") + checked + bcc(checked));
    // The count is 1 here, and the single byte AB goes out as two digits behind the equals sign.
    EXPECT_EQ(LustBus::writeIndexedRequest(2, 12, 7, 1, QByteArray("\xab")), writeRequest("7001200007" "01=AB", 'B'));
    // A text goes out up to its zero byte, which the frame then carries.
    EXPECT_EQ(LustBus::writeTextRequest(1, 12, QByteArray("Axis\0junk", 9)), writeRequest(QByteArray("20012=Axis\0", 11)));
}

TEST(LustBusFrames, AFrameThatWouldPassTheBufferIsNotFormatted)
{
    // 11 bytes around the data of a plain write, 18 around an indexed one.
    EXPECT_EQ(LustBus::writeParamRequest(1, 5, QByteArray(400, 'x')).size(), 811);
    // 400 bytes become 800 digits, which with 11 bytes around them make 811. One byte more makes
    // 813, past the longest frame of 812.
    EXPECT_TRUE(LustBus::writeParamRequest(1, 5, QByteArray(401, 'x')).isEmpty());
    EXPECT_TRUE(LustBus::writeParamRequest(1, 5, QByteArray(100000, 'x')).isEmpty());
    // 397 bytes make 794 digits, and 18 more reach 812 exactly, so the limit itself is still
    // allowed.
    EXPECT_EQ(LustBus::writeIndexedRequest(1, 5, 0, 1, QByteArray(397, 'x')).size(), 812);
    EXPECT_TRUE(LustBus::writeIndexedRequest(1, 5, 0, 1, QByteArray(398, 'x')).isEmpty());
    // A text takes one character per byte and adds its zero byte: 800 + 1 + 11 is 812.
    EXPECT_EQ(LustBus::writeTextRequest(1, 5, QByteArray(800, 'x')).size(), 812);
    EXPECT_TRUE(LustBus::writeTextRequest(1, 5, QByteArray(801, 'x')).isEmpty());
}

TEST(LustBusFrames, RepliesAreCompleteCheckedAndTheirValuesRead)
{
    const QByteArray reply = readReply("20005=012C");
    EXPECT_TRUE(LustBus::isWholeReply(reply));
    // Without the check byte the frame ends in ETX and is still incomplete.
    EXPECT_FALSE(LustBus::isWholeReply(reply.left(reply.size() - 1)));
    EXPECT_TRUE(LustBus::isWholeReply(nak()));
    // Whole means exactly one frame: bytes behind a complete reply make the answer false.
    EXPECT_FALSE(LustBus::isWholeReply(reply + nak()));
    EXPECT_TRUE(LustBus::readReplyCheckHolds(reply));
    QByteArray damaged = reply;
    // Position 5 is the middle zero of the parameter number 005, so the check has to cover more
    // than the value.
    damaged[5] = '9';
    EXPECT_FALSE(LustBus::readReplyCheckHolds(damaged));
    // The check byte is right here, but the STX is missing, and that alone has to fail the reply.
    EXPECT_FALSE(LustBus::readReplyCheckHolds(QByteArray("A20005=1\x03") + bcc("20005=1\x03")));

    QByteArray text;
    ASSERT_TRUE(LustBus::valueText(reply, text));
    EXPECT_EQ(text, "012C");
    // With no equals sign there is no value to take, even in a frame whose check holds.
    EXPECT_FALSE(LustBus::valueText(readReply("20005"), text));

    // Values are hexadecimal. Eight digits are a 32-bit pattern, so FFFE8000 is -0x18000 when read
    // as signed, and a leading minus is accepted by both readers: "-1" read as unsigned is
    // 0xFFFFFFFF. Nine digits with a leading 1 no longer fit in 32 bits.
    const struct
    {
        const char *text;
        bool unsignedOk;
        quint32 unsignedValue;
        bool signedOk;
        qint32 signedValue;
    } numbers[] = {
        {"18000", true, 0x18000, true, 0x18000},
        {"FFFFFFFF", true, 0xFFFFFFFF, true, -1},
        {"FFFE8000", true, 0xFFFE8000, true, -0x18000},
        {"-1", true, 0xFFFFFFFF, true, -1},
        {"-80000000", true, 0x80000000, true, INT32_MIN},
        {"100000000", false, 0, false, 0},
        {"12.5", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"1G", false, 0, false, 0},
    };
    for (const auto &n : numbers) {
        quint32 u = 0;
        qint32 s = 0;
        EXPECT_EQ(LustBus::unsignedValue(n.text, u), n.unsignedOk) << n.text;
        EXPECT_EQ(LustBus::signedValue(n.text, s), n.signedOk) << n.text;
        // The output is compared just for accepted texts; what a refusal leaves in it is not laid
        // down here.
        if (n.unsignedOk) {
            EXPECT_EQ(u, n.unsignedValue) << n.text;
        }
        if (n.signedOk) {
            EXPECT_EQ(s, n.signedValue) << n.text;
        }
    }
    QByteArray bytes;
    ASSERT_TRUE(LustBus::valueBytes("012C", bytes));
    EXPECT_EQ(bytes, QByteArray("\x01\x2c"));
    // An odd number of digits is filled with a zero on the left, so "12c" is 01 2C and not 12 0C.
    // Lower case is accepted.
    ASSERT_TRUE(LustBus::valueBytes("12c", bytes));
    EXPECT_EQ(bytes, QByteArray("\x01\x2c"));
    // A blank between digits has to be refused, although QByteArray::fromHex would skip it.
    EXPECT_FALSE(LustBus::valueBytes("01 2C", bytes));
    EXPECT_FALSE(LustBus::valueBytes("", bytes));
}

// Where a reply frame lies in the bytes received: its check byte may be
// any byte, a start or an end among them.
TEST(LustBusFrames, AReplyFrameRunsFromItsStationToItsCheckByte)
{
    const QByteArray reply = readReply("20005=012C");
    // `start` is the position of the station character and `end` the one behind the check byte. A
    // start of -1 means no frame has begun; an end of -1 beside a valid start means the rest is
    // still to come.
    const struct
    {
        const char *what;
        QByteArray received;
        int start;
        int end;
    } cases[] = {
        {"a read reply", reply, 0, reply.size()},
        {"a refusal", nak(), 0, 2},
        {"an acknowledgement", ack(), 0, 2},
        {"a check byte STX", "A\x02=1\x03\x02", 0, 6},
        {"a check byte ETX", "A\x02=1\x03\x03", 0, 6},
        {"a check byte that is a station's", "A\x02=1\x03" "B", 0, 6},
        {"a check byte of ACK", "A\x02=1\x03\x06", 0, 6},
        {"after stray bytes", QByteArray("\x00\x15", 2) + reply, 2, 2 + reply.size()},
        {"after a frame cut off", reply.left(8) + nak('B'), 8, 10},
        {"with the next reply behind it", reply + nak(), 0, reply.size()},
        {"without its check byte", reply.left(reply.size() - 1), 0, -1},
        {"without its end", reply.left(5), 0, -1},
        {"a station character alone", "\x01" "A", 1, -1},
        {"stray bytes", QByteArray("\x00\x02\x03", 3), -1, -1},
        {"nothing", QByteArray(), -1, -1},
    };
    // In the case with a frame cut off, the span begins at 8, behind the cut piece, and not at the
    // first station character.
    for (const auto &c : cases) {
        const FrameSpan span = LustBus::replySpan(c.received);
        EXPECT_EQ(span.start, c.start) << c.what;
        EXPECT_EQ(span.end, c.end) << c.what;
    }
}

TEST(LustBusFrames, AddressTextsSplitAtColonsAndPoints)
{
    // Without an index the result is -1, which tells a plain parameter from element 0 of an
    // indexed one. A fourth part is accepted and a fifth is not. An empty or non-numeric parameter
    // fails the whole text.
    const struct
    {
        const char *text;
        bool ok;
        const char *type;
        int param;
        int index;
    } words[] = {
        {"USIGN16:100", true, "USIGN16", 100, -1}, {"INT32:7:3", true, "INT32", 7, 3},
        {"INT32:7:3:9", true, "INT32", 7, 3},      {"INT16:abc", false, "INT16", -1, -1},
        {"INT16", false, "", -1, -1},              {"INT16::3", false, "INT16", -1, 3},
        {"INT16:1:2:3:4", false, "", -1, -1},
    };
    for (const auto &w : words) {
        QString type;
        int param = 0;
        int index = 0;
        int n = 0;
        EXPECT_EQ(LustBus::parseTagAddress(QLatin1String(w.text), type, param, index, n), w.ok) << w.text;
        if (w.ok) {
            EXPECT_EQ(type, QLatin1String(w.type)) << w.text;
            EXPECT_EQ(param, w.param) << w.text;
            EXPECT_EQ(index, w.index) << w.text;
        }
    }
    // The bit number follows one single point. Unlike a word address, a bit address may not have a
    // fourth part between colons.
    const struct
    {
        const char *text;
        bool ok;
        int param;
        int index;
        int bit;
    } bits[] = {
        {"USIGN8:4:2.5", true, 4, 2, 5}, {"USIGN16:20.3", true, 20, -1, 3}, {"USIGN16:20", false, 0, 0, 0},
        {"USIGN16:x:2.5", false, 0, 0, 0}, {"USIGN16:20.3.1", false, 0, 0, 0}, {"USIGN16:1:2:3.4", false, 0, 0, 0},
    };
    for (const auto &b : bits) {
        QString type;
        int param = 0;
        int index = 0;
        int bit = 0;
        EXPECT_EQ(LustBus::parseTagBitAddress(QLatin1String(b.text), type, param, index, bit), b.ok) << b.text;
        if (b.ok) {
            EXPECT_EQ(param, b.param) << b.text;
            EXPECT_EQ(index, b.index) << b.text;
            EXPECT_EQ(bit, b.bit) << b.text;
        }
    }
}

TEST(LustValues, FixedPointTypesAreHundredthsRoundedToTheNearest)
{
    // 0x18000 is 98304, and 98304 / 65536 is 1.5, so 150 hundredths.
    EXPECT_EQ(LustValues::int32q16ToHundredths(0x18000), 150);
    EXPECT_EQ(LustValues::int32q16ToHundredths(-0x18000), -150);
    EXPECT_EQ(LustValues::int32q16ToHundredths(INT32_MIN), -3276800);
    // INT32_MAX lies just below 32768.0 and is rounded up to 3276800.
    EXPECT_EQ(LustValues::int32q16ToHundredths(INT32_MAX), 3276800);
    EXPECT_EQ(LustValues::fixpt16ToHundredths(0x1E), 150u);
    qint32 q16 = 0;
    ASSERT_TRUE(LustValues::hundredthsToInt32q16(150, q16));
    EXPECT_EQ(q16, 0x18000);
    ASSERT_TRUE(LustValues::hundredthsToInt32q16(-150, q16));
    EXPECT_EQ(q16, -0x18000);
    // The way back fails at that edge: 32768.0 would need 2147483648, one more than a qint32
    // holds.
    EXPECT_FALSE(LustValues::hundredthsToInt32q16(3276800, q16));
    quint16 fixpt = 0;
    ASSERT_TRUE(LustValues::hundredthsToFixpt16(150, fixpt));
    EXPECT_EQ(fixpt, 0x1E);
    // 327677 / 5 is 65535.4 and rounds to 65535, the largest word. 327678 / 5 is 65535.6, would
    // round to 65536 and is refused.
    ASSERT_TRUE(LustValues::hundredthsToFixpt16(327677, fixpt));
    EXPECT_EQ(fixpt, 0xFFFF);
    EXPECT_FALSE(LustValues::hundredthsToFixpt16(327678, fixpt));
    // The type has no sign, so a negative number is refused and not wrapped.
    EXPECT_FALSE(LustValues::hundredthsToFixpt16(-5, fixpt));
    EXPECT_EQ(LustValues::typeOf(QStringLiteral("int32q16")), LustValues::Type::Int32Q16);
    EXPECT_EQ(LustValues::typeOf(QStringLiteral("FOO")), LustValues::Type::Unknown);
}

TEST_F(LustServoTest, PlainReadsTurnTheDrivesValuesIntoTagBytes)
{
    // The drive sends the most significant byte first and the tag holds the least significant one
    // first: "012C" becomes 2C 01. Digits may be fewer than the type has, as in "18000" or "1E",
    // and a negative INT32Q16 may come with a minus or as two's complement.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        const char *value;
        QByteArray expected;
    } cases[] = {
        {"INT16:5", CommunicatorCommand::WordType, "012C", QByteArray("\x2c\x01")},
        {"USIGN32:6", CommunicatorCommand::DWordType, "00012345", QByteArray("\x45\x23\x01\x00", 4)},
        {"int8:7", CommunicatorCommand::ByteType, "FE", QByteArray("\xfe")},
        {"INT32Q16:8", CommunicatorCommand::DWordType, "18000", intBytes(150)},
        {"INT32Q16:8", CommunicatorCommand::DWordType, "-18000", intBytes(-150)},
        {"INT32Q16:8", CommunicatorCommand::DWordType, "FFFE8000", intBytes(-150)},
        {"FIXPT16:9", CommunicatorCommand::DWordType, "1E", intBytes(150)},
        // A name the driver does not know reads as raw bytes.
        {"FOO:7", CommunicatorCommand::DWordType, "0102", QByteArray("\x02\x01\x00\x00", 4)},
    };
    for (const auto &c : cases) {
        // The number is taken from the address and padded to three digits, as the driver does it,
        // so that reply and expected request name the same parameter.
        const QByteArray param = QByteArray(c.address).split(':').at(1);
        drive.replies = {readReply("20" + param.rightJustified(3, '0') + '=' + c.value)};
        // Cleared for each case, so that the request list below holds one entry.
        drive.sent.clear();
        EXPECT_EQ(read(c.address, c.type), c.expected) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address << qPrintable(driver.getLastError());
        EXPECT_EQ(drive.requests(), QList<QByteArray>{"\x04" "A20" + param.rightJustified(3, '0') + "\x05"});
        // Every complete reply of the drive is closed.
        EXPECT_EQ(drive.sent.last(), eot) << c.address;
    }
}

TEST_F(LustServoTest, IndexedReadsAskForTheValuesTheTagHolds)
{
    drive.setStation(3);
    // The two values follow each other without a separator, 012C and FFFE, and each is turned
    // round by itself.
    drive.replies = {readReply("7001200007=012CFFFE", 'C')};
    EXPECT_EQ(read("INT16:12:7", CommunicatorCommand::WordType, 2), QByteArray("\x2c\x01\xfe\xff"));
    EXPECT_EQ(drive.requests(), QList<QByteArray>{"\x04" "C7001200007" "02\x05"});

    drive.setStation(1);
    drive.replies = {readReply("70012=001E")};
    // The tag takes four bytes but the parameter type has two. The count goes by the parameter's
    // values, so 01 is asked for.
    EXPECT_EQ(read("FIXPT16:12:0", CommunicatorCommand::DWordType), intBytes(150));
    EXPECT_TRUE(drive.requests().last().endsWith("01\x05"));
    drive.replies = {readReply("70012=00018000")};
    EXPECT_EQ(read("INT32Q16:12:0", CommunicatorCommand::DWordType), intBytes(150));
    drive.replies = {readReply("70012=0A0B0C")};
    // Single bytes have no order to turn, so a block keeps the order in which the drive sent them.
    EXPECT_EQ(read("USIGN8:12:3", CommunicatorCommand::BlockType, 3), QByteArray("\x0a\x0b\x0c"));
    EXPECT_TRUE(drive.requests().last().endsWith("00003" "03\x05"));

    // Values that are no whole values of the type, or more or fewer than
    // asked for, are no tag value.
    for (const char *values : {"70012=012CFF", "70012=012C", "70012=012C00010002"}) {
        drive.replies = {readReply(values)};
        EXPECT_TRUE(read("INT16:12:7", CommunicatorCommand::WordType, 2).isEmpty()) << values;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read INT16:12:7> invalid address"));
    }

    // A text parameter is read plainly and fills the tag.
    drive.replies = {readReply("20012=Axis")};
    EXPECT_EQ(read("STRING:12:0", CommunicatorCommand::BlockType, 6), QByteArray("Axis\0\0", 6));
    EXPECT_EQ(drive.requests().last(), QByteArray("\x04" "A20012\x05"));
}

TEST_F(LustServoTest, WritesSendTheValuesMostSignificantByteFirst)
{
    // 150 hundredths go out as 1.5: 0x00018000 for INT32Q16 and 30 steps, 001E, for FIXPT16. Here
    // the digits are filled up to the full width of the type. The text stops at its first zero
    // byte, which is sent, and the second one is not.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        QByteArray data;
        QByteArray fields;
    } cases[] = {
        {"INT16:5", CommunicatorCommand::WordType, QByteArray("\x2c\x01"), "20005=012C"},
        {"USIGN32:6", CommunicatorCommand::DWordType, QByteArray("\x45\x23\x01\x00", 4), "20006=00012345"},
        {"USIGN8:7", CommunicatorCommand::ByteType, QByteArray("\x7f"), "20007=7F"},
        {"INT32Q16:8", CommunicatorCommand::DWordType, intBytes(150), "20008=00018000"},
        {"INT32Q16:8", CommunicatorCommand::DWordType, intBytes(-150), "20008=FFFE8000"},
        {"FIXPT16:9", CommunicatorCommand::DWordType, intBytes(150), "20009=001E"},
        {"INT16:12:7", CommunicatorCommand::WordType, QByteArray("\x01\x00\x02\x00", 4), "7001200007" "02=00010002"},
        {"FIXPT16:12:0", CommunicatorCommand::DWordType, intBytes(150), "7001200000" "01=001E"},
        {"STRING:12:0", CommunicatorCommand::BlockType, QByteArray("Axis\0\0", 6), QByteArray("20012=Axis\0", 11)},
    };
    for (const auto &c : cases) {
        drive.replies = {ack()};
        drive.sent.clear();
        // The length counts elements: a block has one per byte and a word one per two bytes, so
        // the four bytes written to INT16:12:7 give 2. The byte and double word cases hold one
        // element.
        const int length = c.type == CommunicatorCommand::BlockType ? c.data.size()
            : c.type == CommunicatorCommand::WordType                ? c.data.size() / 2
                                                                     : 1;
        EXPECT_TRUE(write(c.address, c.type, c.data, length)) << c.address << qPrintable(driver.getLastError());
        // Compares `sent` as a whole, so the EOT has to come after the request and nothing may
        // follow it.
        EXPECT_EQ(drive.sent, (QList<QByteArray>{writeRequest(c.fields), eot})) << c.address;
    }
}

TEST_F(LustServoTest, WritesTheDriveCannotTakeAreRefusedWithoutAnExchange)
{
    // An unknown type can be read as raw bytes but not written. The 256 bytes for USIGN8:9:0 would
    // make a frame of 530, well within 812; there it is the count that does not fit its two
    // digits.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        QByteArray data;
        const char *error;
    } cases[] = {
        {"STRING:12", CommunicatorCommand::BlockType, "Axis", "write STRING:12> internal error"},
        {"FOO:7", CommunicatorCommand::WordType, "\x01\x02", "write FOO:7> internal error"},
        {"FOO:7:1", CommunicatorCommand::WordType, "\x01\x02", "write FOO:7:1> internal write error"},
        {"INT16:x", CommunicatorCommand::WordType, "\x01\x02", "write INT16:x> invalid write address"},
        {"INT16:-4", CommunicatorCommand::WordType, "\x01\x02", "write INT16:-4> internal read error"},
        {"INT16:70000", CommunicatorCommand::WordType, "\x01\x02", "write INT16:70000> invalid write address"},
        {"FIXPT16:9", CommunicatorCommand::DWordType, intBytes(-1), "write FIXPT16:9> value out of range of the parameter type"},
        {"USIGN8:9", CommunicatorCommand::BlockType, QByteArray(401, 'x'), "write USIGN8:9> request too long for one frame"},
        {"USIGN8:9:0", CommunicatorCommand::BlockType, QByteArray(256, 'x'), "write USIGN8:9:0> request too long for one frame"},
        {"STRING:9:0", CommunicatorCommand::BlockType, QByteArray(801, 'x'), "write STRING:9:0> request too long for one frame"},
    };
    for (const auto &c : cases) {
        drive.sent.clear();
        EXPECT_FALSE(write(c.address, c.type, c.data, c.data.size())) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        // Not even an EOT may have gone out, so each refusal comes before the line is used.
        EXPECT_TRUE(drive.sent.isEmpty()) << c.address;
    }
}

TEST_F(LustServoTest, BitsAreReadOutOfTheValueAndWrittenBackIntoIt)
{
    // 0x0108 has bits 3 and 8 set, one in each byte, so reading both shows that bits are counted
    // from the least significant byte.
    drive.replies = {readReply("20020=0108")};
    EXPECT_EQ(read("USIGN16:20.3", CommunicatorCommand::BitType), QByteArray("\x01"));
    drive.replies = {readReply("20020=0108")};
    EXPECT_EQ(read("USIGN16:20.8", CommunicatorCommand::BitType), QByteArray("\x01"));
    drive.replies = {readReply("20020=0108")};
    // Bits 2 to 4 are 0, 1, 0 from the lowest up, and moved down to bit 0 they give 2.
    EXPECT_EQ(read("USIGN16:20.2", CommunicatorCommand::BitRunType, 3), QByteArray("\x02"));
    drive.replies = {readReply("70004=0A0B")};
    // Bit 9 lies beyond the eight bits of one USIGN8, so two elements from index 2 on are asked
    // for.
    EXPECT_EQ(read("USIGN8:4:2.9", CommunicatorCommand::BitType), QByteArray("\x01"));
    EXPECT_TRUE(drive.requests().last().endsWith("00002" "02\x05"));

    // Read, change bit 3 of the low byte, write both bytes back.
    drive.replies = {readReply("20020=0100"), ack()};
    drive.sent.clear();
    EXPECT_TRUE(write("USIGN16:20.3", CommunicatorCommand::BitType, "\x01")) << qPrintable(driver.getLastError());
    EXPECT_EQ(drive.requests(), (QList<QByteArray>{"\x04" "A20020\x05", writeRequest("20020=0108")}));

    // The bits given must cover the bits written.
    drive.sent.clear();
    // Nine bits need two bytes and one is given. This is found before the parameter is read, as
    // the empty `sent` shows.
    EXPECT_FALSE(write("USIGN16:20.0", CommunicatorCommand::BitRunType, "\x01", 9));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write USIGN16:20.0> fewer bits given than written"));
    EXPECT_TRUE(drive.sent.isEmpty());

    // Numbers a drive has no parameter, index or bit for.
    for (const char *address : {"USIGN16:70000.1", "USIGN16:20:-3.1", "USIGN16:20:70000.1", "USIGN16:20.300"}) {
        EXPECT_TRUE(read(address, CommunicatorCommand::BitType).isEmpty()) << address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read %1> invalid address").arg(QLatin1String(address)));
    }
    EXPECT_TRUE(drive.sent.isEmpty());

    // A value shorter than the bits fails.
    drive.replies = {readReply("20020=01")};
    // One byte holds bits 0 to 7, so bit 9 is missing from the reply although the frame itself is
    // sound.
    EXPECT_TRUE(read("USIGN16:20.9", CommunicatorCommand::BitType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read USIGN16:20.9> invalid address"));
}

// Only the drive's NAK refuses the address alone; every other failure is
// the drive's or the line's.
TEST_F(LustServoTest, EveryMisbehaviourIsItsTextAndOnlyCompleteRepliesOfTheStationAreClosed)
{
    using Kind = DriverInterface::ErrorKind;
    // `eots` is 1 where a complete frame of station "A" with a good check came in, even if it was
    // a refusal or its value could not be read. Replies that are damaged, cut off or from station
    // "B" leave it at 0. Replacing 2C by 2D changes a digit and keeps the old check byte.
    const struct
    {
        QByteArray reply;
        bool write;
        const char *error;
        int eots;
        Kind kind;
    } cases[] = {
        {nak(), false, "read INT16:5> invalid param no.", 1, Kind::AddressRefused},
        {nak(), true, "write INT16:5> invalid param no.", 1, Kind::AddressRefused},
        {readReply("20005"), false, "read INT16:5> unknown format from servo", 1, Kind::DeviceFailure},
        {readReply("20005=012C", 'B'), false, "read INT16:5> invalid station id from servo", 0, Kind::DeviceFailure},
        {nak('B'), false, "read INT16:5> invalid station id from servo", 0, Kind::DeviceFailure},
        {ack('B'), true, "write INT16:5> invalid station id from servo", 0, Kind::DeviceFailure},
        {QByteArray(1, 'A'), true, "write INT16:5> invalid response from servo", 0, Kind::DeviceFailure},
        {readReply("20005=012C").left(8), false, "read INT16:5> invalid response from servo", 0, Kind::DeviceFailure},
        {readReply("20005=012C").replace("2C", "2D"), false, "read INT16:5> checksum error", 0, Kind::DeviceFailure},
        {readReply("20005=12.5"), false, "read INT16:5> unknown format from servo", 1, Kind::DeviceFailure},
        {QByteArray(), false, "read INT16:5> no response", 0, Kind::DeviceFailure},
        {QByteArray(), true, "write INT16:5> no response", 0, Kind::DeviceFailure},
    };
    for (const auto &c : cases) {
        // One reply is enough, since no retries are set; an empty one stands for silence.
        drive.replies = {c.reply};
        drive.sent.clear();
        if (c.write)
            EXPECT_FALSE(write("INT16:5", CommunicatorCommand::WordType, "\x01\x02"));
        else
            EXPECT_TRUE(read("INT16:5", CommunicatorCommand::WordType).isEmpty());
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        // The kind is checked apart from the text, since callers can tell a refused address from a
        // failing line by it.
        EXPECT_EQ(driver.lastErrorKind(), c.kind) << c.error;
        EXPECT_EQ(drive.eots(), c.eots) << c.error;
    }
}

// Stray bytes, a frame cut off and other stations' frames (a neighbour's
// late replies) ahead of the drive's reply, and bytes right behind it, in
// the one read: the drive's reply is taken and closed, on a line in step.
TEST_F(LustServoTest, TheDrivesReplyIsTakenWhateverCameAroundItInTheSameRead)
{
    // left(8) of this reply keeps the station, the STX and "20005=", so the cut frame ends just
    // before its digits. The driver has to drop it and begin again at the next station character.
    const QByteArray value = readReply("20005=012C");
    const struct
    {
        const char *what;
        QByteArray reply;
        bool write;
    } cases[] = {
        {"after another station's value", readReply("20005=0001", 'B') + value, false},
        {"after another station's refusal", nak('B') + value, false},
        {"after stray bytes", QByteArray("\x00\x7f", 2) + value, false},
        {"after its own reply cut off", value.left(8) + value, false},
        {"with the next reply behind it", value + nak(), false},
        {"with another station's behind it", value + readReply("20005=0001", 'B'), false},
        {"an acknowledgement after another station's value", readReply("20005=0001", 'B') + ack(), true},
        {"an acknowledgement after another station's", ack('B') + ack(), true},
        {"an acknowledgement with the next reply behind it", ack() + nak(), true},
    };
    for (const auto &c : cases) {
        drive.replies = {c.reply};
        drive.sent.clear();
        if (c.write)
            EXPECT_TRUE(write("INT16:5", CommunicatorCommand::WordType, "\x2c\x01")) << c.what;
        else
            EXPECT_EQ(read("INT16:5", CommunicatorCommand::WordType), QByteArray("\x2c\x01")) << c.what;
        EXPECT_FALSE(driver.hasError()) << c.what << ": " << qPrintable(driver.getLastError());
        // One EOT per exchange, however many frames came in together: the neighbour's frames and
        // the ones behind the reply are not closed.
        EXPECT_EQ(drive.eots(), 1) << c.what;
    }
}

TEST_F(LustServoTest, ASilentDriveIsAskedOncePerAttemptAndValuesResume)
{
    // With no replies scripted, every attempt meets silence: the first one and three retries make
    // four requests.
    drive.setRetryTimes(3);
    EXPECT_TRUE(read("INT16:5", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(drive.requests().size(), 4);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read INT16:5> no response"));

    drive.sent.clear();
    // The first attempt gets nothing and the second the value. Three retries are allowed, but two
    // requests show that the driver stops at the first good reply and that the earlier failure
    // leaves no error behind.
    drive.replies = {QByteArray(), readReply("20005=012C")};
    EXPECT_EQ(read("INT16:5", CommunicatorCommand::WordType), QByteArray("\x2c\x01"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(drive.requests().size(), 2);
}

// The drive's NAK is its answer: asked again, it answers the same.
TEST_F(LustServoTest, ANakIsNotAskedAgain)
{
    drive.setRetryTimes(3);
    // The value behind the NAK is a trap: a driver that asked again would get it and return a
    // result instead of the error.
    drive.replies = {nak(), readReply("20005=012C")};
    EXPECT_TRUE(read("INT16:5", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read INT16:5> invalid param no."));
    EXPECT_EQ(drive.requests().size(), 1);

    drive.sent.clear();
    // The same for a write: an acknowledgement waits behind the NAK and must not be reached.
    drive.replies = {nak(), ack()};
    EXPECT_FALSE(write("INT16:5", CommunicatorCommand::WordType, "\x01\x02"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write INT16:5> invalid param no."));
    EXPECT_EQ(drive.requests().size(), 1);
}

TEST_F(LustServoTest, CommandsOfNoValueAreNeitherReadNorWritten)
{
    CommunicatorCommand unknown = driverCommand("INT16:5", CommunicatorCommand::InvalidType, 1);
    EXPECT_TRUE(driver.read(&drive, unknown).isEmpty());
    // An empty result with no error set: reading a command of an invalid type counts as nothing to
    // do, while writing one is reported as an error.
    EXPECT_FALSE(driver.hasError());
    EXPECT_FALSE(driver.write(&drive, unknown, "\x01\x02"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write INT16:5> invalid writing address"));
    EXPECT_TRUE(drive.sent.isEmpty());
}
