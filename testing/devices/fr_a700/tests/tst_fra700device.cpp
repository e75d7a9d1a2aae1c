/*
 * Sends raw request frames to a scripted inverter on a serial line and compares its replies byte
 * for byte. Small builders make both the requests and the expected data, ACK and NAK replies, so a
 * test states station, code and data and leaves the sums to them. Every test first calls start(),
 * then presets or reads back the inverter's memory through device(), whose areas carry the station
 * after an "@". The page chosen with instruction FF stays in force for later parameter requests,
 * so the order of the requests matters.
 */
#include "bytesum.h"
#include "onaserialline.h"

#include <QJsonObject>
#include <QMap>
#include <QPair>

#include <gtest/gtest.h>

#include <memory>

namespace {

// ENQ, station, instruction, waiting time "1", data, the sum from the
// station to the last data digit, CR.
QByteArray request(int station, int code, const QByteArray &data = {})
{
    // Station and code go as two upper-case hex digits, so station 31 is "1F". The sum leaves out
    // the ENQ: "007B1" adds up to 0x10A and gives "0A".
    const QByteArray text = QByteArray::number(station, 16).rightJustified(2, '0').toUpper()
                            + QByteArray::number(code, 16).rightJustified(2, '0').toUpper() + '1' + data;
    return '\x05' + text + byteSumDigits(text) + '\r';
}

QByteArray stationDigits(int station)
{
    return QByteArray::number(station, 16).rightJustified(2, '0').toUpper();
}

// The sum covers station and data but neither the STX nor the ETX. With four data digits the reply
// is 11 bytes long, with two it is 9.
QByteArray dataReply(int station, const QByteArray &data)
{
    const QByteArray summed = stationDigits(station) + data;
    return '\x02' + summed + '\x03' + byteSumDigits(summed) + '\r';
}

// An ACK has no sum: four bytes in all. A NAK is one byte longer, for its error code.
QByteArray ack(int station)
{
    return '\x06' + stationDigits(station) + '\r';
}

QByteArray nak(int station, char code)
{
    return '\x15' + stationDigits(station) + code + '\r';
}

class InverterLine : public OnASerialLine
{
protected:
    InverterLine()
        : OnASerialLine(QStringLiteral("fr_a700/fra700device.py"))
    {
    }

    // The expected frame also sets how many bytes are waited for, so a reply that is too short
    // shows as a mismatch once the wait ends.
    void expectReply(const QByteArray &sent, const QByteArray &expected, const std::string &what)
    {
        EXPECT_EQ(line().ask(sent, expected.size()), expected) << what;
    }
    // A request no inverter on the line answers.
    QByteArray askSilent(const QByteArray &bytes) { return line().ask(bytes, 1, 400); }
};

TEST_F(InverterLine, TheProtocolsExampleFrames)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("OP_MODE@0", 0, {0x0002}));
    EXPECT_EQ(request(0, 0x7B), QByteArray("\x05" "007B1" "0A\r"));
    // "00" + "0002" = 0x30 * 5 + 0x32 = 0x122
    EXPECT_EQ(line().ask(request(0, 0x7B), 11), QByteArray("\x02" "000002\x03" "22\r"));
    EXPECT_EQ(request(0, 0xFF, "09"), QByteArray("\x05" "00FF109" "86\r"));
    EXPECT_EQ(line().ask(request(0, 0xFF, "09"), 4), QByteArray("\x06" "00\r"));
    EXPECT_EQ(device().get("EXT@0", 0, 1), QList<int>{9});
}

