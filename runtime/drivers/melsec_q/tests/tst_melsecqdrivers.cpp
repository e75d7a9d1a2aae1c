// The three MC-protocol drivers: the frames they send, the values they hand
// over, and their answers to refusals, malformed replies, silence and wrong
// stations, against scripted peers on loopback TCP and a scripted serial
// channel.
#include "driverqj71c24.h"
#include "driverqj71e71.h"
#include "driverqj71e71ascii.h"
#include "driversetting.h"
#include "heldport.h"
#include "melsecqtesting.h"
#include "scriptedchannel.h"
#include "scriptedtcppeer.h"
#include "tcplink.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 3E binary reply: head, data length, end code and data.
QByteArray binaryReply(quint16 endCode, const QByteArray &data = QByteArray())
{
    // The data length counts the two bytes of the end code as well as the data, so four data bytes
    // announce 6, sent low byte first as 06 00.
    const int length = 2 + data.size();
    // Seven bytes of subheader and route, then the data length at 7 and 8, the end code at 9 and
    // 10 and the data from 11. The end code goes low byte first: 0xC059 leaves as 59 C0.
    return hex("d00000ffff0300") + char(length & 0xFF) + char(length >> 8) + char(endCode & 0xFF)
           + char(endCode >> 8) + data;
}

// A 3C read reply: STX, the route of station 0 to panel 0, the data, ETX,
// the sum and CR LF.
QByteArray readReply3c(const QByteArray &data, const char *station = "00")
{
    // The sum runs from F9 through ETX and leaves STX out. The station is two hexadecimal
    // characters, so a caller that means station 31 passes "1F".
    const QByteArray summed = QByteArray("F9") + station + "00FF00" + data + '\x03';
    unsigned sum = 0;
    for (char c : summed)
        sum += uchar(c);
    // Only the low byte of the sum goes out, as two upper-case digits. F90000FF001A2B3C4D and ETX
    // add up to 0x402, which leaves 2, and the padding makes it "02"; without it the reply would
    // be a byte short.
    return '\x02' + summed + QByteArray::number(sum & 0xFF, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

} // namespace

// ---------------------------------------------------------------- 3E binary

TEST(QJ71E71, WordsAndBitsOfTheExamples)
{
    ScriptedTcpPeer peer([](const QByteArray &request, int) {
        // The whole frame is compared: length 12, timer 4, command and subcommand, number 100 as
        // 64 00 00, A8 for D and two points. A frame that differs gets one of the later answers,
        // and the first expectation fails.
        if (request == hex("500000ffff03000c00040001040000640000a80200"))
            return ScriptedTcpPeer::answer(hex("d00000ffff0300060000003412 7856"));
        if (request.mid(11, 4) == hex("01040100")) // read in bit units
            return ScriptedTcpPeer::answer(binaryReply(0, hex("1010")));
        // This answer brings four words whatever was asked. The double word read needs them; the
        // read of three bytes asks for two words and still succeeds, so surplus data is cut off,
        // whereas data that is too short is an error.
        return ScriptedTcpPeer::answer(binaryReply(0, hex("cdab 3412 7856 bc9a")));
    });
    TcpLink link(peer.port(), 1000, 0);
    DriverQJ71E71 driver;
    EXPECT_EQ(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)).toHex(), "34127856");
    // A byte carries two points, the first in its high nibble: 10 10 reads as 1, 0, 1 and a
    // filler. The points are packed from bit 0 up, which gives 0x05.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("M0", CommunicatorCommand::BitType, 3)), hex("05"));
    EXPECT_EQ(driver.read(&link.channel, driverCommand("D0", CommunicatorCommand::DWordType, 2)).toHex(),
              "cdab34127856bc9a");
    // Three bytes are two words, cut to three bytes.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("D0", CommunicatorCommand::ByteType, 3)).toHex(), "cdab34");
    EXPECT_FALSE(driver.hasError());
    const QList<QByteArray> sent = peer.requests();
    ASSERT_EQ(sent.size(), 4);
    // Bytes 15 to 20 are the three-byte number, the device code and the count. The two double
    // words were asked for as four words.
    EXPECT_EQ(sent[2].mid(15, 6).toHex(), "000000a80400"); // D0, 4 words
    EXPECT_EQ(sent[3].mid(15, 6).toHex(), "000000a80200"); // D0, 2 words
    EXPECT_EQ(peer.connections(), 1);
}

