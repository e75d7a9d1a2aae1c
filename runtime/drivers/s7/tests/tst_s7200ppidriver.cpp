// The S7-200 PPI driver on a scripted channel: the request and poll of every
// access and what it hands back, every check of the controller's answers, what
// is refused before sending, and the attempts.
#include "drivers7200ppi.h"
#include "ppitesting.h"

#include "communicatorcommand.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The variable item of a request PDU.
QByteArray itemOf(const QByteArray &pdu, int index = 0)
{
    // Ten header bytes, the function code and the item count come before the first item, and an
    // item is 12 bytes long: item 0 starts at 12, item 1 at 24.
    return pdu.mid(12 + 12 * index, 12);
}

// The data part of a write request PDU.
QByteArray dataOf(const QByteArray &pdu)
{
    // Bytes 6 and 7 of the header hold the length of the parameters, high byte first. The data
    // follows them: with one item that is 2 + 12 = 14 bytes, so the data starts at 24. The casts
    // keep a byte above 0x7F from turning negative.
    const int params = quint8(pdu.at(6)) << 8 | quint8(pdu.at(7));
    return pdu.mid(10 + params);
}

using Type = CommunicatorCommand::DataType;
using Kind = DriverInterface::ErrorKind;

} // namespace

TEST(DriverS7_200_PPI, AReadSendsTheRequestThenOnePollEachAfterThePause)
{
    PpiController plc;
    plc.reply = [](const QByteArray &) { return ppiBytesReply(hex("0A 0B 0C 0D")); };
    DriverS7_200_PPI driver;
    EXPECT_EQ(driver.read(&plc.channel, driverCommand("VB100", Type::ByteType, 4)), hex("0A 0B 0C 0D"));
    EXPECT_FALSE(driver.hasError());
    ASSERT_EQ(plc.channel.sent.size(), 2);
    // The length 1B is 27: three bytes of addresses and function code and 24 of PDU. The item
    // counts 4 bytes and gives its address in bits, so VB100 is 800, or 00 03 20. The byte before
    // the closing 16 is the sum of those 27 bytes, of which the low eight bits, 8F, are kept.
    EXPECT_EQ(plc.channel.sent[0].toHex(' '),
              hex("68 1B 1B 68 02 00 6C 32 01 00 00 00 01 00 0E 00 00 04 01 12 0A 10 02 00 04 00 01 84 00 03 20 8F 16")
                  .toHex(' '));
    // The poll goes from master 0 to station 2; 5E is the sum 02 + 00 + 5C.
    EXPECT_EQ(plc.channel.sent[1], hex("10 02 00 5C 5E 16"));
    // The pause comes before the request as well, not just between request and poll.
    EXPECT_GE(plc.channel.sentAtMs[0], 12);
    EXPECT_GE(plc.channel.sentAtMs[1] - plc.channel.sentAtMs[0], 12);
    // The line is emptied before each frame.
    EXPECT_EQ(plc.channel.flushes, 2);
    // The number the request carried in bytes 4 and 5 of its PDU, 00 01.
    EXPECT_EQ(driver.pduReference(), 1);
}

