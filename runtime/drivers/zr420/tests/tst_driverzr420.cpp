// The ZR420 driver on a scripted channel: the measurement read and what it
// picks from the block, the texts that ask nothing, the answers that count as
// failures and how often they are tried, and the SIR unit's commands it takes
// over.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driverzr420.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The length counts elements of the type: with 1, the reads below get 1 byte for ByteType, 2 for
// WordType and 4 for DWordType, while BlockType counts bytes.
CommunicatorCommand zr420Command(const char *address, CommunicatorCommand::DataType type = CommunicatorCommand::ByteType,
                                 int length = 1)
{
    return driverCommand(address, type, length);
}

// After the echo a1 comes 05, then the format byte 41 (one decimal place, no sign), 0258 = 600 for
// 60.0, and 8567, whose top bit is split off to leave 0567 = 1383 for 138.3.
const QByteArray exampleAnswer = hex("a1054102588567");

} // namespace

// The expected bytes are slices of one 23-byte block: offset 4 gives 0x0258 low byte first, offset
// 15 gives 60.0 as a float. A missing or unreadable number counts as offset 0, a size past the end
// is cut, and offset 23, just behind the last byte, gives nothing and yet is no error.
TEST(DriverZR420, AMeasurementReadAsksOnceAndGivesTheBytesFromItsOffset)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *bytes;
    } cases[] = {
        {"A1Buf0", CommunicatorCommand::ByteType, 1, "05"},
        {"A1Buf4", CommunicatorCommand::WordType, 1, "5802"},
        {"A1Buf15", CommunicatorCommand::DWordType, 1, "00007042"},
        {"A1Buf19", CommunicatorCommand::DWordType, 1, "cd4c0a43"},
        {"A1Buf21", CommunicatorCommand::DWordType, 1, "0a43"},
        {"A1Buf", CommunicatorCommand::BlockType, 23, "050100015802016705" "000000000000" "00007042cd4c0a43"},
        {"A1Buf0", CommunicatorCommand::BlockType, 40, "050100015802016705" "000000000000" "00007042cd4c0a43"},
        {"A1Bufx", CommunicatorCommand::ByteType, 1, "05"},
        {"A1Buf23", CommunicatorCommand::ByteType, 1, ""},
    };
    for (const auto &c : cases) {
        // A new channel and driver for each case keep requests and errors of one case out of the
        // next.
        ScriptedChannel line;
        line.answerInTurn({exampleAnswer});
        DriverZR420 driver;
        EXPECT_EQ(driver.read(&line, zr420Command(c.address, c.type, c.length)).toHex(), QByteArray(c.bytes))
            << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address;
        EXPECT_EQ(line.sent, QList<QByteArray>{hex("a1")}) << c.address;
    }
}

TEST(DriverZR420, EveryReadAsksAgain)
{
    ScriptedChannel line;
    // The second answer differs in its format byte: 60 keeps one decimal place but sets the sign
    // bit 0x20, so the same 600 reads as -60.0. A value kept from the first read would show as
    // 60.0 again.
    line.answerInTurn({exampleAnswer, hex("a1056002588567")});
    DriverZR420 driver;
    EXPECT_EQ(driver.read(&line, zr420Command("A1Buf15", CommunicatorCommand::DWordType)).toHex(),
              QByteArray("00007042"));
    EXPECT_EQ(driver.read(&line, zr420Command("A1Buf15", CommunicatorCommand::DWordType)).toHex(),
              QByteArray("000070c2"));
    EXPECT_EQ(line.sent.size(), 2);
}

