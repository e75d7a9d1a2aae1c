// The FA-M3 driver on a scripted TCP channel: the lines of every kind of
// command and what they hand back, X and Y bytes within a slot, word runs in
// several lines, the reply checks with the connection handling, what is
// refused before sending, and the error texts.
#include "drivercommand.h"
#include "driverfa_m3_tcp.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

namespace {

using Type = CommunicatorCommand::DataType;

// A TCP channel: it may be closed, opens when the peer is there, and
// counts how often it was opened and closed.
class TcpScriptedChannel : public ScriptedChannel
{
public:
    // Station 1 gives the "01" and "11" heads in the lines below, unless a case sets another.
    TcpScriptedChannel() { setStation(1); }

    bool connect() override
    {
        // Counted before the outcome is known, so an attempt that fails to open shows as well.
        ++connects;
        open = reachable;
        return open;
    }
    void disconnect() override
    {
        ++disconnects;
        open = false;
    }
    bool isConnected() override { return open; }
    QString getLastError() override { return QStringLiteral("Connection refused(111)"); }
    int write(char *buf, int len) override
    {
        // The base class gets the whole line either way; only the count handed back falls one
        // short, which the driver has to take as a line not sent.
        ScriptedChannel::write(buf, len);
        return takesWholeFrames ? len : len - 1;
    }

    // The channel starts open, so a test that sees no trouble expects no connect at all.
    bool open = true;
    bool reachable = true;
    bool takesWholeFrames = true;
    int connects = 0;
    int disconnects = 0;
};

QList<QByteArray> lines(std::initializer_list<const char *> texts)
{
    QList<QByteArray> list;
    for (const char *text : texts)
        list << QByteArray(text);
    return list;
}

// The data text of consecutive words as a line carries it: words(3, 9) is "0009000A000B".
QByteArray words(int count, int first)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(first + i, 16).toUpper().rightJustified(4, '0');
    return text;
}

// The same values as words() gives, but as the panel's bytes, low byte first: the word 0x0102
// becomes 02 01.
QByteArray wordBytes(int count, int first)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes += char((first + i) & 0xFF);
        bytes += char((first + i) >> 8);
    }
    return bytes;
}

} // namespace

TEST(DriverFA_M3_TCP, ReadsSendOneLineAndHandBackThePanelsBytes)
{
    const struct
    {
        // The lower-case row shows that the prefix is put in capitals before it goes into the
        // line.
        const char *address;
        Type type;
        // Counted in units of the type: one DWordType asks for 2 words. Three bytes round up to 2
        // words, and the fourth byte is dropped: the reply 22110033 holds 11 22 33 00 and gives
        // 112233.
        int length;
        int station;
        // X and Y byte reads ask only for terminals left in the slot: two bytes from Y00260 would
        // be 16 bits, but terminals 60 to 64 leave 5.
        const char *request;
        const char *reply;
        // The first bit of a reply is the lowest of byte 0: "10111" is 1 + 4 + 8 + 16 = 0x1d. Bits
        // the slot could not supply read as 0, so the second byte is 00.
        const char *result;  // hex
    } cases[] = {
        {"D00001", Type::WordType, 2, 1, "01WRDD00001,02\r\n", "11OK00FF0A0B\r\n", "ff000b0a"},
        {"d00001", Type::WordType, 1, 1, "01WRDD00001,01\r\n", "11OK1234\r\n", "3412"},
        {"D00010", Type::DWordType, 1, 7, "07WRDD00010,02\r\n", "17OK56781234\r\n", "78563412"},
        {"D00010", Type::ByteType, 3, 0, "00WRDD00010,02\r\n", "10OK22110033\r\n", "112233"},
        {"B000010", Type::WordType, 1, 1, "01WRDB000010,01\r\n", "11OKFFFE\r\n", "feff"},
        {"TP0010", Type::WordType, 1, 1, "01WRDTP0010,01\r\n", "11OK0003\r\n", "0300"},
        {"W00100", Type::BlockType, 4, 1, "01WRDW00100,02\r\n", "11OK41424344\r\n", "42414443"},
        {"X00201", Type::BitType, 16, 1, "01BRDX00201,016\r\n", "11OK1000000000000001\r\n", "0180"},
        {"Y00301", Type::BitRunType, 3, 1, "01BRDY00301,003\r\n", "11OK101\r\n", "05"},
        {"M00007", Type::BitType, 1, 2, "02BRDM00007,001\r\n", "12OK1\r\n", "01"},
        {"I00100", Type::BitType, 1, 1, "01BRDI00100,001\r\n", "11OK0\r\n", "00"},
        // X and Y bytes: terminals of one slot.
        {"X00201", Type::ByteType, 2, 1, "01BRDX00201,016\r\n", "11OK1100000000000011\r\n", "03c0"},
        {"X00257", Type::ByteType, 1, 1, "01BRDX00257,008\r\n", "11OK00000001\r\n", "80"},
        {"Y00260", Type::ByteType, 2, 1, "01BRDY00260,005\r\n", "11OK10111\r\n", "1d00"},
        {"Y00264", Type::WordType, 1, 1, "01BRDY00264,001\r\n", "11OK1\r\n", "0100"},
    };
    for (const auto &c : cases) {
        // A fresh channel and driver for each row, so no error or sent line carries over from the
        // row before.
        TcpScriptedChannel channel;
        channel.setStation(c.station);
        channel.answerInTurn({c.reply});
        DriverFA_M3_TCP driver;
        const QByteArray values = driver.read(&channel, driverCommand(c.address, c.type, c.length));
        EXPECT_EQ(values.toHex(), QByteArray(c.result)) << c.address << " " << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.address;
        EXPECT_EQ(channel.sent, lines({c.request})) << c.address;
        EXPECT_EQ(channel.disconnects, 0) << c.address;
    }
}

