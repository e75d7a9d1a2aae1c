/*
 * Sends amplifier frames over the serial line and compares the replies byte for byte, then checks
 * through the device's control side what its memory holds. request() and reply() build both
 * directions with the same kind of sum, so a test states just station, command, number and data.
 * ServoLine starts the scripted device with its stations and offers ask(), expectReply() and
 * askSilent() on top of the line. The tests cover addressing, reads, parameter groups, command
 * counters, refusals, broken frames and ordered faults.
 */
#include "bytesum.h"
#include "onaserialline.h"

#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

// A request of the amplifier protocol: SOH, station, command, STX, data
// number, data, ETX and the sum from the station to ETX.
QByteArray request(char station, const QByteArray &command, const QByteArray &dataNumber, const QByteArray &data = {})
{
    const QByteArray summed = station + command + '\x02' + dataNumber + data + '\x03';
    return '\x01' + summed + byteSumDigits(summed);
}

QByteArray reply(char station, char code, const QByteArray &data = {})
{
    // The leading STX stays out of the sum. Without data a reply has 6 bytes: STX, station, code,
    // ETX and two sum digits.
    const QByteArray summed = QByteArray(1, station) + code + data + '\x03';
    return '\x02' + summed + byteSumDigits(summed);
}

class ServoLine : public OnASerialLine
{
protected:
    ServoLine()
        : OnASerialLine(QStringLiteral("mr_j4/mrj4device.py"))
    {
    }

    QByteArray ask(const QByteArray &bytes, int count) { return line().ask(bytes, count); }
    void expectReply(const QByteArray &sent, const QByteArray &expected, const char *what)
    {
        // Waits for as many bytes as expected, so a shorter reply, such as a refusal in place of
        // data, shows up as a mismatch.
        EXPECT_EQ(ask(sent, expected.size()), expected) << what;
    }
    // A request no amplifier on the line answers.
    QByteArray askSilent(const QByteArray &bytes) { return line().ask(bytes, 1, 400); }
};

TEST_F(ServoLine, TheProtocolsExampleRequest)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("ALARM@0", 0, {0x0123}));
    const QByteArray sent = request('0', "02", "00");
    // The literals are split because a hex escape takes in every hex digit after it: "\x01"
    // followed directly by 002 would be one escape. The sum is 0x30 + "02" + 0x02 + "00" + 0x03 =
    // 0xF7.
    EXPECT_EQ(sent, QByteArray("\x01" "002\x02" "00\x03" "F7"));
    // 0x30 + 0x41 + "0123" + 0x03 = 0x13A
    EXPECT_EQ(ask(sent, 10), QByteArray("\x02" "0A0123\x03" "3A"));
}

TEST_F(ServoLine, EachStationAnswersOnlyForItself)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "0,10,31"}));
    ASSERT_TRUE(device().set("ALARM@0", 0, {0x0011}));
    ASSERT_TRUE(device().set("ALARM@10", 0, {0x00AA}));
    ASSERT_TRUE(device().set("ALARM@31", 0, {0x0031}));
    // A station is one character: 0 to 9 as digits, then letters from 'A' for 10 up to 'V' for 31.
    expectReply(request('0', "02", "00"), reply('0', 'A', "0011"), "station 0");
    expectReply(request('A', "02", "00"), reply('A', 'A', "00AA"), "station 10");
    expectReply(request('V', "02", "00"), reply('V', 'A', "0031"), "station 31");
    EXPECT_EQ(askSilent(request('5', "02", "00")), QByteArray()) << "no station 5 on the line";
    EXPECT_EQ(askSilent(request('a', "02", "00")), QByteArray()) << "'a' is not station 10";
    // The request is built from a char and not from a string, so the zero byte really goes out on
    // the line.
    EXPECT_EQ(askSilent(request('\0', "02", "00")), QByteArray()) << "the byte 0 is no station";
}

