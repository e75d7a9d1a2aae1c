// The PC-link lines: request vectors of the four commands, the number
// widths of the word commands, the reply tests and the reply data taken
// only when it is exactly what was asked for.
#include "fam3pclink.h"

#include <gtest/gtest.h>

using namespace FA_M3_TCP;

TEST(Fam3PcLink, RequestsAreOneLineWithStationDeviceAndCounts)
{
    const struct
    {
        QByteArray frame;
        const char *expected;
    } cases[] = {
        {PackWRDCmd(1, "D", 1, 2), "01WRDD00001,02\r\n"},
        {PackWRDCmd(3, "TP", 10, 1), "03WRDTP0010,01\r\n"},
        {PackWRDCmd(1, "B", 10, 73), "01WRDB000010,73\r\n"},
        {PackWRDCmd(0, "FR", 5, 4), "00WRDFR00005,04\r\n"},
        {PackWRDCmd(9, "W", 12345, 9), "09WRDW12345,09\r\n"},
        {PackBRDCmd(1, 'X', 201, 16), "01BRDX00201,016\r\n"},
        {PackBRDCmd(2, 'M', 7, 1), "02BRDM00007,001\r\n"},
        {PackBWRCmd(1, 'Y', 301, QByteArray(1, '\x05'), 3), "01BWRY00301,003,101\r\n"},
        {PackBWRCmd(1, 'I', 1, QByteArray::fromHex("0180"), 16), "01BWRI00001,016,1000000000000001\r\n"},
        {PackWWRCmd(1, "B", 10, QByteArray::fromHex("0B0A")), "01WWRB000010,01,0A0B\r\n"},
        {PackWWRCmd(1, "D", 1, QByteArray::fromHex("FF00340112AB")), "01WWRD00001,03,00FF0134AB12\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.frame, QByteArray(c.expected));
}

TEST(Fam3PcLink, TheLongestLinesFitTheBuffers)
{
    EXPECT_LE(PackWWRCmd(9, "B", 999999, QByteArray(2 * MaxWriteWords, '\xFF')).size(), BufferSize);
    EXPECT_LE(PackBWRCmd(9, 'Y', 99999, QByteArray(MaxBits / 8, '\xFF'), MaxBits).size(), BufferSize);
    // "1nOK", the data and CR LF.
    EXPECT_LE(4 + 4 * MaxReadWords + 2, BufferSize);
    EXPECT_LE(4 + MaxBits + 2, BufferSize);
}

TEST(Fam3PcLink, WordNumbersFillSevenCharactersAfterBOrFAndSixOtherwise)
{
    const struct
    {
        const char *prefix;
        int digits;
    } cases[] = {{"D", 5}, {"TP", 4}, {"B", 6}, {"F", 6}, {"FR", 5}, {"W", 5}, {"ABCDEF", 0}, {"BCDEFGH", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(wordNumberDigits(c.prefix), c.digits) << c.prefix;
}

TEST(Fam3PcLink, RepliesAreNormalOrErrorEndsOfTheStation)
{
    EXPECT_TRUE(IsNormalExit("11OK00FF\r\n", 1));
    EXPECT_FALSE(IsNormalExit("12OK00FF\r\n", 1));
    EXPECT_FALSE(IsNormalExit("11ER02\r\n", 1));
    EXPECT_TRUE(IsErrorExit("11ER02\r\n", 1));
    EXPECT_FALSE(IsErrorExit("13ER02\r\n", 1));
    EXPECT_TRUE(IsNormalExit("10OK\r\n", 0));
    EXPECT_EQ(GetErrorCode("11ER02\r\n"), QStringLiteral("02"));
    EXPECT_EQ(GetErrorCode("11ER 4A \r\n"), QStringLiteral("4A"));
}

TEST(Fam3PcLink, ReplyDataIsExactlyTheWordsOrBitsAskedFor)
{
    const struct
    {
        const char *reply;
        int count;
        bool words;
        const char *result;  // hex; null: refused
    } cases[] = {
        {"11OK00FF0A0B\r\n", 2, true, "ff000b0a"},
        {"11OKabcd\r\n", 1, true, "cdab"},
        {"11OK00FF0A0B\r\n", 1, true, nullptr},
        {"11OK00FF0A\r\n", 2, true, nullptr},
        {"11OK00FG\r\n", 1, true, nullptr},
        {"11OK00FF0A0B", 2, true, nullptr},
        {"11OK1011000001\r\n", 10, false, "0d02"},
        {"11OK1\r\n", 1, false, "01"},
        {"11OK10\r\n", 3, false, nullptr},
        {"11OK102\r\n", 3, false, nullptr},
        {"11OK101", 3, false, nullptr},
    };
    for (const auto &c : cases) {
        QByteArray data;
        const bool taken = c.words ? WRDRspToByteArray(c.reply, c.count, data) : BRDRspToByteArray(c.reply, c.count, data);
        EXPECT_EQ(taken, c.result != nullptr) << c.reply;
        if (c.result)
            EXPECT_EQ(data.toHex(), QByteArray(c.result)) << c.reply;
        else
            EXPECT_TRUE(data.isEmpty()) << c.reply;
    }
}