TEST(DriverFA_M3_TCP, WritesSendOneLineAndTakeANormalEnd)
{
    const struct
    {
        const char *address;
        Type type;
        int length;
        // Low byte first, as the panel holds it. Three bytes fill two words, the missing high byte
        // going out as 00: 112233 becomes 22110033.
        QByteArray data;
        const char *request;
    } cases[] = {
        {"B000010", Type::WordType, 1, QByteArray::fromHex("0B0A"), "01WWRB000010,01,0A0B\r\n"},
        {"D00001", Type::DWordType, 1, QByteArray::fromHex("78563412"), "01WWRD00001,02,56781234\r\n"},
        {"D00001", Type::ByteType, 3, QByteArray::fromHex("112233"), "01WWRD00001,02,22110033\r\n"},
        {"tp0010", Type::WordType, 1, QByteArray::fromHex("0100"), "01WWRTP0010,01,0001\r\n"},
        {"Y00301", Type::BitRunType, 3, QByteArray::fromHex("05"), "01BWRY00301,003,101\r\n"},
        {"M00010", Type::BitType, 1, QByteArray::fromHex("01"), "01BWRM00010,001,1\r\n"},
        {"X00201", Type::BitType, 1, QByteArray::fromHex("00"), "01BWRX00201,001,0\r\n"},
    };
    for (const auto &c : cases) {
        TcpScriptedChannel channel;
        // A normal end to a write carries nothing after "OK".
        channel.answerInTurn({"11OK\r\n"});
        DriverFA_M3_TCP driver;
        EXPECT_TRUE(driver.write(&channel, driverCommand(c.address, c.type, c.length), c.data))
            << c.address << " " << qPrintable(driver.getLastError());
        EXPECT_EQ(channel.sent, lines({c.request})) << c.address;
    }
}

TEST(DriverFA_M3_TCP, LongWordRunsGoOutInLinesThatFitTheBuffers)
{
    TcpScriptedChannel channel;
    // 100 words take two reads. 73 words make a reply of 4 + 292 + 2 = 298 bytes; a 74th would
    // make it 302, past the 300 of the buffer. The second line starts at D00001 + 73 = D00074.
    channel.answerInTurn({"11OK" + words(73, 0) + "\r\n", "11OK" + words(27, 73) + "\r\n"});
    DriverFA_M3_TCP driver;
    EXPECT_EQ(driver.read(&channel, driverCommand("D00001", Type::WordType, 100)).toHex(), wordBytes(100, 0).toHex());
    EXPECT_EQ(channel.sent, lines({"01WRDD00001,73\r\n", "01WRDD00074,27\r\n"}));

    TcpScriptedChannel written;
    // This one reply has to serve all three lines of the write.
    written.answerInTurn({"11OK\r\n"});
    ASSERT_TRUE(driver.write(&written, driverCommand("D00100", Type::WordType, 150), wordBytes(150, 0)));
    // 150 words split into 70, 70 and 10, from D00100, D00170 and D00240. A full line is 15 + 280
    // + 2 = 297 bytes; a 71st word would make it 301.
    EXPECT_EQ(written.sent, QList<QByteArray>({"01WWRD00100,70," + words(70, 0) + "\r\n",
                                               "01WWRD00170,70," + words(70, 70) + "\r\n",
                                               "01WWRD00240,10," + words(10, 140) + "\r\n"}));
    for (const QByteArray &line : written.sent)
        EXPECT_LE(line.size(), 300);
}