TEST(QJ71E71, WritesCarryTheirDataAsTheFramesSay)
{
    ScriptedTcpPeer peer([](const QByteArray &, int) { return ScriptedTcpPeer::answer(binaryReply(0)); });
    TcpLink link(peer.port(), 1000, 0);
    DriverQJ71E71 driver;
    // The number of a ZR address is hexadecimal: ZR70000 goes out as 00 00 07, low byte first,
    // then B0 and a count of one word.
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("ZR70000", CommunicatorCommand::WordType), hex("3412")));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("M10", CommunicatorCommand::BitRunType, 3), hex("05")));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("D5", CommunicatorCommand::ByteType, 3), hex("aabbcc")));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("D6", CommunicatorCommand::DWordType, 1), hex("01020304")));
    const QList<QByteArray> sent = peer.requests();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0].toHex(), "500000ffff03000e00040001140000000007b001003412");
    // Bit 0 of the value is the first point: 0x05 over three points is 1, 0, 1, sent as 10 10 with
    // the last nibble a filler. The two data bytes raise the data length from 12 to 14, which is
    // 0E.
    EXPECT_EQ(sent[1].toHex(), "500000ffff03000e000400011401000a0000900300" "1010");
    // The last word of an odd byte count has a zero high byte.
    EXPECT_EQ(sent[2].mid(15).toHex(), "050000a80200" "aabbcc00");
    EXPECT_EQ(sent[3].mid(15).toHex(), "060000a80200" "01020304");
}