TEST_F(InverterLine, ParametersAreReachedThroughTheirPage)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { int number; int page; int code; };
    // The code is mostly the last two digits of the number and the page its hundreds, but some
    // blocks are moved: Pr.160 is page 2 code 00, Pr.240 is page 2 code 240 - 192 = 0x30, and
    // Pr.900 is page 1 code 900 - 808 = 0x5C.
    const Case cases[] = {
        {0, 0, 0x00}, {1, 0, 0x01}, {96, 0, 0x60}, {145, 1, 0x2D}, {160, 2, 0x00}, {196, 2, 0x24},
        {240, 2, 0x30}, {299, 2, 0x6B}, {302, 3, 0x02}, {575, 6, 0x4B}, {597, 6, 0x61}, {900, 1, 0x5C},
        {905, 1, 0x61}, {917, 9, 0x11}, {918, 9, 0x12}, {930, 9, 0x1E}, {931, 9, 0x1F}, {991, 9, 0x5B},
    };
    for (const Case &c : cases) {
        const std::string what = "Pr." + std::to_string(c.number);
        // The value holds the parameter's own number, so a reply from a wrong parameter differs:
        // Pr.145 is preset to 0x1091.
        ASSERT_TRUE(device().set("Pr@0", c.number, {0x1000 + c.number}));
        const QByteArray page = QByteArray::number(c.page).rightJustified(2, '0');
        // The page has to be chosen before the code, because one code serves several parameters:
        // 0x61 is Pr.597 on page 6 and Pr.905 on page 1.
        expectReply(request(0, 0xFF, page), ack(0), what + " page");
        const QByteArray value = QByteArray::number(0x1000 + c.number, 16).toUpper();
        expectReply(request(0, c.code), dataReply(0, value), what + " read");
        // The write code is the read code plus 0x80, so Pr.145 is read with 2D and written with
        // AD.
        expectReply(request(0, c.code + 0x80, "ABCD"), ack(0), what + " write");
        EXPECT_EQ(device().get("Pr@0", c.number, 1), QList<int>{0xABCD}) << what;
    }
    // Pr.1 = 3000: the extension 00, then 81 with 0BB8
    expectReply(request(0, 0xFF, "00"), ack(0), "page 0");
    expectReply(request(0, 0x81, "0BB8"), ack(0), "Pr.1 = 3000");
    EXPECT_EQ(device().get("Pr@0", 1, 1), QList<int>{3000});
    // Page 0 is still selected from above, so code 0x18 means parameter 24, and 0x98 is the write
    // to it.
    expectReply(request(0, 0x18), nak(0, 'B'), "Pr.24 is not in the table");
    expectReply(request(0, 0x98, "0001"), nak(0, 'B'), "nor written");
    expectReply(request(0, 0x64), nak(0, 'B'), "page 0 ends at code 63");
}

// The inverter's parameters, and where each is kept: its page and read code.
QMap<QPair<int, int>, int> parameterPlaces()
{
    const char *ranges = "0-23 28-37 41-52 54-76 78-84 89-96 100-145 148-167 170-174 178-196 240-247 "
                         "250-253 255-268 270-276 278-288 291-294 299-324 329 331-343 345-349 374 380-392 "
                         "414-417 447 448 450 451 453-463 495-498 500-519 539 541-544 547-551 555-557 563 "
                         "564 569-571 573-577 592-597 611 665 684 800 803-822 824-828 830-832 834-837 849 "
                         "850 853 854 858-860 862-869 872 874 875 877-886 888 889 891-905 917-920 930-933 "
                         "989-991";
    QMap<QPair<int, int>, int> places;
    for (const QByteArray &range : QByteArray(ranges).split(' ')) {
        // A single number has no dash, so first() and last() are the same element and the loop
        // runs once.
        const QList<QByteArray> ends = range.split('-');
        for (int p = ends.first().toInt(); p <= ends.last().toInt(); ++p) {
            QPair<int, int> place(p / 100, p % 100);
            // The split can fall inside a listed range: of 148-167, Pr.159 stays at page 1 code 59
            // while Pr.160 opens page 2 at code 0. The moved blocks fit into gaps: 160 to 196 take
            // codes 0 to 36 of page 2, and 240 onwards starts at 48.
            if (p >= 160 && p <= 196)
                place = {2, p - 160};
            else if (p >= 240 && p <= 299)
                place = {2, p - 192};
            else if ((p >= 575 && p <= 577) || (p >= 592 && p <= 597))
                place = {6, p % 100};
            else if (p >= 900 && p <= 905)
                place = {1, p - 808};
            // insert() replaces the entry of an equal key, so two parameters given the same place
            // would make the map smaller than the list. The test's check of the size therefore
            // catches a clash too.
            places.insert(place, p);
        }
    }
    return places;
}

