/*
 * Plays the master on a serial line against the scripted station koyo/directnetdevice.py and
 * compares its replies byte for byte. The small functions build enquiries, headers and blocks with
 * their checks; the fixture's read() and write() chain them into whole transactions, in the order
 * enquiry, header, data block, EOT. Values go in and out of the station's memory through device(),
 * apart from the line, so that what one side wrote can be checked on the other. The station keeps
 * its state between steps and between table rows, so a transaction has to be closed with EOT
 * before the next one can start from rest.
 */
#include "onaserialline.h"

#include <QJsonObject>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char soh = '\x01', stx = '\x02', etx = '\x03', eot = '\x04', enq = '\x05', ack = '\x06', nak = '\x15',
           etb = '\x17';

// XOR of all the bytes, 0 when there are none. For 34 12 CD AB the value runs 34, 26, EB, 40.
// Equal bytes cancel in pairs, so 0x00 is an ordinary result and a frame may end in it.
char lrc(const QByteArray &bytes)
{
    char value = 0;
    for (char c : bytes)
        value ^= c;
    return value;
}

// Takes ints so that values above 0x7F can stand in braces; as chars they would be a narrowing
// error where char is signed.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

QByteArray enquiry(int station = 1)
{
    // The station goes out as one byte raised by 0x20: station 1 is 0x21, station 90 is 0x7A.
    return bytesOf({'N', station + 0x20, enq});
}

QByteArray enquiryAnswer(int station = 1, char answer = ack)
{
    return bytesOf({'N', station + 0x20, answer});
}

// SOH, the 14 characters, ETB and their LRC.
QByteArray headerFrame(const QByteArray &text)
{
    // The check covers the text alone, not SOH or ETB. With 14 characters the frame is 17 bytes
    // long, ETB at index 15 and the LRC at 16; the tests that damage a header rely on these
    // positions.
    return soh + text + etb + lrc(text);
}

// The header of a transfer of `count` bytes at `address` (the address as
// sent: the memory's address + 1).
QByteArray header(bool writes, char type, int address, int count, int station = 1)
{
    const char operation = writes ? '8' : '0';
    // A read of 4 bytes of type '1' at 0x0401 from station 1 gives 01 0 1 0401 00 04 01. The count
    // has two hexadecimal digits, so it must stay at or below 255: a larger one would widen the
    // text past 14 characters.
    return headerFrame(QString::asprintf("%02X%c%c%04X00%02X01", station, operation, type, address, count).toLatin1());
}

QByteArray block(const QByteArray &data)
{
    // Here too the check covers only the data: 34 12 becomes 02 34 12 03 26, three bytes more than
    // the data.
    return stx + data + etx + lrc(data);
}

QByteArray one(char c)
{
    return QByteArray(1, c);
}

// One step of a transaction: what the master sends and what comes back
// (nothing, when `expect` is empty).
struct Step { QByteArray send; QByteArray expect; };
// A fault to arm, with its parameters, and the steps to take under it with the replies it should
// leave.
struct FaultCase { const char *mode; QJsonObject parameters; QVector<Step> steps; };

class DirectNetPlc : public OnASerialLine
{
protected:
    DirectNetPlc()
        : OnASerialLine(QStringLiteral("koyo/directnetdevice.py"))
    {
    }

    // A whole read transaction of `count` bytes; the data of its block.
    QByteArray read(char type, int address, int count)
    {
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions work only in functions
        // that return void.
        EXPECT_EQ(line().ask(enquiry(), 3), enquiryAnswer());
        // The header's ACK and the block come as one reply: ACK, STX, the data, ETX and LRC, which
        // makes 1 + count + 3 bytes.
        const QByteArray reply = line().ask(header(false, type, address, count), 1 + count + 3);
        EXPECT_EQ(reply.size(), 1 + count + 3) << reply.toHex().constData();
        // A reply of the wrong length is given up here, with no ACK or EOT sent, and the caller
        // gets an empty array.
        if (reply.size() != 1 + count + 3)
            return {};
        const QByteArray data = reply.mid(2, count);
        EXPECT_EQ(reply, ack + block(data));
        // The master's ACK for the block brings the station's EOT; the master's own EOT then
        // closes the transaction.
        EXPECT_EQ(line().ask(one(ack), 1), one(eot));
        line().send(one(eot));
        return data;
    }

