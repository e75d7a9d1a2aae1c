// The FBs serial driver on a scripted channel: the
// requests of every road and what they hand back, register bits by read and
// write-back, splits of long writes, the reply checks in their order, and
// what is refused before sending.
#include "driverfenmarv2.h"
#include "fenmartestframes.h"
#include "scriptedchannel.h"

#include "devicesetting.h"
#include "driversetting.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Taking ints lets values such as 0xFF be listed in braces; as char elements they would be a
// narrowing error where char is signed. The conversion below keeps their bit pattern.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out += char(v);
    return out;
}

// Latin-1 maps each byte to one character, so the control bytes and check digits of a frame take
// part in the comparison too.
QStringList texts(const QList<QByteArray> &frames)
{
    QStringList out;
    for (const QByteArray &frame : frames)
        out << QString::fromLatin1(frame);
    return out;
}

// The bodies are given without framing; fbFrame() adds one leading byte, two sum digits and one
// closing byte. Compared with texts(), the lists must match in number and order as well, so one
// extra request fails a test.
QStringList frameTexts(std::initializer_list<const char *> bodies)
{
    QStringList out;
    for (const char *body : bodies)
        out << QString::fromLatin1(fbFrame(body));
    return out;
}


} // namespace

TEST(DriverFenmarV2, ReadsSendTheirRequestAndHandBackThePanelsBytes)
{
    // A register request is station 01, command 46, a two-digit hex count and the padded address;
    // discretes use command 44. Registers answer with the high byte first, while the panel gets
    // the low byte first: 00FF 0A0B becomes FF 00 0B 0A.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        // Counted in units of the type, not in registers: two bits from D00100.F are bit 15 of one
        // register and bit 0 of the next, so the request asks for 02 registers.
        int length;
        const char *request;
        // One character per discrete, or four hex digits per 16-bit register and eight per 32-bit
        // one. A word read from DWM16 therefore takes only the low half of 0000ABCD.
        const char *replyData;
        const char *command;
        // Bits are packed from bit 0 upwards. 1011000001 sets bits 0, 2, 3 and 9, which gives 0D
        // 02; bits past the last one asked for stay 0.
        QByteArray result;
    } cases[] = {
        {"R00010", CommunicatorCommand::WordType, 2, "014602R00010", "00FF0A0B", "46", bytes({0xFF, 0, 0x0B, 0x0A})},
        {"R00010.A", CommunicatorCommand::BitType, 1, "014601R00010", "0400", "46", bytes({1})},
        {"R00010.A", CommunicatorCommand::BitType, 1, "014601R00010", "FBFF", "46", bytes({0})},
        {"D00100.F", CommunicatorCommand::BitRunType, 2, "014602D00100", "80000001", "46", bytes({3})},
        {"D00100.F", CommunicatorCommand::BitRunType, 2, "014602D00100", "7FFF0001", "46", bytes({2})},
        {"R10", CommunicatorCommand::DWordType, 1, "014602R00010", "56781234", "46", bytes({0x78, 0x56, 0x34, 0x12})},
        {"DR10", CommunicatorCommand::DWordType, 1, "014601DR00010", "12345678", "46",
         bytes({0x78, 0x56, 0x34, 0x12})},
        // An odd byte count reads the register that holds the last byte.
        {"R0", CommunicatorCommand::ByteType, 3, "014602R00000", "22110033", "46", bytes({0x11, 0x22, 0x33})},
        {"DWM16", CommunicatorCommand::WordType, 1, "014601DWM0016", "0000ABCD", "46", bytes({0xCD, 0xAB})},
        {"WX8", CommunicatorCommand::WordType, 1, "014601WX0008", "0102", "46", bytes({2, 1})},
        {"M0012", CommunicatorCommand::BitRunType, 10, "01440AM0012", "1011000001", "44", bytes({0x0D, 0x02})},
        // Any other character than '1' reads as OFF.
        {"X0", CommunicatorCommand::BitType, 3, "014403X0000", "1x1", "44", bytes({0x05})},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.answerInTurn({fbsReply(c.command, c.replyData)});
        DriverFenmarV2 driver;
        CommunicatorCommand command = driverCommand(c.address, c.type, c.length);
        EXPECT_EQ(driver.read(&channel, command).toHex(), c.result.toHex()) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address << ": " << qPrintable(driver.getLastError());
        // The whole list is compared, so this also proves that one request was enough.
        EXPECT_EQ(texts(channel.sent), frameTexts({c.request})) << c.address;
        // Exactly one flush goes with the one request.
        EXPECT_EQ(channel.flushes, 1) << c.address;
    }
}

