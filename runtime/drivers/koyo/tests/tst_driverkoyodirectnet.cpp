// The DirectNET driver on a scripted channel with a slave that answers every
// step: the bytes of a whole transaction, every memory's addresses, bit writes
// by read and write-back, splits of long accesses, the failures of each step
// (closed with EOT where the slave was not satisfied) and what is refused
// before anything is sent.
#include "directnetslave.h"
#include "driverkoyodirectnet.h"
#include "koyotesting.h"
#include "scriptedchannel.h"

#include "communicatorcommand.h"
#include "devicesetting.h"
#include "driversetting.h"


#include <gtest/gtest.h>

#include <memory>

namespace {


// A channel wired to a slave.
struct Line
{
    // The responder captures this line's address, so a Line must stay where it was built: a copy's
    // channel would still answer from the first line's slave.
    Line()
    {
        channel.setResponder([this](const QByteArray &frame) { return slave.respond(frame); });
    }
    // Tests prepare and inspect this slave directly, while the driver reaches it only through the
    // channel. That lets them compare what was stored with what was sent.
    DirectNetSlave slave;
    ScriptedChannel channel;
    DriverKoyoDirectNet driver;
};

} // namespace

// The driver sends four frames: enquiry, header, ACK for the block, and its own EOT after the
// slave's EOT. The data comes back in the slave's byte order, low byte of each word first.
TEST(DriverKoyoDirectNet, AReadOfV2000IsOneWholeTransaction)
{
    Line line;
    // The octal literal matches the octal number in "V2000": both are 1024, which the slave stores
    // at byte 2048.
    line.slave.setMemory('1', 02000, bytes({0x34, 0x12, 0x78, 0x56}));
    EXPECT_EQ(line.driver.read(&line.channel, driverCommand("V2000", CommunicatorCommand::WordType, 2)),
              bytes({0x34, 0x12, 0x78, 0x56}));
    EXPECT_FALSE(line.driver.hasError()) << line.driver.getLastError().toStdString();
    ASSERT_EQ(line.channel.sent.size(), 4);
    EXPECT_EQ(line.channel.sent.at(0), bytes({0x4E, 0x21, 0x05}));
    EXPECT_EQ(line.channel.sent.at(1), QByteArray("\x01" "01010401000401\x17", 16) + char(0x00));
    EXPECT_EQ(line.channel.sent.at(2), bytes({0x06}));
    EXPECT_EQ(line.channel.sent.at(3), bytes({0x04}));
    // The channel is flushed once for the whole transaction; a flush between steps could throw
    // away an answer already on its way.
    EXPECT_EQ(line.channel.flushes, 1);
}

TEST(DriverKoyoDirectNet, EveryMemoryIsReadAtItsAddressPlusOne)
{
    // V numbers are octal word addresses: v1777 is 1023, sent as 0400. Bit memories use byte
    // addresses: S10 is bit 8, so 0x280 + 1, sent as 0282. V100 with three bytes is rounded up to
    // two words, a count of 04.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *header;  // the fields between SOH and ETB
    } cases[] = {
        {"V0", CommunicatorCommand::WordType, 1, "01010001000201"},
        {"v1777", CommunicatorCommand::DWordType, 1, "01010400000401"},
        // An odd byte count reads the word that holds the last byte.
        {"V100", CommunicatorCommand::ByteType, 3, "01010041000401"},
        {"X0", CommunicatorCommand::ByteType, 1, "01020101000101"},
        {"Y20", CommunicatorCommand::ByteType, 1, "01030103000101"},
        {"CT0", CommunicatorCommand::WordType, 1, "01030321000201"},
        {"GX10", CommunicatorCommand::ByteType, 1, "01020002000101"},
        {"SP0", CommunicatorCommand::ByteType, 1, "01020181000101"},
        {"S10", CommunicatorCommand::ByteType, 1, "01030282000101"},
        {"C0", CommunicatorCommand::ByteType, 2, "01030181000201"},
        {"T30", CommunicatorCommand::ByteType, 1, "01030304000101"},
    };
    for (const auto &c : cases) {
        // A new line for each case keeps its header at index 0. The slave's memory is never filled
        // here; it pads unset bytes with zeros, so a read that works still returns something.
        Line line;
        EXPECT_FALSE(line.driver.read(&line.channel, driverCommand(c.address, c.type, c.length)).isEmpty())
            << c.address;
        ASSERT_EQ(line.slave.headers.size(), 1) << c.address;
        EXPECT_EQ(line.slave.headers.at(0), QByteArray(c.header)) << c.address;
    }
}

