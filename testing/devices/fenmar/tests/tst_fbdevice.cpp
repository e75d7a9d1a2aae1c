/*
 * Checks a scripted PLC, fenmar/fbdevice.py, that answers framed and summed text requests on a
 * serial line which several stations can share. The OnASerialLine base supplies the device handle,
 * used to set and read memory, and the line, used to exchange bytes. Expected replies are built
 * with the same framing helper as the requests, and one literal frame pins that helper down first.
 * Since a reply is asked for by its length, tests drain the line where bytes beyond that length
 * would matter.
 */
#include "onaserialline.h"

#include <QDeadlineTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// STX, the text, the two sum digits of STX and the text, ETX: the shape of
// requests and replies alike.
QByteArray frame(const QByteArray &text)
{
    const QByteArray summed = '\x02' + text;
    unsigned sum = 0;
    // char may be signed, so without the cast a byte of 0x80 or more would be added as a negative
    // number.
    for (char c : summed)
        sum += quint8(c);
    // The low eight bits are written as two upper-case digits, so a sum of 5 becomes 05.
    return summed + QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper() + '\x03';
}

// `frame` with its sum digits one more than its sum.
QByteArray withSumPlusOne(const QByteArray &frame)
{
    // The sum digits stand just before the final ETX. The mask wraps FF to 00, so there are still
    // two digits.
    const int sum = (frame.mid(frame.size() - 3, 2).toInt(nullptr, 16) + 1) & 0xFF;
    return frame.left(frame.size() - 3) + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + '\x03';
}

class FbPlc : public OnASerialLine
{
protected:
    FbPlc()
        : OnASerialLine(QStringLiteral("fenmar/fbdevice.py"))
    {
    }
    // One request and its whole reply (9 bytes and the data).
    QByteArray ask(const QByteArray &text, int dataCharacters = 0, int quietMs = 5000)
    {
        // The nine bytes are STX, two station digits, two command digits, the error character, two
        // sum digits and ETX. Ten words add 40 characters, hence the 49 in the first test.
        return line().ask(frame(text), 9 + dataCharacters, quietMs);
    }
};

TEST_F(FbPlc, TheFramesOfTheProtocolAreAnsweredAsTheyStand)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QList<int> words;
    for (int i = 0; i < 10; ++i)
        words << 0x1111 * i;
    ASSERT_TRUE(device().set("1:R", 100, words));
    // The literal is split because a hex escape takes in every hex digit after it, and \x02 would
    // swallow the station number. The bytes add up to 0x281, of which 81 is sent.
    const QByteArray request("\x02" "01460AR00100" "81" "\x03");
    ASSERT_EQ(request, frame("01460AR00100")) << "the sum covers STX";
    EXPECT_EQ(line().ask(request, 49), frame("01460" "0000111122223333444455556666777788889999"));

    // Command 42 acts on a single discrete and has no count: 3 turns it on, 4 turns it off.
    EXPECT_EQ(ask("01423M0010"), frame("01420"));
    EXPECT_EQ(device().get("1:M", 10, 1), QList<int>{1});
    EXPECT_EQ(ask("01424M0010"), frame("01420"));
    EXPECT_EQ(device().get("1:M", 10, 1), QList<int>{0});

    ASSERT_TRUE(device().set("1:M", 0, {1, 0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(ask("014408M0000", 8), frame("01440" "10110000"));
}

TEST_F(FbPlc, ReadsAnswerEveryDeviceInItsForm)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *area; int start; QList<int> values; const char *request; const char *data; };
    // The count is in units of the device form, so two DR units cover four registers. The higher
    // register comes first in the text: R0 = 0x2211 and R1 = 0x0033 read as 00332211. W and DW
    // pack 16 or 32 discretes with the first as the lowest bit, so X9 and X11 give 000A.
    const Case cases[] = {
        {"1:X", 0, {1, 1, 0}, "014403X0000", "110"},
        {"1:Y", 255, {1}, "014401Y0255", "1"},
        {"1:M", 2001, {1}, "014401M2001", "1"},
        {"1:S", 998, {0, 1}, "014402S0998", "01"},
        {"1:T", 3, {1}, "014401T0003", "1"},
        {"1:C", 255, {1}, "014401C0255", "1"},
        {"1:R", 9999, {0x12AB}, "014601R09999", "12AB"},
        {"1:D", 5, {0xFFFF, 1}, "014602D00005", "FFFF0001"},
        {"1:F", 20, {0xBEEF}, "014601F00020", "BEEF"},
        {"1:RT", 3, {500}, "014601RT0003", "01F4"},
        {"1:RC", 12, {7}, "014601RC0012", "0007"},
        {"1:M", 16, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "014601WM0016", "8001"},
        {"1:X", 8, {0, 1, 0, 1}, "014601WX0008", "000A"},
        {"1:R", 0, {0x2211, 0x0033, 0x5678, 0x1234}, "014602DR00000", "0033221112345678"},
        {"1:D", 7, {0xCDEF, 0x89AB}, "014601DD00007", "89ABCDEF"},
        {"1:F", 9998, {1, 2}, "014601DF09998", "00020001"},
        {"1:RT", 3, {0x0102, 0x0304}, "014601DRT0003", "03040102"},
        {"1:RC", 254, {0xFFFF, 0x7FFF}, "014601DRC0254", "7FFFFFFF"},
        {"1:M", 32, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         "014601DWM0032", "80000001"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().set(c.area, c.start, c.values)) << c.request;
        const QByteArray data(c.data);
        EXPECT_EQ(ask(c.request, data.size()), frame(QByteArray(c.request).left(4) + '0' + data)) << c.request;
    }
}

