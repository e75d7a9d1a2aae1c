// The KV Ethernet drivers on a scripted channel: the command each request
// sends and the bytes its reply gives, the error texts, which failures close
// the connection and which are retried, and the requests refused before
// anything is sent.
#include "communicatorcommand.h"
#include "driverkv5keth.h"
#include "driverkv8keth.h"
#include "kvtestchannel.h"

#include <gtest/gtest.h>

namespace {

// A channel that answers each request from a table of request to reply
// ("" for silence), and "E0" to anything the table lacks.
struct Controller
{
    // The responder looks in replies when a request arrives, so a test can fill the table after
    // construction. It captures this, so the object has to stay where it was built: a copy's
    // channel would still answer from the first one's table.
    Controller()
    {
        // A command that differs from its table row by one byte gets "E0", so the read fails as
        // well as the comparison of the sent lines.
        channel.setChunkResponder([this](const QByteArray &request) {
            const QByteArray reply = replies.value(request, "E0\r\n");
            return reply.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{reply};
        });
    }
    // Declared before the channel so that it is destroyed after it: the channel's responder refers
    // to this table.
    QMap<QByteArray, QByteArray> replies;
    KvTestChannel channel;
};

using T = CommunicatorCommand::DataType;

} // namespace

// Each row is one read from end to end: the address, type and length asked for, the single line
// expected on the wire, the scripted reply, and the result as hex. Commands and replies are
// written out in full, so a change in padding, suffix or count shows up here.
TEST(KvEthernetDriver, ReadsSendOneCommandAndGiveTheReplysBytes)
{
    // The bytes column is in lower case because toHex prints lower case; the digits of a reply are
    // accepted in either case, as the DM100 and dm100 rows show.
    struct Case { const char *address; T type; int length; const char *request; const char *reply; const char *bytes; };
    // Bits are packed lowest first: "1 0 1" is 1 + 4 = 05, and "0 1 1 1" is 2 + 4 + 8 = 0e. Words
    // are stored low byte first, so 00ff gives ff00. Byte lengths are rounded up to words: 3 bytes
    // ask for 2 words, and the high byte of 0043 is dropped. A double word of ZF comes as two
    // words, the low one first, while TC and CS give one decimal number. Of a reply with three
    // fields, bits take the first, CTC the second (7) and PCTC the third (100 = 0x64).
    const Case cases[] = {
        {"R100", T::BitType, 3, "RDS R00100 3\r\n", "1 0 1\r\n", "05"},
        {"R215", T::BitRunType, 4, "RDS R00215 4\r\n", "0 1 1 1\r\n", "0e"},
        {"B1F", T::BitType, 1, "RDS B001F 1\r\n", "1\r\n", "01"},
        {"DM100", T::WordType, 2, "RDS DM00100.H 2\r\n", "0001 00ff\r\n", "0100ff00"},
        {"dm100", T::WordType, 1, "RDS DM00100.H 1\r\n", "ABCD\r\n", "cdab"},
        {"DM0", T::ByteType, 3, "RDS DM00000.H 2\r\n", "4142 0043\r\n", "424143"},
        {"DM20", T::BlockType, 4, "RDS DM00020.H 2\r\n", "4142 4344\r\n", "42414443"},
        {"R2", T::WordType, 1, "RDS R00200.H 1\r\n", "8001\r\n", "0180"},
        {"B12", T::WordType, 1, "RDS B0120.H 1\r\n", "0003\r\n", "0300"},
        {"ZF3", T::DWordType, 1, "RDS ZF00003.H 2\r\n", "5678 1234\r\n", "78563412"},
        {"TC3", T::DWordType, 1, "RDS TC0003 1\r\n", "0000000042\r\n", "2a000000"},
        {"CS5", T::DWordType, 2, "RDS CS0005 2\r\n", "0000000001 4294967295\r\n", "01000000ffffffff"},
        {"CTC1", T::DWordType, 1, "RDS CTC1 1\r\n", "1,0000000007,0000000100\r\n", "07000000"},
        {"PCTC1", T::DWordType, 1, "RDS CTC1 1\r\n", "1,0000000007,0000000100\r\n", "64000000"},
        {"T5", T::BitType, 2, "RDS T0005 2\r\n", "1,0000000000,0000000010 0,0000000003,0000000010\r\n", "01"},
        {"CTC2", T::BitType, 1, "RDS CTC2 1\r\n", "1,0000000007,0000000100\r\n", "01"},
    };
    for (const Case &c : cases) {
        // A new controller and driver for each row, so the counts start at zero and no error is
        // carried over.
        Controller plc;
        plc.replies.insert(c.request, c.reply);
        DriverKV5kEth driver;
        const QByteArray result = driver.read(&plc.channel, driverCommand(c.address, c.type, c.length));
        EXPECT_FALSE(driver.hasError()) << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(result.toHex(), QByteArray(c.bytes)) << c.address;
        // The whole list is compared, so a request that was split, repeated or followed by another
        // fails the row.
        EXPECT_EQ(plc.channel.sent, kvLines({c.request})) << c.address;
        // The test never connects by itself: the one connect counted here happens within the read,
        // and the connection is left open after it.
        EXPECT_EQ(plc.channel.connects, 1) << c.address;
        EXPECT_EQ(plc.channel.disconnects, 0) << c.address;
    }
}