// A bit read fetches the bytes from the one holding the first bit to the one holding the last,
// then shifts the wanted bits down so that the first becomes bit 0 of the result.
TEST(DriverKoyoDirectNet, BitReadsTakeTheCoveringBytesAndStartAtTheBit)
{
    Line line;
    // X0 to X17 in two bytes: X5 to X14 are 1, 0, 1, 1, 0, 0, 1, 0, and X15 is 1.
    line.slave.setMemory('2', 0x100, bytes({0b10100000, 0b00101001}));
    // X5 is bit 5 and eight bits run to bit 12, so two bytes are fetched. Packed with the lowest
    // first, 1, 0, 1, 1, 0, 0, 1, 0 sets bits 0, 2, 3 and 6, which is 0b01001101.
    EXPECT_EQ(line.driver.read(&line.channel, driverCommand("X5", CommunicatorCommand::BitRunType, 8)),
              bytes({0b01001101}));
    ASSERT_EQ(line.slave.headers.size(), 1);
    EXPECT_EQ(line.slave.headers.at(0), QByteArray("01020101000201"));

    // Octal 15 is bit 13, bit 5 of the second byte, which is set; its neighbour X14 is bit 4 and
    // clear, so a shift wrong by one would be noticed.
    EXPECT_EQ(line.driver.read(&line.channel, driverCommand("X15", CommunicatorCommand::BitType, 1)), bytes({0x01}));
    EXPECT_EQ(line.driver.read(&line.channel, driverCommand("X14", CommunicatorCommand::BitType, 1)), bytes({0x00}));
}

// The slave takes whole bytes, so changing one bit means fetching its byte, altering it and
// sending it back. Two full transactions result, the read first, and the other bits of the byte
// have to survive.
TEST(DriverKoyoDirectNet, ABitWriteReadsItsByteAndWritesItBackAtLeastAMillisecondLater)
{
    Line line;
    line.slave.setMemory('3', 0x100, bytes({0b10000001}));
    ASSERT_TRUE(line.driver.write(&line.channel, driverCommand("Y3", CommunicatorCommand::BitType), bytes({1})));
    // Bit 3 joins the bits already set, 0 and 7: 0b10000001 becomes 0b10001001.
    EXPECT_EQ(line.slave.memory('3', 0x100, 1), bytes({0b10001001}));
    ASSERT_EQ(line.slave.headers.size(), 2);
    EXPECT_EQ(line.slave.headers.at(0), QByteArray("01030101000101"));
    EXPECT_EQ(line.slave.headers.at(1), QByteArray("01830101000101"));
    // Read: enquiry, header, ACK, EOT; write: enquiry, header, data, EOT.
    ASSERT_EQ(line.channel.sent.size(), 8);
    // The block holds a single byte, so its XOR equals that byte.
    EXPECT_EQ(line.channel.sent.at(6), bytes({0x02, 0b10001001, 0x03, 0b10001001}));
    // Frame 3 is the EOT that ends the read and frame 4 the enquiry that opens the write; the gap
    // is measured between these two.
    EXPECT_GE(line.channel.sentAtMs.at(4) - line.channel.sentAtMs.at(3), 1);

    // Bits across a byte boundary: Y6 to Y11 cleared, the rest kept.
    line.slave.setMemory('3', 0x100, bytes({0xFF, 0xFF}));
    // Bits 6 to 9 are cleared, two in each byte: 0xFF becomes 0x3F in the first and 0xFC in the
    // second. One value byte is enough for the four bits.
    ASSERT_TRUE(line.driver.write(&line.channel, driverCommand("Y6", CommunicatorCommand::BitRunType, 4), bytes({0})));
    EXPECT_EQ(line.slave.memory('3', 0x100, 2), bytes({0x3F, 0xFC}));
}

