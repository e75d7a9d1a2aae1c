// The panel's messages byte for byte, and what the driver finds in the
// controller's.
#include "toshibaframes.h"

#include <gtest/gtest.h>

using namespace Toshiba;

TEST(ToshibaFrames, AreaReadRequestsAre32BytesWithTheAreaCode)
{
    const QByteArray io = areaReadRequest(Io);
    EXPECT_EQ(io, QByteArray("\x01TLT1R051\x05R000001010009\x02" "0121099\x03"));
    EXPECT_EQ(io.size(), 32);
    EXPECT_TRUE(areaReadRequest(Gio).endsWith("\x02" "0121199\x03"));
    EXPECT_TRUE(areaReadRequest(Pio).endsWith("\x02" "0121299\x03"));
}

TEST(ToshibaFrames, BitWriteRequestsCarryTheAreaTheBitAndTheValue)
{
    EXPECT_EQ(bitWriteRequest(Pio, 3, true), QByteArray("\x01TLT1R051\x05R000001010012\x02" "010120003" "1\x03"));
    EXPECT_EQ(bitWriteRequest(Io, 512, false), QByteArray("\x01TLT1R051\x05R000001010012\x02" "010100512" "0\x03"));
    EXPECT_EQ(bitWriteRequest(Gio, 12345, true),
              QByteArray("\x01TLT1R051\x05R000001010013\x02" "0101112345" "1\x03"));
    EXPECT_EQ(acknowledgement(), QByteArray("\x01TLT1R051\x06W000001010007\x02" "00000\x03"));
}

TEST(ToshibaFrames, AddressesNameTheirAreaByPrefix)
{
    const struct
    {
        const char *address;
        int code;
        bool isArea;
    } cases[] = {
        {"IO1", 10, true}, {"gio12", 11, true}, {"PIO3", 12, true}, {"Pio3", 12, true},
        {"XIO5", 10, true}, {"M5", 10, false}, {"GI5", 10, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(areaOf(QLatin1String(c.address)).code, c.code) << c.address;
        EXPECT_EQ(isAreaAddress(QLatin1String(c.address)), c.isArea) << c.address;
    }
}

TEST(ToshibaFrames, ControllerTextsAreFoundAnywhereInAMessage)
{
    const QByteArray header("\x01TLT1R051\x06R000001010010");
    QByteArray characters;
    EXPECT_TRUE(findImage(header + "\x02" "0121110110\x03", Gio, characters));
    EXPECT_EQ(characters, QByteArray("10110"));
    EXPECT_FALSE(findImage(header + "\x02" "0121110110\x03", Io, characters));
    EXPECT_FALSE(findImage(header + "\x02" "0121110110", Gio, characters));

    EXPECT_TRUE(holdsBitAnswer("\x02" "01312" "0003" "1\x03", Pio, 3));
    EXPECT_TRUE(holdsBitAnswer("\x02" "01310" "0003" "1\x03", Pio, 3));
    EXPECT_FALSE(holdsBitAnswer("\x02" "01311" "0003" "1\x03", Pio, 3));
    EXPECT_FALSE(holdsBitAnswer("\x02" "01312" "0004" "1\x03", Pio, 3));

    EXPECT_TRUE(holdsWaiting("\x02" "0141\x03"));
    EXPECT_TRUE(holdsWaiting("xx\x02" "0131\x03"));
    EXPECT_FALSE(holdsWaiting("\x02" "0121\x03"));
    EXPECT_TRUE(holdsEot("abc\x04"));

    EXPECT_EQ(nakText("\x15\x02" "E09 busy\x03"), QByteArray("E09 busy"));
    EXPECT_EQ(nakText("\x02" "E09 busy\x03"), QByteArray());
    EXPECT_EQ(firstText("ab\x02" "hello\x03\x02" "x\x03"), QByteArray("hello"));
    EXPECT_EQ(firstText("ab\x02" "hello"), QByteArray());
}

TEST(ToshibaFrames, ImagesBecomeBitsAndMasksOfTheReportedAddresses)
{
    EXPECT_EQ(imageBits("101000001"), QByteArray("\x05\x01", 2));
    EXPECT_EQ(imageBits(""), QByteArray());
    QByteArray mask;
    ASSERT_TRUE(maskBits("01x1", 16, mask));
    EXPECT_EQ(mask, QByteArray("\x0b\x00", 2));
    EXPECT_TRUE(maskBits(QByteArray(128, '0'), 128, mask));
    EXPECT_EQ(mask, QByteArray(16, '\xff'));
    EXPECT_FALSE(maskBits(QByteArray(129, '0'), 128, mask));
}
