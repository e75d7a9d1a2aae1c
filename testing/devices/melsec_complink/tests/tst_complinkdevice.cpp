/*
 * Checks complinkdevice.py, a scripted PLC, by sending it raw frames over a serial line and
 * comparing its replies byte for byte. Format builds the expected frames, while a few tests spell
 * them out as literals so that a mistake in Format cannot hide one in the device. The tests
 * prepare and inspect the PLC's memory through device(), beside the serial protocol, so reads and
 * writes are checked independently of each other. A data reply is followed by the panel's
 * confirmation, which read() sends, and the device must take that without answering.
 */
#include "onaserialline.h"

#include <QDeadlineTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray crlf("\r\n");

// Adds the bytes, keeps the low eight bits and writes them as two upper-case hex digits.
// "00FFWR0D010001" adds up to 811, or 0x32B, which gives "2B". number() drops leading zeros and
// writes lower case, hence the padding and toUpper().
QByteArray sumDigits(const QByteArray &text)
{
    unsigned sum = 0;
    for (char c : text)
        sum += quint8(c);
    return QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper();
}

// The frames of one protocol format, for station "00" unless told.
struct Format
{
    // Chooses between the two formats; they differ here in nothing but the CR LF that ends each
    // frame.
    bool four = false;

    QByteArray end() const { return four ? crlf : QByteArray(); }
    // The sum covers the text alone: neither the leading ENQ nor the CR LF is counted.
    QByteArray request(const QByteArray &text) const { return '\x05' + text + sumDigits(text) + end(); }
    // Here the sum takes in the closing ETX but not the leading STX: "00FF2A5C" and ETX add up to
    // 474, or 0x1DA, hence "DA".
    QByteArray data(const QByteArray &text) const
    {
        const QByteArray summed = text + '\x03';
        return '\x02' + summed + sumDigits(summed) + end();
    }
    // Confirmations and refusals carry no sum, so the sum faults further down cannot alter them.
    QByteArray ack(const QByteArray &station = "00") const { return '\x06' + station + "FF" + end(); }
    QByteArray nak(const QByteArray &code, const QByteArray &station = "00") const
    {
        return '\x15' + station + "FF" + code + end();
    }
};

const Format formatOne;
const Format formatFour{true};

class ComputerLink : public OnASerialLine
{
protected:
    ComputerLink()
        : OnASerialLine(QStringLiteral("melsec_complink/complinkdevice.py"))
    {
    }

    // A read request and its data reply, which the panel then confirms.
    QByteArray read(const Format &format, const QByteArray &text, int dataCharacters)
    {
        // The 8 characters around the data are STX, four for station and PC, ETX and two sum
        // digits.
        const QByteArray reply = line().ask(format.request(text), dataCharacters + 8 + format.end().size());
        line().send(format.ack());
        return reply;
    }
};

TEST_F(ComputerLink, TheExampleExchangeOfTheProtocol)
{
    // A fatal failure inside start() would return from start() alone; the macro makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("D", 100, {0x2A5C}));
    // The literals are split after a control character because a hex escape swallows the hex
    // digits that follow: "\x0500FF" would be one oversized escape, not ENQ and "00FF".
    const QByteArray request("\x05" "00FFWR0D010001" "2B");
    const QByteArray confirmation("\x06" "00FF");
    EXPECT_EQ(line().ask(request, 11), QByteArray("\x02" "00FF2A5C\x03" "DA"));
    ASSERT_TRUE(line().send(confirmation));
    EXPECT_EQ(line().drain(), QByteArray()) << "the confirmation has no answer";
    // The device logs a confirmation as a request too, so two entries are expected, each as the
    // hex text of the bytes received.
    EXPECT_EQ(device().requestsOnceHeard(2), (QStringList{request.toHex(), confirmation.toHex()}));
}