    // A whole write transaction; whether every step was acknowledged.
    bool write(char type, int address, const QByteArray &data)
    {
        // The chain stops at the first step that is not acknowledged, so no block follows a
        // refused header.
        const bool done = line().ask(enquiry(), 3) == enquiryAnswer()
                && line().ask(header(true, type, address, data.size()), 1) == one(ack)
                && line().ask(block(data), 1) == one(ack);
        // Sent after a failure too, so that the next transaction does not start inside this one.
        line().send(one(eot));
        return done;
    }
};

TEST_F(DirectNetPlc, TheReadOfTwoWordsAtV2000GoesStepByStep)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Octal 02000 is 0x0400, so the header carries 0x0401. Words travel low byte first: 0x1234 as
    // 34 12.
    ASSERT_TRUE(device().set("V", 02000, {0x1234, 0xABCD}));
    EXPECT_EQ(line().ask(bytesOf({0x4E, 0x21, 0x05}), 3), bytesOf({0x4E, 0x21, 0x06}));
    const QByteArray head = header(false, '1', 02000 + 1, 4);
    // The text holds '0' eight times, '1' four times and '4' twice, so all of it cancels out. The
    // zero byte is appended on its own because a C string would end at it. Comparing with bytes
    // typed out also checks header() itself, which the other tests rely on.
    ASSERT_EQ(head, QByteArray("\x01" "010104010004" "01" "\x17") + '\0') << "the LRC of this header is 0x00";
    EXPECT_EQ(line().ask(head, 8), bytesOf({0x06, 0x02, 0x34, 0x12, 0xCD, 0xAB, 0x03, 0x34 ^ 0x12 ^ 0xCD ^ 0xAB}));
    EXPECT_EQ(line().ask(one(ack), 1), one(eot));
    line().send(one(eot));
    EXPECT_EQ(line().drain(), QByteArray()) << "the master's EOT ends the transaction unanswered";
    // Enquiry, header, ACK and EOT: the last is on the list although it got no answer.
    EXPECT_EQ(device().requestsOnceHeard(4).size(), 4);
}

TEST_F(DirectNetPlc, ReadsAnswerEveryAreaAtItsReferenceAddress)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *area; int start; QList<int> values; char type; int address; int count; QByteArray data; };
    // Bit areas pack eight bits to an address, lowest bit first: Y020 is bit 16, so byte 2, and
    // 0x0101 + 2 = 0x0103. An odd count may end inside a word, as in EF BE 34. The rows share one
    // memory and their order matters: the second X row reads 0x85, which is X7 (0x80) on top of
    // the 0x05 left by the row before, and its second bit falls into the next byte.
    const Case cases[] = {
        {"V", 0, {0x0102}, '1', 0x0001, 2, bytesOf({0x02, 0x01})},
        {"V", 01000, {0xBEEF, 0x1234}, '1', 0x0201, 3, bytesOf({0xEF, 0xBE, 0x34})},
        {"V", 040637, {0x7FFE}, '1', 040637 + 1, 2, bytesOf({0xFE, 0x7F})},
        {"X", 0, {1, 0, 1}, '2', 0x0101, 1, bytesOf({0x05})},
        {"X", 07, {1, 1}, '2', 0x0101, 2, bytesOf({0x85, 0x01})},
        {"Y", 020, {0, 0, 0, 1}, '3', 0x0103, 1, bytesOf({0x08})},
        {"CT", 0, {1}, '3', 0x0321, 1, bytesOf({0x01})},
        {"CT", 0377, {1}, '3', 0x0340, 1, bytesOf({0x80})},
        {"GX", 03777, {1}, '2', 0x0100, 1, bytesOf({0x80})},
        {"SP", 010, {1, 1}, '2', 0x0182, 1, bytesOf({0x03})},
        {"SP", 0777, {1}, '2', 0x01C0, 1, bytesOf({0x80})},
        {"C", 03777, {1}, '3', 0x0280, 1, bytesOf({0x80})},
        {"S", 0, {0, 1}, '3', 0x0281, 1, bytesOf({0x02})},
        {"T", 0377, {1}, '3', 0x0320, 1, bytesOf({0x80})},
        {"SP", 0, {1}, '2', 0x0180, 2, bytesOf({0x80, 0x01})},  // X1777 and SP0: one run over two areas
    };
    // The last row reads two areas at once but can set only SP0, so the X bit is set beforehand.
    ASSERT_TRUE(device().set("X", 01777, {1}));
    for (const Case &c : cases) {
        ASSERT_TRUE(device().set(c.area, c.start, c.values)) << c.area << c.start;
        EXPECT_EQ(read(c.type, c.address, c.count), c.data) << c.area << " " << c.start;
    }
}