TEST(QJ71E71, AnEndCodeFailsTheAttemptAndKeepsTheConnection)
{
    ScriptedTcpPeer peer([](const QByteArray &, int index) {
        // The refusal carries nine bytes of error information behind its end code. They have to be
        // read off as well, or the next reply on the kept connection would seem to begin in the
        // middle of them.
        return ScriptedTcpPeer::answer(index == 0 ? binaryReply(0xC059, hex("00ffff0300 0104 0000"))
                                                  : binaryReply(0, hex("0100")));
    });
    TcpLink link(peer.port(), 1000, 0);
    DriverQJ71E71 driver;
    EXPECT_TRUE(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("error code:C059"));
    EXPECT_TRUE(link.channel.isConnected());
    EXPECT_EQ(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType)), hex("0100"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(peer.connections(), 1);

    // The end code is the PLC's answer: not asked again, whatever the retry.
    ScriptedTcpPeer retried([](const QByteArray &, int index) {
        return ScriptedTcpPeer::answer(index == 0 ? binaryReply(0xC059) : binaryReply(0, hex("0200")));
    });
    // One retry is allowed here. Were the refused request repeated, the second answer would bring
    // 02 00 and the read would not come back empty.
    TcpLink again(retried.port(), 1000, 1);
    EXPECT_TRUE(driver.read(&again.channel, driverCommand("D100", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(retried.requests().size(), 1);
    EXPECT_EQ(driver.read(&again.channel, driverCommand("D100", CommunicatorCommand::WordType)), hex("0200"));
    EXPECT_EQ(retried.connections(), 1);
}

TEST(QJ71E71, MalformedRepliesCloseTheConnectionAndDeliverNothing)
{
    // The first two replies differ in the head. The third announces length 0, less than the end
    // code takes. The fourth announces 32, where a read of two words takes 6. The last is well
    // formed but brings one word for two.
    const struct
    {
        const char *what;
        QByteArray reply;
        const char *error;
    } cases[] = {
        {"another subheader", hex("d10000ffff0300040000000100"), "invalid response"},
        {"another module", hex("d00000ffff0400040000000100"), "invalid response"},
        {"no data length", hex("d00000ffff030000000000"), "invalid response"},
        {"more than the room", hex("d00000ffff03002000") + QByteArray(32, '\0'), "invalid response"},
        // Fewer data than points asked is no value, not zeros.
        {"short data", binaryReply(0, hex("0100")), "invalid data length"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTcpPeer peer([&c](const QByteArray &, int index) {
            // Only the first request gets the reply of the case. As no retry is allowed, the good
            // answer is left for the second read.
            return ScriptedTcpPeer::answer(index == 0 ? c.reply : binaryReply(0, hex("11112222")));
        });
        TcpLink link(peer.port(), 500, 0);
        DriverQJ71E71 driver;
        EXPECT_TRUE(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        // After a reply that does not fit, nothing tells where the next one starts: leftover bytes
        // of the long case could be taken for the head of the next reply. Closing drops them with
        // the connection.
        EXPECT_FALSE(link.channel.isConnected());
        // The next read connects again and resumes.
        EXPECT_EQ(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)), hex("11112222"));
        EXPECT_EQ(peer.connections(), 2);
    }
}

// Silence closes the connection; the retries open no other, the next
// command does.
TEST(QJ71E71, SilenceEndsTheCommandsOneConnection)
{
    ScriptedTcpPeer peer([](const QByteArray &, int) { return ScriptedTcpPeer::silence(); });
    // Three retries are allowed so that the counts below mean something: the peer sees one
    // request, not four.
    TcpLink link(peer.port(), 150, 3);
    DriverQJ71E71 driver;
    EXPECT_TRUE(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_FALSE(driver.getLastError().isEmpty());
    EXPECT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_FALSE(driver.isConnected(&link.channel));

    EXPECT_TRUE(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType)).isEmpty());
    // The peer counts on over both commands, so 2 stands for one more request and one more
    // connection.
    EXPECT_EQ(peer.requests().size(), 2);
    EXPECT_EQ(peer.connections(), 2);
}

TEST(QJ71E71, AConnectionThatDoesNotOpenEndsTheCommandAtOnce)
{
    const HeldPort refusing;
    const quint16 closedPort = refusing.port();
    TcpLink link(closedPort, 300, 3);
    DriverQJ71E71 driver;
    EXPECT_FALSE(driver.write(&link.channel, driverCommand("D100", CommunicatorCommand::WordType), hex("0100")));
    EXPECT_TRUE(driver.hasError());
    // A failed connect is reported in the channel's own words, not in a text of the driver.
    EXPECT_EQ(driver.getLastError(), link.channel.getLastError());
}

// Before anything is sent: addresses the frames cannot name, commands one
// request cannot carry, and types no frame serves.
TEST(MelsecQDrivers, CommandsNoRequestCarriesSendNothing)
{
    // The read limits follow from the reply, whose data length may be 256 at most: four characters
    // of end code, then four a word or one a bit. 63 words make 256 and 64 make 260; 252 bits make
    // 256 and 253 make 257. A double word counts as two points, so 32 of them are 64. D1000000 and
    // ZR1000000 have seven digits for a field of six.
    const struct
    {
        CommunicatorCommand command;
        const char *error; // null: no error, nothing done
    } cases[] = {
        {driverCommand("DA1", CommunicatorCommand::WordType), "invalid address"},
        {driverCommand("S-1", CommunicatorCommand::BitType), "invalid address"},
        {driverCommand("", CommunicatorCommand::WordType), "invalid address"},
        {driverCommand("D1000000", CommunicatorCommand::WordType), "invalid address"},
        {driverCommand("ZR1000000", CommunicatorCommand::WordType), "invalid address"},
        {driverCommand("D100", CommunicatorCommand::WordType, 64), "64 points: one request carries 1 to 63"},
        {driverCommand("M0", CommunicatorCommand::BitType, 253), "253 points: one request carries 1 to 252"},
        {driverCommand("D100", CommunicatorCommand::DWordType, 32), "64 points: one request carries 1 to 63"},
        {driverCommand("D100", CommunicatorCommand::WordType, 0), "0 points: one request carries 1 to 63"},
        {driverCommand("D100", CommunicatorCommand::QWordType), nullptr},
        {driverCommand("D100", CommunicatorCommand::TextType), nullptr},
    };
    ScriptedTcpPeer peer([](const QByteArray &, int) { return ScriptedTcpPeer::answer(binaryReply(0)); });
    TcpLink link(peer.port(), 300, 0);
    // One driver serves the whole table, and the two types without a frame come last, after
    // commands that failed. Their expectation of no error therefore also shows that a command
    // clears the error left by the one before.
    DriverQJ71E71Ascii driver;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.address.toStdString());
        EXPECT_TRUE(driver.read(&link.channel, c.command).isEmpty());
        EXPECT_EQ(driver.hasError(), c.error != nullptr);
        if (c.error) {
            EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        }
    }
    // Building the link opens no connection; that waits until the driver has a frame to send. A
    // count of 0 shows that the checks come before the connect.
    EXPECT_EQ(peer.connections(), 0);

    // The write limits, and the binary frame's wider fields.
    EXPECT_FALSE(
        driver.write(&link.channel, driverCommand("D0", CommunicatorCommand::WordType, 252), QByteArray(504, 1)));
    // An ASCII write has 42 characters ahead of its data. 251 words add 1004 and make 1046, and
    // the packer wants room for one byte more: the 1047 bytes the frame tests give it. 252 words
    // would need 1051.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("252 points: one request carries 1 to 251"));
    EXPECT_FALSE(
        driver.write(&link.channel, driverCommand("M0", CommunicatorCommand::BitRunType, 1005), QByteArray(126, 1)));
    // A bit takes one character, so the same 1004 characters carry 1004 points. The 126 bytes
    // handed over are enough for 1005 bits, so it is the count that is refused.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("1005 points: one request carries 1 to 1004"));
    DriverQJ71E71 binary;
    // 0x1000000 does not fit the three bytes of the binary number field, whose highest value is
    // 0xFFFFFF. Cut to its low three bytes it would name ZR0.
    EXPECT_FALSE(binary.write(&link.channel, driverCommand("ZR1000000", CommunicatorCommand::WordType), hex("0100")));
    EXPECT_EQ(binary.getLastError(), QStringLiteral("invalid address"));
    // The most points a station serves in one request.
    EXPECT_TRUE(binary.read(&link.channel, driverCommand("D0", CommunicatorCommand::WordType, 961)).isEmpty());
    EXPECT_EQ(binary.getLastError(), QStringLiteral("961 points: one request carries 1 to 960"));
    // The driver turns double words into words before it checks: 480 of them are just the 960
    // allowed, and one more makes 962, the number the text names.
    EXPECT_TRUE(binary.read(&link.channel, driverCommand("D0", CommunicatorCommand::DWordType, 481)).isEmpty());
    EXPECT_EQ(binary.getLastError(), QStringLiteral("962 points: one request carries 1 to 960"));
    EXPECT_TRUE(binary.read(&link.channel, driverCommand("M0", CommunicatorCommand::BitType, 7169)).isEmpty());
    EXPECT_EQ(binary.getLastError(), QStringLiteral("7169 points: one request carries 1 to 7168"));
    EXPECT_FALSE(
        binary.write(&link.channel, driverCommand("D0", CommunicatorCommand::WordType, 961), QByteArray(1922, 1)));
    EXPECT_EQ(binary.getLastError(), QStringLiteral("961 points: one request carries 1 to 960"));
    EXPECT_FALSE(
        binary.write(&link.channel, driverCommand("M0", CommunicatorCommand::BitRunType, 7169), QByteArray(897, 1)));
    EXPECT_EQ(binary.getLastError(), QStringLiteral("7169 points: one request carries 1 to 7168"));
    DriverQJ71C24 serial;
    ScriptedChannel line;
    EXPECT_TRUE(serial.read(&line, driverCommand("D100", CommunicatorCommand::WordType, 65)).isEmpty());
    EXPECT_EQ(serial.getLastError(), QStringLiteral("65 points: one request carries 1 to 64"));
    // A serial write has 31 bytes ahead of its data and four behind. 243 bits make 278, and with
    // the spare byte the 279 of the frame tests' buffer. 60 words take 240 characters and fit; 61
    // take 244, one too many.
    EXPECT_FALSE(serial.write(&line, driverCommand("M0", CommunicatorCommand::BitType, 244), QByteArray(31, 1)));
    EXPECT_EQ(serial.getLastError(), QStringLiteral("244 points: one request carries 1 to 243"));
    EXPECT_FALSE(serial.write(&line, driverCommand("D0", CommunicatorCommand::WordType, 61), QByteArray(122, 1)));
    EXPECT_TRUE(line.sent.isEmpty());
    EXPECT_EQ(peer.connections(), 0);
}