TEST_F(ComputerLink, FormatFourEndsEveryFrameWithCrLf)
{
    ASSERT_NO_FATAL_FAILURE(start({"--format", "4"}));
    ASSERT_TRUE(device().set("D", 100, {0x2A5C}));
    // QR takes a head of seven characters, "D000100", where WR takes five, "D0100". Both are
    // followed by a count of two hex digits.
    EXPECT_EQ(line().ask(formatFour.request("00FFQR0D00010001"), 13), QByteArray("\x02" "00FF2A5C\x03" "DA\r\n"));
    ASSERT_TRUE(line().send(formatFour.ack()));
    EXPECT_EQ(read(formatFour, "00FFWR0D010001", 4), formatFour.data("00FF2A5C")) << "5-character heads too";
    EXPECT_EQ(line().ask(formatFour.request("00FFWW0D0100011234"), 7), formatFour.ack());
    EXPECT_EQ(line().ask(formatFour.request("00FFJW0M00001003101"), 7), formatFour.ack());
    EXPECT_EQ(device().get("D", 100, 1), QList<int>{0x1234});
    EXPECT_EQ(device().get("M", 10, 3), (QList<int>{1, 0, 1}));
    EXPECT_EQ(line().ask(QByteArray("\x05" "00FFWR0D010001" "2B"), 9), QByteArray())
        << "a frame without CR LF waits for it";
    EXPECT_EQ(line().ask(formatFour.request("00FFWR0D010001"), 9), formatFour.data("00FF1234"))
        << "the next ENQ drops the unfinished frame";
    EXPECT_EQ(line().ask(formatFour.request("00FFWR0D0100011234"), 9), formatFour.nak("03"))
        << "data in a read";
    EXPECT_EQ(line().ask(formatFour.request("00FFQW0D000100021234"), 9), formatFour.nak("03"))
        << "one word for two";
    // D100 still holds the word of the accepted write and D101 was never touched, so the refused
    // two-word write stored nothing, not even its first word.
    EXPECT_EQ(device().get("D", 100, 2), (QList<int>{0x1234, 0}));
}

TEST_F(ComputerLink, ReadsOfTheALineAnswerEveryDeviceInItsForm)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *area; int start; QList<int> values; const char *request; const char *data; };
    // Each request is station, PC, command, one more character, head, count. The head has a fixed
    // width, so a two-letter device leaves fewer places for its number: "D0100" but "TN010". X, Y,
    // W and B are numbered in hex, which makes "W001F" word 31, and the others in decimal. WR and
    // QR answer four digits a word, BR and JR one digit a point.
    const Case cases[] = {
        {"D", 100, {0x1234, 0xABCD}, "00FFWR0D010002", "1234ABCD"},
        {"D", 9255, {0x00AB}, "00FFQR0D00925501", "00AB"},
        {"R", 8191, {0xFFFF}, "00FFWR0R819101", "FFFF"},
        {"W", 0x1F, {0x0102}, "00FFWR0W001F01", "0102"},
        {"W", 0xFFF, {7}, "00FFQR0W000FFF01", "0007"},
        {"TN", 10, {500}, "00FFWR0TN01001", "01F4"},
        {"CN", 1023, {9}, "00FFQR0CN0102301", "0009"},
        {"X", 0x1F, {1, 0, 1}, "00FFBR0X001F03", "101"},
        {"Y", 0x7FD, {0, 1, 1}, "00FFJR0Y0007FD03", "011"},
        {"M", 9000, {1, 1, 0, 1}, "00FFBR0M900004", "1101"},
        {"L", 5, {1}, "00FFJR0L00000501", "1"},
        {"S", 2047, {1}, "00FFBR0S204701", "1"},
        {"F", 7, {0, 1}, "00FFBR0F000702", "01"},
        {"B", 0xFFE, {1, 1}, "00FFJR0B000FFE02", "11"},
        {"TS", 3, {1}, "00FFBR0TS00301", "1"},
        {"TC", 5, {1}, "00FFBR0TC00501", "1"},
        {"CS", 1023, {1}, "00FFJR0CS0102301", "1"},
        {"CC", 0, {1, 0}, "00FFBR0CC00002", "10"},
        // a word command on a bit device: 16 points a word, the head's point in bit 0
        {"M", 8999, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "00FFWR0M899901", "8001"},
        {"X", 0x30, {0, 1, 0, 1}, "00FFQR0X00003001", "000A"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().set(c.area, c.start, c.values)) << c.request;
        const QByteArray data(c.data);
        // Asking for data.size() characters ties the reply's length to the table: two words are
        // eight characters, three points are three.
        EXPECT_EQ(read(formatOne, c.request, data.size()), formatOne.data("00FF" + data)) << c.request;
    }
}

