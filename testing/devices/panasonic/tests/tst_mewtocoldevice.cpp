// The scripted Panasonic FP line pinned by the MEWTOCOL-COM frames:
// requests in, the exact answers out, and the stations' memory checked on
// the control port.

#include "onaserialline.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every character counts, the leading '%' included. For "%01#RDD0010000101" the XOR comes to 0x54,
// the two digits the protocol's own example carries.
QByteArray bcc(const QByteArray &text)
{
    quint8 check = 0;
    for (char c : text)
        check ^= quint8(c);
    // The padding keeps the field two characters wide: a check of 7 must go out as "07", or the
    // frame would be one character short.
    return QByteArray::number(check, 16).rightJustified(2, '0').toUpper();
}

// Adds three characters to the text, two of the check and the CR. The answer lengths in the tests
// count them: "%01$RD" with 8 data digits is 6 + 8 + 3 = 17.
QByteArray framed(const QByteArray &text)
{
    return text + bcc(text) + '\r';
}

// With two station digits and a two-digit code this is 9 characters long, the same as a write's
// answer "%01$WD" once framed.
QByteArray errorAnswer(const QByteArray &station, const QByteArray &code)
{
    return framed('%' + station + '!' + code);
}

// Leaves start() to the tests, as they differ in the stations they put on the line. ask() frames
// its text, so a request that brings its own check or CR has to go through line().ask() instead.
class Mewtocol : public OnASerialLine
{
protected:
    Mewtocol()
        : OnASerialLine(QStringLiteral("panasonic/mewtocoldevice.py"))
    {
    }

    // A request and an answer of `length` characters.
    QByteArray ask(const QByteArray &text, int length) { return line().ask(framed(text), length); }
};

// Three requests carry check digits written out by hand (54, 07, 11), so bcc() is held against
// fixed values too and not only against itself.
TEST_F(Mewtocol, TheProtocolsExamplesAnswerAsTheyShould)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("DT@1", 100, {0x00FF, 0x1234}));
    // Contacts are addressed by point on the control port: word 101, bit 10 is point 1626. Read as
    // a word it is 0x0400, which goes out low byte first as "0004".
    ASSERT_TRUE(device().set("R@1", 16 * 101 + 10, {1}));
    // Point 300 is 18 * 16 + 12, hence the request for word 18 and the answer 0x1000, sent as
    // "0010".
    ASSERT_TRUE(device().set("T@1", 300, {1}));
    EXPECT_EQ(line().ask(QByteArray("%01#RDD0010000101" "54\r"), 17), framed("%01$RD" "FF00" "3412"));
    EXPECT_EQ(line().ask(QByteArray("%01#RCCR01010101" "07\r"), 13), framed("%01$RC" "0004")) << "R101A: bit 10";
    EXPECT_EQ(ask("%01#RCCT00180018", 13), framed("%01$RC" "0010")) << "T300: word 18, bit 12";
    EXPECT_EQ(line().ask(QByteArray("%01#WCP1R10101" "11\r"), 9), framed("%01$WC"));
    // WCP sets the single point R1010, bit 0 of word 101. Bit 10, set before, must survive, which
    // a write of the whole word would not allow.
    EXPECT_EQ(device().get("R@1", 16 * 101, 16), (QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ask("%01#WDD0010000100" "FF00", 9), framed("%01$WD"));
    EXPECT_EQ(device().get("DT@1", 100, 1), QList<int>{0x00FF}) << "the low byte goes first";
    EXPECT_EQ(line().drain(), QByteArray());
}

// Station 238 is 0xEE, so the frames say "%EE" while the control port names the areas with the
// decimal number.
TEST_F(Mewtocol, ReadsAnswerEveryAreaLowByteFirst)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "238"}));
    struct Case { const char *area; int start; QList<int> values; const char *request; const char *data; };
    // Register areas start at a word, contact areas at a point, 16 to the word. X from point 32
    // with {1, 0, 0, 1} sets bits 0 and 3 of word 2: 0x0009, sent as "0900". The last row reads
    // two words with only the first point set.
    const Case cases[] = {
        {"DT@238", 0, {0x1234, 0xABCD}, "%EE#RDD0000000001", "3412CDAB"},
        {"DT@238", 32767, {7}, "%EE#RDD3276732767", "0700"},
        {"FL@238", 10, {0x0102}, "%EE#RDF0001000010", "0201"},
        {"LD@238", 8447, {0xFFFF}, "%EE#RDL0844708447", "FFFF"},
        {"SV@238", 5, {100, 200}, "%EE#RS00050006", "6400C800"},
        {"EV@238", 1023, {0x8000}, "%EE#RK10231023", "0080"},
        {"X@238", 16 * 2, {1, 0, 0, 1}, "%EE#RCCX00020002", "0900"},
        {"Y@238", 16 * 511 + 15, {1}, "%EE#RCCY05110511", "0080"},
        {"R@238", 16 * 999 + 8, {1}, "%EE#RCCR09990999", "0001"},
        {"L@238", 16 * 639, {1, 1}, "%EE#RCCL06390639", "0300"},
        {"T@238", 16 * 63 + 1, {1}, "%EE#RCCT00630063", "0200"},
        {"C@238", 16, {1}, "%EE#RCCC00010001", "0100"},
        {"R@238", 0, {1}, "%EE#RCCR00000001", "01000000"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().set(c.area, c.start, c.values)) << c.request;
        const QByteArray data(c.data);
        const QByteArray request(c.request);
        // The answer echoes the two command letters alone, so "%EE#RCCX..." gives "RC". The 9 is
        // what surrounds the data: 6 characters before it, 3 after.
        EXPECT_EQ(ask(request, data.size() + 9), framed("%EE$" + request.mid(4, 2) + data)) << c.request;
    }
}