TEST_F(ServoLine, ReadsAnswerFromTheirMemory)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "1"}));
    struct Case { const char *area; int index; int value; int format; const char *command; const char *number; const char *data; };
    // Data numbers are hex and often a base plus the index: status item 5 is 85 and item 31 is 9F.
    // A format of -1 marks values that are answered without the four leading format digits.
    const Case cases[] = {
        {"ALARM@1", 0, 0x0037, -1, "02", "00", "0037"},
        {"DI@1", 0, 0x12345678, -1, "12", "00", "12345678"},
        {"DI@1", 1, 0x0000ABCD, -1, "12", "40", "0000ABCD"},
        {"DI@1", 2, int(0xFFFFFFFF), -1, "12", "60", "FFFFFFFF"},
        {"DO@1", 0, 0x00010002, -1, "12", "80", "00010002"},
        {"DO@1", 1, 0x7F, -1, "12", "C0", "0000007F"},
        {"ST@1", 0, 1500, 0x0000, "01", "80", "0000000005DC"},
        {"ST@1", 5, -100, 0x0020, "01", "85", "0020FFFFFF9C"},
        {"ST@1", 31, 7, 0x0010, "01", "9F", "001000000007"},
        {"AHIST@1", 0, 0x0016, -1, "33", "10", "0016"},
        {"AHIST@1", 15, 0x0052, -1, "33", "1F", "0052"},
        {"ATIME@1", 0, 0x00012345, -1, "33", "20", "00012345"},
        {"ATIME@1", 15, 99, -1, "33", "2F", "00000063"},
        {"AVAL@1", 0, -100, 0x0020, "35", "80", "0020FFFFFF9C"},
        {"AVAL@1", 0x0E, 12, 0x0000, "35", "8E", "00000000000C"},
        {"AVAL@1", 0x20, 3, 0x0010, "35", "A0", "001000000003"},
        {"AVAL@1", 0x29, 4, 0x0030, "35", "A9", "003000000004"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().set(c.area, c.index, {c.value})) << c.area;
        if (c.format >= 0) {
            // The format lies in a sister area at the same index, as in STFMT@1 for ST@1. With
            // format 0x0020 and value -100 the reply holds 0020 and then FFFFFF9C.
            const QString formats = QString::fromLatin1(c.area).replace("@", "FMT@");
            ASSERT_TRUE(device().set(formats, c.index, {c.format})) << c.area;
        }
        expectReply(request('1', c.command, c.number), reply('1', 'A', c.data), c.data);
    }
}

TEST_F(ServoLine, ParametersGoToTheSelectedGroup)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "0,1"}));
    EXPECT_EQ(device().get("GROUP@0", 0, 1), QList<int>{0}) << "PA at start";
    EXPECT_EQ(device().get("PBFMT@0", 6, 1), QList<int>{3}) << "PB06 carries code 3";
    EXPECT_EQ(device().get("PAFMT@0", 11, 1), QList<int>{2}) << "PA11 carries code 2";
    EXPECT_EQ(device().get("PCFMT@0", 37, 1), QList<int>{0});
    // Number 6 gets different values in PB and PA, so the reply shows which group was read.
    ASSERT_TRUE(device().set("PB@0", 6, {100}));
    ASSERT_TRUE(device().set("PA@0", 6, {0x11}));

    expectReply(request('0', "15", "06"), reply('0', 'A', "000000000011"), "PA06 in group PA");
    expectReply(request('0', "85", "00", "0001"), reply('0', 'A'), "select PB");
    EXPECT_EQ(device().get("GROUP@0", 0, 1), QList<int>{1});
    EXPECT_EQ(device().get("GROUP@1", 0, 1), QList<int>{0}) << "each amplifier selects its own";
    // The same request as before the selection now yields PB06: code 3, then 100 as 00000064.
    expectReply(request('0', "15", "06"), reply('0', 'A', "000300000064"), "PB06");

    // Parameter numbers are hex, so 19 is 25. Of the four leading digits the third is the mode and
    // the fourth the decimal point code; the value 0FA0 follows as eight digits.
    expectReply(request('0', "94", "19", "001000000FA0"), reply('0', 'A'), "PB25 with mode digit 1");
    EXPECT_EQ(device().get("PB@0", 25, 1), QList<int>{0x0FA0});
    EXPECT_EQ(device().get("PBMODE@0", 25, 1), QList<int>{1});
    // The code must match the one the parameter carries, 2 for PB07; the memory keeps the bare
    // number 125 without its decimal point.
    expectReply(request('0', "94", "07", "00020000007D"), reply('0', 'A'), "12.5 on code 2");
    EXPECT_EQ(device().get("PB@0", 7, 1), QList<int>{125});
    EXPECT_EQ(device().get("PBMODE@0", 7, 1), QList<int>{0});

    expectReply(request('0', "85", "00", "0002"), reply('0', 'A'), "select PC");
    // 25 hex is 37, and FFFFFFFB is -5 as a 32-bit two's complement number.
    expectReply(request('0', "94", "25", "0000FFFFFFFB"), reply('0', 'A'), "-5 to PC37");
    EXPECT_EQ(device().get("PC@0", 37, 1), QList<int>{-5});
    expectReply(request('0', "15", "25"), reply('0', 'A', "0000FFFFFFFB"), "PC37 read back");

    expectReply(request('0', "85", "00", "0005"), reply('0', 'A'), "select PF");
    // The value is 32 bits wide, so FF83 stays positive here.
    expectReply(request('0', "94", "19", "00000000FF83"), reply('0', 'A'), "PF25");
    EXPECT_EQ(device().get("PF@0", 25, 1), QList<int>{0xFF83});
    EXPECT_EQ(device().get("PB@0", 25, 1), QList<int>{0x0FA0}) << "other groups keep theirs";
}