// V memory is written in whole words and limited to the size the command asks for; bit memories
// are written in bytes, with the count taken from the value.
TEST(DriverKoyoDirectNet, WritesPutTheValueAtTheAddress)
{
    Line line;
    ASSERT_TRUE(
        line.driver.write(&line.channel, driverCommand("V2000", CommunicatorCommand::DWordType), bytes({1, 2, 3, 4})));
    EXPECT_EQ(line.slave.memory('1', 02000, 4), bytes({1, 2, 3, 4}));
    EXPECT_EQ(line.slave.headers.at(0), QByteArray("01810401000401"));

    // A byte write to V memory fills its word; a longer value is cut.
    ASSERT_TRUE(
        line.driver.write(&line.channel, driverCommand("V10", CommunicatorCommand::ByteType), bytes({0xAB, 0xCD})));
    // The byte 0xCD lies beyond the requested size and is dropped, and the upper half of the word
    // is filled with zero, not kept.
    EXPECT_EQ(line.slave.memory('1', 010, 2), bytes({0xAB, 0x00}));

    // The bit memories take the value's bytes as they are.
    ASSERT_TRUE(
        line.driver.write(&line.channel, driverCommand("C20", CommunicatorCommand::ByteType), bytes({0x5A, 0xA5})));
    // C20 is bit 16, two bytes past 0x180. Both value bytes are written, so the header's count is
    // 02.
    EXPECT_EQ(line.slave.memory('3', 0x182, 2), bytes({0x5A, 0xA5}));
    EXPECT_EQ(line.slave.headers.back(), QByteArray("01830183000201"));
}

// The 400 bytes of V memory go as 254 and 146, since 255 would cut a word in half. Each part is
// addressed by the words already moved: 512 + 127 + 1 is 0x280. Bit memories have no such limit
// and use the full 255.
TEST(DriverKoyoDirectNet, AccessesLongerThanOneTransactionAreSplit)
{
    Line line;
    QByteArray words;
    // The pattern repeats only after 256 bytes, not after a transaction's 254, so a second part
    // that repeats or misplaces the first would not compare equal.
    for (int i = 0; i < 400; ++i)
        words += char(i * 7);
    ASSERT_TRUE(line.driver.write(&line.channel, driverCommand("V1000", CommunicatorCommand::WordType, 200), words));
    // 127 words, then 73 from 127 (0177) words further on.
    ASSERT_EQ(line.slave.headers.size(), 2);
    EXPECT_EQ(line.slave.headers.at(0), QByteArray("0181020100FE01"));
    EXPECT_EQ(line.slave.headers.at(1), QByteArray("01810280009201"));
    EXPECT_EQ(line.slave.memory('1', 01000, 400), words);

    EXPECT_EQ(line.driver.read(&line.channel, driverCommand("V1000", CommunicatorCommand::WordType, 200)), words);
    ASSERT_EQ(line.slave.headers.size(), 4);
    EXPECT_EQ(line.slave.headers.at(2), QByteArray("0101020100FE01"));

    // Bit memories move 255 bytes a transaction.
    const QByteArray block(300, '\x3C');
    // The 300 bytes go as 255 (FF) and 45 (2D); the second part starts at 0x180 + 255, sent one
    // higher as 0280.
    ASSERT_TRUE(line.driver.write(&line.channel, driverCommand("C0", CommunicatorCommand::BlockType, 300), block));
    ASSERT_EQ(line.slave.headers.size(), 6);
    EXPECT_EQ(line.slave.headers.at(4), QByteArray("0183018100FF01"));
    EXPECT_EQ(line.slave.headers.at(5), QByteArray("01830280002D01"));
    EXPECT_EQ(line.slave.memory('3', 0x180, 300), block);
}