TEST_F(Mewtocol, WritesLandInTheirAreas)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *request; const char *area; int start; QList<int> values; };
    // In a WCP the digit after the name counts the points, and each point is area, three word
    // digits, one hex bit digit and the value: "L639F1" sets bit 15 of word 639. The Y row's
    // "0180" is 0x8001, so the first and the last of its 16 points are on.
    const Case cases[] = {
        {"%01#WDD0010000101" "FF003412", "DT@1", 100, {0x00FF, 0x1234}},
        {"%01#WDF3276732767" "0100", "FL@1", 32767, {1}},
        {"%01#WDL0000000000" "CDAB", "LD@1", 0, {0xABCD}},
        {"%01#WS00100010" "E803", "SV@1", 10, {1000}},
        {"%01#WK00000001" "01000200", "EV@1", 0, {1, 2}},
        {"%01#WCCY00010001" "0180", "Y@1", 16, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"%01#WCCR09990999" "0100", "R@1", 16 * 999, {1, 0}},
        {"%01#WCCL00000000" "0200", "L@1", 0, {0, 1}},
        {"%01#WCP1Y0001" "1", "Y@1", 1, {1}},
        {"%01#WCP2L639F1R00000", "L@1", 16 * 639 + 15, {1}},
        {"%01#WCP3R00001R000F1Y00000", "R@1", 0, {1}},
    };
    for (const Case &c : cases) {
        const QByteArray request(c.request);
        EXPECT_EQ(ask(request, 9), framed("%01$" + request.mid(4, 2))) << c.request;
        EXPECT_EQ(device().get(c.area, c.start, c.values.size()), c.values) << c.request;
    }
    // The table compares one stretch of memory per request, which for the last WCP is its first
    // point only. R000F is its second.
    EXPECT_EQ(device().get("R@1", 15, 1), QList<int>{1}) << "every point of one WCP";
    EXPECT_EQ(device().get("Y@1", 0, 1), QList<int>{0});
}

TEST_F(Mewtocol, RequestsThePlcCannotServeGetTheirErrorCodes)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("Y@1", 0, {1}));
    struct Case { QByteArray request; const char *code; };
    // The codes follow the stage at which a request fails: 40 for the check, 41 for the form, 42
    // for the command, 60 for the area or address, 61 for the data. "5d" is the right check in
    // lower case and still gets 40.
    const Case cases[] = {
        {QByteArray("%01#RDD0010000101" "55\r"), "40"},
        {QByteArray("%01#RDL0000000000" "5d\r"), "40"},
        {framed("%01$RDD0010000101"), "41"},
        {framed("%01#RDD001000010"), "41"},
        {framed("%01#RDD0010000101" "0"), "41"},
        {framed("%01#RDD00100A0101"), "41"},
        {framed("%01#WCP1Y00A01"), "41"},
        {framed("%01#RCS" "X0000"), "42"},
        {framed("%01#XXD0010000101"), "42"},
        {framed("%01#RDX0010000101"), "60"},
        {framed("%01#RDd0010000101"), "60"},
        {framed("%01#RCCr01010101"), "60"},
        {framed("%01#RCCD00000000"), "60"},
        {framed("%01#RDD0010100100"), "60"},
        {framed("%01#RDD3276732768"), "60"},
        {framed("%01#RCCY05120512"), "60"},
        {framed("%01#RCCT00640064"), "60"},
        {framed("%01#WCCX00000000" "0100"), "60"},
        {framed("%01#WCCT00000000" "0100"), "60"},
        {framed("%01#WCP1X00001"), "60"},
        {framed("%01#WCP1C00001"), "60"},
        {framed("%01#WCP1L64001"), "60"},
        {framed("%01#WDD0000000001" "0100"), "61"},
        {framed("%01#WDD0000000000" "01g0"), "61"},
        {framed("%01#WDD0000000000" "0100" "00"), "61"},
        {framed("%01#WCP0"), "61"},
        {framed("%01#WCP2Y00001"), "61"},
        {framed("%01#WCP1Y00002"), "61"},
        {framed("%01#WCP2Y00010Y0001X"), "61"},
    };
    // The rows are complete frames, two of them with a check of their own, so ask() would frame
    // them a second time.
    for (const Case &c : cases)
        EXPECT_EQ(line().ask(c.request, 9), errorAnswer("01", c.code)) << c.request.toStdString();
    EXPECT_EQ(device().get("Y@1", 0, 2), (QList<int>{1, 0})) << "a refused write changes nothing";
    // Two of the refused writes start at DT0 with "0100". A device that stored words before
    // checking the length would leave 1 here.
    EXPECT_EQ(device().get("DT@1", 0, 1), QList<int>{0});
    EXPECT_EQ(line().drain(), QByteArray());
}