TEST_F(DirectNetPlc, WritesLandInTheirAreas)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { char type; int address; QByteArray data; const char *area; int start; QList<int> values; };
    // Addresses follow the same sums as for reads: S1777 is bit 7 of byte 127, and 0x0281 + 0x7F =
    // 0x0300. Zeros after the written bits show that nothing spilled over: FF 01 gives C nine ones
    // and the tenth value stays 0.
    const Case cases[] = {
        {'1', 02000 + 1, bytesOf({0x34, 0x12, 0xCD, 0xAB}), "V", 02000, {0x1234, 0xABCD}},
        {'1', 0x0001, bytesOf({0xFF}), "V", 0, {0x00FF}},
        {'2', 0x0101, bytesOf({0x81}), "X", 0, {1, 0, 0, 0, 0, 0, 0, 1}},
        {'2', 0x0002, bytesOf({0x02}), "GX", 010, {0, 1, 0}},
        {'2', 0x0181, bytesOf({0x01}), "SP", 0, {1, 0}},
        {'3', 0x0103, bytesOf({0x10}), "Y", 020, {0, 0, 0, 0, 1, 0}},
        {'3', 0x0181, bytesOf({0xFF, 0x01}), "C", 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {'3', 0x0300, bytesOf({0x80}), "S", 01777, {1}},
        {'3', 0x0301, bytesOf({0x04}), "T", 0, {0, 0, 1, 0}},
        {'3', 0x0321, bytesOf({0x01}), "CT", 0, {1, 0}},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(write(c.type, c.address, c.data)) << c.area << " " << c.start;
        EXPECT_EQ(device().get(c.area, c.start, c.values.size()), c.values) << c.area << " " << c.start;
    }
    EXPECT_EQ(line().drain(), QByteArray());
}

TEST_F(DirectNetPlc, ABitWriteReadsTheCoveringByteAndWritesItBack)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("Y", 0, {1, 0, 0, 0, 0, 0, 0, 1, 1}));
    // A transfer counts bytes, so one bit is changed by read, OR and write back: 0x81 | 0x08 =
    // 0x89. The ninth value lies in the next byte and must stay 1 as well.
    const QByteArray byte = read('3', 0x0101, 1);
    ASSERT_EQ(byte, bytesOf({0x81}));
    EXPECT_TRUE(write('3', 0x0101, one(char(byte.at(0) | 0x08))));
    EXPECT_EQ(device().get("Y", 0, 9), (QList<int>{1, 0, 0, 1, 0, 0, 0, 1, 1})) << "Y3 set, its neighbours kept";
}

TEST_F(DirectNetPlc, HeadersThePlcCannotServeAreNakedAndChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QByteArray wrongLrc = header(false, '1', 0x0001, 2);
    wrongLrc[16] = char(wrongLrc.at(16) ^ 0x01);
    QByteArray noEtb = header(false, '1', 0x0001, 2);
    noEtb[15] = etx;
    // After the two damaged frames the checks are right and the content is at fault: another
    // station than the one enquired, an unknown operation or type, an address before or past an
    // area's range, a zero count, or a run that starts inside and ends outside, such as 3 bytes at
    // the last V word.
    const QByteArray cases[] = {
        wrongLrc,
        noEtb,
        header(false, '1', 0x0001, 2, 2),
        headerFrame("01110001000201"),
        headerFrame("01040001000201"),
        header(false, '1', 0x0000, 2),
        header(false, '1', 040640 + 1, 2),
        header(false, '1', 040637 + 1, 3),
        headerFrame("01010001010001"),
        header(false, '1', 0x0001, 0),
        header(false, '2', 0x01C1, 1),
        header(false, '2', 0x01C0, 2),
        header(false, '3', 0x0100, 1),
        header(false, '3', 0x0341, 1),
        header(true, '3', 0x0340, 2),
        header(true, '4', 0x0001, 2),
    };
    for (const QByteArray &head : cases) {
        ASSERT_EQ(line().ask(enquiry(), 3), enquiryAnswer());
        EXPECT_EQ(line().ask(head, 1), one(nak)) << head.toHex().constData();
        line().send(one(eot));
        EXPECT_EQ(line().drain(), QByteArray()) << head.toHex().constData();
    }
    // A refused header leaves the station selected, so the right one is served without a second
    // enquiry.
    ASSERT_EQ(line().ask(enquiry(), 3), enquiryAnswer());
    EXPECT_EQ(line().ask(header(false, '1', 0x0001, 2, 2), 1), one(nak));
    EXPECT_EQ(line().ask(header(false, '1', 0x0001, 2), 4), ack + block(bytesOf({0, 0}))) << "the header again, right";
}