// The counterpart of the read table: the data goes in as hex and the lines on the wire are
// compared. Relays are written with one WRS for all bits, while the contacts of T, C and CTC need
// one ST or RS each, so a single write can send several commands.
TEST(KvEthernetDriver, WritesSendTheDataAndWaitForOk)
{
    struct Case { const char *address; T type; int length; const char *data; QList<QByteArray> requests; };
    // T3 with data 01 and length 2 sets contact 3 from bit 0 and resets contact 4 from bit 1.
    // Words are printed high byte first, so 2f01 becomes 012F. Three bytes 41 42 43 fill two
    // words, the second padded with zero to 0043. Counter and AT values are sent as ten decimal
    // digits: e8030000 is 1000, and f4010000 is 500. A quad word goes out as four words, the
    // lowest first.
    const Case cases[] = {
        {"R100", T::BitType, 3, "05", kvLines({"WRS R00100 3 1 0 1\r\n"})},
        {"MR5", T::BitType, 1, "00", kvLines({"WRS MR00005 1 0\r\n"})},
        {"T3", T::BitType, 2, "01", kvLines({"ST T0003\r\n", "RS T0004\r\n"})},
        {"C7", T::BitRunType, 3, "06", kvLines({"RS C0007\r\n", "ST C0008\r\n", "ST C0009\r\n"})},
        {"CTC1", T::BitType, 1, "01", kvLines({"ST CTC0001\r\n"})},
        {"DM100", T::WordType, 2, "2f01cdab", kvLines({"WRS DM00100.H 2 012F ABCD\r\n"})},
        {"DM10", T::BlockType, 3, "414243", kvLines({"WRS DM00010.H 2 4241 0043\r\n"})},
        {"R2", T::WordType, 1, "0180", kvLines({"WRS R00200.H 1 8001\r\n"})},
        {"TC3", T::DWordType, 1, "e8030000", kvLines({"WRS TC0003 1 0000001000\r\n"})},
        {"AT1", T::WordType, 1, "0500", kvLines({"WRS AT1 1 0000000005\r\n"})},
        {"PCTC2", T::DWordType, 1, "f4010000", kvLines({"WRS CTC2 1 0000000500\r\n"})},
        {"DM0", T::QWordType, 1, "0100020003000400", kvLines({"WRS DM00000.H 4 0001 0002 0003 0004\r\n"})},
    };
    for (const Case &c : cases) {
        KvTestChannel channel;
        // Each command gets its own OK, which lets the writes of several lines run on to their
        // last contact.
        channel.answerAlways("OK\r\n");
        DriverKV5kEth driver;
        EXPECT_TRUE(driver.write(&channel, driverCommand(c.address, c.type, c.length), QByteArray::fromHex(c.data)))
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.address;
        // The order counts too: contacts are sent from the lowest bit upwards.
        EXPECT_EQ(channel.sent, c.requests) << c.address;
    }
}