TEST_F(InverterLine, EveryPageAndCodeReachesItsParameterOrNone)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QMap<QPair<int, int>, int> places = parameterPlaces();
    ASSERT_EQ(places.size(), 445);
    QList<int> values;
    // All thousand cells are filled, also those of numbers that are not in the table. A NAK then
    // shows that the place is refused, not that its cell is empty.
    for (int p = 0; p < 1000; ++p)
        values << 0x4000 + p;
    ASSERT_TRUE(device().set("Pr@0", 0, values));
    for (int page = 0; page <= 9; ++page) {
        expectReply(request(0, 0xFF, QByteArray::number(page).rightJustified(2, '0')), ack(0), "page");
        // The sweep ends at 6B because 6C, the next code, reads the SECOND area and belongs to no
        // page.
        for (int code = 0; code <= 0x6B; ++code) {
            const auto place = places.constFind({page, code});
            const std::string what = "page " + std::to_string(page) + " code " + std::to_string(code);
            if (place == places.constEnd()) {
                expectReply(request(0, code), nak(0, 'B'), what);
            } else {
                const QByteArray value = QByteArray::number(0x4000 + place.value(), 16).toUpper();
                expectReply(request(0, code), dataReply(0, value), what);
            }
        }
    }
}

TEST_F(InverterLine, NamedInstructionsServeTheirMemory)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Read { const char *area; int index; int value; int code; const char *data; };
    // The number of digits depends on the instruction: SPECIAL_MON_SEL, ISM and SECOND answer two,
    // the others here four. The alarm codes step through their area, so 0x77 reads index 0x77 -
    // 0x74 = 3.
    const Read reads[] = {
        {"OUT_FREQ@0", 0, 0x1770, 0x6F, "1770"}, {"OUT_I@0", 0, 0x0123, 0x70, "0123"},
        {"OUT_V@0", 0, 0x0DAC, 0x71, "0DAC"}, {"SPECIAL_MON@0", 0, 0xFFFF, 0x72, "FFFF"},
        {"SPECIAL_MON_SEL@0", 0, 0x05, 0x73, "05"}, {"ALARM@0", 0, 0x2A05, 0x74, "2A05"},
        {"ALARM@0", 3, 0x00B0, 0x77, "00B0"}, {"ISM_EXT@0", 0, 0x8001, 0x79, "8001"},
        {"ISM@0", 0, 0x82, 0x7A, "82"}, {"FREQ_RAM@0", 0, 6000, 0x6D, "1770"},
        {"FREQ_EEPROM@0", 0, 5000, 0x6E, "1388"}, {"SECOND@0", 0, 2, 0x6C, "02"},
    };
    for (const Read &r : reads) {
        ASSERT_TRUE(device().set(r.area, r.index, {r.value})) << r.area;
        expectReply(request(0, r.code), dataReply(0, r.data), r.area);
    }
    struct Write { int code; const char *data; const char *area; QList<int> values; };
    // The areas of the resets and clears hold two cells: how often the instruction came, then the
    // word it carried. The second reset below therefore raises RESET@0 to 2.
    const Write writes[] = {
        {0xFB, "0001", "OP_MODE@0", {1}}, {0xED, "0BB8", "FREQ_RAM@0", {3000}},
        {0xEE, "0FA0", "FREQ_EEPROM@0", {4000}}, {0xF3, "0A", "SPECIAL_MON_SEL@0", {10}},
        {0xF9, "0002", "RUN_CMD_EXT@0", {2}}, {0xFA, "04", "RUN_CMD@0", {4}},
        {0xEC, "01", "SECOND@0", {1}}, {0xFD, "9696", "RESET@0", {1, 0x9696}},
        {0xF4, "9696", "ALARM_CLR@0", {1, 0x9696}}, {0xFC, "99AA", "ALL_CLR@0", {1, 0x99AA}},
    };
    for (const Write &w : writes) {
        expectReply(request(0, w.code, w.data), ack(0), w.area);
        EXPECT_EQ(device().get(w.area, 0, w.values.size()), w.values) << w.area;
    }
    expectReply(request(0, 0xFD, "9696"), ack(0), "a second reset");
    EXPECT_EQ(device().get("RESET@0", 0, 1), QList<int>{2}) << "each reset counted";
}

