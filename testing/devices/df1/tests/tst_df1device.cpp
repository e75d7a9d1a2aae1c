/*
 * Plays a DF1 master against the scripted controller and compares its answers byte for byte.
 * request() and reply() build the application bytes, frame() wraps them for the wire, and the line
 * sends a frame and collects as many bytes as the expected answer has. Memory is set and read back
 * beside the protocol, through the device object, so wire and memory are checked apart. The
 * transaction number, TNS, ties a reply to its request, which is why the tests count it up or
 * choose it for its bytes. Faults are armed on the device before the request they are to spoil.
 */
#include "serialdevice.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QByteArray dleAck("\x10\x06", 2);
const QByteArray dleNak("\x10\x15", 2);
const QByteArray dleEnq("\x10\x05", 2);
const quint8 station = 1;
const quint8 panel = 0;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray array;
    for (int v : values)
        array.append(char(v));
    return array;
}

// Works bit by bit, low bit first, with the reversed polynomial 0xA001 and a start value of 0.
quint16 crc16(const QByteArray &data)
{
    quint16 crc = 0;
    for (char c : data) {
        crc ^= quint8(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// DLE STX, the application bytes with every 0x10 doubled, DLE ETX and the
// CRC of the single bytes and ETX, low byte first and never doubled.
QByteArray frame(const QByteArray &app)
{
    const quint16 crc = crc16(app + '\x03');
    QByteArray escaped = app;
    escaped.replace("\x10", QByteArray("\x10\x10", 2));
    return bytes({0x10, 0x02}) + escaped + bytes({0x10, 0x03, crc & 0xFF, crc >> 8});
}

QByteArray tnsBytes(quint16 tns)
{
    return bytes({tns & 0xFF, tns >> 8});
}

// Destination, source, command, status and TNS make six bytes before the command's own; the status
// of a request is 0.
QByteArray request(quint16 tns, const QByteArray &command, quint8 cmd = 0x0F)
{
    return bytes({station, panel, cmd, 0}) + tnsBytes(tns) + command;
}

// The answer to a request: the addresses change places, and the command comes back with 0x40 set,
// so 0x0F becomes 0x4F.
QByteArray reply(quint16 tns, const QByteArray &data = {}, quint8 sts = 0, quint8 cmd = 0x4F)
{
    return bytes({panel, station, cmd, sts}) + tnsBytes(tns) + data;
}

// A command on memory set before it: the reply data and the memory after.
struct MemoryCase
{
    const char *name;
    const char *area;
    // An index into the area's entries, not the element number: a timer, counter or control
    // element takes three words, so T4:2 starts at 6, while a float is one entry of 32 bits.
    int start;
    QList<int> before;
    QByteArray command;
    QByteArray data;
    QList<int> after;
};

struct Df1 : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE(line.start()) << line.lastError().toStdString(); }
    ScriptedDevice &device() { return line.device(); }

    // Runs the cases in order on one device, each with the next TNS. The memory is set first, so a
    // case does not depend on what earlier ones left there. A failed set ends the whole run, while
    // a wrong answer is noted and the run goes on.
    void expectEach(const std::vector<MemoryCase> &cases, quint16 firstTns)
    {
        quint16 tns = firstTns;
        for (const MemoryCase &c : cases) {
            ASSERT_TRUE(device().set(c.area, c.start, c.before)) << c.name;
            const QByteArray expected = dleAck + frame(reply(tns, c.data));
            EXPECT_EQ(line.ask(frame(request(tns, c.command)), expected.size()), expected) << c.name;
            EXPECT_EQ(device().get(c.area, c.start, c.after.size()), c.after) << c.name;
            ++tns;
        }
    }

    // gtest builds a new fixture for each test, so each starts a device of its own; several tests
    // count on N7:0 being 0 without setting it.
    SerialDevice line{QStringLiteral("df1/df1device.py")};
};

// Checks the helper against the well-known check value of CRC-16/ARC, since the expected frames
// are built with it and could otherwise share an error with the device.
TEST(Df1Frames, TheTestsCrcIsCrc16Arc)
{
    EXPECT_EQ(crc16("123456789"), 0xBB3D);
}

TEST_F(Df1, ATnsOf0x1010TravelsDoubledBothWays)
{
    ASSERT_TRUE(device().set("N7", 0, {0x0102}));
    const QByteArray sent = frame(request(0x1010, bytes({0xA2, 2, 7, 0x89, 0, 0})));
    // Behind DLE STX and four header bytes, the two TNS bytes take four. In the answer they sit
    // two bytes later, after the DLE ACK.
    EXPECT_EQ(sent.mid(6, 4), bytes({0x10, 0x10, 0x10, 0x10}));
    const QByteArray expected = dleAck + frame(reply(0x1010, bytes({0x02, 0x01})));
    const QByteArray answer = line.ask(sent, expected.size());
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(answer.mid(8, 4), bytes({0x10, 0x10, 0x10, 0x10}));
}

TEST_F(Df1, ACrcByteOf0x10TravelsOnce)
{
    // A TNS whose request and reply both end in a CRC holding 0x10.
    const QByteArray command = bytes({0xA2, 2, 7, 0x89, 0, 0});
    const QByteArray data = bytes({0, 0});
    auto hasDleInCrc = [](const QByteArray &app) {
        const quint16 crc = crc16(app + '\x03');
        return (crc & 0xFF) == 0x10 || (crc >> 8) == 0x10;
    };
    quint16 tns = 1;
    // Stops at 0xFFFF because the 16-bit counter would wrap and the search might never end; the
    // assertion below then reports that no TNS was found.
    while (tns < 0xFFFF && !(hasDleInCrc(request(tns, command)) && hasDleInCrc(reply(tns, data))))
        ++tns;
    ASSERT_LT(tns, 0xFFFF);
    const QByteArray expected = dleAck + frame(reply(tns, data));
    EXPECT_EQ(line.ask(frame(request(tns, command)), expected.size()), expected);
    EXPECT_EQ(line.drain(), QByteArray());
}

// The fields are function, byte count, file number, file type, element, sub-element, then data. A2
// reads, AA writes and AB writes under a mask. Element numbers up to 254 take one byte; from 255
// on, FF announces two bytes, low first, so 256 is FF 00 01.
TEST_F(Df1, TypedCommandsReadAndWriteTheDataTable)
{
    // Three bytes written to N7:0 change only the low byte of the second word, so 0xAA00 becomes
    // 0xAA33. Mask 0x0200 with value 0 clears bit 9 alone, turning 0xFFFF into 0xFDFF.
    const std::vector<MemoryCase> cases = {
        {"N7:10 3 words", "N7", 10, {0x1234, 0x10, 0xFFFF}, bytes({0xA2, 6, 7, 0x89, 10, 0}), bytes({0x34, 0x12, 0x10, 0, 0xFF, 0xFF}), {0x1234, 0x10, 0xFFFF}},
        {"N7:254", "N7", 254, {0x0A0B}, bytes({0xA2, 2, 7, 0x89, 0xFE, 0}), bytes({0x0B, 0x0A}), {0x0A0B}},
        {"N7:255", "N7", 255, {0x0C0D}, bytes({0xA2, 2, 7, 0x89, 0xFF, 0xFF, 0, 0}), bytes({0x0D, 0x0C}), {0x0C0D}},
        {"N7:256", "N7", 256, {0x0E0F}, bytes({0xA2, 2, 7, 0x89, 0xFF, 0, 1, 0}), bytes({0x0F, 0x0E}), {0x0E0F}},
        {"T4:2", "T4", 6, {0x2000, 100, 42}, bytes({0xA2, 6, 4, 0x86, 2, 0}), bytes({0, 0x20, 100, 0, 42, 0}), {0x2000, 100, 42}},
        {"C5:1 ACC", "C5", 3, {0x8000, 5, 7}, bytes({0xA2, 2, 5, 0x87, 1, 2}), bytes({7, 0}), {0x8000, 5, 7}},
        {"R6:0", "R6", 0, {0x0100, 8, 3}, bytes({0xA2, 6, 6, 0x88, 0, 0}), bytes({0, 1, 8, 0, 3, 0}), {0x0100, 8, 3}},
        {"F8:0 2 floats", "F8", 0, {0x3F800000, 0x40200000}, bytes({0xA2, 8, 8, 0x8A, 0, 0}), bytes({0, 0, 0x80, 0x3F, 0, 0, 0x20, 0x40}), {0x3F800000, 0x40200000}},
        {"O0", "O0", 1, {0x00FF}, bytes({0xA2, 2, 0, 0x82, 1, 0}), bytes({0xFF, 0}), {0x00FF}},
        {"I1", "I1", 0, {5}, bytes({0xA2, 2, 1, 0x83, 0, 0}), bytes({5, 0}), {5}},
        {"S2", "S2", 163, {9}, bytes({0xA2, 2, 2, 0x84, 163, 0}), bytes({9, 0}), {9}},
        {"write N7:0 3 bytes", "N7", 0, {0, 0xAA00}, bytes({0xAA, 3, 7, 0x89, 0, 0, 0x11, 0x22, 0x33}), {}, {0x2211, 0xAA33}},
        {"write T4:0.PRE", "T4", 0, {0, 0, 0}, bytes({0xAA, 2, 4, 0x86, 0, 1, 0xE8, 0x03}), {}, {0, 1000, 0}},
        {"write F8:1", "F8", 1, {0}, bytes({0xAA, 4, 8, 0x8A, 1, 0, 0, 0, 0x80, 0x3F}), {}, {0x3F800000}},
        {"set bit 9 of N7:5", "N7", 5, {0x0001}, bytes({0xAB, 2, 7, 0x89, 5, 0, 0x00, 0x02, 0x00, 0x02}), {}, {0x0201}},
        {"clear bit 9 of N7:5", "N7", 5, {0xFFFF}, bytes({0xAB, 2, 7, 0x89, 5, 0, 0x00, 0x02, 0x00, 0x00}), {}, {0xFDFF}},
        {"set B3:0/5", "B3", 0, {0}, bytes({0xAB, 2, 3, 0x85, 0, 0, 0x20, 0x00, 0x20, 0x00}), {}, {0x0020}},
        {"set T4:1.ACC/3", "T4", 3, {0, 0, 0}, bytes({0xAB, 2, 4, 0x86, 1, 2, 0x08, 0, 0x08, 0}), {}, {0, 0, 8}},
    };
    expectEach(cases, 1);
}

// 01 reads and 00 writes a word range: packet offset and total in words, an address, then the byte
// count or the data. The address opens with a mask of the levels that follow, 0x02 file, 0x04
// element, 0x08 sub-element, so 0x0E names all three. With offset 1, a read addressed to N7:10
// yields N7:11.
TEST_F(Df1, WordRangeAndReadModifyWriteCommandsWork)
{
    // Each item of function 26 has an address, an AND mask and an OR mask: 0x0001 with FFFE and
    // 0002 becomes 0x0002. An AND mask of 0 replaces the whole word.
    const std::vector<MemoryCase> cases = {
        {"read N7:10 2 words", "N7", 10, {0x1234, 0x5678}, bytes({0x01, 0, 0, 2, 0, 0x06, 7, 10, 4}), bytes({0x34, 0x12, 0x78, 0x56}), {0x1234, 0x5678}},
        {"read N7:300", "N7", 300, {0x0102}, bytes({0x01, 0, 0, 1, 0, 0x06, 7, 0xFF, 0x2C, 0x01, 2}), bytes({2, 1}), {0x0102}},
        {"read N7:10 packet offset 1", "N7", 11, {0x0304}, bytes({0x01, 1, 0, 2, 0, 0x06, 7, 10, 2}), bytes({4, 3}), {0x0304}},
        {"read F8:0 2 floats", "F8", 0, {0x3F800000, 0}, bytes({0x01, 0, 0, 4, 0, 0x06, 8, 0, 8}), bytes({0, 0, 0x80, 0x3F, 0, 0, 0, 0}), {0x3F800000, 0}},
        {"read T4:2", "T4", 6, {1, 2, 3}, bytes({0x01, 0, 0, 3, 0, 0x06, 4, 2, 6}), bytes({1, 0, 2, 0, 3, 0}), {1, 2, 3}},
        {"read T4:1.ACC", "T4", 5, {9}, bytes({0x01, 0, 0, 1, 0, 0x0E, 4, 1, 2, 2}), bytes({9, 0}), {9}},
        {"write N7:10 2 words", "N7", 10, {0, 0}, bytes({0x00, 0, 0, 2, 0, 0x06, 7, 10, 0x34, 0x12, 0x78, 0x56}), {}, {0x1234, 0x5678}},
        {"words to T4:0.ACC, T4:1.ACC", "T4", 0, {7, 7, 7, 7, 7, 7},
         bytes({0x26, 0x0E, 4, 0, 2, 0, 0, 10, 0, 0x0E, 4, 1, 2, 0, 0, 20, 0}), {}, {7, 7, 10, 7, 7, 20}},
        {"bits 1, 0, 1 at B3:0/15", "B3", 0, {0x0001, 0x0001},
         bytes({0x26, 0x06, 3, 0, 0xFF, 0xFF, 0x00, 0x80, 0x06, 3, 1, 0xFE, 0xFF, 0x02, 0x00}), {}, {0x8001, 0x0002}},
        {"bits from 14, two items", "N7", 20, {0x0000, 0xFFFF},
         bytes({0x26, 0x06, 7, 20, 0xFF, 0x7F, 0x00, 0x40, 0x06, 7, 21, 0xFE, 0xFF, 0x02, 0x00}), {}, {0x4000, 0xFFFE}},
    };
    expectEach(cases, 0x0200);
}

// Status F0 is followed by an extended status byte, while 10 stands alone. N7 ends at 999: FF E6
// 03 is element 998, where three words no longer fit. The two-item case pairs a valid 998 with
// 1000, and 998 must keep its value all the same.
TEST_F(Df1, CommandsTheControllerCannotServeGetAnErrorStatusAndWriteNothing)
{
    ASSERT_TRUE(device().set("N7", 998, {1, 2}));
    struct Case { const char *name; QByteArray command; quint8 sts; QByteArray ext; quint8 cmd; };
    const Case cases[] = {
        {"no file 9", bytes({0xA2, 2, 9, 0x89, 0, 0}), 0xF0, bytes({0x06}), 0x0F},
        {"wrong file type", bytes({0xA2, 2, 7, 0x85, 0, 0}), 0xF0, bytes({0x06}), 0x0F},
        {"past the end", bytes({0xA2, 6, 7, 0x89, 0xFF, 0xE6, 0x03, 0}), 0xF0, bytes({0x0A}), 0x0F},
        {"write past the end", bytes({0xAA, 6, 7, 0x89, 0xFF, 0xE6, 0x03, 0, 9, 9, 9, 9, 9, 9}), 0xF0, bytes({0x0A}), 0x0F},
        {"rmw with one item past the end", bytes({0x26, 0x06, 7, 0xFF, 0xE6, 0x03, 0, 0, 5, 0, 0x06, 7, 0xFF, 0xE8, 0x03, 0, 0, 5, 0}), 0xF0, bytes({0x0A}), 0x0F},
        {"unknown function", bytes({0x77, 1, 2}), 0x10, {}, 0x0F},
        {"short typed read", bytes({0xA2, 2, 7, 0x89}), 0x10, {}, 0x0F},
        {"typed read with extra bytes", bytes({0xA2, 2, 7, 0x89, 0, 0, 0}), 0x10, {}, 0x0F},
        {"write of fewer bytes than its size", bytes({0xAA, 4, 7, 0x89, 0, 0, 1, 2}), 0x10, {}, 0x0F},
        {"odd word range write", bytes({0x00, 0, 0, 1, 0, 0x06, 7, 0, 1}), 0x10, {}, 0x0F},
        {"level mask without element", bytes({0x01, 0, 0, 1, 0, 0x02, 7, 2}), 0xF0, bytes({0x01}), 0x0F},
        {"another command", bytes({0x03}), 0x10, {}, 0x06},
    };
    quint16 tns = 0x0300;
    for (const Case &c : cases) {
        const QByteArray expected = dleAck + frame(reply(tns, c.ext, c.sts, c.cmd | 0x40));
        EXPECT_EQ(line.ask(frame(request(tns, c.command, c.cmd)), expected.size()), expected) << c.name;
        ++tns;
    }
    EXPECT_EQ(device().get("N7", 998, 2), (QList<int>{1, 2}));
}

// ENQ asks for the last link answer again: NAK before any frame or after a bad one, ACK after a
// good one.
TEST_F(Df1, TheLinkLayerAnswersLikeAFullDuplexNode)
{
    const QByteArray read = bytes({0xA2, 2, 7, 0x89, 0, 0});
    QByteArray badCrc = frame(request(1, read));
    badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 0x01);
    EXPECT_EQ(line.ask(dleEnq, 2), dleNak) << "before any frame";
    EXPECT_EQ(line.ask(badCrc, 2), dleNak);
    EXPECT_EQ(line.drain(), QByteArray());
    EXPECT_EQ(line.ask(dleEnq, 2), dleNak);
    // Inside a frame a DLE must be doubled or begin a control pair; 10 42 is neither.
    EXPECT_EQ(line.ask(bytes({0x10, 0x02, 1, 0, 0x0F, 0, 5, 0, 0x10, 0x42, 0xA2}), 2), dleNak) << "a lone DLE";

    const QByteArray good = dleAck + frame(reply(2, bytes({0, 0})));
    EXPECT_EQ(line.ask(frame(request(2, read)), good.size()), good);
    EXPECT_EQ(line.ask(dleEnq, 2), dleAck);
    EXPECT_EQ(line.ask(dleNak, good.size() - 2), good.mid(2)) << "the master's NAK gets the reply again";
    EXPECT_EQ(line.ask(dleAck, 1, 200), QByteArray());

    // A sound frame is acknowledged on the link even when it is addressed to station 2, but
    // station 1 sends no reply to it.
    QByteArray otherStation = request(3, read);
    otherStation[0] = char(station + 1);
    EXPECT_EQ(line.ask(frame(otherStation), 2), dleAck);
    EXPECT_EQ(line.drain(), QByteArray());

    // The noise ends in a DLE right before the cut frame's DLE STX, and that frame is broken off
    // by a new DLE STX. Only the last, whole frame may be acknowledged and answered.
    const QByteArray noisy = bytes({0x42, 0x03, 0x10}) + bytes({0x10, 0x02, 1, 0, 0x0F}) + frame(request(4, read));
    const QByteArray answer = dleAck + frame(reply(4, bytes({0, 0})));
    EXPECT_EQ(line.ask(noisy, answer.size()), answer) << "noise and a cut frame are dropped";
    EXPECT_EQ(line.drain(), QByteArray());
}