TEST_F(ComputerLink, TwoHundredFiftySixPointsGoAsTheCountZero)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QList<int> points;
    // A period of three does not divide evenly into bytes or words, so a reply shifted by a point
    // or grouped wrongly would not match.
    for (int i = 0; i < 256; ++i)
        points << (i % 3 == 0 ? 1 : 0);
    // The count field has two hex digits and ends at 255, so "00" at the end of the request below
    // stands for 256 points.
    ASSERT_TRUE(device().set("M", 0, points));
    const QByteArray reply = read(formatOne, "00FFBR0M000000", 256);
    ASSERT_EQ(reply.size(), 264);
    EXPECT_EQ(reply.mid(5, 6), QByteArray("100100"));
    // Framing the reply's own text again checks its ETX and sum; the 260 characters are "00FF" and
    // the 256 points.
    EXPECT_EQ(reply, formatOne.data(reply.mid(1, 260)));
}

TEST_F(ComputerLink, WritesLandInTheirDevices)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *request; const char *area; int start; QList<int> values; };
    // Here the data follows the count: "D0100", "02", then "00AB" and "2211" for D100 and D101.
    // The last case writes a word to a bit device, where 8001 sets M16 and M31 and clears the
    // fourteen points between them.
    const Case cases[] = {
        {"00FFWW0D01000200AB2211", "D", 100, {0x00AB, 0x2211}},
        {"00FFQW0D0092550112EF", "D", 9255, {0x12EF}},
        {"00FFWW0W0FFF01BEEF", "W", 0xFFF, {0xBEEF}},
        {"00FFQW0TN0001001000A", "TN", 10, {10}},
        {"00FFWW0CN00501FFFF", "CN", 5, {0xFFFF}},
        {"00FFWW0R000101CAFE", "R", 1, {0xCAFE}},
        {"00FFBW0Y001F03101", "Y", 0x1F, {1, 0, 1}},
        {"00FFJW0M00900002" "11", "M", 9000, {1, 1}},
        {"00FFBW0B0FFF011", "B", 0xFFF, {1}},
        {"00FFJW0TC00001011", "TC", 1, {1}},
        {"00FFWW0M001601" "8001", "M", 16, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(line().ask(formatOne.request(c.request), 5), formatOne.ack()) << c.request;
        EXPECT_EQ(device().get(c.area, c.start, c.values.size()), c.values) << c.request;
    }
}