TEST_F(DirectNetPlc, AWriteBlockWithABadCheckIsNakedUntilItComesRight)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QByteArray data = bytesOf({0x34, 0x12});
    QByteArray wrongLrc = block(data);
    // In a block of two data bytes ETX is at index 3 and the LRC at index 4; each damaged copy has
    // one of them wrong.
    wrongLrc[4] = char(wrongLrc.at(4) ^ 0x40);
    QByteArray noEtx = block(data);
    noEtx[3] = etb;
    ASSERT_EQ(line().ask(enquiry(), 3), enquiryAnswer());
    // Address 0x0011 is 17, one more than octal 020.
    ASSERT_EQ(line().ask(header(true, '1', 0x0011, 2), 1), one(ack));
    EXPECT_EQ(line().ask(wrongLrc, 1), one(nak));
    EXPECT_EQ(line().ask(noEtx, 1), one(nak));
    // Refused data must not reach the memory. The station goes on waiting for the block, so the
    // right one needs neither enquiry nor header again.
    EXPECT_EQ(device().get("V", 020, 1), QList<int>{0});
    EXPECT_EQ(line().ask(block(data), 1), one(ack));
    line().send(one(eot));
    EXPECT_EQ(device().get("V", 020, 1), QList<int>{0x1234});
    EXPECT_EQ(line().drain(), QByteArray());
}

TEST_F(DirectNetPlc, OnlyItsOwnStationIsAnsweredAndOnlyStepsInTurn)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "90"}));
    EXPECT_EQ(line().ask(enquiry(1), 3, 300), QByteArray()) << "another station's enquiry";
    // Until it is enquired, the station stays silent even to a correct header with its own number;
    // NAK is for headers refused once it is selected.
    EXPECT_EQ(line().ask(header(false, '1', 0x0001, 2, 90), 1, 300), QByteArray()) << "not selected";
    EXPECT_EQ(line().ask(one(ack), 1, 300), QByteArray()) << "no block was sent";
    EXPECT_EQ(line().ask(enquiry(90), 3), bytesOf({0x4E, 0x7A, 0x06}));
    // The stray block gets no answer and does not end the selection either, for the header after
    // it is served.
    EXPECT_EQ(line().ask(block(bytesOf({1, 2})), 1, 300), QByteArray()) << "a data block with no write header";
    EXPECT_EQ(line().ask(header(false, '1', 0x0001, 2, 90), 6), ack + block(bytesOf({0, 0})));
    line().send(one(eot));
    EXPECT_EQ(line().ask(one(ack), 1, 300), QByteArray()) << "the EOT ended the transaction";
}

TEST_F(DirectNetPlc, NoiseIsDroppedAndTheMasterMayRestartOrRepeat)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("V", 0, {0x2A5C}));
    const QByteArray reply = ack + block(bytesOf({0x5C, 0x2A}));
    EXPECT_EQ(line().ask("zz\x03\x7F" + enquiry(), 3), enquiryAnswer());
    // The literal is split because \x takes in every hex digit that follows. G is no hex digit, so
    // the header begun is dropped without a NAK and the whole one behind it is served.
    EXPECT_EQ(line().ask(QByteArray("\x01" "01G") + header(false, '1', 0x0001, 2), reply.size()), reply)
        << "a header broken by a wrong character";
    // The repeat starts at STX, without the header's ACK, hence one byte less.
    EXPECT_EQ(line().ask(one(nak), reply.size() - 1), reply.mid(1)) << "a NAK from the master: the block again";
    EXPECT_EQ(line().ask(enquiry(), 3), enquiryAnswer()) << "an enquiry in the middle starts over";
    EXPECT_EQ(line().ask(header(false, '1', 0x0001, 2), reply.size()), reply);
    EXPECT_EQ(line().ask(one(ack), 1), one(eot));
    line().send(one(eot));
    EXPECT_EQ(line().drain(), QByteArray());
}