TEST_F(Df1, FamilyFaultsChangeTheNextReplyOnly)
{
    ASSERT_TRUE(device().set("N7", 0, {0x0201}));
    const QByteArray read = bytes({0xA2, 2, 7, 0x89, 0, 0});
    const QByteArray value = bytes({1, 2});
    auto good = [&](quint16 tns) { return dleAck + frame(reply(tns, value)); };
    QByteArray badCrc = good(5);
    badCrc[badCrc.size() - 2] = char(badCrc.at(badCrc.size() - 2) ^ 0xFF);
    struct Case { const char *mode; QJsonObject parameters; quint16 tns; QByteArray wire; };
    // Without parameters, sts answers F0 with 06, wrong_tns adds 1 to the TNS, and wrong_station
    // raises the source address by 1. fill keeps the number of data bytes, and its 0x10 bytes
    // still travel doubled, so frame() can build them. lone_dle puts a single DLE straight behind
    // DLE STX.
    const Case cases[] = {
        {"nak", {}, 1, dleNak},
        {"sts", {}, 2, dleAck + frame(reply(2, bytes({0x06}), 0xF0))},
        {"sts", {{"sts", 0xF0}, {"ext", 0x10}}, 3, dleAck + frame(reply(3, bytes({0x10}), 0xF0))},
        {"sts", {{"sts", 0x50}}, 4, dleAck + frame(reply(4, {}, 0x50))},
        {"bad_crc", {}, 5, badCrc},
        {"wrong_tns", {}, 6, dleAck + frame(reply(7, value))},
        {"wrong_tns", {{"tns", 0x1010}}, 7, dleAck + frame(reply(0x1010, value))},
        {"wrong_station", {}, 8, dleAck + frame(bytes({panel, station + 1, 0x4F, 0}) + tnsBytes(8) + value)},
        {"wrong_station", {{"dst", 9}, {"src", station}}, 9, dleAck + frame(bytes({9, station, 0x4F, 0}) + tnsBytes(9) + value)},
        {"lone_dle", {}, 10, dleAck + good(10).mid(2, 2) + '\x10' + good(10).mid(4)},
        {"fill", {}, 11, dleAck + frame(reply(11, bytes({0x10, 0x10})))},
        {"fill", {{"byte", 0x55}}, 12, dleAck + frame(reply(12, bytes({0x55, 0x55})))},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(c.mode, 1, c.parameters));
        EXPECT_EQ(line.ask(frame(request(c.tns, read)), c.wire.size()), c.wire) << c.mode;
        // An ACK must not bring a further reply; the request after it shows that the fault is used
        // up.
        EXPECT_EQ(line.ask(dleAck, 1, 150), QByteArray()) << c.mode;
        EXPECT_EQ(line.ask(frame(request(100 + c.tns, read)), good(100 + c.tns).size()), good(100 + c.tns)) << "after " << c.mode;
        line.send(dleAck);
    }
}