TEST(DriverFenmarV2, WritesSendTheRegistersHighByteFirst)
{
    // Numbers are widened to the register they go to: the byte AB becomes 00AB for R5, and the
    // word 0201 becomes 00000201 for the 32-bit DD0. Short addresses are padded as well, R5 to
    // R00005.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        QByteArray data;
        const char *request;
    } cases[] = {
        // A double word to 16-bit registers: the low half to the first.
        {"R00010", CommunicatorCommand::DWordType, 1, bytes({0x78, 0x56, 0x34, 0x12}), "014702R0001056781234"},
        {"R5", CommunicatorCommand::ByteType, 1, bytes({0xAB}), "014701R0000500AB"},
        {"DR00010", CommunicatorCommand::DWordType, 1, bytes({0x78, 0x56, 0x34, 0x12}), "014701DR0001012345678"},
        {"DD0", CommunicatorCommand::WordType, 1, bytes({0x01, 0x02}), "014701DD0000000000201"},
        {"WY0", CommunicatorCommand::WordType, 2, bytes({1, 0, 2, 0}), "014702WY000000010002"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.answerInTurn({fbsReply("47")});
        DriverFenmarV2 driver;
        EXPECT_TRUE(driver.write(&channel, driverCommand(c.address, c.type, c.length), c.data))
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(texts(channel.sent), frameTexts({c.request})) << c.address;
    }
}

// Each discrete has its own frame and its own reply. The digit after command 42 is 3 for on and 4
// for off, so 0b101, taken from bit 0, gives 3, 4, 3 for M12 to M14.
TEST(DriverFenmarV2, ABitWriteOfThreeSendsThreeSingleDiscreteFramesTheDelayApart)
{
    ScriptedChannel channel;
    channel.setDelay(20);
    channel.answerInTurn({fbsReply("42")});
    DriverFenmarV2 driver;
    ASSERT_TRUE(driver.write(&channel, driverCommand("M0012", CommunicatorCommand::BitRunType, 3), bytes({0b101})));
    EXPECT_EQ(texts(channel.sent), frameTexts({"01423M0012", "01424M0013", "01423M0014"}));
    // An assertion that stops the test, because at() below must not go past the end of the list.
    ASSERT_EQ(channel.sentAtMs.size(), 3);
    // The delay comes before the first frame too. Only lower bounds are checked, so a slow machine
    // cannot fail the test.
    EXPECT_GE(channel.sentAtMs.at(0), 20);
    EXPECT_GE(channel.sentAtMs.at(1) - channel.sentAtMs.at(0), 20);
    EXPECT_GE(channel.sentAtMs.at(2) - channel.sentAtMs.at(1), 20);
}

// The write is not atomic: M12 has already been accepted when M13 is refused, and M14 is never
// sent. The error names the discrete that failed, not the start of the run.
TEST(DriverFenmarV2, APlcErrorOnTheSecondBitEndsTheWrite)
{
    ScriptedChannel channel;
    channel.answerInTurn({fbsReply("42"), fbFrame("01424")});
    DriverFenmarV2 driver;
    EXPECT_FALSE(driver.write(&channel, driverCommand("M0012", CommunicatorCommand::BitRunType, 3), bytes({7})));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write M13: error code 4H"));
    EXPECT_EQ(channel.sent.size(), 2);
}

// Covers both ways of writing bits, single discretes and register bits. For the latter, not even
// the read that normally comes first may go out. The data byte is there to show that the length
// decides, not the data.
TEST(DriverFenmarV2, ABitWriteOfNoBitsSendsNothingAndSucceeds)
{
    for (const char *address : {"M0012", "R10.3"}) {
        ScriptedChannel channel;
        DriverFenmarV2 driver;
        EXPECT_TRUE(driver.write(&channel, driverCommand(address, CommunicatorCommand::BitRunType, 0), bytes({1})));
        EXPECT_FALSE(driver.hasError()) << address;
        EXPECT_TRUE(channel.sent.isEmpty()) << address;
    }
}

