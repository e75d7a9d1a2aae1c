// The computer-link frames: requests against the link's examples and
// frames written out by hand, and the checks of read replies.
#include "fra700frame.h"
#include "fra700testframes.h"

#include <gtest/gtest.h>

namespace {

QByteArray built(int length, const char *buf)
{
    return QByteArray(buf, qMax(0, length));
}

} // namespace

TEST(FrA700Frame, ARequestIsEnqStationCodeWaitSumAndCr)
{
    char buf[FrA700::CommandBufferSize];
    EXPECT_EQ(built(PackReadPrCmd(buf, sizeof buf, 0, 0x7B, 1), buf), QByteArray("\x05" "007B1" "0A\r"));
    EXPECT_EQ(built(PackWriteByteToPrCmd(buf, sizeof buf, 0, 0xFF, 1, 0x09), buf), QByteArray("\x05" "00FF109" "86\r"));

    const struct
    {
        int station;
        unsigned char code;
        const char *text;
    } reads[] = {{0, 0x6F, "006F1"}, {1, 0x01, "01011"}, {31, 0x02, "1F021"}, {0x1A5, 0x6C, "A56C1"}};
    for (const auto &c : reads) {
        EXPECT_EQ(built(PackReadPrCmd(buf, sizeof buf, static_cast<unsigned char>(c.station), c.code, 1), buf),
                  fraRequest(c.text))
            << c.text;
    }
}

TEST(FrA700Frame, AWordIsSentMostSignificantByteFirst)
{
    char buf[FrA700::CommandBufferSize];
    const struct
    {
        int station;
        unsigned char code;
        const char *lowFirst;  // hex
        const char *text;
    } cases[] = {
        {0, 0x81, "b80b", "00811" "0BB8"},
        {2, 0xED, "7017", "02ED1" "1770"},
        {0, 0xFD, "0000", "00FD1" "0000"},
        // One byte is a value below 256; none is 0.
        {1, 0xFA, "02", "01FA1" "0002"},
        {1, 0xFA, "", "01FA1" "0000"},
    };
    for (const auto &c : cases) {
        const int length = PackWriteWordToPrCmd(buf, sizeof buf, static_cast<unsigned char>(c.station), c.code, 1,
                                                QByteArray::fromHex(c.lowFirst));
        EXPECT_EQ(length, 13) << c.text;
        EXPECT_EQ(built(length, buf), fraRequest(c.text)) << c.text;
    }
}

TEST(FrA700Frame, ARequestThatDoesNotFitTheBufferIsNotBuilt)
{
    char buf[FrA700::CommandBufferSize];
    EXPECT_EQ(PackReadPrCmd(buf, 8, 0, 0x7B, 1), 0);
    EXPECT_EQ(PackReadPrCmd(buf, 9, 0, 0x7B, 1), 0);  // no room for the terminating zero while printing
    EXPECT_EQ(PackReadPrCmd(buf, 10, 0, 0x7B, 1), 9);
    EXPECT_EQ(PackWriteWordToPrCmd(buf, 12, 0, 0x81, 1, QByteArray("\x01\x02", 2)), 0);
    EXPECT_EQ(PackWriteByteToPrCmd(buf, 0, 0, 0xFF, 1, 0), 0);
}

TEST(FrA700Frame, AReadReplyPassesWithItsSumInEitherCase)
{
    const QByteArray good = fraData("001770");
    EXPECT_TRUE(readReplySumIsValid(good));
    EXPECT_TRUE(readReplyIsWellFormed(good));
    EXPECT_EQ(readReplyValue(good), 0x1770u);

    // Station and data "000AE5" sum to 0x14B: the sum digits 4B, here as 4b.
    const QByteArray upper = fraData("000AE5");
    QByteArray lower = upper;
    lower[8] = char(QChar::fromLatin1(lower[8]).toLower().toLatin1());
    lower[9] = char(QChar::fromLatin1(lower[9]).toLower().toLatin1());
    ASSERT_NE(lower, upper);
    EXPECT_TRUE(readReplySumIsValid(lower));
    EXPECT_EQ(readReplyValue(lower), 0x0AE5u);

    const QByteArray twoDigits = fraData("01A5");
    EXPECT_EQ(twoDigits.size(), 9);
    EXPECT_TRUE(readReplySumIsValid(twoDigits));
    EXPECT_EQ(readReplyValue(twoDigits), 0xA5u);
}

TEST(FrA700Frame, ReadRepliesWithAWrongSumOrShapeAreTold)
{
    QByteArray badSum = fraData("001770");
    badSum[9] = badSum[9] == '0' ? '1' : '0';
    EXPECT_FALSE(readReplySumIsValid(badSum));

    QByteArray notHexSum = fraData("001770");
    notHexSum[8] = 'G';
    EXPECT_FALSE(readReplySumIsValid(notHexSum));

    // The sum covers station and data digits, not STX or ETX.
    EXPECT_FALSE(readReplySumIsValid(QByteArray("\x02" "001770\x03") + fraSum("\x02" "001770\x03") + '\r'));

    EXPECT_FALSE(readReplyIsWellFormed(fraData("0017G0")));
    QByteArray noEtx = fraData("001770");
    noEtx[7] = 'x';
    EXPECT_FALSE(readReplyIsWellFormed(noEtx));
}

TEST(FrA700Frame, TheStationOfAReplyIsItsTwoDigitsAfterTheFirstByte)
{
    EXPECT_EQ(stationDigits(0), QByteArray("00"));
    EXPECT_EQ(stationDigits(26), QByteArray("1A"));
    EXPECT_EQ(stationDigits(0x120), QByteArray("20"));
    EXPECT_TRUE(replyIsFromStation(fraAck("1A"), 26));
    EXPECT_FALSE(replyIsFromStation(fraAck("1a"), 26));
    EXPECT_FALSE(replyIsFromStation(fraAck("01"), 2));
    EXPECT_FALSE(replyIsFromStation(fraData("021770"), 1));
    EXPECT_TRUE(replyIsFromStation(fraNak("05", '4'), 5));
}