TEST_F(FbPlc, WritesLandInTheirDevices)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *request; const char *area; int start; QList<int> values; };
    // Double words are split the same way round as in reads: 00010002 written to DRC0002 leaves 2
    // in RC2 and 1 in RC3.
    const Case cases[] = {
        {"014702R0000022110033", "1:R", 0, {0x2211, 0x0033}},
        {"014701DR0000200332211", "1:R", 2, {0x2211, 0x0033}},
        {"014701D09999ABCD", "1:D", 9999, {0xABCD}},
        {"014701F00000FFFF", "1:F", 0, {0xFFFF}},
        {"014701RT02550010", "1:RT", 255, {0x10}},
        {"014702RC0000000A000B", "1:RC", 0, {10, 11}},
        {"014701DD0000089ABCDEF", "1:D", 0, {0xCDEF, 0x89AB}},
        {"014701DRC000200010002", "1:RC", 2, {2, 1}},
        {"014701WY00008001", "1:Y", 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"014701WS00000003", "1:S", 0, {1, 1, 0}},
        {"014503M0100101", "1:M", 100, {1, 0, 1}},
        {"014501Y02551", "1:Y", 255, {1}},
        {"014508T000011110000", "1:T", 0, {1, 1, 1, 1, 0, 0, 0, 0}},
        {"01423C0255", "1:C", 255, {1}},
        {"01423X0000", "1:X", 0, {1}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ask(c.request), frame(QByteArray(c.request).left(4) + '0')) << c.request;
        EXPECT_EQ(device().get(c.area, c.start, c.values.size()), c.values) << c.request;
    }
}

