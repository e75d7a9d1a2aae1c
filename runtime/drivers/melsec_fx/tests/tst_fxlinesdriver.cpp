// The six plug-ins of the older FX series and the FX3U on a scripted
// channel: each line in depth through
// one of its classes (the requests each kind of address sends, what comes
// back, what is refused before sending, the attempts, the handshake).
#include "driverdpc.h"
#include "driverdpe.h"
#include "fxtestframes.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Single control bytes of the protocol: ACK accepts a write or a handshake, NAK refuses, and ENQ
// is the handshake request that the tests below allow or expect ahead of a frame.
const QByteArray ack("\x06");
const QByteArray nak("\x15");
const QByteArray enq("\x05");

using Type = CommunicatorCommand::DataType;

// A channel whose device answers every request with `reply`.
struct Line
{
    // The default suits writes, which are answered by a bare ACK. An empty reply plays a silent
    // device, which the drivers report as "PLC not connect".
    explicit Line(const QByteArray &reply = ack)
    {
        // The reply is captured by value, since the argument is often a temporary that is gone
        // before the driver sends anything.
        channel.setResponder([reply](const QByteArray &) { return reply; });
    }
    ScriptedChannel channel;
};

// One accepted read. The request leaves out the framing, which fxTestFrame adds, and both hex
// columns are lower case because result is compared with the output of toHex().
struct ReadCase
{
    const char *address;
    Type type;
    int length;
    const char *request;    // text of the frame
    const char *replyData;  // hex of the bytes the device sends
    const char *result;     // hex of what the driver hands back
};

// One refused call, used for reads and writes alike; text is the whole error message, compared
// exactly.
struct RefusedCase
{
    const char *address;
    Type type;
    int length;
    const char *text;
};

// One accepted write: data is hex of the bytes handed to the driver, request the frame text they
// must turn into.
struct WriteCase
{
    const char *address;
    Type type;
    int length;
    const char *data;
    const char *request;
};

// The same driver serves all the cases in turn, so an error or state left behind by one row shows
// up in the next. Each read must succeed with exactly one request and one flush of the channel.
void expectReads(FxProgPortDriver &driver, const std::vector<ReadCase> &cases)
{
    for (const ReadCase &c : cases) {
        Line line(fxTestReply(QByteArray::fromHex(c.replyData)));
        const QByteArray result = driver.read(&line.channel, driverCommand(c.address, c.type, c.length));
        EXPECT_FALSE(driver.hasError()) << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(result.toHex(), QByteArray(c.result)) << c.address;
        // ASSERT leaves this helper when the count is wrong, so first() is not called on an empty
        // list. The remaining rows are then skipped, but the calling test carries on.
        ASSERT_EQ(line.channel.sent.size(), 1) << c.address;
        EXPECT_EQ(line.channel.sent.first(), fxTestFrame(c.request)) << c.address;
        EXPECT_EQ(line.channel.flushes, 1) << c.address;
    }
}

// Checks that a bad address, type or length gives an empty result and the exact message, without a
// read request reaching the device.
void expectRefusedReads(FxProgPortDriver &driver, const std::vector<RefusedCase> &cases)
{
    for (const RefusedCase &c : cases) {
        // The device would answer with a well-formed reply of 62 data bytes, so a refusal cannot
        // be mistaken for silence on the line.
        Line line(fxTestReply(QByteArray(62, '\0')));
        EXPECT_TRUE(driver.read(&line.channel, driverCommand(c.address, c.type, c.length)).isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.text));
        // An ENQ is let through, because a handshake is not a request for data; a read frame here
        // fails the test.
        for (const QByteArray &sent : line.channel.sent)
            EXPECT_EQ(sent, enq) << c.address;
    }
}

void expectWrites(FxProgPortDriver &driver, const std::vector<WriteCase> &cases)
{
    for (const WriteCase &c : cases) {
        Line line;
        EXPECT_TRUE(
            driver.write(&line.channel, driverCommand(c.address, c.type, c.length), QByteArray::fromHex(c.data)))
            << c.address << ": " << qPrintable(driver.getLastError());
        ASSERT_EQ(line.channel.sent.size(), 1) << c.address;
        EXPECT_EQ(line.channel.sent.first(), fxTestFrame(c.request)) << c.address;
    }
}