TEST_F(DirectNetPlc, FamilyFaultsHitTheirStepAndTheNextTransactionIsRight)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set("V", 0, {0x0201}));
    const QByteArray data = bytesOf({0x01, 0x02});
    const QByteArray readHeader = header(false, '1', 0x0001, 2);
    const QByteArray writeHeader = header(true, '1', 0x0002, 2);
    QByteArray badLrc = ack + block(data);
    // ACK, STX, two data bytes and ETX come first, so index 5 is the LRC: 01 ^ 02 = 03 becomes 04.
    badLrc[5] = char(badLrc.at(5) + 1);
    const Step selected{enquiry(), enquiryAnswer()};
    // "on" names the step a fault hits; without it, nak and bad_lrc hit the header's reply, while
    // silence and other_station hit the enquiry's. The garbled EOT is its complement, 0x04 to
    // 0xFB, and a cut with "keep" 3 leaves ACK, STX and the first data byte.
    const FaultCase cases[] = {
        {"nak", {}, {selected, {readHeader, one(nak)}}},
        {"nak", {}, {selected, {writeHeader, one(nak)}}},
        {"nak", {{"on", "data"}}, {selected, {writeHeader, one(ack)}, {block(bytesOf({9, 9})), one(nak)}}},
        {"nak", {{"on", "enquiry"}}, {{enquiry(), enquiryAnswer(1, nak)}}},
        {"other_station", {}, {{enquiry(), enquiryAnswer(2)}, {readHeader, ack + block(data)}}},
        {"other_station", {{"station", 7}}, {{enquiry(), enquiryAnswer(7)}}},
        {"bad_lrc", {}, {selected, {readHeader, badLrc}}},
        {"silence", {}, {{enquiry(), {}}}},
        {"silence", {{"on", "header"}}, {selected, {readHeader, {}}}},
        {"garble", {{"on", "ack"}}, {selected, {readHeader, ack + block(data)}, {one(ack), one('\xFB')}}},
        {"cut", {{"on", "header"}, {"keep", 3}}, {selected, {readHeader, (ack + block(data)).left(3)}}},
    };
    for (const FaultCase &c : cases) {
        // Armed for one use, so the plain read at the end of the round must succeed again.
        ASSERT_TRUE(device().fault(c.mode, 1, c.parameters));
        for (const Step &step : c.steps) {
            const bool silent = step.expect.isEmpty();
            EXPECT_EQ(line().ask(step.send, silent ? 1 : step.expect.size(), silent ? 300 : 5000), step.expect)
                << c.mode << " " << step.send.toHex().constData();
        }
        line().send(one(eot));
        EXPECT_EQ(line().drain(), QByteArray()) << c.mode;
        EXPECT_EQ(read('1', 0x0001, 2), data) << "after " << c.mode;
    }
    // The write rows aim at address 0x0002, which is V1; an accepted 9, 9 would show here as
    // 0x0909.
    EXPECT_EQ(device().get("V", 1, 1), QList<int>{0}) << "the NAKed writes changed nothing";
}

TEST_F(DirectNetPlc, AFaultWaitsForTheStepItIsFor)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Faults are used in the order they were armed. The read below gets its EOT although a silence
    // for that step is armed, because the nak in front of it has not struck yet.
    ASSERT_TRUE(device().fault("nak", 1, {{"on", "data"}}));
    ASSERT_TRUE(device().fault("silence", 1, {{"on", "ack"}}));
    EXPECT_EQ(read('1', 0x0001, 2), bytesOf({0, 0})) << "a read has no data step";
    EXPECT_FALSE(write('1', 0x0001, bytesOf({0x11, 0x22})));
    EXPECT_EQ(device().get("V", 0, 1), QList<int>{0});
    // The master sends no ACK in a write, so the silence is still waiting afterwards and strikes
    // in the next read.
    EXPECT_TRUE(write('1', 0x0001, bytesOf({0x11, 0x22})));
    EXPECT_EQ(device().get("V", 0, 1), QList<int>{0x2211});
    EXPECT_EQ(line().ask(enquiry(), 3), enquiryAnswer());
    EXPECT_EQ(line().ask(header(false, '1', 0x0001, 2), 6), ack + block(bytesOf({0x11, 0x22})));
    EXPECT_EQ(line().ask(one(ack), 1, 300), QByteArray()) << "the silenced EOT";
    line().send(one(eot));
    EXPECT_EQ(read('1', 0x0001, 2), bytesOf({0x11, 0x22}));
}

} // namespace