TEST_F(ComputerLink, TheFxLineNumbersInOctalAndCountsFromC200In32Bits)
{
    ASSERT_NO_FATAL_FAILURE(start({"--line", "fx"}));
    // device() counts points in decimal while the frames below count them in octal: points 15 and
    // 16 are X17 and X20 on the wire.
    ASSERT_TRUE(device().set("X", 15, {1, 1}));
    ASSERT_TRUE(device().set("D", 100, {0x1234, 0x5678}));
    ASSERT_TRUE(device().set("TS", 10, {1}));
    ASSERT_TRUE(device().set("TN", 10, {0x0102}));
    // The three values straddle the change of width: C199 is read as 16 bits, C200 and C201 as 32.
    ASSERT_TRUE(device().set("CN", 199, {0x12345678, 0x1F2E3D4C, -1}));
    struct Case { const char *request; const char *data; };
    // C199 shows just the low half of its value, "5678", while one counter from C200 on takes
    // eight digits. In the last case the word starts at X10, which is point 8, so the set points
    // 15 and 16 become bits 7 and 8, or 0180.
    const Case cases[] = {
        {"00FFBR0X001702", "11"},
        {"00FFBR0X002001", "1"},
        {"00FFQR0D00010002", "12345678"},
        {"00FFWR0D010002", "12345678"},
        {"00FFBR0TS01001", "1"},
        {"00FFQR0TN0001001", "0102"},
        {"00FFWR0TN01001", "0102"},
        {"00FFQR0CN0019901", "5678"},
        {"00FFQR0CN0020002", "1F2E3D4CFFFFFFFF"},
        {"00FFWR0CN20001", "1F2E3D4C"},
        {"00FFQR0X00001001", "0180"},
    };
    for (const Case &c : cases) {
        const QByteArray data(c.data);
        EXPECT_EQ(read(formatOne, c.request, data.size()), formatOne.data("00FF" + data)) << c.request;
    }
    EXPECT_EQ(line().ask(formatOne.request("00FFWW0CN23501" "89ABCDEF"), 5), formatOne.ack());
    EXPECT_EQ(line().ask(formatOne.request("00FFQW0CN0019901" "0010"), 5), formatOne.ack());
    EXPECT_EQ(line().ask(formatOne.request("00FFQW0CN0020101" "00000001"), 5), formatOne.ack());
    EXPECT_EQ(line().ask(formatOne.request("00FFBW0Y037701" "1"), 5), formatOne.ack());
    // The device reports counters as signed 32-bit numbers, so a value with the top bit set has to
    // be compared as a negative int.
    EXPECT_EQ(device().get("CN", 235, 1), QList<int>{int(0x89ABCDEF)});
    // The 16-bit write leaves 0x10 and nothing of the old upper half, C200 keeps its value between
    // the two writes, and C201 goes from -1 to 1.
    EXPECT_EQ(device().get("CN", 199, 3), (QList<int>{0x10, 0x1F2E3D4C, 1}));
    EXPECT_EQ(device().get("Y", 255, 1), QList<int>{1});
}

TEST_F(ComputerLink, RequestsThePlcCannotServeAreRefusedWithTheirCodes)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("D", 0, {0x0102}));
    const QByteArray bits160(160, '1');
    // An empty code: the request is served, with a reply of `length` bytes.
    struct Case { QByteArray request; const char *code; int length; };
    // The codes separate a wrong sum (02), an unknown command (03), a bad head or range (06), a
    // malformed character (07) and a wrong PC number (10). Limits come in pairs of the last
    // accepted and the first refused: 0x40 or 64 words pass and 0x41 do not, 0xA0 or 160 points
    // pass in a write and 0xA1 do not.
    const Case cases[] = {
        {QByteArray("\x05" "00FFWR0D010001" "2C"), "02", 7},
        {QByteArray("\x05" "00FFWR0D010001" "2b"), "02", 7},
        {formatOne.request("00FEWR0D010001"), "10", 7},
        {formatOne.request("00FFZZ"), "03", 7},
        {formatOne.request("00FFWR0D0100G1"), "07", 7},
        {formatOne.request("00FFWRXD010001"), "07", 7},
        {formatOne.request("00FFWR0Z010001"), "06", 7},
        {formatOne.request("00FFWR0d010001"), "06", 7},
        {formatOne.request("00FFWR0D01A001"), "06", 7},
        {formatOne.request("00FFBR0D010001"), "06", 7},
        {formatOne.request("00FFWR0D925601"), "06", 7},
        {formatOne.request("00FFWR0D925502"), "06", 7},
        {formatOne.request("00FFWR0D000041"), "06", 7},
        {formatOne.request("00FFWR0D000040"), "", 64 * 4 + 8},
        {formatOne.request("00FFBW0M0000A1" + bits160 + '1'), "06", 7},
        {formatOne.request("00FFBW0M0000A0" + bits160), "", 5},
        {formatOne.request("00FFBW0M000002" "12"), "07", 7},
        {formatOne.request("00FFWW0D000001" "12g4"), "07", 7},
        {formatOne.request("00FFWW0D000001" "FFFF"), "", 5},
    };
    for (const Case &c : cases) {
        const QByteArray code(c.code);
        const QByteArray reply = line().ask(c.request, c.length);
        // An accepted read is judged by its length and STX alone, an accepted write by the exact
        // confirmation.
        if (code.isEmpty())
            EXPECT_TRUE(reply.size() == c.length && (reply.startsWith('\x02') || reply == formatOne.ack()))
                << c.request.toStdString();
        else
            EXPECT_EQ(reply, formatOne.nak(code)) << c.request.toStdString();
        ASSERT_TRUE(line().send(formatOne.ack()));
    }
    EXPECT_EQ(line().drain(), QByteArray()) << "a refused frame's rest is dropped as noise";
    EXPECT_EQ(device().get("D", 0, 1), QList<int>{0xFFFF}) << "only the accepted write changed D0";
    // Both points come from the accepted write of 160 ones; the later refused write of "12" must
    // not have changed them.
    EXPECT_EQ(device().get("M", 0, 2), (QList<int>{1, 1}));
}