// Each case fails one step on every attempt, then lets the slave recover on the same line, so it
// also shows that a failed access leaves nothing behind to upset the next one.
TEST(DriverKoyoDirectNet, FailuresOfEveryStepAreReportedAndClosedWithEot)
{
    using Fault = DirectNetSlave::Fault;
    // EOT comes last where the slave refused a header or data, or sent a block with a wrong
    // checksum. Where the enquiry failed the last frame is the enquiry; after a short block it is
    // the header, and after a missing EOT it is the driver's ACK.
    const struct
    {
        Fault fault;
        bool write;
        const char *text;
        bool eotLast;  // the driver closed the transaction
    } cases[] = {
        {Fault::OtherStation, false, "read V2000: invalid station id from PLC", false},
        {Fault::NakEnquiry, false, "read V2000: failed to init request(NAK)", false},
        {Fault::Silent, false, "read V2000: PLC no response", false},
        {Fault::NakHeader, false, "read V2000: failed to send reading command(NAK)", true},
        {Fault::BadLrc, false, "read V2000: checksum error", true},
        {Fault::ShortBlock, false, "read V2000: packet loss", false},
        {Fault::NoEot, false, "read V2000: PLC no EOT", false},
        {Fault::NakHeader, true, "write V2000: failed to send writing request(NAK)", true},
        {Fault::NakData, true, "write V2000: failed to send writing data(NAK)", true},
        {Fault::Silent, true, "write V2000: PLC no response", false},
    };
    for (const auto &c : cases) {
        Line line;
        line.channel.setRetryTimes(2);
        line.slave.setMemory('1', 02000, bytes({9, 8, 7, 6}));
        line.slave.fault = c.fault;
        // Two retries make three attempts, so three faults spoil them all; with fewer, the last
        // attempt would succeed and no error would be left.
        line.slave.faultCount = 3;
        const CommunicatorCommand v2000 = driverCommand("V2000", CommunicatorCommand::WordType, 2);
        if (c.write)
            EXPECT_FALSE(line.driver.write(&line.channel, v2000, bytes({1, 2, 3, 4}))) << c.text;
        else
            EXPECT_TRUE(line.driver.read(&line.channel, v2000).isEmpty()) << c.text;
        EXPECT_TRUE(line.driver.hasError()) << c.text;
        EXPECT_EQ(line.driver.getLastError(), QLatin1String(c.text));
        // Three attempts, each opened with its own enquiry.
        EXPECT_EQ(line.channel.sent.count(bytes({0x4E, 0x21, 0x05})), 3) << c.text;
        // The comparison yields true only if the last frame is exactly one EOT byte, so each case
        // checks both that a needed EOT is sent and that none is added elsewhere.
        EXPECT_EQ(line.channel.sent.last() == bytes({0x04}), c.eotLast) << c.text;
        // A refused write must leave the memory alone: after a NAK to the header no data is sent,
        // and on a NAK to the data the slave does not store it.
        EXPECT_EQ(line.slave.memory('1', 02000, 4), bytes({9, 8, 7, 6})) << c.text;

        // The slave behaves again: the values come back.
        line.slave.fault = Fault::None;
        if (c.write) {
            EXPECT_TRUE(line.driver.write(&line.channel, v2000, bytes({1, 2, 3, 4}))) << c.text;
            EXPECT_EQ(line.slave.memory('1', 02000, 4), bytes({1, 2, 3, 4})) << c.text;
        } else {
            EXPECT_EQ(line.driver.read(&line.channel, v2000), bytes({9, 8, 7, 6})) << c.text;
        }
        // The error of the failed access must not outlast a later success.
        EXPECT_FALSE(line.driver.hasError()) << c.text;
    }
}

// One fault and one retry: the first block has a wrong LRC, the second is good, and the caller
// sees the value without an error.
TEST(DriverKoyoDirectNet, AnAttemptThatFailsOnceIsMendedByTheNext)
{
    Line line;
    line.channel.setRetryTimes(1);
    line.slave.setMemory('2', 0x100, bytes({0x81}));
    line.slave.fault = DirectNetSlave::Fault::BadLrc;
    line.slave.faultCount = 1;
    EXPECT_EQ(line.driver.read(&line.channel, driverCommand("X0", CommunicatorCommand::ByteType)), bytes({0x81}));
    EXPECT_FALSE(line.driver.hasError());
    // The slave records a header when it acknowledges it, before it spoils the block, so two
    // entries mean the retry began again from the enquiry.
    EXPECT_EQ(line.slave.headers.size(), 2);
}