TEST_F(InverterLine, EachStationAnswersOnlyForItself)
{
    // The stations are given in decimal here and in the area names, but in hex in the frames:
    // OUT_FREQ@31 is read with the station digits "1F".
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "0,1,31"}));
    ASSERT_TRUE(device().set("OUT_FREQ@0", 0, {100}));
    ASSERT_TRUE(device().set("OUT_FREQ@1", 0, {200}));
    ASSERT_TRUE(device().set("OUT_FREQ@31", 0, {300}));
    expectReply(request(0, 0x6F), dataReply(0, "0064"), "station 0");
    expectReply(request(1, 0x6F), dataReply(1, "00C8"), "station 1");
    expectReply(request(31, 0x6F), dataReply(31, "012C"), "station 1F");
    expectReply(request(1, 0xFF, "03"), ack(1), "station 1 selects page 3");
    EXPECT_EQ(device().get("EXT@1", 0, 1), QList<int>{3});
    EXPECT_EQ(device().get("EXT@0", 0, 1), QList<int>{0}) << "station 0 keeps its page";
    EXPECT_EQ(askSilent(request(2, 0x6F)), QByteArray()) << "no station 2 on the line";
}

TEST_F(InverterLine, RefusalsCarryTheInvertersErrorCodes)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QByteArray badSum = request(0, 0x7B);
    // Bytes 6 and 7 are the sum, after the ENQ, two station digits, two code digits and the
    // waiting time. The right sum is "0A", so "0B" is wrong by one.
    badSum.replace(6, 2, "0B");
    QByteArray lowerSum = request(0, 0x6F);
    // The lower-case case needs a sum with a letter in it, or changing the case would leave the
    // frame valid.
    ASSERT_EQ(lowerSum.mid(6, 2), QByteArray("0D"));
    lowerSum.replace(6, 2, "0d");
    struct Case { const char *what; QByteArray request; char code; };
    // Each frame is wrong in one respect, so that its code can be told from the others. For the
    // non-hex code the sum is worked out anew over "007G1"; with the old one the answer would be
    // '2' instead of '7'. Likewise "12G4" has the right length for a word, which keeps it from
    // being refused with '3'.
    const Case cases[] = {
        {"wrong sum", badSum, '2'},
        {"lower-case sum", lowerSum, '2'},
        {"data in a read", request(0, 0x6F, "00"), '3'},
        {"two digits for a word", request(0, 0xFB, "01"), '3'},
        {"four digits for a byte", request(0, 0xFA, "0001"), '3'},
        {"two digits for a parameter", request(0, 0x81, "01"), '3'},
        {"non-hex data", request(0, 0xED, "12G4"), '7'},
        {"non-hex code", request(0, 0, "").replace(3, 2, "7G").replace(6, 2, byteSumDigits("007G1")), '7'},
        {"no instruction 78", request(0, 0x78), 'B'},
        {"output frequency is read-only", request(0, 0xEF, "0001"), 'B'},
        {"page 10", request(0, 0xFF, "0A"), 'C'},
        {"operation mode 3", request(0, 0xFB, "0003"), 'C'},
    };
    for (const Case &c : cases)
        expectReply(c.request, nak(0, c.code), c.what);
    // The refused page, mode and frequency must not have reached the memory, which still holds its
    // starting zeros.
    EXPECT_EQ(device().get("EXT@0", 0, 1), QList<int>{0});
    EXPECT_EQ(device().get("OP_MODE@0", 0, 1), QList<int>{0});
    EXPECT_EQ(device().get("FREQ_RAM@0", 0, 1), QList<int>{0});
}

