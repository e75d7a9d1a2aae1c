/*
 * Tests a scripted PLC CPU at the byte level over a serial line, with no driver in between. The
 * helpers at the top build whole request and reply frames, and a test sends one and compares the
 * answer byte for byte, while device() sets and reads the CPU's memory or arms faults behind the
 * line's back. Each test has to call start() before it uses the line or the device. The expected
 * replies come from the same framing helper as the requests, so a mistake there could hide on both
 * sides; the test that reads D100 therefore also checks a request against literal bytes.
 */
#include "bytesum.h"
#include "onaserialline.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray dleStx("\x10\x02", 2);
const QByteArray dleEtx("\x10\x03", 2);
// Sent as it stands, not through framed(): it has a byte ahead of 10 02 and no sum digits after 10
// 03.
const QByteArray startUpRequest = QByteArray::fromHex("001002FFFFFC021003");
// These 16 bytes open requests and replies alike. With the two length bytes they put the command
// or reply mark at body offset 18, which is offset 20 in the frame after DLE STX as long as no
// byte before it is doubled.
const QByteArray fixedHeader = QByteArray::fromHex("0000FC000000111100FFFF0300000000");
const QByteArray readCommand = QByteArray::fromHex("0401");
const QByteArray writeCommand = QByteArray::fromHex("1401");

// Takes its argument by value because replace() works in place. A data byte 10 must go out as 10
// 10, or the receiver could take it with a following 03 for the end of the frame.
QByteArray doubled(QByteArray bytes)
{
    return bytes.replace(QByteArray(1, '\x10'), QByteArray(2, '\x10'));
}

// Low byte first: 0x1234 becomes 34 12.
QByteArray le16(int value)
{
    return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF);
}

QList<int> zeros(int count)
{
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values << 0;
    return values;
}

// The sum is taken over the body before doubling and leaves out DLE STX and DLE ETX. For the
// one-word read of D100 the body adds up to 1087, or 0x43F, so the low byte 3F goes out as the two
// characters "3F".
QByteArray framed(const QByteArray &body)
{
    return dleStx + doubled(body) + dleEtx + byteSumDigits(body);
}

// The panel's request body: header, length, command, device code, 16-bit
// number and two zero bytes, point count, data.
QByteArray requestBody(const QByteArray &command, int code, int number, int points, const QByteArray &data = {},
                       int length = -1)
{
    // The 14 counts what follows the length field up to the data: command 2, zeros 4, device code
    // and its zero 2, number 2, zeros 2, points 2. A length of 0 or more is sent unchanged, even
    // if it disagrees with the data, as tests need for the length of 13 and for word writes that
    // send 18 with two data bytes.
    return fixedHeader + le16(length >= 0 ? length : 14 + data.size()) + command + QByteArray(4, '\0') + char(code)
           + '\0' + le16(number) + QByteArray(2, '\0') + le16(points) + data;
}

QByteArray request(const QByteArray &command, int code, int number, int points, const QByteArray &data = {},
                   int length = -1)
{
    return framed(requestBody(command, code, number, points, data, length));
}

// Without data or doubled bytes the frame is 32 bytes: 2 for DLE STX, 16 header, 2 length, 8 mark
// and zeros, 2 for DLE ETX, 2 sum digits. A reply of one word is therefore 34 bytes, the count
// most reads here ask for.
QByteArray readReply(const QByteArray &data)
{
    const QByteArray tail = QByteArray::fromHex("8401") + QByteArray(6, '\0') + data;
    return framed(fixedHeader + le16(tail.size()) + tail);
}

QByteArray writeReply()
{
    const QByteArray tail = QByteArray::fromHex("9401") + QByteArray(6, '\0');
    return framed(fixedHeader + le16(tail.size()) + tail);
}

QByteArray errorReply(const QByteArray &mark, int endCode)
{
    // The end code takes the last two of the six bytes that are zero in a good reply, so a refusal
    // has the same 32 bytes as a write reply and only its content tells them apart.
    const QByteArray tail = mark + QByteArray(4, '\0') + le16(endCode);
    return framed(fixedHeader + le16(tail.size()) + tail);
}

class QSerialCpu : public OnASerialLine
{
protected:
    QSerialCpu()
        : OnASerialLine(QStringLiteral("melsec_q_serial/qserialdevice.py"))
    {
    }

    QByteArray ask(const QByteArray &bytes, int count) { return line().ask(bytes, count); }
    // A request the CPU must leave unanswered.
    QByteArray askSilent(const QByteArray &bytes) { return line().ask(bytes, 1, 400); }
};