// Two registers are read because the run crosses from R200 into R201. In 0008, bit 14 is set and
// bit 15 stays clear, giving 4008; in 8001, bits 0 and 1 are set, giving 8003. The other bits must
// come back unchanged, or neighbouring values in the PLC would be lost.
TEST(DriverFenmarV2, RegisterBitsAreWrittenByReadingAndWritingTheirRegistersBack)
{
    ScriptedChannel channel;
    channel.answerInTurn({fbsReply("46", "00088001"), fbsReply("47")});
    DriverFenmarV2 driver;
    // Bits 14 to 17 of R200 on: 1, 0, 1, 1.
    ASSERT_TRUE(driver.write(&channel, driverCommand("R200.E", CommunicatorCommand::BitRunType, 4), bytes({0b1101})));
    EXPECT_EQ(texts(channel.sent), frameTexts({"014602R00200", "014702R0020040088003"}));

    // A read that fails writes nothing.
    channel.sent.clear();
    // The last digit is the PLC's error code, standing where 0 marks success.
    channel.answerInTurn({fbFrame("01464")});
    EXPECT_FALSE(driver.write(&channel, driverCommand("R200.3", CommunicatorCommand::BitType, 1), bytes({1})));
    // The text says read although the caller asked for a write, since the failing step is the one
    // reported.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read R200: error code 4H"));
    EXPECT_EQ(channel.sent.size(), 1);
}

// One request carries at most 280 data digits: 70 registers of 16 bits or 35 of 32 bits. A hundred
// words from R10 thus go out as 70 (hex 46) from R10 and 30 (hex 1E) from R80.
TEST(DriverFenmarV2, LongRegisterWritesAreSplitWithinOneRequestsRoom)
{
    const struct
    {
        const char *address;
        int registers;
        int registerBytes;
        // Two hex digits of count, then the padded address. The address advances by registers, so
        // 35 double registers from DR10 lead to DR45.
        QStringList starts;  // the number fields of the requests
    } cases[] = {
        {"R10", 100, 2, {"46R00010", "1ER00080"}},
        {"R0", 70, 2, {"46R00000"}},
        {"DR10", 40, 4, {"23DR00010", "05DR00045"}},
        {"D0", 300, 2, {"46D00000", "46D00070", "46D00140", "46D00210", "14D00280"}},
    };
    for (const auto &c : cases) {
        QByteArray data;
        for (int i = 0; i < c.registers * c.registerBytes; ++i)
            data += char(i);
        ScriptedChannel channel;
        channel.answerInTurn({fbsReply("47")});
        DriverFenmarV2 driver;
        // The type matches the register width, so the command's length equals the number of
        // registers.
        const auto type = c.registerBytes == 4 ? CommunicatorCommand::DWordType : CommunicatorCommand::WordType;
        ASSERT_TRUE(driver.write(&channel, driverCommand(c.address, type, c.registers), data)) << c.address;
        ASSERT_EQ(channel.sent.size(), c.starts.size()) << c.address;
        QByteArray carried;
        for (int i = 0; i < c.starts.size(); ++i) {
            const QByteArray frame = channel.sent.at(i);
            const QByteArray head = c.starts.at(i).toLatin1();
            // The five bytes skipped are the leading byte, two station digits and two command
            // digits.
            EXPECT_EQ(frame.mid(5, head.size()), head) << c.address;
            EXPECT_LE(frame.size(), 300) << c.address;
            // The 8 bytes taken off are those five plus the two sum digits and the closing byte,
            // which leaves the data digits alone.
            carried += frame.mid(5 + head.size(), frame.size() - 8 - head.size());
        }
        // Two hex digits per byte: 100 words must add up to 400 digits over all requests.
        EXPECT_EQ(carried.size(), c.registers * c.registerBytes * 2) << c.address;
    }
}

TEST(DriverFenmarV2, RepliesAreCheckedInTurnAndNoFailureGivesValues)
{
    const QByteArray good = fbsReply("46", "00FF0A0B");
    QByteArray badSum = good;
    // Swaps the last sum digit for a different one, whatever it was, leaving the length and data
    // intact so that only the sum check can object.
    badSum[badSum.size() - 2] = badSum.at(badSum.size() - 2) == '0' ? '1' : '0';
    // Framed with its sum like the others, but 309 bytes long.
    QByteArray overlong = fbFrame("01460" + QByteArray(300, '0'));
    const struct
    {
        QByteArray answer;
        // An empty answer yields only the prefix, because the text after it comes from the
        // channel, which has none here. Two registers need eight digits, so both six and ten count
        // as packet loss.
        const char *text;
    } cases[] = {
        {{}, "read R10: "},
        {good.left(5), "read R10: too small response packet"},
        {fbFrame("014"), "read R10: too small response packet"},
        {badSum, "read R10: LRC error"},
        {overlong, "read R10: packet loss"},
        {fbFrame("02460" "00FF0A0B"), "read R10: reply of another station or command"},
        {fbFrame("01440" "00FF0A0B"), "read R10: reply of another station or command"},
        {fbFrame("01464"), "read R10: error code 4H"},
        // 5 too: what the PLC makes of the request is its answer.
        {fbFrame("01465"), "read R10: error code 5H"},
        {fbFrame("01460" "00FF0A"), "read R10: packet loss"},
        {fbFrame("01460" "00FF0A0B00"), "read R10: packet loss"},
        {fbFrame("01460" "00FG0A0B"), "read R10: invalid data"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.setRetryTimes(2);
        channel.answerInTurn({c.answer});
        DriverFenmarV2 driver;
        EXPECT_TRUE(driver.read(&channel, driverCommand("R00010", CommunicatorCommand::WordType, 2)).isEmpty())
            << c.text;
        EXPECT_TRUE(driver.hasError()) << c.text;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.text));
        // Tried 1 + 2 times, but the PLC's error answer once.
        const bool answered = driver.lastErrorKind() == DriverInterface::ErrorKind::AddressRefused;
        EXPECT_EQ(answered, QByteArray(c.text).contains("error code")) << c.text;
        // Any answer carrying an error code is final; the other failures use up both retries.
        EXPECT_EQ(channel.sent.size(), answered ? 1 : 3) << c.text;
    }
}

