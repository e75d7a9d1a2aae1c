// The measurement answer decoded into the driver's block: the raw fields,
// the first value scaled by its decimal places and signed, the second in
// tenths, and the answers that are no measurement.
#include "zr420measurement.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST(Zr420Measurement, TheControllersExampleAnswerGivesItsFieldsAndBothValues)
{
    // d = 1, positive; 0x0258 = 600 tenths, 0x0567 = 1383 tenths.
    EXPECT_EQ(Zr420Measurement::block(hex("a1054102588567")).toHex(),
              QByteArray("05" "01" "00" "01" "58" "02" "01" "67" "05" "000000000000"
                         "00007042"      // 60.0
                         "cd4c0a43"));   // 138.3
}

TEST(Zr420Measurement, TheDecimalPlacesAndTheSignScaleTheFirstValueOnly)
{
    const struct
    {
        const char *answer;
        const char *header; // offsets 0 to 3
        const char *first;  // offsets 15 to 18
        const char *second; // offsets 19 to 22
    } cases[] = {
        {"a1050002587fff", "05000000", "00001644", "33cb4c45"},  // 600, 3276.7
        {"a1054102580567", "05010001", "00007042", "cd4c0a43"},  // 60.0
        {"a1056002588567", "05010100", "000070c2", "cd4c0a43"},  // -60.0
        {"a1058002588567", "05020000", "0000c040", "cd4c0a43"},  // 6.0
        {"a105c002588567", "05030000", "9a99193f", "cd4c0a43"},  // 0.6
        {"a1f5ffffff8567", "0503011f", "ec1183c2", "cd4c0a43"},  // -65.535, high nibble of r[1] dropped
    };
    for (const auto &c : cases) {
        const QByteArray block = Zr420Measurement::block(hex(c.answer));
        ASSERT_EQ(block.size(), Zr420Measurement::BlockBytes) << c.answer;
        EXPECT_EQ(block.left(4).toHex(), QByteArray(c.header)) << c.answer;
        EXPECT_EQ(block.mid(9, 6), QByteArray(6, '\0')) << c.answer;
        EXPECT_EQ(block.mid(15, 4).toHex(), QByteArray(c.first)) << c.answer;
        EXPECT_EQ(block.mid(19, 4).toHex(), QByteArray(c.second)) << c.answer;
    }
}

TEST(Zr420Measurement, TheTopBitOfTheSecondValueStandsApart)
{
    const QByteArray block = Zr420Measurement::block(hex("a1000000000000"));
    EXPECT_EQ(block.at(6), '\0');
    EXPECT_EQ(Zr420Measurement::block(hex("a1000000008000")).at(6), '\1');
    EXPECT_EQ(Zr420Measurement::block(hex("a1000000008000")).at(8), '\0');
}

TEST(Zr420Measurement, OnlySevenBytesLedByTheEchoAreAnAnswer)
{
    for (const char *answer : {"", "a1", "a10541025885", "a105410258856700", "a2054102588567", "00054102588567"}) {
        EXPECT_FALSE(Zr420Measurement::isAnswer(hex(answer))) << answer;
        EXPECT_TRUE(Zr420Measurement::block(hex(answer)).isEmpty()) << answer;
    }
    EXPECT_TRUE(Zr420Measurement::isAnswer(hex("a1054102588567")));
}