TEST_F(ComputerLink, TheFxLineRefusesWhatItDoesNotHave)
{
    ASSERT_NO_FATAL_FAILURE(start({"--line", "fx"}));
    // W and B do not exist on this line, and X0018 is no octal number. Two counters from C199
    // would mix 16 and 32 bits in one reply. 0x21 or 33 counters from C200 end well before C255,
    // so it is their number that is refused, and the last two requests run past the end of their
    // area.
    const QByteArray refused[] = {
        formatOne.request("00FFWR0W000001"),
        formatOne.request("00FFBR0B000001"),
        formatOne.request("00FFBR0X001801"),
        formatOne.request("00FFWR0CN19902"),
        formatOne.request("00FFQR0CN0020021"),
        formatOne.request("00FFWR0CN25502"),
        formatOne.request("00FFBR0M851201"),
    };
    for (const QByteArray &request : refused)
        EXPECT_EQ(line().ask(request, 7), formatOne.nak("06")) << request.toStdString();
    // 0x20 or 32 counters are the most that pass, at eight digits each.
    EXPECT_TRUE(line().ask(formatOne.request("00FFQR0CN0020020"), 8 * 32 + 8).startsWith('\x02'));
}

TEST_F(ComputerLink, OnlyItsOwnStationIsAnswered)
{
    // The option is decimal and the frame hex: station 31 is "1F" on the wire, and "1f" in lower
    // case is not recognised as it.
    ASSERT_NO_FATAL_FAILURE(start({"--station", "31"}));
    ASSERT_TRUE(device().set("D", 0, {0x0A0B}));
    // A request for another station gets no reply at all, not even a refusal, so these calls wait
    // just 300 ms for the silence they expect.
    EXPECT_EQ(line().ask(formatOne.request("00FFWR0D000001"), 11, 300), QByteArray());
    EXPECT_EQ(line().ask(formatOne.request("1fFFWR0D000001"), 11, 300), QByteArray());
    EXPECT_EQ(line().ask(formatOne.request("1FFFWR0D000001"), 11), formatOne.data("1FFF0A0B"));
    EXPECT_EQ(line().ask(formatOne.request("1FFFWW0D0000010001"), 5), formatOne.ack("1F"));
    EXPECT_EQ(line().ask(formatOne.request("1FFEWW0D0000010001"), 7), formatOne.nak("10", "1F"));
    EXPECT_EQ(line().ask(formatOne.request("20FFWW0D0000010002"), 5, 300), QByteArray());
    // The value is that of the write to station 1F; the later write of 2 to station 20 must have
    // been ignored.
    EXPECT_EQ(device().get("D", 0, 1), QList<int>{1});
}

TEST_F(ComputerLink, NoiseAndInterruptedFramesAreDroppedBeforeTheNextRequest)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("D", 0, {0x2A5C}));
    const QByteArray read = formatOne.request("00FFWR0D000001");
    EXPECT_EQ(line().ask("\r\nzz\x02" + read, 11), formatOne.data("00FF2A5C"));
    // A new ENQ abandons the frame begun before it, whether that was a write cut off in its head
    // or, in the next line, a confirmation cut off after the station.
    EXPECT_EQ(line().ask("\x05" "00FFWW0D00" + read, 11), formatOne.data("00FF2A5C"));
    EXPECT_EQ(line().ask("\x06" "00" + read, 11), formatOne.data("00FF2A5C"));
    EXPECT_EQ(line().drain(), QByteArray());
    // The dropped bytes are not logged as requests; just the three complete reads count.
    EXPECT_EQ(device().requests().size(), 3);
}