// ----------------------------------------------------------------- 3E ASCII

TEST(QJ71E71Ascii, WordsOfTheExampleAndRepliesInSegments)
{
    ScriptedTcpPeer peer([](const QByteArray &, int index) {
        // The route ends at character 14, the data length at 18 and the end code at 22; 000C
        // counts the end code and eight characters of data. The second time the reply breaks after
        // 23, one character into the first word, so the driver must gather the rest before it
        // converts.
        const QByteArray reply = "D00000FF03FF00000C00001A2B3C4D";
        return index == 0 ? ScriptedTcpPeer::answer(reply)
                          : ScriptedTcpPeer::inSegments({reply.left(23), reply.mid(23)}, 100);
    });
    TcpLink link(peer.port(), 1000, 0);
    DriverQJ71E71Ascii driver;
    // The text writes a word high digit first, the value holds it low byte first: 1A2B becomes 2B
    // 1A.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)), hex("2b1a4d3c"));
    EXPECT_EQ(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)), hex("2b1a4d3c"));
    EXPECT_FALSE(driver.hasError());
    ASSERT_EQ(peer.requests().size(), 2);
    // 0018 is 24, the characters from the timer 0004 to the count 0002. Numbers stand high digit
    // first here, so the command reads 0401 where the binary frame has 01 04.
    EXPECT_EQ(peer.requests().at(0), QByteArray("500000FF03FF000018000404010000D*0001000002"));
    EXPECT_EQ(peer.connections(), 1);
}