TEST(KvEthernetDriver, AnErrorReplyIsQuotedKeepsTheConnectionAndIsNotAskedAgain)
{
    KvTestChannel channel;
    // Two retries are allowed, so the single request counted below shows that an error reply uses
    // none of them. With no retries allowed the count would prove nothing.
    channel.setRetryTimes(2);
    channel.answerAlways("E1\r\n");
    DriverKV5kEth driver;
    EXPECT_TRUE(driver.read(&channel, driverCommand("DM100", T::WordType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    // The reply is quoted with its CR LF, so the text ends in a line break.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read DM100: error = E1\r\n"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(channel.connects, 1);
    EXPECT_EQ(channel.disconnects, 0);

    // Only the list of sent lines is reset; the connect and disconnect counts run on through the
    // whole test.
    channel.sent.clear();
    EXPECT_FALSE(driver.write(&channel, driverCommand("DM100", T::WordType), QByteArray::fromHex("0100")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write DM100: error = E1\r\n"));
    EXPECT_EQ(channel.sent.size(), 1);

    // A contact write stops at the first refusal.
    channel.sent.clear();
    // Data 07 would set T0003, T0004 and T0005. After E1 to the first, the other two are not sent,
    // so the caller gets false with the later contacts untouched.
    EXPECT_FALSE(driver.write(&channel, driverCommand("T3", T::BitType, 3), QByteArray::fromHex("07")));
    EXPECT_EQ(channel.sent, kvLines({"ST T0003\r\n"}));
    EXPECT_EQ(channel.disconnects, 0);

    // The next read that the controller answers has its values and no error.
    int asked = 0;
    // The first request gets E1 and the second 0007. The lambda counts into asked by reference,
    // which gives the total number of requests for both reads.
    channel.setChunkResponder([&](const QByteArray &) {
        return QList<QByteArray>{++asked < 2 ? QByteArray("E1\r\n") : QByteArray("0007\r\n")};
    });
    EXPECT_TRUE(driver.read(&channel, driverCommand("DM100", T::WordType)).isEmpty());
    EXPECT_EQ(driver.read(&channel, driverCommand("DM100", T::WordType)).toHex(), QByteArray("0700"));
    EXPECT_FALSE(driver.hasError());
    // One request for each read: the values come from the second call and not from a hidden repeat
    // within the first.
    EXPECT_EQ(asked, 2);
}

// A reply that can't be understood may mean that the two sides are out of step, so unlike an E1 it
// costs the connection. A partial result is not handed out either: the read returns nothing even
// where the first items were good.
TEST(KvEthernetDriver, AReplyOfAnotherFormOrTooFewItemsIsInvalidAndClosesTheConnection)
{
    struct Case { const char *address; T type; int length; const char *reply; };
    // Each row breaks one rule: too few items (one word of two, two bits of three, one timer entry
    // of two), a word that is not four digits, a bit other than 0 or 1, or a plain number followed
    // by one with commas. The last row shows that "E1" followed by a blank is no longer an error
    // reply.
    const Case cases[] = {
        {"DM100", T::WordType, 2, "0001\r\n"},          // one word of two
        {"DM100", T::WordType, 1, "OK\r\n"},
        {"DM100", T::WordType, 1, "12345\r\n"},
        {"TC3", T::DWordType, 2, "0000000042\r\n"},
        {"TC3", T::DWordType, 1, "0000000042 1,2\r\n"},
        {"R100", T::BitType, 3, "1 0\r\n"},
        {"R100", T::BitType, 1, "2\r\n"},
        {"T5", T::BitType, 2, "1,0000000000,0000000010\r\n"},
        {"CTC1", T::DWordType, 2, "1,0000000007,0000000100\r\n"},
        {"DM100", T::WordType, 1, "E1 \r\n"},
    };
    for (const Case &c : cases) {
        KvTestChannel channel;
        channel.setRetryTimes(1);
        channel.answerAlways(c.reply);
        DriverKV5kEth driver;
        EXPECT_TRUE(driver.read(&channel, driverCommand(c.address, c.type, c.length)).isEmpty()) << c.reply;
        EXPECT_TRUE(driver.hasError()) << c.reply;
        // The text ends in a blank after "response", which is part of the comparison.
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read %1: invalid response ").arg(QLatin1String(c.address)))
            << c.reply;
        // Closed after the attempt; the retry opens no connection of its own.
        EXPECT_EQ(channel.sent.size(), 1) << c.reply;
        EXPECT_EQ(channel.disconnects, 1) << c.reply;
        EXPECT_EQ(channel.connects, 1) << c.reply;
    }

    // The write side of the same rule: a complete line other than OK that is no error reply either
    // counts as invalid and closes the connection.
    KvTestChannel channel;
    channel.answerAlways("NG\r\n");
    DriverKV5kEth driver;
    EXPECT_FALSE(driver.write(&channel, driverCommand("DM100", T::WordType), QByteArray::fromHex("0100")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write DM100: invalid response "));
    EXPECT_EQ(channel.disconnects, 1);
    EXPECT_EQ(channel.sent.size(), 1);
}

TEST(KvEthernetDriver, NoReplyIsTheChannelsFailureAndClosesTheConnection)
{
    // No responder is set, so the channel stays silent and its own message ends up in the driver's
    // error text.
    KvTestChannel channel;
    channel.setRetryTimes(1);
    DriverKV5kEth driver;
    EXPECT_TRUE(driver.read(&channel, driverCommand("DM100", T::WordType)).isEmpty());
    // A read puts the channel's message straight after the colon, a write puts a blank between
    // them. Both texts are compared whole, so code that matches them has to allow for this.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read DM100:timed out"));
    // The retry opens no connection of its own.
    EXPECT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(channel.disconnects, 1);

    EXPECT_FALSE(driver.write(&channel, driverCommand("R100", T::BitType), QByteArray::fromHex("01")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write R100: timed out"));
    // The list was not cleared: one line from the read above and one from this write, which
    // therefore was not repeated either.
    EXPECT_EQ(channel.sent.size(), 2);

    // A reply cut before its LF is no reply.
    channel.answerAlways("0001 00");
    // "0001 00" holds one full word, but none of it is used: without the LF the wait goes on until
    // the channel gives up, and the error is the same as for silence.
    EXPECT_TRUE(driver.read(&channel, driverCommand("DM100", T::WordType, 2)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read DM100:timed out"));
}

TEST(KvEthernetDriver, AFailedConnectIsTheErrorAndIsNotRetried)
{
    KvTestChannel channel;
    // Three retries are allowed, so a connect count of one shows that they are not spent on a
    // connection that can't be opened.
    channel.setRetryTimes(3);
    channel.refuseConnections(QStringLiteral("Connection refused"));
    DriverKV5kEth driver;
    EXPECT_TRUE(driver.read(&channel, driverCommand("DM100", T::WordType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    // The channel's text stands alone here, without the "read DM100:" that other failures carry.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Connection refused"));
    EXPECT_EQ(channel.connects, 1);
    EXPECT_FALSE(driver.write(&channel, driverCommand("DM100", T::WordType), QByteArray::fromHex("0100")));
    // The count runs on from the read: the write makes one attempt of its own, so an earlier
    // failure does not stop a later request from trying again.
    EXPECT_EQ(channel.connects, 2);
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST(KvEthernetDriver, RequestsTheDriverDoesNotServeFailAndSendNothing)
{
    struct Case { const char *address; T type; int length; const char *data; const char *error; };
    // A null data column makes the row a read, anything else a write; "" is a write with no bytes
    // and so not the same as null. A timer entry takes 23 characters and a separator, so 171 come
    // to 171 * 24 = 4104. 820 words take 820 * 5 = 4100, and 2048 bits with their blanks and CR LF
    // take 4097. R100 with length 9 and data ff is refused because one byte holds just 8 bits.
    const Case cases[] = {
        {"DM100", T::BitType, 1, nullptr, "read DM100: invalid address"},
        {"T5", T::WordType, 1, nullptr, "read T5: invalid address"},
        {"C5", T::DWordType, 1, nullptr, "read C5: invalid address"},
        {"BXY", T::BitType, 1, nullptr, "read BXY: invalid address"},
        {"BXY", T::WordType, 1, nullptr, "read BXY: invalid address"},
        {"X100", T::WordType, 1, nullptr, "read X100: invalid address"},
        {"TM1", T::BitType, 1, nullptr, "read TM1: invalid address"},
        {"DM100", T::WordType, 0, nullptr, "read DM100: invalid length"},
        {"R100", T::BitType, 0, nullptr, "read R100: invalid length"},
        // Replies that would not fit 4096 bytes: 171 timer entries, 820 words.
        {"T0", T::BitType, 171, nullptr, "read T0: request too long"},
        {"CTC0", T::DWordType, 171, nullptr, "read CTC0: request too long"},
        {"DM0", T::WordType, 820, nullptr, "read DM0: request too long"},
        {"R0", T::BitType, 2048, nullptr, "read R0: request too long"},
        {"DM100", T::BitType, 1, "01", "write DM100: invalid address"},
        {"T5", T::WordType, 1, "0100", "write T5: invalid address"},
        {"VX1", T::WordType, 1, "0100", "write VX1: invalid address"},
        {"DM100", T::WordType, 1, "", "write DM100: invalid length"},
        {"R100", T::BitType, 0, "01", "write R100: invalid length"},
        {"R100", T::BitType, 9, "ff", "write R100: invalid length"},
        {"T3", T::BitType, 0, "01", "write T3: invalid length"},
    };
    for (const Case &c : cases) {
        KvTestChannel channel;
        channel.setRetryTimes(3);
        // The channel would answer and retries are allowed, so an empty list of sent lines shows
        // that the driver refused the request on its own.
        channel.answerAlways("OK\r\n");
        DriverKV5kEth driver;
        if (c.data)
            EXPECT_FALSE(
                driver.write(&channel, driverCommand(c.address, c.type, c.length), QByteArray::fromHex(c.data)));
        else
            EXPECT_TRUE(driver.read(&channel, driverCommand(c.address, c.type, c.length)).isEmpty()) << c.error;
        EXPECT_TRUE(driver.hasError()) << c.error;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        EXPECT_TRUE(channel.sent.isEmpty()) << c.error;
        EXPECT_EQ(channel.disconnects, 0) << c.error;
    }
}

// The data has exactly two bytes for each word, so the length check passes and the size of the
// command alone decides. With 816 words the line is 17 + 816 * 5 + 2 = 4099 characters, with 815
// it is 4094.
TEST(KvEthernetDriver, AWriteWhoseCommandWouldNotFitIsRefused)
{
    KvTestChannel channel;
    channel.answerAlways("OK\r\n");
    DriverKV5kEth driver;
    EXPECT_FALSE(driver.write(&channel, driverCommand("DM0", T::WordType, 816), QByteArray(2 * 816, '\x01')));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write DM0: request too long"));
    EXPECT_TRUE(channel.sent.isEmpty());
    // The same driver goes on after the refusal: the longest command that fits is sent whole in
    // one line.
    EXPECT_TRUE(driver.write(&channel, driverCommand("DM0", T::WordType, 815), QByteArray(2 * 815, '\x01')));
    EXPECT_EQ(channel.sent.size(), 1);
}

TEST(KvEthernetDriver, TheKv8000RefusesTheHighSpeedCountersItLacks)
{
    for (const char *address : {"CTC1", "PCTC1", "CTH0"}) {
        KvTestChannel channel;
        // This is a valid reply for a counter, one the KV5000 driver turns into a value, so an
        // address let through by mistake would give a result instead of an error.
        channel.answerAlways("1,0000000007,0000000100\r\n");
        DriverKV8kEth driver;
        EXPECT_TRUE(driver.read(&channel, driverCommand(address, T::DWordType)).isEmpty()) << address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read %1: invalid address").arg(QLatin1String(address)));
        EXPECT_FALSE(driver.write(&channel, driverCommand(address, T::DWordType), QByteArray(4, '\0'))) << address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("write %1: invalid address").arg(QLatin1String(address)));
        EXPECT_TRUE(channel.sent.isEmpty()) << address;
    }
    // What both models have it serves alike.
    KvTestChannel channel;
    // The same request and value as the TC3 row of the KV5000 reads, here through the other
    // driver.
    channel.answerAlways("0000000042\r\n");
    DriverKV8kEth driver;
    EXPECT_EQ(driver.read(&channel, driverCommand("TC3", T::DWordType)).toHex(), QByteArray("2a000000"));
    EXPECT_EQ(channel.sent, kvLines({"RDS TC0003 1\r\n"}));
}

// An empty result or false does not by itself mean an error: for a type that is not served,
// callers have to look at hasError to tell the difference. Quad words are refused here for reading
// only; the write table above sends one as four words.
TEST(KvEthernetDriver, QuadWordReadsAndOtherTypesAreNotServedAndNoFailure)
{
    KvTestChannel channel;
    channel.answerAlways("OK\r\n");
    DriverKV5kEth driver;
    // A text set beforehand makes the outcome visible: both requests leave hasError false, yet
    // neither replaces nor clears the old text, so getLastError means something only while
    // hasError is true.
    driver.setCommError(QStringLiteral("earlier"));
    EXPECT_TRUE(driver.read(&channel, driverCommand("DM100", T::QWordType)).isEmpty());
    EXPECT_FALSE(driver.hasError());
    EXPECT_FALSE(driver.write(&channel, driverCommand("DM100", T::TextType), QByteArray(2, '\0')));
    EXPECT_FALSE(driver.hasError());
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("earlier"));
}