// nak and sts turn the request away, so N7:0 stays 0; wrong_tns spoils only the reply, so 0x1234
// is written although the answer carries TNS 4 for request 3.
TEST_F(Df1, FaultedRequestsAreCarriedOutOnlyWhenTheReplyIsAtFault)
{
    const QByteArray write = bytes({0xAA, 2, 7, 0x89, 0, 0, 0x34, 0x12});
    ASSERT_TRUE(device().fault("nak"));
    EXPECT_EQ(line.ask(frame(request(1, write)), 2), dleNak);
    ASSERT_TRUE(device().fault("sts"));
    EXPECT_EQ(line.ask(frame(request(2, write)), 2 + 13), dleAck + frame(reply(2, bytes({0x06}), 0xF0)));
    EXPECT_EQ(device().get("N7", 0, 1), QList<int>{0});
    ASSERT_TRUE(device().fault("wrong_tns"));
    EXPECT_EQ(line.ask(frame(request(3, write)), 2 + 12), dleAck + frame(reply(4)));
    EXPECT_EQ(device().get("N7", 0, 1), QList<int>{0x1234});
}

// The wrong reply comes once for the request and once more for each of three ACKs; the fourth ACK
// gets nothing, and the next request is served as usual.
TEST_F(Df1, AWrongReplyIsSentAgainForEveryAckWhileItsRepeatsLast)
{
    const QByteArray read = bytes({0xA2, 2, 7, 0x89, 0, 0});
    const QByteArray wrong = frame(reply(2, bytes({0, 0})));
    ASSERT_TRUE(device().fault("wrong_tns", 1, {{"repeats", 3}}));
    EXPECT_EQ(line.ask(frame(request(1, read)), 2 + wrong.size()), dleAck + wrong);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(line.ask(dleAck, wrong.size()), wrong) << "repeat " << i;
    EXPECT_EQ(line.ask(dleAck, 1, 200), QByteArray());
    const QByteArray good = dleAck + frame(reply(3, bytes({0, 0})));
    EXPECT_EQ(line.ask(frame(request(3, read)), good.size()), good);
}