TEST_F(ServoLine, DecimalParametersCarryTheirDecimalPointCodes)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QMap<QString, QList<int>> codeTwo{
        {"PA", {11, 12}},
        {"PB", {7, 8, 10, 19, 20, 30, 32, 33, 34, 52, 53, 56, 57, 60}},
        {"PC", {13, 35}},
    };
    const QMap<QString, QList<int>> codeThree{
        {"PB", {6, 21, 22, 29, 35, 36, 38, 39, 40, 44, 54, 55, 58, 59}},
    };
    for (const char *group : {"PA", "PB", "PC", "PD", "PE", "PF"}) {
        QList<int> expected;
        // A group missing from a map yields an empty list, so PD, PE and PF expect 65 zeros.
        // Number 0 is part of the area although it cannot be read as a parameter.
        for (int number = 0; number <= 64; ++number)
            expected << (codeTwo.value(group).contains(number) ? 2 : codeThree.value(group).contains(number) ? 3 : 0);
        EXPECT_EQ(device().get(QString(group) + "FMT@0", 0, 65), expected) << group;
    }
}

TEST_F(ServoLine, EveryCommandWriteCountsOnce)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *command; const char *number; const char *data; };
    // Repeated entries are deliberate: they tell a counter from a flag. The order matters too, as
    // the last 8B and the last A0 write decide the values checked below.
    const Case commands[] = {
        {"8B", "00", "0001"}, {"8B", "00", "0001"}, {"8B", "00", "0004"},
        {"A0", "41", "STOP"}, {"A0", "40", "1EA5"}, {"A0", "21", "0100"}, {"A0", "21", "0101"},
        {"A0", "41", "GO  "}, {"A0", "41", "CLR "}, {"A0", "41", "GO  "},
        {"81", "00", "1EA5"}, {"82", "20", "1EA5"}, {"90", "13", "1EA5"}, {"90", "13", "1EA5"},
    };
    for (const Case &c : commands)
        expectReply(request('0', c.command, c.number, c.data), reply('0', 'A'), c.data);
    // Three writes of 8B, the last one with 4.
    EXPECT_EQ(device().get("OM@0", 0, 2), (QList<int>{3, 4}));
    // Seven writes of A0, then the last data number, 41, and its text "GO  " as four ASCII bytes,
    // 47 4F 20 20.
    EXPECT_EQ(device().get("TEST@0", 0, 3), (QList<int>{7, 0x41, 0x474F2020}));
    // One counter per kind of execution: 81/00 raised the first, 82/20 the third and 90/13, sent
    // twice, the last.
    EXPECT_EQ(device().get("EXEC@0", 0, 7), (QList<int>{1, 0, 1, 0, 0, 0, 2}));
    EXPECT_EQ(device().requests().size(), int(std::size(commands))) << "one request each in the log";
}

TEST_F(ServoLine, RefusalsCarryTheAmplifiersErrorCodes)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QByteArray badSum = request('0', "02", "00");
    // The right sum is F7, so this is off by one.
    badSum.replace(badSum.size() - 2, 2, "F8");
    QByteArray lowerSum = request('0', "12", "40");
    // Lower case makes a difference only if the sum holds a letter.
    ASSERT_TRUE(lowerSum.endsWith("FC"));
    lowerSum.replace(lowerSum.size() - 2, 2, "fc");
    struct Case { const char *what; QByteArray request; char code; };
    // C stands for a bad sum, E for an unknown command, F for a data number or value out of range
    // and D for malformed data. Group 0006 is well formed and gets F, while 00G1 is not hex and
    // gets D.
    const Case cases[] = {
        {"wrong sum", badSum, 'C'},
        {"lower-case sum", lowerSum, 'C'},
        {"unknown command", request('0', "07", "00"), 'E'},
        {"unknown data number", request('0', "12", "20"), 'F'},
        {"parameter 0", request('0', "15", "00"), 'F'},
        {"parameter 65", request('0', "15", "41"), 'F'},
        {"alarm value 8F", request('0', "35", "8F"), 'F'},
        {"status item 32", request('0', "01", "A0"), 'F'},
        {"group 06", request('0', "85", "00", "0006"), 'F'},
        {"mode 06", request('0', "8B", "00", "0006"), 'F'},
        {"code 2 on PA01", request('0', "94", "01", "000200000001"), 'F'},
        {"execute 82/10", request('0', "82", "10", "1EA5"), 'F'},
        {"read with data", request('0', "02", "00", "0000"), 'D'},
        {"short data", request('0', "8B", "00", "01"), 'D'},
        {"non-hex data", request('0', "85", "00", "00G1"), 'D'},
        {"mode digit 2", request('0', "94", "01", "002000000001"), 'D'},
        {"unknown test text", request('0', "A0", "41", "GOGO"), 'D'},
        {"execute without its code", request('0', "81", "00", "1EA4"), 'D'},
    };
    for (const Case &c : cases)
        expectReply(c.request, reply('0', c.code), c.what);
    // The refused writes must have left no trace: these are the group, mode, parameter and
    // execution counter they aimed at.
    EXPECT_EQ(device().get("GROUP@0", 0, 1), QList<int>{0});
    EXPECT_EQ(device().get("OM@0", 0, 2), (QList<int>{0, 0}));
    EXPECT_EQ(device().get("PA@0", 1, 1), QList<int>{0});
    EXPECT_EQ(device().get("EXEC@0", 0, 1), QList<int>{0});
}

