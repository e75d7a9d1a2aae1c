// The NX driver on a scripted channel: word runs of every size in frames of at
// most 28 words read and 27 written, bit addresses and bits by read-modify-
// write, the checks of every reply with their texts, and the attempts at least
// 10 ms apart.
#include "cpldrivertesting.h"
#include "driveryamatakenx.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so a script, a retry count or an error left by one
// test cannot reach the next. The helpers bind the channel, which the driver is handed on each
// call.
class DriverYamatakeNxTest : public ::testing::Test
{
protected:
    QByteArray read(const CommunicatorCommand &command) { return driver.read(&channel, command); }
    bool write(const CommunicatorCommand &command, const QByteArray &data)
    {
        return driver.write(&channel, command, data);
    }

    ScriptedChannel channel;
    DriverYamatakeNx driver;
};

// Answers an RD frame with its count of words, word k being `first` + k.
QByteArray countingReply(const QByteArray &request, int first = 0)
{
    // The count follows STX, the five characters 0100X, RD and four address digits, so it starts
    // at index 12, in hexadecimal: 001C gives 28 words.
    const int count = request.mid(12, 4).toInt(nullptr, 16);
    QByteArray data;
    // Each word must fill four digits: unpadded, 0x80 would give two and shift the words after it.
    for (int k = 0; k < count; ++k)
        data += QByteArray::number(first + k, 16).rightJustified(4, '0');
    return cplReply(data);
}

} // namespace

TEST_F(DriverYamatakeNxTest, WordsAreReadAsTheDataSizeAsks)
{
    // Words travel high digits first and come out low byte first, so 1234 gives 34 12. Three bytes
    // take two words, of which the 56 is dropped. Decimal addresses go out in hexadecimal, 20 as
    // 0014, and D7 as 0007 without its letter. One byte of 4142 is the low one, 42, the letter B.
    const struct
    {
        CommunicatorCommand command;
        QByteArray reply;
        QByteArray request;
        QByteArray value;
    } cases[] = {
        {driverCommand("20", CommunicatorCommand::ByteType, 3), cplReply("12345678"), cplFrame("0100XRD00140002"),
         QByteArray("\x34\x12\x78", 3)},
        {wordCommand("100"), cplReply("ffff"), cplFrame("0100XRD00640001"), QByteArray("\xFF\xFF", 2)},
        {driverCommand("D7", CommunicatorCommand::DWordType), cplReply("00010002"), cplFrame("0100XRD00070002"),
         QByteArray("\x01\0\x02\0", 4)},
        {driverCommand("65535", CommunicatorCommand::BlockType, 1), cplReply("4142"), cplFrame("0100XRDFFFF0001"),
         "B"},
    };
    for (const auto &c : cases) {
        channel.sent.clear();
        channel.answerInTurn({c.reply});
        EXPECT_EQ(read(c.command), c.value) << qPrintable(c.command.address);
        EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
        EXPECT_EQ(channel.sent, QList<QByteArray>{c.request});
    }
}