// ENQ first comes in place of the ACK, and the master's ACK then releases both ACK and reply. With
// `where` set to stx, the ACK has gone out already and ENQ comes before the reply, so the master's
// ACK releases the reply alone.
TEST_F(Df1, TheControllerCanAskForTheMastersAnswerWithEnq)
{
    const QByteArray read = bytes({0xA2, 2, 7, 0x89, 0, 0});
    const QByteArray replyFrame = frame(reply(1, bytes({0, 0})));
    ASSERT_TRUE(device().fault("enq"));
    EXPECT_EQ(line.ask(frame(request(1, read)), 2), dleEnq);
    EXPECT_EQ(line.drain(), QByteArray());
    EXPECT_EQ(line.ask(dleAck, 2 + replyFrame.size()), dleAck + replyFrame);

    ASSERT_TRUE(device().fault("enq", 1, {{"where", "stx"}}));
    EXPECT_EQ(line.ask(frame(request(1, read)), 4), dleAck + dleEnq);
    EXPECT_EQ(line.ask(dleAck, replyFrame.size()), replyFrame);
    EXPECT_EQ(line.ask(dleAck, 1, 200), QByteArray());
}

TEST_F(Df1, FaultsWaitForARequestFrameAndTheKitsFaultsCutTheWire)
{
    const QByteArray read = bytes({0xA2, 2, 7, 0x89, 0, 0});
    const QByteArray whole = dleAck + frame(reply(1, bytes({0, 0})));
    ASSERT_TRUE(device().fault("silence"));
    // An ACK does not use the fault up: the request after it still meets silence.
    EXPECT_EQ(line.ask(dleAck, 1, 150), QByteArray());
    EXPECT_EQ(line.ask(frame(request(1, read)), 1, 300), QByteArray());
    // The nine bytes count from the DLE ACK, which leaves seven of the reply frame.
    ASSERT_TRUE(device().fault("cut", 1, {{"keep", 9}}));
    EXPECT_EQ(line.ask(frame(request(1, read)), 9), whole.left(9));
    EXPECT_EQ(line.drain(), QByteArray());
    EXPECT_EQ(line.ask(frame(request(1, read)), whole.size()), whole);
}