TEST(DriverFA_M3_TCP, AnErrorEndFailsKeepsTheConnectionAndIsNotAskedAgain)
{
    TcpScriptedChannel channel;
    // Retries are allowed here, so the single line counted below shows that an error end is not
    // tried again: the PLC has answered, and asking again is left to the caller.
    channel.setRetryTimes(2);
    channel.answerInTurn({"11ER02\r\n"});
    DriverFA_M3_TCP driver;
    EXPECT_FALSE(driver.write(&channel, driverCommand("D00001", Type::WordType), QByteArray::fromHex("0100")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write 1 word(s) to 1-D00001> error code = 02"));
    // The kind sets a refusal by the PLC apart from a broken link, which the text alone would not
    // tell a caller.
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(channel.disconnects, 0);

    // The same driver goes on to a read, whose text must name the read alone, with nothing left of
    // the write's error.
    EXPECT_TRUE(driver.read(&channel, driverCommand("D00001", Type::WordType, 2)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 2 word(s) from 1-D00001> error code = 02"));
}

TEST(DriverFA_M3_TCP, ABrokenReplyClosesTheConnectionAndTheNextAttemptOpensIt)
{
    const struct
    {
        const char *what;
        // Apart from the first, second and last rows, these begin with a good "11OK" head, so the
        // line end, the data length or the digits must give them away.
        QByteArray reply;
        // Silence leaves no reply to judge, so the text comes from the channel's getLastError
        // instead.
        const char *error;
    } cases[] = {
        {"another text", "hello\r\n", "invalid response"},
        {"another station", "12OK1234\r\n", "invalid response"},
        {"no line end", "11OK1234", "invalid response"},
        {"too few words", "11OK12\r\n", "invalid response"},
        {"too many words", "11OK12345678\r\n", "invalid response"},
        {"not hexadecimal", "11OK12G4\r\n", "invalid response"},
        {"silence", QByteArray(), "Connection refused(111)"},
    };
    for (const auto &c : cases) {
        TcpScriptedChannel channel;
        channel.setRetryTimes(1);
        // The broken reply meets the first attempt and the good one the retry, so the read
        // succeeds in the end and must leave no error behind.
        channel.answerInTurn({c.reply, "11OK1234\r\n"});
        DriverFA_M3_TCP driver;
        EXPECT_EQ(driver.read(&channel, driverCommand("D00001", Type::WordType)).toHex(), QByteArray("3412")) << c.what;
        EXPECT_FALSE(driver.hasError()) << c.what;
        // The channel was open at the start: one close after the broken reply and one connect for
        // the retry is the whole traffic.
        EXPECT_EQ(channel.disconnects, 1) << c.what;
        EXPECT_EQ(channel.connects, 1) << c.what;

        // With no retry left, the same reply must surface as a failure with its own text.
        channel.setRetryTimes(0);
        channel.answerInTurn({c.reply});
        EXPECT_TRUE(driver.read(&channel, driverCommand("D00001", Type::WordType)).isEmpty()) << c.what;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read 1 word(s) from 1-D00001> ") + QLatin1String(c.error))
            << c.what;
    }
}

TEST(DriverFA_M3_TCP, ALineTheChannelDidNotTakeWholeFailsAndCloses)
{
    TcpScriptedChannel channel;
    channel.takesWholeFrames = false;
    // Three retries are allowed so that the counts below can show the driver stopping sooner.
    channel.setRetryTimes(3);
    channel.answerInTurn({"11OK\r\n"});
    DriverFA_M3_TCP driver;
    EXPECT_FALSE(driver.write(&channel, driverCommand("Y00001", Type::BitType), QByteArray(1, '\x01')));
    // The reply scripted above is a good one, yet the short write decides, and the reason given is
    // the channel's.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write 1 bit(s) to 1-Y00001> Connection refused(111)"));
    // The connection it found open closed, the one it opened itself closed:
    // the later retries open none.
    EXPECT_EQ(channel.disconnects, 2);
    EXPECT_EQ(channel.connects, 1);
}

TEST(DriverFA_M3_TCP, AConnectionThatDoesNotOpenEndsTheCallAtOnce)
{
    TcpScriptedChannel channel;
    channel.setRetryTimes(3);
    // Closed and out of reach, so the driver has to try to connect before it can send.
    channel.open = false;
    channel.reachable = false;
    DriverFA_M3_TCP driver;
    EXPECT_TRUE(driver.read(&channel, driverCommand("D00001", Type::WordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 1 word(s) from 1-D00001> Connection refused(111)"));
    // One attempt in spite of three retries: a failed connect ends the call instead of making the
    // panel wait for each retry.
    EXPECT_EQ(channel.connects, 1);
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST(DriverFA_M3_TCP, WhatTheLinesCannotCarryIsRefusedBeforeSending)
{
    const struct
    {
        // X and Y bytes need a terminal from 1 to 64, so 90, 0 and 65 are refused. D takes five
        // digits: D123456 is too long, and two words from D99999 would run on to D100000. A
        // station in front of the address is refused as well.
        const char *address;
        Type type;
        // A bit run may hold 1 to 256 bits, so 257 and 0 both fail, and their texts carry no
        // count.
        int length;
        int station;
        bool write;
        const char *error;
    } cases[] = {
        {"D00001", Type::WordType, 1, 10, false, "read 1 word(s) from 10-D00001> station 10 out of range 0 to 9"},
        {"M00001", Type::BitType, 1, 12, true, "write 1 bit(s) to 12-M00001> station 12 out of range 0 to 9"},
        {"D00001", Type::WordType, 1, -1, false, "read 1 word(s) from -1-D00001> station -1 out of range 0 to 9"},
        {"X00290", Type::ByteType, 1, 1, false, "read 1 byte(s) from 1-X00290> invalid address"},
        {"Y00200", Type::ByteType, 1, 1, false, "read 1 byte(s) from 1-Y00200> invalid address"},
        {"X00265", Type::WordType, 1, 1, false, "read 1 word(s) from 1-X00265> invalid address"},
        {"D123456", Type::WordType, 1, 1, false, "read 1 word(s) from 1-D123456> invalid address"},
        {"D99999", Type::WordType, 2, 1, true, "write 2 word(s) to 1-D99999> invalid address"},
        {"M123456", Type::BitType, 1, 1, false, "read 1 bit(s) from 1-M123456> invalid address"},
        {"1-D00001", Type::WordType, 1, 1, false, "read 1 word(s) from 1-1-D00001> invalid address"},
        {"M00001", Type::BitRunType, 257, 1, false, "read 1-M00001> invalid length"},
        {"M00001", Type::BitRunType, 0, 1, true, "write 1-M00001> invalid length"},
    };
    for (const auto &c : cases) {
        TcpScriptedChannel channel;
        channel.setStation(c.station);
        channel.setRetryTimes(3);
        // A reply that would satisfy a one-word read from station 1, so such a read can only fail
        // by being refused.
        channel.answerInTurn({"11OK0000\r\n"});
        DriverFA_M3_TCP driver;
        const CommunicatorCommand command = driverCommand(c.address, c.type, c.length);
        if (c.write)
            EXPECT_FALSE(driver.write(&channel, command, QByteArray(4, '\x01'))) << c.address;
        else
            EXPECT_TRUE(driver.read(&channel, command).isEmpty()) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.address;
        // The error text alone could also follow a request that went out; an empty list proves the
        // refusal came first.
        EXPECT_TRUE(channel.sent.isEmpty()) << c.address;
    }
}

// A QWordType command fails in both directions without a line being sent, although four words
// would fit one.
TEST(DriverFA_M3_TCP, EightByteCommandsAreNotServed)
{
    TcpScriptedChannel channel;
    channel.answerInTurn({"11OK\r\n"});
    DriverFA_M3_TCP driver;
    EXPECT_TRUE(driver.read(&channel, driverCommand("D00001", Type::QWordType)).isEmpty());
    EXPECT_FALSE(driver.write(&channel, driverCommand("D00001", Type::QWordType), QByteArray(8, '\x01')));
    EXPECT_TRUE(channel.sent.isEmpty());
}