TEST_F(DriverYamatakeNxTest, LongRunsGoOutInFramesThatFitTheBuffers)
{
    // A read is answered with each word holding its own address, so a frame asked or joined at the
    // wrong place shows in the values.
    channel.setResponder([](const QByteArray &request) {
        return request.mid(6, 2) == "RD" ? countingReply(request, request.mid(8, 4).toInt(nullptr, 16))
                                         : cplReply();
    });
    const QByteArray words = read(wordCommand("100", 30));
    ASSERT_EQ(words.size(), 60) << qPrintable(driver.getLastError());
    // The first frame takes 28 of the 30 words (001C), so the second starts at 100 + 28 = 128
    // (0080) and the last four bytes hold 128 and 129.
    EXPECT_EQ(words.mid(56), QByteArray("\x80\0\x81\0", 4));
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRD0064001C"), cplFrame("0100XRD00800002")}));

    channel.sent.clear();
    QByteArray data;
    for (int k = 0; k < 30; ++k)
        data.append(char(k)).append('\0');
    EXPECT_TRUE(write(wordCommand("100", 30), data));
    ASSERT_EQ(channel.sent.size(), 2);
    // A write frame has 12 bytes before its data, 5 after it and four digits a word. The second
    // frame starts at 100 + 27 = 127 (007F) and carries the values 27 to 29.
    EXPECT_EQ(channel.sent.at(0).size(), 17 + 27 * 4);
    EXPECT_TRUE(channel.sent.at(0).startsWith("\x02" "0100XWD006400000001"));
    EXPECT_EQ(channel.sent.at(1), cplFrame("0100XWD007F001B001C001D"));

    // A run beyond the last word is refused before sending.
    channel.sent.clear();
    // The second word would be 65536, which four hexadecimal digits cannot hold.
    EXPECT_TRUE(read(wordCommand("65535", 2)).isEmpty());
    EXPECT_EQ(driver.getLastError(), "invalid address 65535");
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(DriverYamatakeNxTest, WordWritesTakeTheCommandsLength)
{
    // One scripted answer serves both writes: the last answer of a list is given again to later
    // requests.
    channel.answerInTurn({cplWritten});
    // Three bytes fill one word and the low half of the next, whose high byte goes out as zero.
    // The fourth byte given is left out.
    EXPECT_TRUE(write(driverCommand("20", CommunicatorCommand::ByteType, 3), QByteArray("\x01\x02\x03\x04", 4)));
    // Two words are asked for and one byte is given, so the rest is filled with zeros.
    EXPECT_TRUE(write(wordCommand("21", 2), QByteArray("\xFF", 1)));
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XWD001402010003"), cplFrame("0100XWD001500FF0000")}));
}

TEST_F(DriverYamatakeNxTest, BitAddressesNameAWordAndAHexadecimalBit)
{
    // The word is decimal and follows an R of either case; the bit after the dot is hexadecimal
    // and may pass 15, as 1f gives 31. Refused are 70000, too large for a quint16, and bit 100,
    // which is 256 and too large for a quint8.
    const struct
    {
        const char *text;
        bool ok;
        int word;
        int bit;
    } cases[] = {
        {"R100.A", true, 100, 10}, {"r5.3", true, 5, 3}, {"R10.F", true, 10, 15}, {"xR7.1f", true, 7, 31},
        {"R5", false, 0, 0},       {"5.3", false, 0, 0}, {"R5.G", false, 0, 0},   {"R", false, 0, 0},
        {".R5", false, 0, 0},      {"R.3", false, 0, 0}, {"R70000.1", false, 0, 0}, {"R1.100", false, 0, 0},
    };
    for (const auto &c : cases) {
        quint16 word = 0;
        quint8 bit = 0;
        EXPECT_EQ(DriverYamatakeNx::parseBitAddress(QLatin1String(c.text), word, bit), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(word, c.word) << c.text;
            EXPECT_EQ(bit, c.bit) << c.text;
        }
    }
    // With a retry allowed, an empty list of sent frames shows that a bad address is refused
    // before any attempt, and that a bit write does not even read.
    channel.setRetryTimes(1);
    for (const char *text : {"R5", "5.3", "R5.G"}) {
        EXPECT_TRUE(read(bitCommand(text)).isEmpty()) << text;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address ") + QLatin1String(text));
        EXPECT_FALSE(write(bitCommand(text), "\x01")) << text;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address ") + QLatin1String(text));
    }
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(DriverYamatakeNxTest, BitsAreReadInTheirWordsAndWrittenBack)
{
    // The run starts at bit 15 of word 10, set in 8000, and goes on with bits 0 to 2 of word 11,
    // set in 0007. The first bit of the run lands in bit 0 of the value, which gives 0F.
    channel.answerInTurn({cplReply("80000007")});
    EXPECT_EQ(read(bitCommand("R10.F", 4)), "\x0F");
    EXPECT_EQ(channel.sent, QList<QByteArray>{cplFrame("0100XRD000A0002")});

    channel.sent.clear();
    // Bit 3 is set in the word just read: 0001 becomes 0009, and bit 0 survives.
    channel.answerInTurn({cplReply("0001"), cplWritten});
    EXPECT_TRUE(write(bitCommand("r5.3"), "\x01"));
    EXPECT_EQ(channel.sent, (QList<QByteArray>{cplFrame("0100XRD00050001"), cplFrame("0100XWD00050009")}));

    // No word read, nothing written.
    channel.sent.clear();
    channel.setRetryTimes(3);
    channel.answerInTurn({QByteArray()});
    EXPECT_FALSE(write(bitCommand("R5.3"), "\x01"));
    // The read is tried four times and no WD follows: without the word, its other bits would be
    // unknown.
    EXPECT_EQ(channel.sent.size(), 4);
    for (const QByteArray &sent : qAsConst(channel.sent))
        EXPECT_EQ(sent.mid(6, 2), "RD");
}

TEST_F(DriverYamatakeNxTest, RepliesThatAreNotWholeAndRightFailWithTheStationsText)
{
    const QByteArray good = cplReply("1234");
    // The checksum alone does not make a reply good: two words for one asked, a broken word and
    // another station's answer are refused too. An end code is shown in capitals even when it is
    // not a number, as 0x gives 0XH.
    expectBadRepliesRefused(driver, channel, wordCommand("1"), {
        {QByteArray(), "PLC#1 no response"},
        {good.left(12), "PLC#1 packet loss"},
        {good.left(good.size() - 1), "PLC#1 packet loss"},
        {withWrongChecksum(good), "PLC#1 check sum error"},
        {cplReply("1234", "28"), "PLC#1 abnormal code = 28H"},
        {cplReply("", "fe"), "PLC#1 abnormal code = FEH"},
        {cplReply("1234", "0x"), "PLC#1 abnormal code = 0XH"},
        {cplReply("12345678"), "PLC#1 packet loss"},
        {cplReply("123"), "PLC#1 packet loss"},
        {cplReply("1234", "00", "02"), "PLC#1 answered by another station"},
        {cplReply(QByteArray("1234").repeated(29)), "PLC#1 packet loss"},
    });
    // The frame carries the low byte of the station, FE, and the reply is matched against that,
    // while the error text gives the whole number, 510.
    channel.setStation(0x1FE);
    channel.answerInTurn({cplReply("", "01", "FE")});
    EXPECT_FALSE(write(wordCommand("1"), QByteArray(2, '\0')));
    EXPECT_EQ(driver.getLastError(), "PLC#510 abnormal code = 01H");
    EXPECT_EQ(channel.sent.last().mid(1, 2), "FE");
}

TEST_F(DriverYamatakeNxTest, ASilentControllerIsAskedRetriesPlusOneTimesTenMillisecondsApart)
{
    channel.setRetryTimes(3);
    EXPECT_TRUE(read(wordCommand("1")).isEmpty());
    EXPECT_TRUE(driver.hasError());
    ASSERT_EQ(channel.sent.size(), 4);
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(channel.sentAtMs.at(i) - channel.sentAtMs.at(i - 1), 10) << i;

    channel.sent.clear();
    // The read is repeated once and then answered, so the write succeeds after three frames. The
    // text of the failed attempt stays, so hasError and not getLastError tells whether the access
    // failed.
    channel.answerInTurn({QByteArray(), cplReply("0002"), cplWritten});
    EXPECT_TRUE(write(bitCommand("R1.1"), "\x01"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), "PLC#1 no response");
    EXPECT_EQ(channel.sent.size(), 3);
}

TEST_F(DriverYamatakeNxTest, EightByteAndOtherTypesFailAtOnceWithoutAnError)
{
    // A caller learns of these failures from the empty value or the false alone, as no error is
    // set and nothing is sent.
    for (auto type : {CommunicatorCommand::QWordType, CommunicatorCommand::TextType, CommunicatorCommand::InvalidType}) {
        EXPECT_TRUE(read(driverCommand("1", type)).isEmpty()) << type;
        EXPECT_FALSE(driver.hasError()) << type;
        EXPECT_FALSE(write(driverCommand("1", type), QByteArray(8, '\0'))) << type;
        EXPECT_FALSE(driver.hasError()) << type;
    }
    EXPECT_TRUE(channel.sent.isEmpty());
}