TEST_F(FbPlc, EachStationOnTheLineKeepsItsOwnMemory)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "1,2,31"}));
    ASSERT_TRUE(device().set("1:R", 100, {0x1111}));
    ASSERT_TRUE(device().set("2:R", 100, {0x2222}));
    EXPECT_EQ(ask("014601R00100", 4), frame("01460" "1111"));
    EXPECT_EQ(ask("024601R00100", 4), frame("02460" "2222"));
    // The station is hex on the wire and decimal in the device's area names, so 1F here is 31
    // below.
    EXPECT_EQ(ask("1F4701R00100ABCD"), frame("1F470"));
    EXPECT_EQ(ask("1F423M0001"), frame("1F420"));
    EXPECT_EQ(device().get("31:R", 100, 1), QList<int>{0xABCD});
    EXPECT_EQ(device().get("31:M", 1, 1), QList<int>{1});
    EXPECT_EQ(device().get("2:M", 1, 1), QList<int>{0});
    EXPECT_EQ(device().get("1:R", 100, 1), QList<int>{0x1111});
    EXPECT_EQ(ask("034601R00100", 4, 300), QByteArray()) << "no station 3 on the line";
    EXPECT_EQ(ask("1f4601R00100", 4, 300), QByteArray()) << "station numbers are upper-case hex";
    // Two of the six frames got no answer, yet they are counted as heard.
    EXPECT_EQ(device().requestsOnceHeard(6).size(), 6);
}

TEST_F(FbPlc, RequestsThePlcCannotServeGetTheirErrorCharacters)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("1:R", 0, {0x0102}));
    const QByteArray discretes255(255, '1');
    struct Case { QByteArray request; char error; };
    // The character 5 answers a bad sum, 4 a bad count or length, a bad device or range, 2 a bad
    // subcommand or data character. The true sum of the first frame is 70, not 71; the second has
    // the right sum in lower case. DR09999 fails because it would need R10000 as well.
    const Case cases[] = {
        {QByteArray("\x02" "014601R00000" "71" "\x03"), '5'},
        {QByteArray("\x02" "014601DR00000" "b4" "\x03"), '5'},
        {frame("0143"), '4'},
        {frame("0146"), '4'},
        {frame("0146G1R00000"), '4'},
        {frame("014600R00000"), '4'},
        {frame("0146FFDR00000"), '0'},
        {frame("014701R00000"), '4'},
        {frame("014701R00000123"), '4'},
        {frame("014401R00000"), 'a'},
        {frame("014601M0000"), 'a'},
        {frame("014601r00000"), 'a'},
        {frame("014601Z00000"), 'a'},
        {frame("014601R0100"), 'a'},
        {frame("014601R0A000"), 'a'},
        {frame("014602R09999"), 'a'},
        {frame("014601DR09999"), 'a'},
        {frame("014401M2002"), 'a'},
        {frame("014502Y02551"), '4'},
        {frame("0145FFM0000" + discretes255), '0'},
        {frame("01423R00000"), 'a'},
        {frame("01425M0000"), '2'},
        {frame("01423M00000"), '4'},
        {frame("014502M000012"), '2'},
        {frame("014701R00000ab12"), '2'},
        {frame("014701R00000FFFF"), '0'},
    };
    for (const Case &c : cases) {
        // Nine bytes hold a whole error reply and reach the error character at index 5. The
        // accepted read of 255 double words has 2040 more characters, which the drain below
        // removes before the next row.
        const QByteArray reply = line().ask(c.request, 9);
        ASSERT_GE(reply.size(), 9) << c.request.toStdString();
        EXPECT_EQ(reply.at(5), c.error) << c.request.toStdString();
        if (c.error != '0') {
            EXPECT_EQ(reply, frame(c.request.mid(1, 4) + c.error)) << c.request.toStdString();
        }
        line().drain();
    }
    EXPECT_EQ(device().get("1:R", 0, 1), QList<int>{0xFFFF}) << "only the accepted write changed R0";
    EXPECT_EQ(device().get("1:M", 0, 2), (QList<int>{1, 1}));
    EXPECT_EQ(device().get("1:Y", 255, 1), QList<int>{0});
}

TEST_F(FbPlc, NoiseAndInterruptedFramesAreDroppedBeforeTheNextRequest)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("1:R", 0, {0x2A5C}));
    const QByteArray read = frame("014601R00000");
    EXPECT_EQ(line().ask("\x03zz\r\n" + read, 13), frame("01460" "2A5C"));
    // A new STX abandons the unfinished write before it. The empty drain and the count of two
    // requests show that the fragment was neither answered nor recorded.
    EXPECT_EQ(line().ask("\x02" "014701R0" + read, 13), frame("01460" "2A5C"));
    EXPECT_EQ(line().drain(), QByteArray());
    EXPECT_EQ(device().requests().size(), 2);
}