TEST_F(ComputerLink, FamilyFaultsHitTheNextRequestAndLetTheConfirmationPass)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("D", 0, {0x2A5C}));
    const QByteArray wordRead = formatOne.request("00FFWR0D000001");
    // This writes the value D0 already holds, so the control read after each case expects the same
    // data whether or not the write was carried out.
    const QByteArray write = formatOne.request("00FFWW0D0000012A5C");
    struct Case { const char *mode; QJsonObject parameters; QByteArray request; QByteArray reply; };
    // The replies with a foreign station or PC carry a sum that fits them, so the address is the
    // one thing wrong. "DB" is one more than the right "DA". The two-word read has the sum "9A",
    // whose letter lets lower case show. A confirmation has no sum to spoil, so the last case gets
    // a normal reply.
    const Case cases[] = {
        {"nak", {}, wordRead, formatOne.nak("06")},
        {"nak", {{"code", "02"}}, write, formatOne.nak("02")},
        {"nak", {{"keep", 5}}, write, QByteArray("\x15" "00FF")},
        {"other_station", {}, wordRead, formatOne.data("01FF2A5C")},
        {"other_station", {{"station", 7}}, write, formatOne.ack("07")},
        {"other_pc", {}, wordRead, formatOne.data("00FE2A5C")},
        {"other_pc", {{"pc", "00"}}, write, QByteArray("\x06" "0000")},
        {"bad_sum", {}, wordRead, QByteArray("\x02" "00FF2A5C\x03" "DB")},
        {"lower_sum", {}, formatOne.request("00FFWR0D000002"), "\x02" "00FF2A5C0000\x03" + sumDigits("00FF2A5C0000\x03").toLower()},
        {"bad_sum", {}, write, formatOne.ack()},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(c.mode, 1, c.parameters));
        ASSERT_TRUE(line().send(formatOne.ack())) << "a confirmation takes no fault";
        EXPECT_EQ(line().ask(c.request, c.reply.size()), c.reply) << c.mode;
        EXPECT_EQ(line().drain(), QByteArray()) << c.mode;
        // A correct read here shows that the single fault was used up, even by the write whose
        // reply it could not alter.
        EXPECT_EQ(read(formatOne, "00FFWR0D000001", 4), formatOne.data("00FF2A5C")) << "after " << c.mode;
    }
}

TEST_F(ComputerLink, ANakedWriteChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(start({"--format", "4"}));
    // The fault covers the next two requests, and keep cuts each refusal to five bytes, which
    // drops the code and the CR LF.
    ASSERT_TRUE(device().fault("nak", 2, {{"code", "10"}, {"keep", 5}}));
    EXPECT_EQ(line().ask(formatFour.request("00FFQW0D0000000112AB"), 9, 500), QByteArray("\x15" "00FF"));
    EXPECT_EQ(line().ask(formatFour.request("00FFJW0M00000001" "1"), 9, 500), QByteArray("\x15" "00FF"));
    EXPECT_EQ(device().get("D", 0, 1), QList<int>{0});
    EXPECT_EQ(device().get("M", 0, 1), QList<int>{0});
    ASSERT_TRUE(device().fault("silence"));
    EXPECT_EQ(line().ask(formatFour.request("00FFQW0D0000000112AB"), 9, 300), QByteArray());
    QList<int> written;
    // Without a reply nothing tells when the write has been carried out, so the register is polled
    // until it holds the value or five seconds have passed.
    for (QDeadlineTimer deadline(5000); written != QList<int>{0x12AB} && !deadline.hasExpired();)
        written = device().get("D", 0, 1);
    EXPECT_EQ(written, QList<int>{0x12AB}) << "a silent PLC still carries the write out";
}

} // namespace