// The write counterpart of expectRefusedReads: write() must return false with the exact message,
// and nothing but an ENQ may have been sent.
void expectRefusedWrites(FxProgPortDriver &driver, const std::vector<RefusedCase> &cases)
{
    for (const RefusedCase &c : cases) {
        Line line;
        // The data is as long as the command asks, so the refusal must come from the address or
        // length and not from missing bytes. Two words give 4 bytes and one double word gives 4;
        // bits get one byte each, more than they need.
        const QByteArray data(qMax(1, c.length) * (c.type == Type::DWordType ? 4 : c.type == Type::WordType ? 2 : 1),
                              '\1');
        EXPECT_FALSE(driver.write(&line.channel, driverCommand(c.address, c.type, c.length), data)) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.text));
        for (const QByteArray &sent : line.channel.sent)
            EXPECT_EQ(sent, enq) << c.address;
    }
}

// Writing 3 bits from Y7 with 0x05 forces Y7 on, Y10 off and Y11 on with
// the delay between; a NAK on the second ends the run.
void expectBitRunFromY7(FxProgPortDriver &driver, const QList<QByteArray> &forces)
{
    Line line;
    line.channel.setDelay(30);
    // 0x05 is binary 101, taken from the lowest bit up: on, off, on. Y numbers are octal, so the
    // point after Y7 is Y10, and the three are points 7, 8 and 9.
    EXPECT_TRUE(driver.write(&line.channel, driverCommand("Y7", Type::BitType, 3), QByteArray("\x05")));
    // Three entries must be there before the send times are indexed below. The match also rules
    // out a leading ENQ, so the driver must not come here straight from a failed call if its model
    // shakes hands again.
    ASSERT_EQ(line.channel.sent, forces);
    // The limit is a little below the delay of 30 ms, to leave room for timer rounding.
    EXPECT_GE(line.channel.sentAtMs[2] - line.channel.sentAtMs[1], 25);

    Line refusing;
    const QByteArray second = forces[1];
    // Just the second force gets a NAK. The third would be acknowledged, so its absence from the
    // sent list shows that the driver stopped by itself.
    refusing.channel.setResponder([second](const QByteArray &request) { return request == second ? nak : ack; });
    EXPECT_FALSE(driver.write(&refusing.channel, driverCommand("Y7", Type::BitType, 3), QByteArray("\x05")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid command to PLC"));
    EXPECT_EQ(refusing.channel.sent, forces.mid(0, 2));
}

// Silence with 3 retries: 4 requests, each after the delay; then the call
// that follows starts with `nextStart` ahead of its own request.
void expectFourAttemptsThen(FxProgPortDriver &driver, const char *d0Request, const QList<QByteArray> &nextStart)
{
    // Braces are needed: with round brackets, Line line(QByteArray()) would declare a function
    // instead of a silent channel.
    Line line{QByteArray()};
    // Retries count on top of the first attempt, so 3 retries make 4 identical requests.
    line.channel.setRetryTimes(3);
    line.channel.setDelay(20);
    EXPECT_TRUE(driver.read(&line.channel, driverCommand("D0", Type::WordType, 1)).isEmpty());
    ASSERT_EQ(line.channel.sent, QVector<QByteArray>(4, fxTestFrame(d0Request)).toList());
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(line.channel.sentAtMs[i] - line.channel.sentAtMs[i - 1], 15);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC not connect"));

    // Forgetting the four attempts leaves just the frames of the next call for the last check. The
    // driver itself is kept, since its memory of the failure is what is being tested.
    line.channel.sent.clear();
    line.channel.setRetryTimes(0);
    // The device now answers both a handshake and a read, so the call succeeds whether or not the
    // model sends an ENQ first; the sent list tells the two apart. The call also ends without an
    // error, which leaves the driver ready for expectBitRunFromY7.
    line.channel.setResponder([](const QByteArray &request) {
        return request == enq ? ack : fxTestReply(QByteArray::fromHex("0700"));
    });
    EXPECT_EQ(driver.read(&line.channel, driverCommand("D0", Type::WordType, 1)), QByteArray::fromHex("0700"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(line.channel.sent, nextStart + QList<QByteArray>{fxTestFrame(d0Request)});
}

// Pairs each kind of bad reply with its message. wrongLength is a parameter because the two lines
// word it differently: "invalid response" on the older one, "invalid response length" on the FX3U.
void expectExchangeFailures(FxProgPortDriver &driver, const char *wrongLength)
{
    // A good reply to the D100 read is 8 bytes: STX, four hex digits, ETX and two check digits.
    // Index 6 is thus the first check digit, and changing it breaks the sum alone. "5C2G" has the
    // right length and sum but G is no hex digit. A lone NAK counts as a wrong length for a read
    // yet as a refused command for a force; padded to 8 bytes it is recognised in a read too.
    const struct
    {
        QByteArray reply;
        // Picks the call: true forces M8000 on, which expects a single ACK byte, false reads one
        // word from D100.
        bool isForce;
        const char *text;
    } cases[] = {
        {QByteArray(), false, "PLC not connect"},
        {QByteArray(), true, "PLC not connect"},
        {nak, false, wrongLength},
        {nak, true, "invalid command to PLC"},
        {QByteArray("\x02"), true, "invalid response from PLC"},
        {fxTestReply(QByteArray::fromHex("5c2a")).replace(6, 1, "F"), false, "checksum error"},
        {fxTestReply(QByteArray::fromHex("5c")), false, wrongLength},
        {fxTestFrame("5C2G"), false, "invalid response"},
        // A NAK followed by the rest of a reply's length is refused.
        {nak + QByteArray(7, '0'), false, "invalid command to PLC"},
    };
    for (const auto &c : cases) {
        Line line(c.reply);
        if (c.isForce)
            EXPECT_FALSE(driver.write(&line.channel, driverCommand("M8000", Type::BitType, 1), QByteArray(1, '\1')));
        else
            EXPECT_TRUE(driver.read(&line.channel, driverCommand("D100", Type::WordType, 1)).isEmpty());
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.text)) << c.reply.toHex().constData();
    }
}

// Refused at once, with a reason: they used to fail without any error.
void expectUnservedTypesRefusedAtOnce(FxProgPortDriver &driver)
{
    // Both tests call this right after a run of failed exchanges. Unlike the refused reads and
    // writes above, not even an ENQ may go out here.
    Line line;
    EXPECT_TRUE(driver.read(&line.channel, driverCommand("D0", Type::QWordType, 1)).isEmpty());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    // All 8 bytes of a quad word are supplied, so the type is the one thing left to refuse.
    EXPECT_FALSE(driver.write(&line.channel, driverCommand("D0", Type::QWordType, 1), QByteArray(8, '\0')));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_TRUE(line.channel.sent.isEmpty());
}

} // namespace

// What the models of a line do differently: the FX3U asks again after a
// failed call; every model forces whole runs and fits byte data.
TEST(FxLinePlugins, TheModelsDifferOnlyWhereTheTableSays)
{
    // A fresh driver per model keeps one model's state out of the next, and SCOPED_TRACE names the
    // model when a shared helper fails.
    for (DriverDpc::Model model : {DriverDpc::Dpc, DriverDpc::Dpb, DriverDpc::FX}) {
        DriverDpc driver(model);
        SCOPED_TRACE(qPrintable(driver.name()));
        Line line;
        // Three bytes are handed over for a length of 2. The frame must carry count 02 and the
        // data 0102, with the third byte dropped.
        EXPECT_TRUE(driver.write(&line.channel, driverCommand("D100", Type::ByteType, 2), QByteArray("\1\2\3")));
        EXPECT_EQ(line.channel.sent, QList<QByteArray>({fxTestFrame("110C8020102")}));
        // The empty list means that these models send the next request straight away after a
        // failure. This runs before the bit run because it ends with a successful call.
        expectFourAttemptsThen(driver, "0100002", {});
        // A force is 7 for on or 8 for off, then the point's address with the low byte first. Y7
        // is 0x0507 and goes out as 0705.
        expectBitRunFromY7(driver, {fxTestFrame("70705"), fxTestFrame("80805"), fxTestFrame("70905")});
    }
    for (DriverDpe::Model model : {DriverDpe::Dpe, DriverDpe::Dpf, DriverDpe::FX3U}) {
        DriverDpe driver(model);
        SCOPED_TRACE(qPrintable(driver.name()));
        Line line;
        EXPECT_TRUE(driver.write(&line.channel, driverCommand("D100", Type::ByteType, 2), QByteArray("\1\2\3")));
        EXPECT_EQ(line.channel.sent, QList<QByteArray>({fxTestFrame("E1040C8020102")}));
        // FX3U alone must put an ENQ ahead of the next request; Dpe and Dpf share its frames but
        // not this step.
        expectFourAttemptsThen(driver, "E00400002", model == DriverDpe::FX3U ? QList<QByteArray>{enq}
                                                                             : QList<QByteArray>{});
        // The same run with the longer codes E7 and E8. Y7 is 0x5E07 here, again low byte first,
        // as 075E.
        expectBitRunFromY7(driver, {fxTestFrame("E7075E"), fxTestFrame("E8085E"), fxTestFrame("E7095E")});
    }
}

// Spells out whole frames instead of using fxTestFrame, so a mistake shared by helper and driver
// would still show. The check digits are the low byte of the sum of the characters after STX, ETX
// included: 010C802 and ETX add up to 0x171, giving 71. The literals are split because a \x escape
// would swallow the hex digits that follow it.
TEST(FxOlderLine, PartVectorsAreSentByteForByte)
{
    DriverDpc driver(DriverDpc::FX);
    Line line(fxTestReply(QByteArray::fromHex("5c2a")));
    EXPECT_EQ(driver.read(&line.channel, driverCommand("D100", Type::WordType, 1)), QByteArray::fromHex("5c2a"));
    EXPECT_EQ(line.channel.sent.value(0), QByteArray("\x02" "010C802\x03" "71"));
    Line forcing;
    EXPECT_TRUE(driver.write(&forcing.channel, driverCommand("M8000", Type::BitType, 1), QByteArray(1, '\1')));
    EXPECT_EQ(forcing.channel.sent.value(0), QByteArray("\x02" "7000F\x03" "10"));
}

// A read is 0, four address digits and two digits for the byte count. D100 lies at 0x1000 + 2 *
// 100 = 0x10C8, and one word is 2 bytes, hence 010C802.
TEST(FxOlderLine, ReadsOfEachDevice)
{
    DriverDpc driver;
    // Bits are read as whole bytes and picked out: M5 to M7 come from byte 0x0100, where a0 has
    // bits 5 and 7 set, giving 01 00 01. T5 reads its contact byte as a bit but its value as a
    // word. C198 as a double word joins two 16-bit counters at 0x0B8C, while from C200 on a
    // counter takes 4 bytes, so C201 is at 0x0C04.
    expectReads(driver, {
        {"D100", Type::WordType, 1, "010C802", "5c2a", "5c2a"},
        // X10 is input 8: bit 0 of the second byte.
        {"X10", Type::BitType, 1, "0008101", "01", "01"},
        {"X17", Type::BitRunType, 1, "0008101", "7f", "00"},
        {"Y0", Type::ByteType, 2, "000A002", "0f00", "0f00"},
        {"M5", Type::BitType, 3, "0010001", "a0", "010001"},
        {"M1520", Type::WordType, 1, "001BE02", "ffff", "ffff"},
        {"M8000", Type::DWordType, 1, "001E004", "01020304", "01020304"},
        {"S8", Type::BlockType, 1, "0000101", "ff", "ff"},
        {"TS0", Type::WordType, 1, "000C002", "0102", "0102"},
        {"TR8", Type::ByteType, 1, "004C101", "80", "80"},
        {"T5", Type::BitType, 1, "004C001", "20", "01"},
        {"T5", Type::WordType, 1, "0080A02", "e803", "e803"},
        {"CS8", Type::BitType, 8, "001C101", "81", "0100000000000001"},
        {"CR0", Type::ByteType, 1, "005C001", "01", "01"},
        {"C5", Type::BitType, 2, "005C001", "40", "0001"},
        {"C198", Type::DWordType, 1, "00B8C04", "10203040", "10203040"},
        {"C200", Type::DWordType, 1, "00C0004", "4c3d2e1f", "4c3d2e1f"},
        {"C201", Type::DWordType, 1, "00C0404", "01000000", "01000000"},
        {"D7998", Type::WordType, 2, "04E7C04", "01000200", "01000200"},
        {"D8000", Type::WordType, 1, "00E0002", "0100", "0100"},
    });
}

// The rows sit just past the limits. X377 is octal for input 255, the last one. M1528 as a word
// would run to M1543, past M1535, and C199 as a double word would join a 16-bit counter to a
// 32-bit one. M3 does not start on a byte. 496 bits from M1 end at M496 and so touch 63 bytes, one
// more than the same run from M0.
TEST(FxOlderLine, WhatDoesNotFitIsRefusedBeforeAnythingIsSent)
{
    DriverDpc driver;
    expectRefusedReads(driver, {
        {"X377", Type::BitType, 2, "can not read 2 bits from X377"},
        {"M1535", Type::BitType, 2, "can not read 2 bits from M1535"},
        {"M1528", Type::WordType, 1, "can not read 1 words from M1528"},
        {"M1536", Type::BitType, 1, "can not read 1 bits from M1536"},
        {"C199", Type::DWordType, 1, "can not read 1 double words from C199"},
        {"D100", Type::BitType, 1, "can not read 1 bits from D100"},
        {"R0", Type::WordType, 1, "can not read 1 words from R0"},
        {"M3", Type::ByteType, 4, "can not read 4 bytes from M3"},
        // D7998 and D7999 are the last words: 4 words are not read in part.
        {"D7998", Type::WordType, 4, "can not read 4 words from D7998"},
        {"D8255", Type::DWordType, 1, "can not read 1 double words from D8255"},
        {"M1", Type::BitType, 496, "can not read 496 bits from M1"},
    });
}

// Data goes out as 1, address, byte count and hex data; single bits go out as forces. The forces
// use an address range of their own: M100 is 0x0800 + 0x64 = 0x0864, sent low byte first as 76408.
TEST(FxOlderLine, WritesAndForcesOfEachDevice)
{
    DriverDpc driver;
    expectWrites(driver, {
        {"D100", Type::WordType, 1, "5c2a", "110C8025C2A"},
        {"D8001", Type::WordType, 2, "01020304", "10E020401020304"},
        {"T5", Type::WordType, 1, "e803", "1080A02E803"},
        {"C5", Type::WordType, 1, "0700", "10A0A020700"},
        {"C210", Type::DWordType, 1, "4c3d2e1f", "10C28044C3D2E1F"},
        {"Y10", Type::ByteType, 1, "a5", "100A101A5"},
        {"M8", Type::WordType, 1, "ff00", "1010102FF00"},
        {"S0", Type::ByteType, 1, "01", "100000101"},
        {"TR8", Type::ByteType, 1, "01", "104C10101"},
        {"CR16", Type::ByteType, 1, "02", "105C20102"},
        {"Y5", Type::BitType, 1, "01", "70505"},
        {"Y5", Type::BitType, 1, "00", "80505"},
        {"M8000", Type::BitType, 1, "01", "7000F"},
        {"M100", Type::BitType, 1, "01", "76408"},
        {"TR5", Type::BitType, 1, "01", "70506"},
        {"CR5", Type::BitType, 1, "01", "7050E"},
        {"S3", Type::BitType, 1, "01", "70300"},
    });
    // A run that fits in part is refused whole: M1534 and M1535 exist, but three bits from M1534
    // must force none of them. Inputs and counter contacts cannot be written, and T5 as a bit can
    // be read but not forced.
    expectRefusedWrites(driver, {
        {"T5", Type::BitType, 1, "can not write any bit to T5"},
        {"X0", Type::BitType, 1, "can not write any bit to X0"},
        {"M1534", Type::BitType, 3, "can not write any bit to M1534"},
        {"X0", Type::ByteType, 1, "can not write any byte to X0"},
        {"CS0", Type::WordType, 1, "can not write any word to CS0"},
        {"C199", Type::DWordType, 1, "can not write any double word to C199"},
        {"D7999", Type::WordType, 2, "can not write any word to D7999"},
        {"D0", Type::ByteType, 63, "can not write any byte to D0"},
        // Beyond the two count digits.
        {"D0", Type::ByteType, 256, "can not write any byte to D0"},
    });
}

// This line has no handshake: initialize() succeeds without sending anything, even after the
// failures that came just before.
TEST(FxOlderLine, ExchangesAndNoHandshake)
{
    DriverDpc driver;
    expectExchangeFailures(driver, "invalid response");
    expectUnservedTypesRefusedAtOnce(driver);
    Line line;
    EXPECT_TRUE(driver.initialize(&line.channel));
    EXPECT_TRUE(line.channel.sent.isEmpty());
}

// Whole frames again, with the same sum rule: E0040C802 and ETX add up to 0x1E9, so the check
// digits are E9.
TEST(Fx3uLine, PartVectorsAreSentByteForByte)
{
    DriverDpe driver(DriverDpe::FX3U);
    Line line(fxTestReply(QByteArray::fromHex("5c2a")));
    EXPECT_EQ(driver.read(&line.channel, driverCommand("D100", Type::WordType, 1)), QByteArray::fromHex("5c2a"));
    EXPECT_EQ(line.channel.sent.value(0), QByteArray("\x02" "E0040C802\x03" "E9"));
    Line forcing;
    EXPECT_TRUE(driver.write(&forcing.channel, driverCommand("M8000", Type::BitType, 1), QByteArray(1, '\1')));
    EXPECT_EQ(forcing.channel.sent.value(0), QByteArray("\x02" "E70060\x03" "45"));
}

// Reads start with E0 and carry five address digits before the byte count. D100 is 0x04000 + 200 =
// 0x040C8, giving E0040C802, and R32766 is 0x60000 + 65532 = 0x6FFFC. Most addresses differ from
// the older line, although C198 and C200 keep theirs.
TEST(Fx3uLine, ReadsOfEachDevice)
{
    DriverDpe driver;
    expectReads(driver, {
        {"D100", Type::WordType, 1, "E0040C802", "5c2a", "5c2a"},
        {"R100", Type::WordType, 2, "E0600C804", "01020304", "01020304"},
        {"R32766", Type::DWordType, 1, "E06FFFC04", "01020304", "01020304"},
        {"X10", Type::BitType, 1, "E008CA101", "01", "01"},
        {"Y0", Type::ByteType, 2, "E008BC002", "0f00", "0f00"},
        {"M5", Type::BitType, 3, "E00880001", "a0", "010001"},
        {"M7664", Type::WordType, 1, "E008BBE02", "ffff", "ffff"},
        {"M8000", Type::DWordType, 1, "E008C0004", "01020304", "01020304"},
        {"M8504", Type::ByteType, 1, "E008C3F01", "11", "11"},
        {"S4088", Type::ByteType, 1, "E008EDF01", "22", "22"},
        {"TS504", Type::ByteType, 1, "E008C9F01", "33", "33"},
        {"TR5", Type::BitType, 1, "E00930001", "20", "01"},
        {"T511", Type::WordType, 1, "E0013FE02", "e803", "e803"},
        {"CS8", Type::BitType, 8, "E008C4101", "81", "0100000000000001"},
        {"C5", Type::BitType, 2, "E0092E001", "40", "0001"},
        {"C198", Type::DWordType, 1, "E000B8C04", "10203040", "10203040"},
        {"C200", Type::DWordType, 1, "E000C0004", "4c3d2e1f", "4c3d2e1f"},
        {"D7998", Type::WordType, 2, "E007E7C04", "01000200", "01000200"},
        {"D8511", Type::WordType, 1, "E0083FE02", "0100", "0100"},
    });
}

// The limits lie further out than on the older line: M7679, T511 and R32767 are the last of their
// ranges. M7672 as a word would need M7687, so M7664 is the last word that fits.
TEST(Fx3uLine, WhatDoesNotFitIsRefusedBeforeAnythingIsSent)
{
    DriverDpe driver;
    expectRefusedReads(driver, {
        {"M7672", Type::WordType, 1, "can not read 1 words from M7672"},
        {"M7679", Type::BitType, 2, "can not read 2 bits from M7679"},
        {"R32767", Type::DWordType, 1, "can not read 1 double words from R32767"},
        {"R32768", Type::WordType, 1, "can not read 1 words from R32768"},
        {"R0", Type::BitType, 1, "can not read 1 bits from R0"},
        {"C199", Type::DWordType, 1, "can not read 1 double words from C199"},
        {"T512", Type::WordType, 1, "can not read 1 words from T512"},
        {"D7998", Type::WordType, 4, "can not read 4 words from D7998"},
        {"M1", Type::BitType, 496, "can not read 496 bits from M1"},
    });
}

// Writes start with E1 and use the addresses of the reads; forces start with E7 or E8 and have
// their own. M100 is 0x4000 + 0x64 = 0x4064, sent as E76440.
TEST(Fx3uLine, WritesAndForcesOfEachDevice)
{
    DriverDpe driver;
    expectWrites(driver, {
        {"D100", Type::WordType, 1, "5c2a", "E1040C8025C2A"},
        {"R2000", Type::WordType, 1, "0100", "E160FA0020100"},
        {"D8001", Type::WordType, 2, "01020304", "E108002040102" "0304"},
        {"T5", Type::WordType, 1, "e803", "E10100A02E803"},
        {"C210", Type::DWordType, 1, "4c3d2e1f", "E100C28044C3D2E1F"},
        {"Y10", Type::ByteType, 1, "a5", "E108BC101A5"},
        {"M8", Type::WordType, 1, "ff00", "E108801" "02FF00"},
        {"S0", Type::ByteType, 1, "01", "E108CE00101"},
        {"TR8", Type::ByteType, 1, "01", "E10930101" "01"},
        {"CR16", Type::ByteType, 1, "02", "E1092E20102"},
        {"Y5", Type::BitType, 1, "00", "E8055E"},
        {"M100", Type::BitType, 1, "01", "E76440"},
        {"S3", Type::BitType, 1, "01", "E70367"},
        {"TR5", Type::BitType, 1, "01", "E70598"},
        {"CR5", Type::BitType, 1, "01", "E70597"},
    });
    expectRefusedWrites(driver, {
        {"T5", Type::BitType, 1, "can not write any bit to T5"},
        {"R5", Type::BitType, 1, "can not write any bit to R5"},
        {"TS0", Type::DWordType, 1, "can not write any double word to TS0"},
        {"R32767", Type::DWordType, 1, "can not write any double word to R32767"},
        {"R32767", Type::WordType, 2, "can not write any word to R32767"},
        {"D0", Type::ByteType, 256, "can not write any byte to D0"},
    });
}

// initialize() sends ENQ up to three times and stops at the first ACK.
TEST(Fx3uLine, ExchangesAndTheHandshake)
{
    DriverDpe driver;
    expectExchangeFailures(driver, "invalid response length");
    expectUnservedTypesRefusedAtOnce(driver);

    Line silent{QByteArray()};
    silent.channel.setDelay(20);
    EXPECT_FALSE(driver.initialize(&silent.channel));
    EXPECT_EQ(silent.channel.sent, QList<QByteArray>({enq, enq, enq}));
    // The delay comes ahead of the first ENQ as well, not just between repeats.
    EXPECT_GE(silent.channel.sentAtMs[0], 15);
    EXPECT_GE(silent.channel.sentAtMs[2] - silent.channel.sentAtMs[1], 15);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to initialize FX3U"));

    Line answering(ack);
    EXPECT_TRUE(driver.initialize(&answering.channel));
    EXPECT_EQ(answering.channel.sent, QList<QByteArray>({enq}));
    // With no channel there is nothing to ask, and that counts as success.
    EXPECT_TRUE(driver.initialize(nullptr));
}