TEST_F(ServoLine, GarbageAndBrokenFramesAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(askSilent(QByteArray("xyz\x03" "12")), QByteArray());
    // The unfinished frame stays pending when the next request arrives, whose SOH has to discard
    // it.
    EXPECT_EQ(askSilent(QByteArray("\x01" "002\x02" "0")), QByteArray()) << "a frame without its end";
    expectReply(request('0', "02", "00"), reply('0', 'A', "0000"), "a new SOH starts over");
    // 42 bytes without STX or ETX, after which a proper request must still be answered.
    EXPECT_EQ(askSilent(QByteArray("\x01" "0") + QByteArray(40, '1')), QByteArray()) << "too long";
    expectReply(request('0', "02", "00"), reply('0', 'A', "0000"), "answers again");
}

TEST_F(ServoLine, FaultsMisbehaveOnRequestsToTheLine)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "0,1"}));
    ASSERT_TRUE(device().set("PA@1", 2, {0x0A}));
    ASSERT_TRUE(device().set("DI@1", 0, {0x55}));
    const QByteArray read = request('1', "12", "00");
    const QByteArray good = reply('1', 'A', "00000055");

    for (const char *code : {"B", "b", "C", "D", "E", "F", "Z"}) {
        // Each fault is ordered for one request, so the next round starts with none left over.
        ASSERT_TRUE(device().fault("error", 1, {{"code", code}}));
        expectReply(read, reply('1', code[0]), code);
    }
    ASSERT_TRUE(device().fault("error", 1, {{"code", "F"}}));
    expectReply(request('1', "85", "00", "0003"), reply('1', 'F'), "a refused write");
    EXPECT_EQ(device().get("GROUP@1", 0, 1), QList<int>{0}) << "leaves the memory alone";

    ASSERT_TRUE(device().fault("bad_sum"));
    // Station 7 is not on the line, so this request must not use up the fault; the read after it
    // gets the bad sum.
    EXPECT_EQ(askSilent(request('7', "12", "00")), QByteArray()) << "faults wait for a station on the line";
    QByteArray offByOne = good;
    // Sums the station to ETX, 11 of the 14 bytes, plus an extra 1. The right sum is 0x1FF, sent
    // as FF, so the wrong one is 0x200, sent as 00.
    offByOne.replace(offByOne.size() - 2, 2, byteSumDigits(good.mid(1, good.size() - 3) + '\x01'));
    expectReply(read, offByOne, "bad sum");

    ASSERT_TRUE(device().fault("lower_sum"));
    QByteArray lower = good;
    lower.replace(lower.size() - 2, 2, good.right(2).toLower());
    ASSERT_NE(lower, good) << "the sum must hold a letter";
    expectReply(read, lower, "lower-case sum");

    ASSERT_TRUE(device().fault("other_station"));
    // The sum is right for the changed station, so the station character alone gives the reply
    // away.
    expectReply(read, reply('2', 'A', "00000055"), "the next station's reply");
    ASSERT_TRUE(device().fault("other_station", 1, {{"char", "a"}}));
    expectReply(read, reply('a', 'A', "00000055"), "station 'a'");
    ASSERT_TRUE(device().fault("other_station", 1, {{"station", 0}}));
    expectReply(read, reply('0', 'A', "00000055"), "station 0 answering for 1");

    ASSERT_TRUE(device().fault("cut", 1, {{"keep", 5}}));
    // Asks for the full 14 bytes but gets the first 5: STX, '1', 'A' and two zeros.
    EXPECT_EQ(line().ask(read, 14, 400), good.left(5));
    // The count covers two requests; the third must be answered again.
    ASSERT_TRUE(device().fault("silence", 2));
    EXPECT_EQ(askSilent(read), QByteArray());
    EXPECT_EQ(askSilent(read), QByteArray());
    expectReply(read, good, "recovers");
}

} // namespace