TEST(DriverS7_200_PPI, ReadsAskForTheirElementsAndShapeTheResult)
{
    // The address sets the unit of the request and the type sets how many bytes come back. Three
    // bytes from VW100 need two words, and the fourth byte is dropped after the swap: 34 12 78.
    // VB0 read as a double word stays in memory order, as swapping follows the address too.
    const struct
    {
        const char *address;
        Type type;
        int length;
        // The code of the unit and then the number of elements, not bytes. A bit read asks for the
        // whole bytes its run touches: V10.7 for two bits reaches into V11, so 2.
        const char *transportAndCount; // item bytes 3 to 5
        // Entries of timers and high-speed counters are five bytes, one of status and four of
        // value; those of counters are three, one of status and two of value. Of a timer's value
        // the low two bytes are delivered, so 00 00 00 00 64 gives 64 00. A bit read of a timer or
        // counter takes the status byte instead: 02 for T37 and 10 for C5 both give 01.
        const char *reply;             // the reply PDU's data item payload (objects: entries)
        bool objects;
        const char *expected;
    } cases[] = {
        {"VW100", Type::WordType, 2, "04 00 02", "12 34 56 78", false, "34 12 78 56"},
        {"VW100", Type::ByteType, 3, "04 00 02", "12 34 56 78", false, "34 12 78"},
        {"VB0", Type::DWordType, 1, "02 00 04", "12 34 56 78", false, "12 34 56 78"},
        {"VD4", Type::DWordType, 1, "06 00 01", "12 34 56 78", false, "78 56 34 12"},
        {"SMB28", Type::BlockType, 2, "02 00 02", "05 06", false, "05 06"},
        {"AIW0", Type::WordType, 1, "04 00 01", "7F FE", false, "FE 7F"},
        {"C5", Type::WordType, 2, "1E 00 02", "10 00 0A  00 01 02", true, "0A 00 02 01"},
        {"T37", Type::ByteType, 3, "1F 00 02", "00 00 00 00 64  00 00 01 00 65", true, "64 00 65"},
        {"T37", Type::DWordType, 1, "1F 00 02", "00 00 00 00 64  00 00 01 00 65", true, "64 00 65 00"},
        {"HC0", Type::DWordType, 1, "20 00 01", "00 01 02 03 04", true, "04 03 02 01"},
        {"HC1", Type::WordType, 1, "20 00 01", "00 01 02 03 04", true, "04 03"},
        {"I0.3", Type::BitType, 1, "02 00 01", "08", false, "01"},
        {"V10.7", Type::BitRunType, 2, "02 00 02", "80 00", false, "01 00"},
        {"M2.6", Type::BitRunType, 4, "02 00 02", "40 02", false, "01 00 00 01"},
        {"T37", Type::BitType, 1, "1F 00 01", "02 00 00 00 64", true, "01"},
        {"C5", Type::BitRunType, 2, "1E 00 02", "10 00 01  00 00 02", true, "01 00"},
    };
    for (const auto &c : cases) {
        PpiController plc;
        const QByteArray payload = hex(c.reply);
        plc.reply = [&](const QByteArray &) { return c.objects ? ppiObjectsReply(payload) : ppiBytesReply(payload); };
        DriverS7_200_PPI driver;
        const QByteArray got = driver.read(&plc.channel, driverCommand(c.address, c.type, c.length));
        EXPECT_EQ(got.toHex(' '), hex(c.expected).toHex(' ')) << c.address << " " << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.address;
        ASSERT_EQ(plc.requests.size(), 1) << c.address;
        EXPECT_EQ(itemOf(plc.requests[0]).mid(3, 3).toHex(' '), hex(c.transportAndCount).toHex(' ')) << c.address;
    }
}