TEST_F(InverterLine, GarbageAndBrokenFramesAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(askSilent(QByteArray("junk\r")), QByteArray());
    // The unfinished frame is left pending on purpose: the ENQ of the next request has to discard
    // it. The overlong run of zeros below also ends without a CR and must not hold up the request
    // after it.
    EXPECT_EQ(askSilent(QByteArray("\x05" "006F")), QByteArray()) << "a frame without CR";
    expectReply(request(0, 0x6F), dataReply(0, "0000"), "a new ENQ starts over");
    EXPECT_EQ(askSilent(QByteArray("\x05") + QByteArray(40, '0')), QByteArray()) << "too long";
    expectReply(request(0, 0x6F), dataReply(0, "0000"), "answers again");
}

TEST_F(InverterLine, FaultsMisbehaveOnRequestsToTheLine)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "0,1"}));
    ASSERT_TRUE(device().set("OUT_FREQ@1", 0, {0x1234}));
    const QByteArray read = request(1, 0x6F);
    const QByteArray good = dataReply(1, "1234");

    for (const char *code : {"0", "1", "2", "3", "4", "5", "7", "A", "B", "C"}) {
        ASSERT_TRUE(device().fault("nak", 1, {{"code", code}}));
        expectReply(read, nak(1, code[0]), code);
    }
    // Without a code parameter the fault answers with '4'.
    ASSERT_TRUE(device().fault("nak"));
    expectReply(request(1, 0xED, "0BB8"), nak(1, '4'), "a refused write");
    EXPECT_EQ(device().get("FREQ_RAM@1", 0, 1), QList<int>{0}) << "leaves the memory alone";

    ASSERT_TRUE(device().fault("bad_sum"));
    // Station 5 is not on the line, so this request must pass without using up the fault, which
    // then hits the read from station 1.
    EXPECT_EQ(askSilent(request(5, 0x6F)), QByteArray()) << "faults wait for a station on the line";
    QByteArray offByOne = good;
    // Adding a byte of value 1 to the summed text raises the sum by one: "011234" gives 0x12B, so
    // "2B" becomes "2C" at bytes 8 and 9. The letter B is also what makes the lower-case sum below
    // differ.
    offByOne.replace(8, 2, byteSumDigits(QByteArray("011234") + '\x01'));
    ASSERT_NE(offByOne, good);
    expectReply(read, offByOne, "bad sum");

    ASSERT_TRUE(device().fault("lower_sum"));
    QByteArray lower = good;
    lower.replace(8, 2, good.mid(8, 2).toLower());
    ASSERT_NE(lower, good) << "the sum must hold a letter";
    expectReply(read, lower, "lower-case sum");

    ASSERT_TRUE(device().fault("ack_for_read"));
    expectReply(read, ack(1), "ACK to a read");
    ASSERT_TRUE(device().fault("other_station"));
    // Without a station parameter the reply comes from the station after the one asked, here 2
    // instead of 1.
    expectReply(read, dataReply(2, "1234"), "the next station's reply");
    ASSERT_TRUE(device().fault("other_station", 1, {{"station", 0}}));
    expectReply(request(1, 0xED, "0001"), ack(0), "an ACK from station 0");

    ASSERT_TRUE(device().fault("cut", 1, {{"keep", 3}}));
    EXPECT_EQ(line().ask(read, 11, 400), good.left(3));
    // The count of 2 covers both silent reads, and the third read shows that the fault is used up.
    ASSERT_TRUE(device().fault("silence", 2));
    EXPECT_EQ(askSilent(read), QByteArray());
    EXPECT_EQ(askSilent(read), QByteArray());
    expectReply(read, good, "recovers");
}

} // namespace
