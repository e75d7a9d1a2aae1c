// The CPL frame layer against the frames worked out by hand: requests of
// every command with their checksums, the reply checks, the data of the
// hexadecimal and decimal replies and the end codes.
#include "cplframes.h"
#include "yamataketesting.h"

#include <gtest/gtest.h>

namespace {

// The checksum is passed in as literal digits, not taken from the Cpl code, so an error in
// frame()'s own sum cannot cancel itself out in the comparison.
QByteArray framed(const char *text, const char *checksum)
{
    return QByteArray("\x02") + text + "\x03" + checksum + "\r\n";
}

// Each word is given low byte first: words({0x34, 0x12}) stands for the word 1234.
QByteArray words(std::initializer_list<int> bytes)
{
    QByteArray data;
    for (int byte : bytes)
        data.append(char(byte));
    return data;
}

} // namespace

// The checksum is the two's complement of the low byte of the sum from STX through ETX. The bytes
// of the first case add up to 0x33F; 0x3F is kept, and 0x100 - 0x3F gives C1. RD and WD carry
// hexadecimal fields, RS and WS decimal ones behind commas, so the word FFFF leaves WS as -1.
TEST(CplFrames, RequestsOfStationOneCarryTheirChecksums)
{
    const struct
    {
        QByteArray command;
        const char *text;
        const char *checksum;
    } cases[] = {
        {Cpl::rdCommand("0064", 1), "0100XRD00640001", "C1"},
        {Cpl::rsCommand(100, 1), "0100XRS,100W,1", "CC"},
        {Cpl::wdCommand("0064", words({10, 0})), "0100XWD0064000A", "AC"},
        {Cpl::wsCommand(100, words({0xFF, 0xFF})), "0100XWS,100W,-1", "9A"},
        {Cpl::ruCommand({"0064", "65"}), "0100XRU0000640065", "46"},
        {Cpl::rdCommand(Cpl::hexWordField(quint16(20)), 2), "0100XRD00140002", "C5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Cpl::frame(1, c.command), framed(c.text, c.checksum)) << c.text;
}

TEST(CplFrames, WordFieldsArePaddedAndValuesAreTwosComplement)
{
    // Address text and count both become four upper-case hexadecimal digits: "10" is padded to
    // 0010, and 0x1A goes out as 001A.
    EXPECT_EQ(Cpl::rdCommand("10", 0x1A), "RD0010001A");
    EXPECT_EQ(Cpl::rdCommand("a0", 1), "RD00A00001");
    EXPECT_EQ(Cpl::hexWordField(quint16(0xBEEF)), "BEEF");
    EXPECT_EQ(Cpl::wdCommand("0064", words({0, 0, 0xFF, 0xFF, 0x34, 0x12})), "WD00640000FFFF1234");
    // An odd last byte is a word whose high byte is 0.
    EXPECT_EQ(Cpl::wdCommand("1", words({0x34, 0x12, 0x7F})), "WD00011234007F");
    // The bytes 00 80 are 0x8000, which is -32768 as a signed word, so the case covers both ends
    // of the range.
    EXPECT_EQ(Cpl::wsCommand(7, words({0, 0, 0x00, 0x80, 0xFF, 0x7F})), "WS,7W,0,-32768,32767");
    EXPECT_EQ(Cpl::frame(0x7F, "RS,1W,1").mid(1, 2), "7F");
}

TEST(CplFrames, AReplyIsWholeOnlyWithItsEnvelope)
{
    // From STX through ETX this reply adds up to 0x300. The low byte is 0 and so is its
    // complement, hence the checksum 00.
    const QByteArray reply = framed("0100X0000000002", "00");
    EXPECT_TRUE(Cpl::isWhole(reply.constData(), reply.size()));
    EXPECT_TRUE(Cpl::hasValidChecksum(reply.constData(), reply.size()));
    EXPECT_TRUE(Cpl::isFromStation(reply.constData(), 1));
    EXPECT_FALSE(Cpl::isFromStation(reply.constData(), 2));
    EXPECT_EQ(Cpl::endCode(reply.constData()), "00");
    QByteArray data;
    ASSERT_TRUE(Cpl::hexWords(reply.constData(), reply.size(), data));
    EXPECT_EQ(data, words({0, 0, 2, 0}));

    const QByteArray cut = reply.left(reply.size() - 1);
    EXPECT_FALSE(Cpl::isWhole(cut.constData(), cut.size()));
    // Losing its STX leaves a reply without data at 12 bytes, one short of the bare envelope: STX,
    // four digits, X, two end code digits, ETX, two checksum digits, CR and LF.
    const QByteArray twelve = cplReply().mid(1);
    EXPECT_FALSE(Cpl::isWhole(twelve.constData(), twelve.size()));
    QByteArray wrongSum = reply;
    // Before CR and LF, size() - 3 is the second checksum digit.
    wrongSum[reply.size() - 3] = '1';
    EXPECT_FALSE(Cpl::hasValidChecksum(wrongSum.constData(), wrongSum.size()));
    // Either case of the checksum digits counts.
    const QByteArray lower = framed("0100XRD00640001", "c1");
    EXPECT_TRUE(Cpl::hasValidChecksum(lower.constData(), lower.size()));
}

// Empty data is valid and gives no words. Otherwise the length must be a multiple of four and each
// character a digit: "-001" has the length, but its sign is refused although a general number
// parser might take it.
TEST(CplFrames, HexadecimalDataIsWholeWordsOfDigits)
{
    const struct
    {
        QByteArray data;
        bool ok;
        QByteArray words;
    } cases[] = {
        {"", true, ""},
        {"000AFFFF", true, words({10, 0, 0xFF, 0xFF})},
        {"7fff8000", true, words({0xFF, 0x7F, 0x00, 0x80})},
        {"000", false, ""},
        {"000A00", false, ""},
        {"00G1", false, ""},
        {"-001", false, ""},
    };
    for (const auto &c : cases) {
        const QByteArray reply = cplReply(c.data);
        QByteArray data;
        EXPECT_EQ(Cpl::hexWords(reply.constData(), reply.size(), data), c.ok) << c.data.constData();
        if (c.ok) {
            EXPECT_EQ(data, c.words) << c.data.constData();
        }
    }
}

// Every number needs a comma before it and digits after it, so "5" and ",5," both fail. -3 is
// FFFD, stored as FD FF.
TEST(CplFrames, DecimalDataIsSignedWordsBehindCommas)
{
    const struct
    {
        QByteArray data;
        bool ok;
        QByteArray words;
    } cases[] = {
        {",5,-3", true, words({5, 0, 0xFD, 0xFF})},
        {"", true, ""},
        {",32767,-32768,0", true, words({0xFF, 0x7F, 0x00, 0x80, 0, 0})},
        // A number beyond 16 bits keeps its low 16.
        {",65535", true, words({0xFF, 0xFF})},
        {",5,", false, ""},
        {",x", false, ""},
        {"5", false, ""},
    };
    for (const auto &c : cases) {
        const QByteArray reply = cplReply(c.data);
        QByteArray data;
        EXPECT_EQ(Cpl::decimalWords(reply.constData(), reply.size(), data), c.ok) << c.data.constData();
        if (c.ok) {
            EXPECT_EQ(data, c.words) << c.data.constData();
        }
    }
}

TEST(CplFrames, EndCodesHaveTheOperatorsTexts)
{
    const struct
    {
        const char *code;
        const char *text;
    } cases[] = {
        {"00", ""},
        {"99", "Undefined command/Other error"},
        {"10", "Conversion error of a numerical value"},
        {"22", "The value of written data is out of the specified range."},
        {"23", "Writing disabled due to instrument set value conditions, instrument external conditions, etc."},
        {"40", "Read/write word count error"},
        {"41", "Data address is out of the range."},
        {"42", "Value of data is out of the specified range."},
        {"01", "Unknown Error Code"},
        {"0", "Unknown Error Code"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Cpl::endCodeText(c.code), QLatin1String(c.text)) << c.code;
}

// The results match a 13-byte envelope plus 4 bytes for a hexadecimal word: (420 - 13) / 4 rounds
// down to 101, and 28 words fill 125 bytes exactly. A decimal word is counted at its longest, the
// 7 bytes of ",-32768": 407 / 7 rounds down to 58.
TEST(CplFrames, TheRunsThatFitAReceiveBuffer)
{
    EXPECT_EQ(Cpl::hexWordsFitting(420), 101);
    EXPECT_EQ(Cpl::hexWordsFitting(125), 28);
    EXPECT_EQ(Cpl::decimalWordsFitting(420), 58);
}