// 118 words are 236 data bytes, 472 once doubled; six header bytes and six of framing and CRC make
// 484. The TNS 0x0102 holds no 0x10, which would add a byte.
TEST_F(Df1, TheLargestBlockOfDleBytesTravelsDoubled)
{
    QList<int> dles;
    for (int i = 0; i < 118; ++i)
        dles << 0x1010;
    ASSERT_TRUE(device().set("N7", 0, dles));
    const QByteArray expected = dleAck + frame(reply(0x0102, QByteArray(236, '\x10')));
    ASSERT_EQ(expected.size(), 2 + 484);
    EXPECT_EQ(line.ask(frame(request(0x0102, bytes({0xA2, 236, 7, 0x89, 0, 0}))), expected.size()), expected);
}

TEST_F(Df1, AStationAndFilesOfTheCommandLineAreServed)
{
    SerialDevice other{QStringLiteral("df1/df1device.py"), {"--station", "5", "--file", "N10:300", "--file", "f7:2"}};
    ASSERT_TRUE(other.start()) << other.lastError().toStdString();
    ASSERT_TRUE(other.device().set("N10", 299, {0x4321}));
    ASSERT_TRUE(other.device().set("F7", 1, {0x40490FDB}));
    // Built by hand, since request() and reply() are bound to station 1. FF 2B 01 is element 299,
    // the last of the 300 words.
    QByteArray ask = bytes({5, 0, 0x0F, 0, 1, 0, 0xA2, 2, 10, 0x89, 0xFF, 0x2B, 0x01, 0});
    const QByteArray expected = dleAck + frame(bytes({0, 5, 0x4F, 0, 1, 0, 0x21, 0x43}));
    EXPECT_EQ(other.ask(frame(ask), expected.size()), expected);
    ask = bytes({5, 0, 0x0F, 0, 2, 0, 0xA2, 4, 7, 0x8A, 1, 0});
    const QByteArray floats = dleAck + frame(bytes({0, 5, 0x4F, 0, 2, 0, 0xDB, 0x0F, 0x49, 0x40}));
    EXPECT_EQ(other.ask(frame(ask), floats.size()), floats) << "F7 takes the place of N7";
    EXPECT_TRUE(other.device().get("N7", 0, 1).isEmpty());
}

} // namespace