TEST(DriverS7_200_PPI, AnswersTheLinkRefusesGiveTheirTexts)
{
    // The upper rows fail on the answer to the request, the lower ones, after E5, on the answer to
    // the poll. A refusal such as 10 00 02 02 04 16 is believed when its station and its sum fit:
    // 00 + 02 + 02 = 04. With station 3, or with 05 as the sum, the text is another one.
    const struct
    {
        const char *name;
        QByteArray requestAnswer;
        // Works on the finished frame: bytes 1 and 2 are the length and its repeat, 4 and 5 the
        // addresses, 6 the function code, and the last two the sum and the end byte. The sum is
        // not worked out again, so "invalid response" for a changed address or function code shows
        // that these are checked before the sum.
        std::function<QByteArray(const QByteArray &)> damage;
        // Null leaves the controller to send the reply built by `reply`, which the rows with a
        // damage function need.
        QByteArray pollAnswer;
        const char *text;
        // 0 where the request itself was refused or unanswered: without E5 the driver must not
        // poll.
        int polls;
    } cases[] = {
        {"no answer", QByteArray(), nullptr, QByteArray(), "plc no response", 0},
        {"another byte", hex("E6"), nullptr, QByteArray(), "invalid response", 0},
        {"no resource", hex("10 00 02 02 04 16"), nullptr, QByteArray(), "no resource", 0},
        {"no service", hex("10 00 02 03 05 16"), nullptr, QByteArray(), "no service actived", 0},
        {"another refusal", hex("10 00 02 07 09 16"), nullptr, QByteArray(), "unknown error", 0},
        {"refusal of another station", hex("10 00 03 02 05 16"), nullptr, QByteArray(), "invalid response9", 0},
        {"refusal with a wrong sum", hex("10 00 02 02 05 16"), nullptr, QByteArray(), "invalid response9", 0},
        {"cut refusal", hex("10 00 02"), nullptr, QByteArray(), "first NAK packet loss", 0},
        {"poll answered with SC", hex("E5"), nullptr, hex("E5"), "packet length < minimum second response", 1},
        {"poll unanswered", hex("E5"), nullptr, QByteArray(""), "packet length < minimum second response", 1},
        {"LEr not LE", hex("E5"), [](QByteArray f) { f[2] = char(f[2] + 1); return f; }, QByteArray(),
         "invalid response", 1},
        {"second SD2 wrong", hex("E5"), [](QByteArray f) { f[3] = 0x69; return f; }, QByteArray(),
         "invalid response", 1},
        {"function code not 08", hex("E5"), [](QByteArray f) { f[6] = 0x09; return f; }, QByteArray(),
         "invalid response", 1},
        {"reply from another station", hex("E5"), [](QByteArray f) { f[5] = 3; return f; }, QByteArray(),
         "invalid response", 1},
        {"reply to another master", hex("E5"), [](QByteArray f) { f[4] = 1; return f; }, QByteArray(),
         "invalid response", 1},
        {"LE too small for the addresses", hex("E5"), [](QByteArray f) { f[1] = f[2] = 2; return f; }, QByteArray(),
         "invalid response", 1},
        {"last byte missing", hex("E5"), [](QByteArray f) { f.chop(1); return f; }, QByteArray(), "packet loss", 1},
        {"end delimiter 0x17", hex("E5"), [](QByteArray f) { f[f.size() - 1] = 0x17; return f; }, QByteArray(),
         "invalid response", 1},
        {"end delimiter 0x14", hex("E5"), [](QByteArray f) { f[f.size() - 1] = 0x14; return f; }, QByteArray(),
         "packet loss", 1},
        {"wrong FCS", hex("E5"), [](QByteArray f) { f[f.size() - 2] = char(f[f.size() - 2] + 1); return f; },
         QByteArray(), "checksum error", 1},
    };
    for (const auto &c : cases) {
        PpiController plc;
        plc.reply = [](const QByteArray &) { return ppiBytesReply(hex("01 02")); };
        plc.requestAnswer = c.requestAnswer;
        // Rows without a damage function keep the controller's own setting instead of overwriting
        // it with an empty function, which would throw when called.
        if (c.damage)
            plc.damage = c.damage;
        plc.pollAnswer = c.pollAnswer;
        DriverS7_200_PPI driver;
        EXPECT_TRUE(driver.read(&plc.channel, driverCommand("VB0", Type::ByteType, 2)).isEmpty()) << c.name;
        EXPECT_TRUE(driver.hasError()) << c.name;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(plc.polls, c.polls) << c.name;
    }
    // The undamaged frame reads.
    PpiController plc;
    plc.reply = [](const QByteArray &) { return ppiBytesReply(hex("01 02")); };
    DriverS7_200_PPI driver;
    EXPECT_EQ(driver.read(&plc.channel, driverCommand("VB0", Type::ByteType, 2)), hex("01 02"));
}

TEST(DriverS7_200_PPI, RepliesOfTheWrongKindDeliverNothing)
{
    // The texts depend on which read path finds the fault, so one cause appears under several
    // addresses: a foreign reference is "invalid response" for words and timers but "invalid
    // response1" for double words. Code 0A likewise reads differently for a high-speed counter and
    // a timer.
    const struct
    {
        const char *name;
        const char *address;
        Type type;
        std::function<QByteArray()> reply;
        // False makes the reply carry a reference other than the request's. Those replies are
        // otherwise well formed, so the reference alone must be enough to refuse them.
        bool copyReference;
        const char *text;
    } cases[] = {
        {"error class 0x85", "VW0", Type::WordType, [] { return ppiReplyPdu({}, {}, 0x85, 0x00); }, true,
         "invalid request to PLC"},
        {"another reference, words", "VW0", Type::WordType, [] { return ppiBytesReply(hex("01 02")); }, false,
         "invalid response"},
        {"another reference, double words", "VD0", Type::DWordType, [] { return ppiBytesReply(hex("01 02 03 04")); },
         false, "invalid response1"},
        {"another reference, timers", "T1", Type::WordType, [] { return ppiObjectsReply(hex("00 00 00 00 01")); },
         false, "invalid response"},
        {"refused item", "VB0", Type::ByteType, [] { return ppiReadReply(0x05, 0x00, 0, {}); }, true,
         "Invalid address (incorrect variable address) (code 05H)"},
        {"refused high-speed counter", "HC0", Type::DWordType, [] { return ppiReadReply(0x0A, 0x00, 0, {}); }, true,
         "Object does not exist or length error (code 0AH)"},
        {"refused timer", "T1", Type::WordType, [] { return ppiReadReply(0x0A, 0x00, 0, {}); }, true,
         "invalid PLC response (code 0AH)"},
        {"no timer entry", "T1", Type::WordType, [] { return ppiObjectsReply({}); }, true, "invalid response"},
        {"octets for words", "VW0", Type::WordType, [] { return ppiObjectsReply(hex("01 02")); }, true,
         "invalid response"},
        {"octets for double words", "VD0", Type::DWordType, [] { return ppiObjectsReply(hex("01 02 03 04")); }, true,
         "invalid response2"},
        {"bits of the wrong length", "I0.0", Type::BitType, [] { return ppiBytesReply(hex("01 02")); }, true,
         "invalid response"},
        {"bits refused", "I0.0", Type::BitType, [] { return ppiReadReply(0x05, 0x00, 0, {}); }, true,
         "invalid response (code 05H)"},
    };
    for (const auto &c : cases) {
        PpiController plc;
        plc.reply = [&](const QByteArray &) { return c.reply(); };
        plc.copyReference = c.copyReference;
        DriverS7_200_PPI driver;
        EXPECT_TRUE(driver.read(&plc.channel, driverCommand(c.address, c.type)).isEmpty()) << c.name;
        EXPECT_TRUE(driver.hasError()) << c.name;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.text)) << c.name;
    }
}