TEST_F(FbPlc, FamilyFaultsHitTheNextRequestOnly)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "1,2"}));
    ASSERT_TRUE(device().set("1:R", 0, {0x2A5C, 0x0001}));
    const QByteArray read = frame("014602R00000");
    const QByteArray good = frame("01460" "2A5C0001");
    struct Case { const char *mode; QJsonObject parameters; QByteArray request; QByteArray reply; };
    // Except for bad_sum and cut, the altered replies carry a sum that matches their altered text,
    // so a reader cannot reject them by the sum alone. The writes go to M1 under error, M2 under
    // bad_sum and M3 under other_station, which the check after the loop tells apart.
    const Case cases[] = {
        {"error", {}, read, frame("01464")},
        {"error", {{"char", "A"}}, read, frame("0146A")},
        {"error", {{"char", "a"}}, read, frame("0146a")},
        {"error", {{"char", "3"}}, frame("01423M0001"), frame("01423")},
        {"error", {{"char", "8"}}, frame("014701R00000" "2A5C"), frame("01478")},
        {"error", {{"char", "5"}}, read, frame("01465")},
        {"bad_sum", {}, read, withSumPlusOne(good)},
        {"bad_sum", {}, frame("01423M0002"), withSumPlusOne(frame("01420"))},
        {"other_station", {}, read, frame("02460" "2A5C0001")},
        {"other_station", {{"station", 0}}, frame("01423M0003"), frame("00420")},
        {"other_command", {}, read, frame("01400" "2A5C0001")},
        {"other_command", {{"command", "47"}}, read, frame("01470" "2A5C0001")},
        {"short_data", {}, read, frame("01460" "2A5C000")},
        {"short_data", {{"missing", 4}}, read, frame("01460" "2A5C")},
        {"cut", {{"keep", 5}}, read, good.left(5)},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(c.mode, 1, c.parameters));
        // The fault must still be pending after this request, because the next line expects it to
        // take effect.
        EXPECT_EQ(line().ask(frame("034601R00000"), 9, 200), QByteArray()) << "an absent station takes no fault";
        EXPECT_EQ(line().ask(c.request, c.reply.size()), c.reply) << c.mode;
        // Asking for a shortened reply by its length would also accept the start of a longer one;
        // the empty drain rules that out.
        EXPECT_EQ(line().drain(), QByteArray()) << c.mode;
        EXPECT_EQ(line().ask(read, good.size()), good) << "after " << c.mode;
    }
    EXPECT_EQ(device().get("1:M", 1, 3), (QList<int>{0, 1, 1})) << "only the error fault keeps a write out";
}

TEST_F(FbPlc, AnErrorFaultChangesNothingAndSilenceStillWrites)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The count of 2 makes the fault cover both writes that follow.
    ASSERT_TRUE(device().fault("error", 2, {{"char", "6"}}));
    EXPECT_EQ(ask("014701DR000000000ABCD"), frame("01476"));
    EXPECT_EQ(ask("01423Y0007"), frame("01426"));
    EXPECT_EQ(device().get("1:R", 0, 2), (QList<int>{0, 0}));
    EXPECT_EQ(device().get("1:Y", 7, 1), QList<int>{0});
    ASSERT_TRUE(device().fault("silence"));
    EXPECT_EQ(ask("014701DR000000000ABCD", 0, 300), QByteArray());
    QList<int> written;
    // With no reply to mark the end of the write, memory is polled for up to five seconds. The
    // list starts empty and so differs from the target, and after a timeout the last values read
    // fail the check below.
    for (QDeadlineTimer deadline(5000); written != QList<int>{0xABCD, 0} && !deadline.hasExpired();)
        written = device().get("1:R", 0, 2);
    EXPECT_EQ(written, (QList<int>{0xABCD, 0}));
}

} // namespace