TEST_F(Mewtocol, EachStationAnswersForItselfAndOthersKeepQuiet)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "1,238"}));
    ASSERT_TRUE(device().set("DT@1", 0, {0x0102}));
    ASSERT_TRUE(device().set("DT@238", 0, {0x0304}));
    EXPECT_EQ(ask("%01#RDD0000000000", 13), framed("%01$RD" "0201"));
    EXPECT_EQ(ask("%EE#RDD0000000000", 13), framed("%EE$RD" "0403"));
    EXPECT_EQ(line().ask(framed("%02#RDD0000000000"), 13, 300), QByteArray()) << "a station not on the line";
    EXPECT_EQ(line().ask(framed("%ee#RDD0000000000"), 13, 300), QByteArray()) << "lower-case station digits";
    EXPECT_EQ(ask("%EE#WDD0000000000" "FFFF", 9), framed("%EE$WD"));
    EXPECT_EQ(device().get("DT@1", 0, 1), QList<int>{0x0102});
    // Both stations have a DT0. The write to 238 must reach its own and leave station 1's as it
    // was.
    EXPECT_EQ(device().get("DT@238", 0, 1), QList<int>{0xFFFF});
}

TEST_F(Mewtocol, NoiseAndInterruptedFramesAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("DT@1", 5, {0x2A5C}));
    const QByteArray read = framed("%01#RDD0000500005");
    const QByteArray answer = framed("%01$RD" "5C2A");
    // Bytes ahead of a '%' belong to no frame.
    EXPECT_EQ(line().ask("\r\n$zz" + read, 13), answer);
    // A '%' in the middle of a request starts a new one, so the unfinished part is forgotten
    // without an error answer.
    EXPECT_EQ(line().ask("%01#RDD00" + read, 13), answer);
    EXPECT_EQ(line().drain(), QByteArray());
    // Neither the noise nor the unfinished frame counts as a request.
    EXPECT_EQ(device().requests().size(), 2);
}

TEST_F(Mewtocol, FamilyFaultsHitTheNextRequest)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "1,2"}));
    ASSERT_TRUE(device().set("DT@1", 0, {0x1234, 0x5678}));
    const QByteArray read = framed("%01#RDD0000000001");
    const QByteArray normal = framed("%01$RD" "34127856");
    // Writes the value DT0 already holds, so `normal` stays the right answer whether or not a
    // faulty exchange carried the write out.
    const QByteArray write = framed("%01#WDD0000000000" "3412");
    struct Case { const char *mode; QJsonObject parameters; QByteArray request; QByteArray answer; };
    // Apart from bad_bcc, cut and garble, the altered answers carry a check that fits their
    // altered text. garble inverts the bits of the character at index 6, the first data digit.
    const Case cases[] = {
        {"error", {}, read, errorAnswer("01", "61")},
        {"error", {{"code", "42"}}, write, errorAnswer("01", "42")},
        {"bad_bcc", {}, read, "%01$RD34127856" + QByteArray::number((bcc("%01$RD34127856").toInt(nullptr, 16) + 1) & 0xFF, 16).toUpper().rightJustified(2, '0') + '\r'},
        {"other_station", {}, read, framed("%02$RD" "34127856")},
        {"other_station", {{"station", 238}}, write, framed("%EE$WD")},
        {"other_echo", {}, read, framed("%01$WD" "34127856")},
        {"other_echo", {{"echo", "RC"}}, write, framed("%01$RC")},
        {"short_data", {}, read, framed("%01$RD" "3412")},
        {"short_data", {{"missing", 1}}, read, framed("%01$RD" "3412785")},
        {"cut", {{"keep", 4}}, read, normal.left(4)},
        {"garble", {{"index", 6}}, read, normal.left(6) + char(~'3') + normal.mid(7)},
        {"silence", {}, read, {}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(c.mode, 1, c.parameters)) << c.mode;
        // An empty answer still asks for one character. Asking for none could not show that the
        // line stayed quiet.
        EXPECT_EQ(line().ask(c.request, qMax(1, int(c.answer.size())), 300), c.answer) << c.mode;
        // The fault was ordered for one request, so the next one must be answered normally.
        EXPECT_EQ(line().ask(read, normal.size()), normal) << "after " << c.mode;
    }
    EXPECT_EQ(device().get("DT@1", 0, 1), QList<int>{0x1234}) << "the refused write wrote nothing";
    ASSERT_TRUE(device().fault("error", 1));
    EXPECT_EQ(line().ask(framed("%03#RDD0000000000"), 9, 300), QByteArray()) << "no station 3 on the line";
    // The request for station 3 did not use the fault up. The '!' in fourth place is enough to
    // tell an error from a normal '$' answer.
    EXPECT_EQ(line().ask(read, normal.size()).left(4), QByteArray("%01!")) << "the fault waited";
}

} // namespace