TEST_F(QSerialCpu, StartUpReplyCarriesTheIdentificationByteAtByteSeven)
{
    // The macro is needed because a failed ASSERT inside start() leaves only start(); without it
    // the test would go on with no CPU running.
    ASSERT_NO_FATAL_FAILURE(start());
    const QByteArray reply = ask(startUpRequest, 14);
    EXPECT_EQ(reply, QByteArray::fromHex("10020000FC82005100000000") + dleEtx);
    ASSERT_GT(reply.size(), 9) << "a reply of 9 bytes or fewer counts as none";
    EXPECT_EQ(reply.at(7), 'Q');
}

TEST_F(QSerialCpu, TheIdentificationByteComesFromTheCommandLine)
{
    ASSERT_NO_FATAL_FAILURE(start({"--ident", "7F"}));
    const QByteArray reply = ask(startUpRequest, 14);
    ASSERT_EQ(reply.size(), 14);
    EXPECT_EQ(quint8(reply.at(7)), 0x7F);
    EXPECT_TRUE(reply.endsWith(dleEtx));
}

TEST_F(QSerialCpu, ReadOfOneWordOfD100)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("D", 100, {0xBEEF}));
    const QByteArray sent = request(readCommand, 0xA8, 100, 1);
    EXPECT_EQ(sent.toHex(), QByteArray("10020000fc000000111100ffff03000000000e00"
                                       "040100000000a8006400000001001003"
                                       "3346"));
    const QByteArray reply = ask(sent, 34);
    EXPECT_EQ(reply.size(), 34) << "two data bytes: 32 bytes of frame around them";
    EXPECT_EQ(reply, readReply(QByteArray::fromHex("EFBE")));
    EXPECT_EQ(reply.mid(20, 2), QByteArray::fromHex("8401"));
    EXPECT_EQ(reply.mid(28, 2), QByteArray::fromHex("EFBE")) << "data 8 bytes after the mark";
}

TEST_F(QSerialCpu, DleInANumberACountAndDataIsDoubledAndSummedOnce)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Number 0x10 and the first data byte both need doubling. The data 10 20 is one word, low byte
    // first, so D16 must end up as 0x2010.
    const QByteArray write = request(writeCommand, 0xA8, 0x10, 1, QByteArray::fromHex("1020"), 18);
    EXPECT_TRUE(write.contains(QByteArray::fromHex("A8001010000000")));
    EXPECT_TRUE(write.contains(QByteArray::fromHex("01001010201003")));
    EXPECT_EQ(ask(write, 32), writeReply());
    EXPECT_EQ(device().get("D", 16, 1), QList<int>{0x2010});

    QList<int> points = zeros(16);
    points[4] = 1;
    points[12] = 1;
    ASSERT_TRUE(device().set("M", 0, points));
    const QByteArray read = request(readCommand, 0x90, 0, 16);
    EXPECT_TRUE(read.contains(QByteArray::fromHex("00001010001003"))) << "16 points go doubled";
    // Points 4 and 12 make the word 0x1010. Both its bytes are doubled on the line, so the reply
    // is 36 bytes instead of 34.
    const QByteArray reply = ask(read, 36);
    EXPECT_EQ(reply, readReply(QByteArray::fromHex("1010")));
    EXPECT_EQ(reply.mid(28, 4), QByteArray::fromHex("10101010")) << "each data byte 10 doubled";
}