// The other buffers and the SIR commands are keywords that read nothing.
TEST(DriverZR420, OtherKeywordsReadNothingWithoutAskingOrFailing)
{
    for (const char *address : {"A2Buf7", "A3Buf0", "A2BufA1Buf0", "SIR_PARAM0", "START_SIR"}) {
        ScriptedChannel line;
        // With retries allowed and an answer waiting, a request sent by mistake would show up in
        // line.sent.
        line.setRetryTimes(3);
        line.answerInTurn({exampleAnswer});
        DriverZR420 driver;
        EXPECT_TRUE(driver.read(&line, zr420Command(address)).isEmpty()) << address;
        EXPECT_FALSE(driver.hasError()) << address;
        EXPECT_TRUE(line.sent.isEmpty()) << address;
    }
}

// A text that names none of the keywords is refused with its text, unsent.
TEST(DriverZR420, ATextOfNoKeywordIsRefusedUnsent)
{
    // The lower-case a1buf0 shows that keywords are matched with their case.
    for (const char *address : {"COUNTDOWN0", "a1buf0", "", "X"}) {
        ScriptedChannel line;
        line.setRetryTimes(3);
        line.answerInTurn({exampleAnswer});
        DriverZR420 driver;
        EXPECT_TRUE(driver.read(&line, zr420Command(address)).isEmpty()) << address;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address ") + QLatin1String(address));
        EXPECT_TRUE(line.sent.isEmpty()) << address;
        // The same driver then reads a good address: a refusal must not outlast its own read, and
        // the scripted answer is still there because nothing was sent before.
        EXPECT_EQ(driver.read(&line, zr420Command("A1Buf0")).toHex(), QByteArray("05")) << address;
        EXPECT_FALSE(driver.hasError()) << address;
    }
}