// Without the byte's old value the driver cannot know the neighbouring bits, so a failed read must
// end the bit write before a write header goes out.
TEST(DriverKoyoDirectNet, ABitWriteWhoseReadFailsWritesNothing)
{
    Line line;
    line.slave.setMemory('3', 0x100, bytes({0x00}));
    line.slave.fault = DirectNetSlave::Fault::BadLrc;
    // The faults have to outnumber the attempts the channel allows here; otherwise a later read
    // would succeed and the write would follow.
    line.slave.faultCount = 4;
    EXPECT_FALSE(line.driver.write(&line.channel, driverCommand("Y3", CommunicatorCommand::BitType), bytes({1})));
    // The failure came from the inner read, but the message names the request the caller made.
    EXPECT_EQ(line.driver.getLastError(), QStringLiteral("write Y3: checksum error"));
    // The third header character is the operation, '0' for read, so a write header among those
    // recorded would fail this check.
    for (const QByteArray &header : line.slave.headers)
        EXPECT_EQ(header.at(2), '0') << header.constData();
    EXPECT_EQ(line.slave.memory('3', 0x100, 1), bytes({0x00}));
}

// These requests can be judged from the address and the value alone, so they end with an error and
// an untouched channel, even though three retries are allowed.
TEST(DriverKoyoDirectNet, WhatNamesNoMemoryOrCarriesNoValueIsRefusedUnsent)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        bool write;
        QByteArray value;
        const char *text;
    } cases[] = {
        {"Q10", CommunicatorCommand::WordType, false, {}, "read Q10: no such memory"},
        {"Q10", CommunicatorCommand::BitType, true, bytes({1}), "write Q10: no such memory"},
        {"10", CommunicatorCommand::ByteType, false, {}, "read 10: no such memory"},
        {"X0", CommunicatorCommand::ByteType, true, {}, "write X0: no data to write"},
        {"Y0", CommunicatorCommand::BitType, true, {}, "write Y0: no data to write"},
        {"V0", CommunicatorCommand::ByteType, true, {}, "write V0: no data to write"},
    };
    for (const auto &c : cases) {
        Line line;
        line.channel.setRetryTimes(3);
        // A write without a value also gets length 0; all other cases ask for one element.
        CommunicatorCommand access = driverCommand(c.address, c.type, c.value.isEmpty() && c.write ? 0 : 1);
        if (c.write)
            EXPECT_FALSE(line.driver.write(&line.channel, access, c.value)) << c.text;
        else
            EXPECT_TRUE(line.driver.read(&line.channel, access).isEmpty()) << c.text;
        EXPECT_TRUE(line.driver.hasError()) << c.text;
        EXPECT_EQ(line.driver.getLastError(), QLatin1String(c.text));
        EXPECT_TRUE(line.channel.sent.isEmpty()) << c.text;
    }
}

// An unsupported data type differs from a refused request: the result is empty or false, but
// hasError stays false. Callers cannot take an empty result alone as a failure.
TEST(DriverKoyoDirectNet, EightByteReadsAndUnknownTypesGiveNothingWithoutError)
{
    Line line;
    EXPECT_TRUE(line.driver.read(&line.channel, driverCommand("V0", CommunicatorCommand::QWordType)).isEmpty());
    EXPECT_FALSE(line.driver.hasError());
    EXPECT_FALSE(line.driver.write(&line.channel, driverCommand("V0", CommunicatorCommand::TextType), bytes({1})));
    EXPECT_FALSE(line.driver.hasError());
    EXPECT_TRUE(line.channel.sent.isEmpty());
}

// The enquiry sends the station plus 0x20 in one byte. Station 224 would give 256, which does not
// fit, so 223 is the highest that can be named.
TEST(DriverKoyoDirectNet, AStationNoEnquiryCanNameIsRefused)
{
    Line line;
    line.channel.setStation(224);
    EXPECT_TRUE(line.driver.read(&line.channel, driverCommand("V0", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(line.driver.getLastError(), QStringLiteral("read V0: Station number error (setting no is 224)"));
    EXPECT_TRUE(line.channel.sent.isEmpty());
}