TEST_F(QSerialCpu, EveryDeviceRowIsReadAndWrittenInItsMemory)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Row { const char *area; int code; int number; bool bit; };
    const Row rows[] = {
        {"SM", 0x91, 1000, true}, {"SD", 0xA9, 2047, false}, {"X", 0x9C, 0x1F, true},
        {"Y", 0x9D, 0x1FF0, true}, {"M", 0x90, 8000, true}, {"L", 0x92, 7, true},
        {"F", 0x93, 2040, true}, {"V", 0x94, 3, true}, {"B", 0xA0, 0xAB, true},
        {"D", 0xA8, 65535, false}, {"W", 0xB4, 0x1FFF, false}, {"TS", 0xC1, 5, true},
        {"TC", 0xC0, 6, true}, {"TN", 0xC2, 7, false}, {"SS", 0xC7, 8, true},
        {"SC", 0xC6, 9, true}, {"SN", 0xC8, 10, false}, {"CS", 0xC4, 11, true},
        {"CC", 0xC3, 1016, true}, {"CN", 0xC5, 1023, false}, {"SB", 0xA1, 0x7FF, true},
        {"SW", 0xB5, 0x7FF, false}, {"S", 0x98, 100, true}, {"DX", 0xA2, 0x10, true},
        {"DY", 0xA3, 0x1FFF, true}, {"Z", 0xCC, 19, false}, {"R", 0xAF, 32767, false},
        {"ZR", 0xB0, 0xFFFF, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.area);
        if (row.bit) {
            // Numbers divisible by 8 are tested with eight points and the others with one, so that
            // a row such as CN's neighbour CC 1016 ends exactly at 1023.
            const int points = row.number % 8 == 0 ? 8 : 1;
            QList<int> values = zeros(points);
            values[0] = 1;
            values[points - 1] = 1;
            ASSERT_TRUE(device().set(row.area, row.number, values));
            // The first and last of eight points give 0x81, a single point gives 0x01. The reply
            // is a full word in either case.
            const QByteArray expected = le16(points == 8 ? 0x81 : 0x01);
            EXPECT_EQ(ask(request(readCommand, row.code, row.number, points), 34), readReply(expected));
            // 0x7E is the inverse of 0x81, and its bit 0 is the inverse of 0x01, so every point
            // must change and a write that does nothing cannot pass. The length 15 is 14 plus the
            // one data byte.
            EXPECT_EQ(ask(request(writeCommand, row.code, row.number, points, QByteArray(1, '\x7E'), 15), 32),
                      writeReply());
            QList<int> written = zeros(points);
            for (int i = 0; i < points; ++i)
                written[i] = (0x7E >> i) & 1;
            EXPECT_EQ(device().get(row.area, row.number, points), written);
        } else {
            ASSERT_TRUE(device().set(row.area, row.number, {0x1234}));
            EXPECT_EQ(ask(request(readCommand, row.code, row.number, 1), 34), readReply(le16(0x1234)));
            EXPECT_EQ(ask(request(writeCommand, row.code, row.number, 1, le16(0xA55A), 18), 32), writeReply());
            EXPECT_EQ(device().get(row.area, row.number, 1), QList<int>{0xA55A});
        }
    }
}

TEST_F(QSerialCpu, BitDevicesPackSixteenPointsAWordAndWritesEightToAByte)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QList<int> points;
    for (int i = 0; i < 20; ++i)
        points << (i % 3 == 0 ? 1 : 0);
    ASSERT_TRUE(device().set("X", 0x20, points));
    // points 0,3,6,9,12,15 -> 0x9249; 18 -> word 2 bit 2
    EXPECT_EQ(ask(request(readCommand, 0x9C, 0x20, 20), 36), readReply(QByteArray::fromHex("49920400")));
    // Byte 01 sets Y0 and byte 80 sets bit 7 of the second byte, which is Y15.
    EXPECT_EQ(ask(request(writeCommand, 0x9D, 0, 16, QByteArray::fromHex("0180"), 18), 32), writeReply());
    QList<int> expected = zeros(16);
    expected[0] = 1;
    expected[15] = 1;
    EXPECT_EQ(device().get("Y", 0, 16), expected);
}

TEST_F(QSerialCpu, RefusesWhatACpuRefusesWithItsEndCodes)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The error marks are the good marks 8401 and 9401 with 0x40 added to the first byte. The
    // unknown command is answered with the read mark.
    const QByteArray readError = QByteArray::fromHex("C401");
    const QByteArray writeError = QByteArray::fromHex("D401");
    struct Case { const char *what; QByteArray request; QByteArray mark; int endCode; };
    const Case cases[] = {
        {"unknown command", request(QByteArray::fromHex("0801"), 0xA8, 0, 1), readError, 0xC059},
        {"unknown device code", request(readCommand, 0x77, 0, 1), readError, 0x4030},
        {"past the device", request(readCommand, 0xCC, 19, 2), readError, 0x4031},
        {"write past the device", request(writeCommand, 0xAF, 32767, 2, le16(1) + le16(2)), writeError, 0x4031},
        {"no points", request(readCommand, 0xA8, 0, 0), readError, 0xC051},
        {"too many words", request(readCommand, 0xA8, 0, 961), readError, 0xC051},
        {"length below 14", request(readCommand, 0xA8, 0, 1, {}, 13), readError, 0xC061},
        {"data short of the points", request(writeCommand, 0xA8, 0, 2, le16(1)), writeError, 0xC061},
    };
    for (const Case &c : cases) {
        const QByteArray expected = errorReply(c.mark, c.endCode);
        EXPECT_EQ(ask(c.request, expected.size()), expected) << c.what;
    }
    EXPECT_EQ(device().get("R", 32767, 1), QList<int>{0}) << "a refused write leaves the memory alone";
}