TEST(DriverZR420, ANegativeOffsetIsRefusedWithoutAsking)
{
    ScriptedChannel line;
    line.setRetryTimes(3);
    line.answerInTurn({exampleAnswer});
    DriverZR420 driver;
    // Unchecked, QByteArray::mid would take position -2 with size 4 as the first 2 bytes of the
    // block, so a wrong value would stand where an error belongs.
    EXPECT_TRUE(driver.read(&line, zr420Command("A1Buf-2", CommunicatorCommand::DWordType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_TRUE(line.sent.isEmpty());
}

TEST(DriverZR420, WrongOrMissingAnswersAreTriedAgainAndGiveNothing)
{
    // The short answer has 6 of the 7 bytes. The last two have the full length and can be told
    // from a measurement only by their first byte, a2 or 05 in place of a1.
    const struct
    {
        const char *name;
        QList<QByteArray> replies;
    } cases[] = {
        {"silence", {}},
        {"short", {hex("a10541025885")}},
        {"another echo", {hex("a2054102588567")}},
        {"no echo", {hex("05410258856700")}},
    };
    for (const int retries : {0, 3}) {
        for (const auto &c : cases) {
            ScriptedChannel line;
            line.setRetryTimes(retries);
            line.answerInTurn(c.replies);
            DriverZR420 driver;
            EXPECT_TRUE(driver.read(&line, zr420Command("A1Buf0")).isEmpty()) << c.name;
            EXPECT_TRUE(driver.hasError()) << c.name;
            // The first attempt is not a retry, so 0 retries send 1 request and 3 retries send 4.
            EXPECT_EQ(line.sent.size(), retries + 1) << c.name << " " << retries;
            for (const QByteArray &request : line.sent)
                EXPECT_EQ(request, hex("a1")) << c.name;
        }
    }
}

TEST(DriverZR420, AFailedAttemptIsMendedByTheNextAndTheErrorClears)
{
    ScriptedChannel line;
    line.setRetryTimes(3);
    // A wrong echo, then 2 bytes, then a whole answer: the third attempt succeeds with one retry
    // left. The errors of the first two must be gone by then, since read() returns nothing while
    // hasError() holds.
    line.answerInTurn({hex("a2054102588567"), hex("a105"), exampleAnswer});
    DriverZR420 driver;
    EXPECT_EQ(driver.read(&line, zr420Command("A1Buf4", CommunicatorCommand::WordType)).toHex(), QByteArray("5802"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(line.sent.size(), 3);
}

// No answer is scripted, so the first attempt and its 3 retries all go out. The delay is checked
// before the first request too, not only between one request and the next.
TEST(DriverZR420, EachAttemptWaitsTheNodesDelayFirst)
{
    ScriptedChannel line;
    line.setRetryTimes(3);
    line.setDelay(30);
    DriverZR420 driver;
    EXPECT_TRUE(driver.read(&line, zr420Command("A1Buf0")).isEmpty());
    // This has to end the test on a wrong count, because the lines below index the list up to 3.
    ASSERT_EQ(line.sentAtMs.size(), 4);
    EXPECT_GE(line.sentAtMs.at(0), 30);
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(line.sentAtMs.at(i) - line.sentAtMs.at(i - 1), 30) << i;
}

TEST(DriverZR420, TheSirCommandsGoOutAsTheSirUnitTakesThem)
{
    ScriptedChannel line;
    // These are the acknowledgements of the commands 01, 03 and 04 in the order the writes below
    // send them.
    line.answerInTurn({hex("ffee010101f001"), hex("ffee010301f201"), hex("ffee010401f301")});
    DriverZR420 driver;
    const CommunicatorCommand parameter = zr420Command("SIR_PARAM2", CommunicatorCommand::WordType);
    EXPECT_TRUE(driver.write(&line, parameter, hex("1234")));
    // A parameter write only changes the bytes the driver holds; they travel with SET_PARAM, which
    // therefore has to come after it.
    EXPECT_TRUE(line.sent.isEmpty());
    EXPECT_TRUE(driver.write(&line, zr420Command("SET_PARAM"), hex("01")));
    EXPECT_TRUE(driver.write(&line, zr420Command("START_SIR"), hex("01")));
    EXPECT_TRUE(driver.write(&line, zr420Command("STOP_SIR"), hex("01")));
    // The word of SIR_PARAM2 sits at offset 2 of the 10 parameter bytes. The last two bytes of a
    // frame are the sum of those before it, low byte first: ff + ee + 0a + 01 + 12 + 34 = 0x023e
    // goes out as 3e 02.
    EXPECT_EQ(line.sent, (QList<QByteArray>{hex("ffee0a01" "00001234000000000000" "3e02"), hex("ffee0003f001"),
                                            hex("ffee0004f101")}));
    EXPECT_FALSE(driver.hasError());
}

TEST(DriverZR420, ACommandThatIsNotAcknowledgedFailsAfterItsRetries)
{
    ScriptedChannel line;
    line.setRetryTimes(3);
    // The sum of this acknowledgement is right, but it names command 04, STOP_SIR, and so does not
    // confirm START_SIR, which is 03.
    line.answerInTurn({hex("ffee010401f301")});
    DriverZR420 driver;
    EXPECT_FALSE(driver.write(&line, zr420Command("START_SIR"), hex("01")));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(line.sent.size(), 4);
}

TEST(DriverZR420, WritesOfOtherValuesSendNothing)
{
    const struct
    {
        const char *address;
        const char *value;
    } cases[] = {{"START_SIR", "00"}, {"STOP_SIR", "02"}, {"SET_PARAM", ""}};
    // These values count as written although nothing is sent, so a tag that falls back to 00 after
    // a start raises no error.
    for (const auto &c : cases) {
        ScriptedChannel line;
        DriverZR420 driver;
        EXPECT_TRUE(driver.write(&line, zr420Command(c.address), hex(c.value))) << c.address;
        EXPECT_TRUE(line.sent.isEmpty()) << c.address;
    }
}

// The buffers are read only: a write of one is refused, unsent.
TEST(DriverZR420, AWriteOfABufferIsRefusedUnsent)
{
    for (const char *address : {"A1Buf0", "A2Buf0"}) {
        ScriptedChannel line;
        DriverZR420 driver;
        EXPECT_FALSE(driver.write(&line, zr420Command(address), hex("01"))) << address;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
        EXPECT_TRUE(line.sent.isEmpty()) << address;
    }
}