TEST(DriverS7_200_PPI, ShortOrOverlongItemsFailWithALengthError)
{
    // Two kinds of fault: items shorter than what was asked for, and items whose stated length
    // runs past the end of the reply. For the code 0x04 the length counts bits, so 64 promises
    // eight bytes where two follow; for 0x09 it counts bytes, so 10 promises two timer entries
    // where one follows.
    const struct
    {
        const char *name;
        const char *address;
        Type type;
        int length;
        std::function<QByteArray()> reply;
    } cases[] = {
        {"two bytes for four", "VB0", Type::ByteType, 4, [] { return ppiBytesReply(hex("01 02")); }},
        {"one word for two", "VW0", Type::WordType, 2, [] { return ppiBytesReply(hex("01 02")); }},
        {"one timer for two", "T1", Type::WordType, 2, [] { return ppiObjectsReply(hex("00 00 00 00 01")); }},
        {"one counter status for two", "C1", Type::BitRunType, 2, [] { return ppiObjectsReply(hex("10 00 01")); }},
        {"no high-speed counter whole", "HC0", Type::DWordType, 1, [] { return ppiObjectsReply(hex("00 01 02")); }},
        {"length past the reply", "VB0", Type::ByteType, 2,
         [] { return ppiReadReply(0xFF, 0x04, 64, hex("01 02")); }},
        {"timer length past the reply", "T1", Type::WordType, 1,
         [] { return ppiReadReply(0xFF, 0x09, 10, hex("00 00 00 00 01")); }},
        {"bit length past the reply", "I0.0", Type::BitType, 1, [] { return ppiReadReply(0xFF, 0x04, 16, hex("01")); }},
    };
    for (const auto &c : cases) {
        PpiController plc;
        // Refers to the row's own function, so the reply is built anew for a request. `cases`
        // outlives the controller, which keeps the reference valid.
        plc.reply = [&](const QByteArray &) { return c.reply(); };
        DriverS7_200_PPI driver;
        EXPECT_TRUE(driver.read(&plc.channel, driverCommand(c.address, c.type, c.length)).isEmpty()) << c.name;
        // The bytes that did arrive are not handed over: a partial value could not be told from a
        // whole one.
        EXPECT_EQ(driver.getLastError(), QStringLiteral("length error")) << c.name;
    }
}