// The error of a failed attempt must not outlast a later success, so hasError() is checked after
// the second reply.
TEST(DriverFenmarV2, AFailedAttemptIsMendedByTheNextAndWritesAreNotRepeated)
{
    ScriptedChannel channel;
    channel.setRetryTimes(3);
    QByteArray badSum = fbsReply("46", "1234");
    badSum[badSum.size() - 2] = badSum.at(badSum.size() - 2) == '0' ? '1' : '0';
    channel.answerInTurn({badSum, fbsReply("46", "1234")});
    DriverFenmarV2 driver;
    EXPECT_EQ(driver.read(&channel, driverCommand("R0", CommunicatorCommand::WordType)), bytes({0x34, 0x12}));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(channel.sent.size(), 2);

    channel.sent.clear();
    channel.answerInTurn({fbFrame("01474")});
    EXPECT_FALSE(driver.write(&channel, driverCommand("R0", CommunicatorCommand::WordType), bytes({1, 2})));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write R0: error code 4H"));
    // The three retries are still set, yet the write goes out once.
    EXPECT_EQ(channel.sent.size(), 1);
}

// A request has two hex digits for its count, so 255 (FF) is the largest it can state. The retries
// are set to show that a refusal sends nothing on any attempt.
TEST(DriverFenmarV2, WhatCannotBeFormedIsRefusedUnsent)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        bool write;
        const char *text;
    } cases[] = {
        {"R10", CommunicatorCommand::WordType, 0, true, "write R10: no data"},
        {"DR10", CommunicatorCommand::BlockType, 0, true, "write DR10: no data"},
        {"M0", CommunicatorCommand::BitRunType, 256, false, "read M0: count 256 out of range 1 to 255"},
        {"M0", CommunicatorCommand::BitRunType, 0, false, "read M0: count 0 out of range 1 to 255"},
        {"R0", CommunicatorCommand::WordType, 256, false, "read R0: count 256 out of range 1 to 255"},
        {"R0.3", CommunicatorCommand::BitType, 0, false, "read R0: no bits"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.setRetryTimes(3);
        DriverFenmarV2 driver;
        const CommunicatorCommand command = driverCommand(c.address, c.type, c.length);
        if (c.write)
            EXPECT_FALSE(driver.write(&channel, command, QByteArray())) << c.text;
        else
            EXPECT_TRUE(driver.read(&channel, command).isEmpty()) << c.text;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.text));
        EXPECT_TRUE(channel.sent.isEmpty()) << c.text;
    }
}

// An empty result is not always a failure: here hasError() stays false, so callers must ask it to
// tell the two apart. The write treats the eight bytes as four words, 1 to 4, for R0 to R3.
TEST(DriverFenmarV2, EightByteReadsGiveNothingUnsentButTheirWritesGoOut)
{
    ScriptedChannel channel;
    channel.answerInTurn({fbsReply("47")});
    DriverFenmarV2 driver;
    EXPECT_TRUE(driver.read(&channel, driverCommand("R0", CommunicatorCommand::QWordType)).isEmpty());
    EXPECT_FALSE(driver.hasError());
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_TRUE(driver.write(&channel, driverCommand("R0", CommunicatorCommand::QWordType),
                             bytes({1, 0, 2, 0, 3, 0, 4, 0})));
    EXPECT_EQ(texts(channel.sent), frameTexts({"014704R000000001000200030004"}));
}