TEST(QJ71E71Ascii, BitsAndWrites)
{
    ScriptedTcpPeer peer([](const QByteArray &request, int) {
        // Characters 22 to 25 of a request are its command. The answer to the read announces 7,
        // four for the end code and three points; the one to a write announces the end code alone.
        return ScriptedTcpPeer::answer(request.mid(22, 4) == "0401" ? QByteArray("D00000FF03FF0000070000101")
                                                                    : QByteArray("D00000FF03FF0000040000"));
    });
    TcpLink link(peer.port(), 1000, 0);
    DriverQJ71E71Ascii driver;
    // Each point is one character, with no filler for an odd count: "101" sets bits 0 and 2.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("X1F", CommunicatorCommand::BitType, 3)), hex("05"));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("Y1F", CommunicatorCommand::BitRunType, 3), hex("05")));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("TN5", CommunicatorCommand::WordType, 2), hex("3412cdab")));
    const QList<QByteArray> sent = peer.requests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0], QByteArray("500000FF03FF000018000404010001X*00001F0003"));
    EXPECT_EQ(sent[1], QByteArray("500000FF03FF00001B000414010001Y*00001F0003101"));
    // 0020 is 32: the 24 of a read and two words of four characters. TN fills both characters of
    // the device field, so no star follows it.
    EXPECT_EQ(sent[2], QByteArray("500000FF03FF000020000414010000TN00000500021234ABCD"));
}

TEST(QJ71E71Ascii, RefusalsAndMalformedReplies)
{
    // 0016 is 22: four characters of end code, ten of route, four of command and four of
    // subcommand. A good reply to 18 bits would announce 22 as well, one to four words 20 and one
    // to two words 12. The data length therefore cannot tell a refusal from data; the end code has
    // to.
    const QByteArray refusal = QByteArray("D00000FF03FF000016C059") + "00FF03FF00" + "0401" + "0000";
    const struct
    {
        const char *what;
        CommunicatorCommand command;
        QByteArray reply;
        const char *error;
        // A refusal is a whole frame and leaves the connection usable. A head, length or data that
        // does not fit gives it up.
        bool kept;
    } cases[] = {
        // A refusal is one whatever the points asked: its end code comes
        // before any data.
        {"refused read of 4 words", driverCommand("D100", CommunicatorCommand::WordType, 4), refusal,
         "error code: C059", true},
        {"refused read of 18 bits", driverCommand("M0", CommunicatorCommand::BitType, 18), refusal, "error code: C059",
         true},
        {"refused read of 2 words", driverCommand("D100", CommunicatorCommand::WordType, 2), refusal,
         "error code: C059", true},
        {"data length 260", driverCommand("D100", CommunicatorCommand::WordType, 2),
         "D00000FF03FF0001040000" + QByteArray(256, '0'), "invalid response from PLC", false},
        {"data not hexadecimal", driverCommand("D100", CommunicatorCommand::WordType, 2),
         "D00000FF03FF00000C00001A2B3C4G", "invalid response from PLC", false},
        {"another head", driverCommand("D100", CommunicatorCommand::WordType, 2), "D00000FF03FE00000C00001A2B3C4D",
         "invalid response from PLC", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTcpPeer peer([&c](const QByteArray &, int) { return ScriptedTcpPeer::answer(c.reply); });
        TcpLink link(peer.port(), 300, 0);
        DriverQJ71E71Ascii driver;
        EXPECT_TRUE(driver.read(&link.channel, c.command).isEmpty());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        EXPECT_EQ(link.channel.isConnected(), c.kept);
    }

    ScriptedTcpPeer refusing([&refusal](const QByteArray &, int) { return ScriptedTcpPeer::answer(refusal); });
    TcpLink link(refusing.port(), 300, 0);
    DriverQJ71E71Ascii driver;
    EXPECT_FALSE(driver.write(&link.channel, driverCommand("D100", CommunicatorCommand::WordType), hex("0100")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("error code: C059"));
    EXPECT_TRUE(link.channel.isConnected());
}

TEST(QJ71E71Ascii, AHeadCutShortOrARestThatNeverComesClosesTheConnection)
{
    const QByteArray reply = "D00000FF03FF00000C00001A2B3C4D";
    // 21 characters stop one short of a whole head. 25 hold the head and three of the eight data
    // characters, so there it is the rest that never comes.
    for (const QByteArray &part : {reply.left(21), reply.left(25)}) {
        SCOPED_TRACE(part.constData());
        ScriptedTcpPeer peer([&part](const QByteArray &, int) { return ScriptedTcpPeer::answer(part); });
        TcpLink link(peer.port(), 200, 1);
        DriverQJ71E71Ascii driver;
        EXPECT_TRUE(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)).isEmpty());
        EXPECT_TRUE(driver.hasError());
        // The retry opens no connection of its own.
        EXPECT_EQ(peer.connections(), 1);
        EXPECT_FALSE(link.channel.isConnected());
    }
}

