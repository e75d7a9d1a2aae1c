// The Hitachi address model and the serial frame layer: area codes,
// prefixes, address fields, counts, data and the frames' sums.
#include "hitachiaddress.h"
#include "hitachiethframe.h"
#include "hitachiserialframe.h"
#include "hitachitestframes.h"

#include <gtest/gtest.h>

// WX, WY, WR, WL and TC contain the one-letter names X, Y, R, L and T, so the longer names must
// win: WR0010 gives A, not the 2 of R. Text without an area name gives an empty code.
TEST(HitachiAddress, AreaCodesComeFromTheFirstAreaNameFound)
{
    const struct
    {
        const char *text;
        const char *code;
    } cases[] = {{"WX10", "8"}, {"WY10", "9"}, {"WR0010", "A"}, {"WL2", "B"}, {"WM3", "C"}, {"TC5", "D"},
                 {"X00100", "0"}, {"Y1", "1"}, {"R7", "2"}, {"L0", "3"}, {"M0", "4"}, {"T12", "5"},
                 {"RFFF", "2"}, {"D100", ""}, {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(transAddress(QLatin1String(c.text)), QByteArray(c.code)) << c.text;
}

// F and A can be digits or letters of a name, yet RFFF is cut to R and MA0 to MA. A prefix that is
// no known area is still returned, and it does not count as a bit area.
TEST(HitachiAddress, PrefixesAreCutAndNameBitOrWordAreas)
{
    const struct
    {
        const char *address;
        const char *prefix;
        bool bit;
    } cases[] = {{"RFFF", "R", true}, {"WRF00", "WR", false}, {"WR0010", "WR", false}, {"X00100", "X", true},
                 {"TC5", "TC", false}, {"T12", "T", true}, {"MA0", "MA", false}};
    for (const auto &c : cases) {
        EXPECT_EQ(hitachiPrefix(QLatin1String(c.address)), QByteArray(c.prefix)) << c.address;
        EXPECT_EQ(isBitAddress(c.prefix), c.bit) << c.address;
    }
}

TEST(HitachiAddress, AddressFieldsAreSixCharactersWithADigitMoreForWordsOfBitAreas)
{
    const struct
    {
        const char *address;
        // Makes a difference for bit areas alone, where it appends a 0 to the digits: X00100
        // becomes 001000 and T12 becomes 000120, while WR0010 gives 000010 either way.
        bool wordAccess;
        const char *field;
    } cases[] = {{"WR0010", true, "000010"}, {"WR0010", false, "000010"}, {"X00100", true, "001000"},
                 {"X00100", false, "000100"}, {"RFFF", false, "000FFF"},
                 {"T12", false, "000012"},    {"T12", true, "000120"},  {"TC0345", true, "000345"},
                 {"WR1234567", true, "1234567"}};
    // Seven digits come back uncut, so the field's length has to be checked before it is sent.
    for (const auto &c : cases)
        EXPECT_EQ(getAddrBa(QLatin1String(c.address), c.wordAccess), QByteArray(c.field)) << c.address;
}

TEST(HitachiAddress, OnlyKnownAreasWithSixDigitsOfTheirBaseMayGoOut)
{
    const struct
    {
        const char *address;
        bool valid;
    } cases[] = {{"WR0010", true}, {"X00A0", true}, {"T99", true}, {"TC999999", true}, {"D100", false},
                 {"WR1234567", false}, {"WRG1", false}, {"X123456", false}, {"X12345", true}, {"", false}};
    // The appended digit counts towards the six: X12345 just fits as 123450, while X123456 would
    // need seven.
    for (const auto &c : cases) {
        EXPECT_EQ(hitachiWordArea(QLatin1String(c.address)).isValid(), c.valid) << c.address;
    }
    // T and TC addresses are decimal, so the A and F that pass in hexadecimal areas make these
    // invalid.
    EXPECT_FALSE(hitachiArea(QStringLiteral("TC5A")).isValid());
    EXPECT_FALSE(hitachiArea(QStringLiteral("T1F")).isValid());
}

TEST(HitachiAddress, AreasFurtherOnCountInTheirOwnUnitsAndBase)
{
    // Hexadecimal: 0x10 + 0xFF = 0x10F.
    EXPECT_EQ(hitachiWordArea(QStringLiteral("WR0010")).after(255).field, QByteArray("00010F"));
    // A bit area read as words: words further on, the appended digit kept.
    EXPECT_EQ(hitachiWordArea(QStringLiteral("X00100")).after(15).field, QByteArray("0010F0"));
    // Decimal, as T is: 95 + 10 = 105. Counting in hexadecimal would give 00009F.
    EXPECT_EQ(hitachiArea(QStringLiteral("T95")).after(10).field, QByteArray("000105"));
    // 0xFFFFF0 + 0x20 = 0x1000010 needs seven digits, so the area turns invalid instead of
    // wrapping to a low address.
    EXPECT_FALSE(hitachiWordArea(QStringLiteral("WRFFFFF0")).after(0x20).isValid());
}

TEST(HitachiAddress, WordsAreMirrored)
{
    EXPECT_EQ(reverseBits(0x0001), 0x8000);
    EXPECT_EQ(reverseBits(0x8000), 0x0001);
    // The mirroring runs across all 16 bits, not within each byte: 0000 0000 1111 0001 becomes
    // 1000 1111 0000 0000. Applied twice it gives the word back, so one function can serve reads
    // and writes.
    EXPECT_EQ(reverseBits(0x00F1), 0x8F00);
    EXPECT_EQ(reverseBits(0xFFFF), 0xFFFF);
}

TEST(HitachiSerialFrame, HeadsChecksumsAndTheWordReadVector)
{
    EXPECT_EQ(getPrefix("3030"), QByteArray("\x02" "0FFFF0000400"));
    EXPECT_EQ(getPrefix("3230"), QByteArray("\x02" "0FFFF0000420"));
    const QByteArray request = hitachiRequest(getPrefix(Hitachi::ReadCommand), hitachiWordArea("WR0010"),
                                              hexCountField(1));
    // The 21 characters after STX add up to 0x45F, and the low byte gives 5F.
    EXPECT_EQ(request, QByteArray("\x02" "0FFFF0000400A00001001" "5F" "\r"));
    // STX, 21 characters of text, two sum digits and CR.
    EXPECT_EQ(request.size(), 25);
    EXPECT_EQ(getChecksum(QByteArray("\x02" "0FFFF00001002")), QByteArray("CB\r"));
    EXPECT_EQ(getChecksum(QByteArray("\x02" "0FFFF00001601")), QByteArray("D0\r"));
    EXPECT_EQ(hitachiPollSequence(), QByteArray("\x05\x30\x31\x0D"));
    // STX, 13 characters, two sum digits and CR.
    EXPECT_EQ(hitachiHandshakeRequest(0).size(), 17);
    EXPECT_EQ(hitachiHandshakeRequest(1).size(), 17);
}

TEST(HitachiSerialFrame, CountsDataAndBitValues)
{
    EXPECT_EQ(hexCountField(1), QByteArray("01"));
    // Two digits are the least width, not a limit, so a larger count makes the field longer.
    EXPECT_EQ(hexCountField(256), QByteArray("100"));
    EXPECT_EQ(hexCountField(26), QByteArray("1A"));
    EXPECT_EQ(decimalCountField(7), QByteArray("07"));
    EXPECT_EQ(decimalCountField(120), QByteArray("120"));
    EXPECT_EQ(hitachiWordData(QByteArray::fromHex("ff00"), false), QByteArray("00FF"));
    EXPECT_EQ(hitachiWordData(QByteArray::fromHex("0f"), false), QByteArray("000F"));
    EXPECT_EQ(hitachiWordData(QByteArray::fromHex("ab12"), false), QByteArray("12AB"));
    // The low word goes first, and each word is written high byte first.
    EXPECT_EQ(hitachiWordData(QByteArray::fromHex("78563412"), false), QByteArray("56781234"));
    // A bit area's word, mirrored: its bit 0 is the first bit, the PLC's bit 15.
    EXPECT_EQ(hitachiWordData(QByteArray::fromHex("0100"), true), QByteArray("8000"));
    EXPECT_EQ(hitachiBitValue(QByteArray(1, '\0')), QByteArray("00"));
    EXPECT_EQ(hitachiBitValue(QByteArray(1, '\1')), QByteArray("80"));
    // The first byte is zero, so it is the second one that sets the bit.
    EXPECT_EQ(hitachiBitValue(QByteArray::fromHex("0001")), QByteArray("80"));
}

TEST(HitachiSerialFrame, AnswersGiveWordsAndBitsOnlyWhenWholeAndHexadecimal)
{
    // Shared by the calls below; each successful one replaces what the last left in it.
    QByteArray values;
    EXPECT_TRUE(hitachiWordsFromAnswer(hitachiAnswer("12AB"), 1, false, values));
    EXPECT_EQ(values.toHex(), QByteArray("ab12"));
    // Each word is mirrored in its own place: 8000 becomes 0x0001 and 0001 becomes 0x8000, and the
    // order of the two words stays.
    EXPECT_TRUE(hitachiWordsFromAnswer(hitachiAnswer("80000001"), 2, true, values));
    EXPECT_EQ(values.toHex(), QByteArray("01000080"));
    // 15 characters are the 13 of the head and half of the word.
    EXPECT_FALSE(hitachiWordsFromAnswer(hitachiAnswer("12AB").left(15), 1, false, values));
    // A blank must fail the answer. QByteArray::fromHex() skips such characters, so it would not
    // report them by itself.
    EXPECT_FALSE(hitachiWordsFromAnswer(hitachiAnswer("12 B"), 1, false, values));
    EXPECT_TRUE(hitachiBitsFromAnswer(hitachiAnswer("800001"), 3, values));
    EXPECT_EQ(values.toHex(), QByteArray("010001"));
    EXPECT_FALSE(hitachiBitsFromAnswer(hitachiAnswer("8G"), 1, values));
    // 13 characters of head, four for each word or two for each bit, and three for sum and CR: 13
    // + 4 + 3 = 20.
    EXPECT_EQ(hitachiWordAnswerSize(1), 20);
    EXPECT_EQ(hitachiWordAnswerSize(16), 80);
    EXPECT_EQ(hitachiBitAnswerSize(1), 18);
}

TEST(HitachiEthFrame, TheWordReadVectorAndTheSharedSequence)
{
    const unsigned char first = nextHitachiSequence();
    // The sum is an int, so the cast is needed when first is 255: 256 becomes 0, as the counter
    // does.
    EXPECT_EQ(nextHitachiSequence(), static_cast<unsigned char>(first + 1));
    const QByteArray request = hitachiEthRequest(0x42, HitachiEth::ReadCommand, hitachiWordArea("WR0010"), 1);
    EXPECT_EQ(request.toHex(), QByteArray("0042ffff0000a00a00001001"));
    // The text ends at its terminating zero, so the data is the single byte 80, a set bit.
    const QByteArray bits = hitachiEthRequest(7, HitachiEth::WriteCommand, hitachiArea("T12"), 1, "\x80");
    EXPECT_EQ(bits.toHex(), QByteArray("0007ffff0000a2050000120180"));
    // 256 frames later the counter is where it was.
    const unsigned char now = nextHitachiSequence();
    for (int i = 0; i < 255; ++i)
        nextHitachiSequence();
    // The call that set now, the 255 in the loop and this one span 256 steps, a full turn of one
    // byte.
    EXPECT_EQ(nextHitachiSequence(), now);
}