TEST(DriverS7_200_PPI, EveryAttemptIsANewRequest)
{
    // The retries come on top of the first attempt: 3 lets four requests through and 0 still lets
    // one.
    for (int retries : {3, 0}) {
        PpiController plc;
        plc.requestAnswer.clear();
        plc.channel.setRetryTimes(retries);
        DriverS7_200_PPI driver;
        EXPECT_TRUE(driver.read(&plc.channel, driverCommand("VW0", Type::WordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("plc no response"));
        ASSERT_EQ(plc.requests.size(), retries + 1);
        // Byte 5 is the low byte of the reference, which counts 1, 2, 3, 4 over the attempts. A
        // late reply to an earlier attempt therefore carries the wrong number and is refused.
        for (int i = 0; i < plc.requests.size(); ++i)
            EXPECT_EQ(quint8(plc.requests[i].at(5)), i + 1) << retries;
    }
    // A later attempt that succeeds leaves no error.
    PpiController plc;
    plc.channel.setRetryTimes(3);
    int calls = 0;
    // The first two requests get an error class and the third a value. Three of the four allowed
    // attempts are used, which shows that the driver stops at the first success.
    plc.reply = [&](const QByteArray &) {
        return ++calls < 3 ? ppiReplyPdu({}, {}, 0x85, 0) : ppiBytesReply(hex("01 02"));
    };
    DriverS7_200_PPI driver;
    EXPECT_EQ(driver.read(&plc.channel, driverCommand("VW0", Type::WordType)), hex("02 01"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(calls, 3);
}

TEST(DriverS7_200_PPI, UnservedTypesAndUnwritableAddressesSendNothing)
{
    // An item has three bytes for its bit address, so 0xFFFFFF is the highest. VB2097152 is the
    // first byte past it: 2097152 * 8 is 0x1000000. HC0, AIW0 and the status bits of T37 and C2
    // can be read but not written, and the type used does not change that.
    const struct
    {
        const char *address;
        Type type;
        bool write;
        const char *value;
        // Empty where the type is not served: the command then fails without an error, unlike a
        // refused address.
        const char *text;
    } cases[] = {
        {"VW0", Type::QWordType, false, "", ""},
        {"VW0", Type::TextType, false, "", ""},
        {"VW0", Type::QWordType, true, "01", ""},
        {"HC0", Type::DWordType, true, "01 00 00 00", "can not write data to HC0"},
        {"HC0", Type::ByteType, true, "01", "can not write data to HC0"},
        {"AIW0", Type::WordType, true, "01 00", "can not write data to AIW0"},
        {"T37", Type::BitType, true, "01", "can not write data to T37"},
        {"C2", Type::BitRunType, true, "01", "can not write data to C2"},
        {"Q0.8", Type::BitType, true, "01", "invalid address"},
        {"Q0.8", Type::BitType, false, "", "invalid address"},
        {"VB99999999", Type::ByteType, false, "", "invalid address"},
        {"VB2097152", Type::ByteType, true, "01", "invalid address"},
        {"Q0.0", Type::BitRunType, true, "", "no value to write to Q0.0"},
    };
    for (const auto &c : cases) {
        PpiController plc;
        // With retries allowed, an empty send list also shows that the refusals come before the
        // attempts and are not repeated.
        plc.channel.setRetryTimes(3);
        DriverS7_200_PPI driver;
        if (c.write)
            EXPECT_FALSE(driver.write(&plc.channel, driverCommand(c.address, c.type), hex(c.value))) << c.address;
        else
            EXPECT_TRUE(driver.read(&plc.channel, driverCommand(c.address, c.type)).isEmpty()) << c.address;
        EXPECT_EQ(driver.hasError(), *c.text != '\0') << c.address;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.text)) << c.address;
        EXPECT_TRUE(plc.channel.sent.isEmpty()) << c.address;
    }
}

// An unserved type after a failed command: the failure is the earlier
// command's, not this one's.
TEST(DriverS7_200_PPI, AnUnservedTypeAfterAFailureReportsNoError)
{
    for (const bool write : {false, true}) {
        PpiController plc;
        DriverS7_200_PPI driver;
        // Leaves an error behind without sending a frame, so the check of the send list below
        // covers both commands.
        EXPECT_TRUE(driver.read(&plc.channel, driverCommand("Q0.8", Type::BitType)).isEmpty());
        ASSERT_TRUE(driver.hasError());
        if (write)
            EXPECT_FALSE(driver.write(&plc.channel, driverCommand("VW0", Type::QWordType), hex("01")));
        else
            EXPECT_TRUE(driver.read(&plc.channel, driverCommand("VW0", Type::QWordType)).isEmpty());
        EXPECT_FALSE(driver.hasError()) << (write ? "write" : "read");
        EXPECT_TRUE(plc.channel.sent.isEmpty());
    }
}

TEST(DriverS7_200_PPI, WritesSendTheirDataInTheUnitOfTheAddress)
{
    // Transport code and byte order follow the address, not the type: four bytes typed as a double
    // word but addressed as VW100 go out as two words, 22 11 44 33. Short values are filled up
    // first: 11 22 33 for VD100 becomes 11 22 33 00 and then 00 33 22 11.
    const struct
    {
        const char *address;
        Type type;
        int length;
        const char *value;
        const char *transportAndCount;
        // A return code of 00, the transport code, the length in bits and the value. Two bytes are
        // 00 10, a counter entry of three bytes is 00 18, and two timer entries of five bytes are
        // 00 50. The status byte and the upper value bytes of a timer go out as zero.
        const char *data;
    } cases[] = {
        {"VW10", Type::WordType, 1, "5C 2A", "04 00 01", "00 04 00 10 2A 5C"},
        {"VD100", Type::DWordType, 1, "11 22 33", "06 00 01", "00 04 00 20 00 33 22 11"},
        {"VW100", Type::DWordType, 1, "11 22 33 44", "04 00 02", "00 04 00 20 22 11 44 33"},
        {"VB3", Type::ByteType, 3, "01 02 03", "02 00 03", "00 04 00 18 01 02 03"},
        {"QB0", Type::BlockType, 2, "AA 55", "02 00 02", "00 04 00 10 AA 55"},
        {"C5", Type::WordType, 1, "0A 00", "1E 00 01", "00 04 00 18 00 00 0A"},
        {"C5", Type::ByteType, 1, "0A", "1E 00 01", "00 04 00 18 00 00 0A"},
        {"T37", Type::WordType, 2, "64 00 01 02", "1F 00 02", "00 04 00 50 00 00 00 00 64 00 00 00 02 01"},
        {"AQW2", Type::WordType, 1, "34 12", "04 00 01", "00 04 00 10 12 34"},
    };
    for (const auto &c : cases) {
        PpiController plc;
        plc.reply = [](const QByteArray &) { return ppiWriteReply(hex("FF")); };
        DriverS7_200_PPI driver;
        EXPECT_TRUE(driver.write(&plc.channel, driverCommand(c.address, c.type, c.length), hex(c.value)))
            << c.address << " " << qPrintable(driver.getLastError());
        ASSERT_EQ(plc.requests.size(), 1) << c.address;
        // Bytes 3 to 5 are the transport code and the element count. T37 with length 2 counts two
        // timers, though its data takes ten bytes.
        EXPECT_EQ(itemOf(plc.requests[0]).mid(3, 3).toHex(' '), hex(c.transportAndCount).toHex(' ')) << c.address;
        EXPECT_EQ(dataOf(plc.requests[0]).toHex(' '), hex(c.data).toHex(' ')) << c.address;
    }
}

TEST(DriverS7_200_PPI, RefusedWritesGiveTheirTexts)
{
    // Text and kind are decided apart. The error classes 0x85 with code 00 and 0x81 with code 0A
    // share one text, but the second names a missing object and so counts as a refused address. In
    // a bit run the controller returns one code a bit, and FF 05 fails the whole write although
    // the first bit was accepted.
    const struct
    {
        const char *name;
        const char *address;
        Type type;
        QByteArray value;
        std::function<QByteArray()> reply;
        bool copyReference;
        const char *text;
        // The controller's return codes, whatever the code, refuse the
        // item; the others are failures of the controller or the line.
        Kind kind;
    } cases[] = {
        {"refused word", "VW0", Type::WordType, hex("01 00"), [] { return ppiWriteReply(hex("05")); }, true,
         "Invalid address (incorrect variable address) (code 05H)", Kind::AddressRefused},
        {"refused counter", "C1", Type::WordType, hex("01 00"), [] { return ppiWriteReply(hex("0A")); }, true,
         "Object does not exist or length error (code 0AH)", Kind::AddressRefused},
        {"unknown return code", "VW0", Type::WordType, hex("01 00"), [] { return ppiWriteReply(hex("42")); }, true,
         "unknow error (code 42H)", Kind::AddressRefused},
        {"a read reply to a write", "VW0", Type::WordType, hex("01 00"), [] { return ppiBytesReply(hex("01 02")); },
         true, "invalid response", Kind::DeviceFailure},
        {"another reference", "VW0", Type::WordType, hex("01 00"), [] { return ppiWriteReply(hex("FF")); }, false,
         "invalid response1", Kind::DeviceFailure},
        {"error class", "VW0", Type::WordType, hex("01 00"), [] { return ppiReplyPdu({}, {}, 0x85, 0x00); }, true,
         "invalid request to PLC", Kind::DeviceFailure},
        {"object does not exist", "VW0", Type::WordType, hex("01 00"), [] { return ppiReplyPdu({}, {}, 0x81, 0x0A); },
         true, "invalid request to PLC", Kind::AddressRefused},
        {"second bit refused", "Q0.7", Type::BitRunType, hex("01 00"), [] { return ppiWriteReply(hex("FF 05")); },
         true, ",Invalid address (incorrect variable address) (code 05H)", Kind::AddressRefused},
        {"bits without codes", "Q0.7", Type::BitRunType, hex("01 00"), [] { return ppiWriteReply({}); }, true,
         "invalid response", Kind::DeviceFailure},
        {"bits, another reference", "Q0.7", Type::BitType, hex("01"), [] { return ppiWriteReply(hex("FF")); }, false,
         "invalid response1", Kind::DeviceFailure},
    };
    for (const auto &c : cases) {
        PpiController plc;
        plc.reply = [&](const QByteArray &) { return c.reply(); };
        plc.copyReference = c.copyReference;
        DriverS7_200_PPI driver;
        // The value's size serves as the length. For the bit rows this is the number of bits, one
        // byte each: two from Q0.7 are Q0.7 and Q1.0.
        EXPECT_FALSE(driver.write(&plc.channel, driverCommand(c.address, c.type, c.value.size()), c.value)) << c.name;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(driver.lastErrorKind(), c.kind) << c.name;
    }
}

// The controller's return code of a read item, whatever the code, refuses
// that address alone;
// a reply it cannot have sent is a failure.
TEST(DriverS7_200_PPI, ReadItemsTheControllerRefusesAreRefusals)
{
    // The kind follows the item's return code, not the text. A bit read tells both of its failures
    // as "invalid response", yet code 05 makes the one a refused address, while a reply marked FF
    // with a transport code other than expected is a failure of the device.
    const struct
    {
        const char *name;
        const char *address;
        Type type;
        QByteArray reply;
        const char *text;
        Kind kind;
    } cases[] = {
        {"range past the area", "VW20000", Type::WordType, ppiReadReply(0x05, 0, 0, {}),
         "Invalid address (incorrect variable address) (code 05H)", Kind::AddressRefused},
        {"no such area", "VB0", Type::ByteType, ppiReadReply(0x0A, 0, 0, {}),
         "Object does not exist or length error (code 0AH)", Kind::AddressRefused},
        {"transport size", "VD0", Type::DWordType, ppiReadReply(0x06, 0, 0, {}),
         "Data type is not supported (code 06H)", Kind::AddressRefused},
        {"refused bit", "Q0.3", Type::BitType, ppiReadReply(0x05, 0, 0, {}), "invalid response (code 05H)",
         Kind::AddressRefused},
        {"unknown return code", "VW0", Type::WordType, ppiReadReply(0x42, 0, 0, {}), "unknow error (code 42H)",
         Kind::AddressRefused},
        {"bit reply of another kind", "Q0.3", Type::BitType, ppiReadReply(0xFF, 0x03, 8, hex("01")),
         "invalid response", Kind::DeviceFailure},
    };
    for (const auto &c : cases) {
        PpiController plc;
        plc.reply = [&](const QByteArray &) { return c.reply; };
        DriverS7_200_PPI driver;
        EXPECT_TRUE(driver.read(&plc.channel, driverCommand(c.address, c.type)).isEmpty()) << c.name;
        EXPECT_TRUE(driver.hasError()) << c.name;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(driver.lastErrorKind(), c.kind) << c.name;
    }
}

// Clearing the error empties its text: after a good access the driver
// tells no failure of an earlier one.
TEST(DriverS7_200_PPI, AGoodAccessAfterAFailureLeavesNoLastError)
{
    for (const bool write : {false, true}) {
        PpiController plc;
        bool answer = false;
        plc.reply = [&](const QByteArray &) {
            // Reads the flag when it is called, so the same controller refuses the first command
            // with code 0A and accepts the next. The accepted reply has to match the command: a
            // write reply for a write, data for a read.
            return !answer ? ppiReadReply(0x0A, 0, 0, {}) : write ? ppiWriteReply(hex("FF")) : ppiBytesReply(hex("01 02"));
        };
        DriverS7_200_PPI driver;
        EXPECT_TRUE(driver.read(&plc.channel, driverCommand("VW0", Type::WordType)).isEmpty());
        ASSERT_FALSE(driver.getLastError().isEmpty());
        answer = true;
        if (write)
            EXPECT_TRUE(driver.write(&plc.channel, driverCommand("VW0", Type::WordType), hex("01 02")));
        else
            EXPECT_EQ(driver.read(&plc.channel, driverCommand("VW0", Type::WordType)), hex("02 01"));
        EXPECT_FALSE(driver.hasError()) << (write ? "write" : "read");
        EXPECT_EQ(driver.getLastError(), QString()) << (write ? "write" : "read");
        // Code 0A had set the kind to AddressRefused. DeviceFailure is the value the driver goes
        // back to when the error is cleared, so it does not mean a failure here.
        EXPECT_EQ(driver.lastErrorKind(), Kind::DeviceFailure) << (write ? "write" : "read");
    }
}

TEST(DriverS7_200_PPI, BitWritesAreOneItemABitAndSplitIntoFrames)
{
    PpiController plc;
    // Byte 11 is the item count. Answering FF for that many items fits frames of different sizes,
    // which the last frame of a split run needs.
    plc.reply = [](const QByteArray &pdu) { return ppiWriteReply(QByteArray(quint8(pdu.at(11)), '\xFF')); };
    DriverS7_200_PPI driver;
    QByteArray values;
    for (int i = 0; i < 30; ++i)
        values.append(char(i % 3 == 0));
    ASSERT_TRUE(driver.write(&plc.channel, driverCommand("M1.5", Type::BitRunType, values.size()), values))
        << qPrintable(driver.getLastError());
    ASSERT_EQ(plc.requests.size(), 3);
    // M1.5 as a bit address: one whole byte of eight bits and five more, 13. The thirty bits end
    // at 42.
    int bit = 8 + 5;
    int value = 0;
    for (const QByteArray &pdu : plc.requests) {
        const int items = quint8(pdu.at(11));
        EXPECT_LE(items, 13);
        const QByteArray data = dataOf(pdu);
        // `bit` and `value` run on from frame to frame, so a bit sent twice, left out or sent out
        // of order at a frame border shows up as a mismatch.
        for (int i = 0; i < items; ++i, ++bit, ++value) {
            const QByteArray item = itemOf(pdu, i);
            EXPECT_EQ(item.left(9), hex("12 0A 10 01 00 01 00 00 83"));
            // The bit address ends the item, high byte first. It goes up by one from item to item,
            // across byte borders as well: the fourth item is 16, which is M2.0.
            EXPECT_EQ(quint8(item.at(11)) | quint8(item.at(10)) << 8, bit);
            // Data parts start six bytes apart: four of header, one of value and one of fill. The
            // comparison stops after five, so it does not depend on a fill byte after the last
            // item. The length 00 01 counts one bit.
            EXPECT_EQ(data.mid(6 * i, 5), hex("00 03 00 01") + QByteArray(1, values.at(value)));
        }
    }
    // Guards the loop itself: if the frames held fewer items in all, the checks inside would pass
    // without covering the run.
    EXPECT_EQ(value, 30);
}

TEST(DriverS7_200_PPI, InitializeEmptiesTheLine)
{
    PpiController plc;
    DriverS7_200_PPI driver;
    EXPECT_TRUE(driver.initialize(&plc.channel));
    EXPECT_EQ(plc.channel.flushes, 1);
    // A null channel is accepted and reported as success, so the driver must test the pointer
    // before it empties the line.
    EXPECT_TRUE(driver.initialize(nullptr));
}

TEST(DriverS7_200_PPI, SafeDataFitsWordsAndDoubleWords)
{
    // Two words need four bytes, so three are filled with a zero, and one double word cuts five
    // bytes to four. A byte command is passed through as it is, even when the value is longer than
    // the command's length: three bytes stay three for a length of 1.
    EXPECT_EQ(DriverS7_200_PPIGetSafeData(driverCommand("VW0", Type::WordType, 2), hex("01 02 03")),
              hex("01 02 03 00"));
    EXPECT_EQ(DriverS7_200_PPIGetSafeData(driverCommand("VD0", Type::DWordType, 1), hex("01 02 03 04 05")),
              hex("01 02 03 04"));
    EXPECT_EQ(DriverS7_200_PPIGetSafeData(driverCommand("VB0", Type::ByteType, 1), hex("01 02 03")), hex("01 02 03"));
}