TEST_F(QSerialCpu, DamagedRequestsAndGarbageGetNoReply)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The sum for D0 is that of D100 less 100: 987, or 0x3DB, hence "DB". The assertion pins this,
    // so that "DC" is sure to be a wrong sum.
    QByteArray badSum = request(readCommand, 0xA8, 0, 1);
    ASSERT_TRUE(badSum.endsWith("DB"));
    badSum.replace(badSum.size() - 2, 2, "DC");
    QByteArray lowerCase = request(readCommand, 0xA8, 0, 1);
    lowerCase.replace(lowerCase.size() - 2, 2, "db");
    QByteArray otherBody = requestBody(readCommand, 0xA8, 0, 1);
    // Changed before framing, so the sum fits the altered body and only the header can be the
    // reason for silence.
    otherBody[2] = '\xFD';
    const QByteArray otherHeader = framed(otherBody);
    EXPECT_EQ(askSilent(badSum), QByteArray()) << "wrong sum";
    EXPECT_EQ(askSilent(lowerCase), QByteArray()) << "lower-case sum";
    EXPECT_EQ(askSilent(otherHeader), QByteArray()) << "another header";
    EXPECT_EQ(askSilent(QByteArray::fromHex("55AA10FF0102")), QByteArray()) << "garbage and a lone DLE";
    EXPECT_EQ(ask(request(readCommand, 0xA8, 1, 1), 34), readReply(le16(0))) << "the CPU still answers";
}

TEST_F(QSerialCpu, StartUpFaultsWaitForStartUpRequests)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().fault("startup_silence", 2));
    ASSERT_TRUE(device().fault("ident", 1, {{"byte", 0x33}}));
    EXPECT_EQ(ask(request(readCommand, 0xA8, 0, 1), 34), readReply(le16(0))) << "reads pass the start-up faults";
    // Two silent requests use up the first fault but leave the ident fault armed, so the third
    // request gets 0x33.
    EXPECT_EQ(askSilent(startUpRequest), QByteArray());
    EXPECT_EQ(askSilent(startUpRequest), QByteArray());
    EXPECT_EQ(quint8(ask(startUpRequest, 14).at(7)), 0x33);
    EXPECT_EQ(ask(startUpRequest, 14).at(7), 'Q') << "and then the CPU's own byte again";
}

TEST_F(QSerialCpu, ReplyFaultsWaitForReadsAndWrites)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("D", 5, {0x0102}));
    const QByteArray read = request(readCommand, 0xA8, 5, 1);
    const QByteArray good = readReply(le16(0x0102));

    ASSERT_TRUE(device().fault("bad_sum"));
    EXPECT_EQ(ask(startUpRequest, 14).size(), 14) << "start-up requests let the fault wait";
    QByteArray offByOne = good;
    offByOne.chop(2);
    unsigned sum = good.right(2).toUInt(nullptr, 16);
    // Adds one to the sum and lets byteSumDigits() write it from a single byte, so FF would wrap
    // to 00. Here B1 becomes B2.
    offByOne += byteSumDigits(QByteArray(1, char(sum + 1)));
    EXPECT_EQ(ask(read, 34), offByOne);

    ASSERT_TRUE(device().fault("no_stx"));
    EXPECT_EQ(ask(read, 32), good.mid(2));

    ASSERT_TRUE(device().fault("end_code", 1, {{"code", 0x4031}}));
    EXPECT_EQ(ask(read, 32), errorReply(QByteArray::fromHex("C401"), 0x4031));
    ASSERT_TRUE(device().fault("end_code", 1, {{"code", 0x4032}}));
    EXPECT_EQ(ask(request(writeCommand, 0xA8, 5, 1, le16(9), 18), 32), errorReply(QByteArray::fromHex("D401"), 0x4032));
    // The write of 9 was refused by the fault, so D5 must still hold its old value.
    EXPECT_EQ(device().get("D", 5, 1), QList<int>{0x0102});

    ASSERT_TRUE(device().fault("oversize"));
    // The real word followed by zeros up to 300 data bytes, with the length field and sum matching
    // the longer reply.
    const QByteArray padded = readReply(le16(0x0102) + QByteArray(298, '\0'));
    ASSERT_GT(padded.size(), 300);
    EXPECT_EQ(ask(read, padded.size()), padded);

    ASSERT_TRUE(device().fault("silence", 2));
    EXPECT_EQ(askSilent(read), QByteArray());
    EXPECT_EQ(askSilent(read), QByteArray());
    EXPECT_EQ(ask(read, 34), good) << "recovers after the silence";
}

} // namespace