// --------------------------------------------------------------------- 3C

TEST(QJ71C24, WordsOfTheExampleAndTheirChecks)
{
    // STX and F9 are separate literals because a \x escape takes in the hexadecimal digits that
    // follow it: "\x02F9" would be a single escape. The same holds for ETX and the sum.
    const QByteArray good = QByteArray("\x02") + "F90000FF001A2B3C4D" + "\x03" + "02\r\n";
    QByteArray badSum = good;
    // The sum stands at 20 and 21, behind STX, ten characters of route, eight of data and ETX;
    // "02" becomes "32".
    badSum[20] = '3';
    // The replies of another station or panel carry a right sum (panel 01 raises 02 to 03), so it
    // is the address check that turns them down. The replies cut at 16 and at 20 bytes end with
    // different texts, as 17 bytes are read first: the length of a refusal and of a reply with one
    // point.
    const struct
    {
        const char *what;
        QByteArray reply;
        const char *error;
    } cases[] = {
        {"good", good, nullptr},
        {"bad sum", badSum, "checksum error"},
        {"another station", readReply3c("1A2B3C4D", "01"), "invalid response PLC station id"},
        {"another panel", QByteArray("\x02") + "F90000FF011A2B3C4D" + "\x03" + "03\r\n",
         "invalid response HMI station id"},
        {"data not hexadecimal", readReply3c("1A2B3C4G"), "invalid response"},
        {"short", good.left(20), "packet loss"},
        {"first block short", good.left(16), "pakcet loss"},
        {"nothing", QByteArray(), "PLC no response"},
        {"not STX", '\x06' + good.mid(1), "invalid response"},
        {"refused", QByteArray("\x15") + "F90000FF007140\r\n", "error code: 7140\r\n"},
        {"refused by another station", QByteArray("\x15") + "F90500FF007140\r\n", "invalid response PLC station id"},
        // Another station's whole reply (a neighbour's late one) is passed over.
        {"after another station's reply", readReply3c("FFFFFFFF", "01") + good, nullptr},
        {"after another station's refusal", QByteArray("\x15") + "F90500FF007140\r\n" + good, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedChannel line;
        line.setStation(0);
        line.setResponder([&c](const QByteArray &) { return c.reply; });
        DriverQJ71C24 driver;
        const QByteArray values = driver.read(&line, driverCommand("D100", CommunicatorCommand::WordType, 2));
        // No retry is set on this line, so one frame is sent even where the reply fails. The
        // assertion has to stop the test, since the next line takes the first entry.
        ASSERT_EQ(line.sent.size(), 1);
        // From the command to the count this is the text of the 3E ASCII request. The sum leaves
        // ENQ out: the fields add up to 0x601, which goes out as 01.
        EXPECT_EQ(line.sent[0], "\x05" + QByteArray("F90000FF0004010000D*0001000002") + "01\r\n");
        EXPECT_EQ(line.flushes, 1);
        EXPECT_EQ(driver.hasError(), c.error != nullptr);
        if (c.error) {
            EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
            EXPECT_TRUE(values.isEmpty());
        } else {
            EXPECT_EQ(values, hex("2b1a4d3c"));
        }
    }
}

TEST(QJ71C24, BitsStationsAndWrites)
{
    ScriptedChannel line;
    // The station goes into the frame as hexadecimal text: 31 is 1F, in the requests and in the
    // answers.
    line.setStation(0x1F);
    line.setResponder([](const QByteArray &request) {
        // The command follows ENQ and ten characters of route. An acknowledgement has neither data
        // nor sum: ACK, the route and CR LF, 13 bytes.
        if (request.mid(11, 4) == "0401")
            return readReply3c("1", "1F");
        return QByteArray("\x06") + "F91F00FF00\r\n";
    });
    DriverQJ71C24 driver;
    // One point: the reply is exactly the first 17 bytes.
    EXPECT_EQ(driver.read(&line, driverCommand("M7", CommunicatorCommand::BitType, 1)), hex("01"));
    EXPECT_TRUE(driver.write(&line, driverCommand("M10", CommunicatorCommand::BitType, 3), hex("05")));
    EXPECT_TRUE(driver.write(&line, driverCommand("D100", CommunicatorCommand::ByteType, 3), hex("3412ab")));
    EXPECT_FALSE(driver.hasError());
    ASSERT_EQ(line.sent.size(), 3);
    EXPECT_EQ(line.sent[0].mid(1, 30), QByteArray("F91F00FF0004010001M*0000070001"));
    EXPECT_EQ(line.sent[1].mid(1, 33), QByteArray("F91F00FF0014010001M*0000100003101"));
    // Three bytes make two words: 34 12 becomes 1234, and AB gets a zero high byte and becomes
    // 00AB. The slice starts behind ENQ and stops ahead of the sum: 30 characters of fields and 8
    // of data.
    EXPECT_EQ(line.sent[2].mid(1, 38), QByteArray("F91F00FF0014010000D*0001000002" "1234" "00AB"));
}

TEST(QJ71C24, WriteAnswersOtherThanThisStationsAck)
{
    // After another station's acknowledgement, what follows decides: nothing is a loss, four bytes
    // are too few, and this station's own acknowledgement makes the write good. A read reply
    // begins with STX instead of ACK and fails, although its station is right.
    const struct
    {
        const char *what;
        QByteArray reply;
        const char *error;
    } cases[] = {
        {"refused", QByteArray("\x15") + "F90000FF007140\r\n", "error code: 7140\r\n"},
        {"another station's ack", QByteArray("\x06") + "F90100FF00\r\n", "packet loss"},
        // Another station's whole ack is passed over: what follows it is
        // short of a reply.
        {"another station's ack and more", QByteArray("\x06") + "F90100FF00\r\nABCD", "pakcet loss"},
        {"another station's ack and this one's", QByteArray("\x06") + "F90100FF00\r\n\x06" + "F90000FF00\r\n",
         nullptr},
        {"a read reply", readReply3c("0001"), "invalid response"},
        {"part of an ack", QByteArray("\x06") + "F900", "pakcet loss"},
        {"nothing", QByteArray(), "PLC no response"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedChannel line;
        line.setStation(0);
        line.setResponder([&c](const QByteArray &) { return c.reply; });
        DriverQJ71C24 driver;
        EXPECT_EQ(driver.write(&line, driverCommand("D100", CommunicatorCommand::WordType), hex("0100")), !c.error);
        EXPECT_EQ(driver.hasError(), bool(c.error));
        if (c.error) {
            EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        }
    }
}

TEST(QJ71C24, NoReplyIsSentOncePerRetry)
{
    ScriptedChannel line;
    line.setStation(0);
    line.setRetryTimes(3);
    DriverQJ71C24 driver;
    EXPECT_TRUE(driver.read(&line, driverCommand("D100", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response"));
    // The first send and three retries make four, each with its own flush. The serial driver does
    // ask again after silence, unlike the binary TCP driver, whose connection is closed by it.
    EXPECT_EQ(line.sent.size(), 4);
    EXPECT_EQ(line.flushes, 4);

    // A later good reply clears the error.
    line.setResponder([](const QByteArray &) { return readReply3c("0102"); });
    EXPECT_EQ(driver.read(&line, driverCommand("D100", CommunicatorCommand::WordType)), hex("0201"));
    EXPECT_FALSE(driver.hasError());
}
