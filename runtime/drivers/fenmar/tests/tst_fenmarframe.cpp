// The FB frame layer: address fields and address forms, requests, the
// encodings of registers (convertAsciiWordToRawData among them) and
// discretes, and the reply checks.
#include "driverfenmar.h"
#include "fenmarframe.h"
#include "fenmartestframes.h"

#include <gtest/gtest.h>

TEST(FenmarFrame, AddressFieldsArePaddedToTheWidthOfTheirDevice)
{
    const struct
    {
        const char *address;
        const char *field;
    } cases[] = {
        {"R100", "R00100"}, {"D5", "D00005"},   {"F20", "F00020"},   {"DR10", "DR00010"}, {"DD7", "DD00007"},
        {"RT3", "RT0003"},  {"RC12", "RC0012"}, {"M10", "M0010"},    {"X0", "X0000"},     {"WM16", "WM0016"},
        {"DWM32", "DWM0032"}, {"R99999", "R99999"}, {"M9999", "M9999"}, {"r100", "r0100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatAddress(QLatin1String(c.address)), QByteArray(c.field)) << c.address;
}

TEST(FenmarFrame, AddressFormsTellRegisterWidthsAndRegisterBits)
{
    const struct
    {
        const char *address;
        bool doubleWord;
        bool registerBit;
        bool fitsField;
    } cases[] = {
        {"R100", false, true, true},     {"R100.A", false, true, false}, {"rt3.1", false, true, false},
        {"RC12.F", false, true, false},  {"D5", false, true, true},      {"F20.3", false, true, false},
        {"DR10", true, false, true},     {"dr10", true, false, true},    {"DD7", true, false, true},
        {"DF4", true, false, true},      {"DW0", true, false, true},     {"DWM32", true, false, true},
        {"DR10.3", true, false, false},  {"M10", false, false, true},    {"X0", false, false, true},
        {"WM16", false, false, true},    {"RT3", false, true, true},     {"R100000", false, true, false},
        {"M10000", false, false, false}, {"100", false, false, false},   {"R", false, false, false},
        {"M1x", false, false, false},    {"", false, false, false},      {"M-1", false, false, false},
    };
    for (const auto &c : cases) {
        const QString address = QLatin1String(c.address);
        EXPECT_EQ(isDoubleWordAddress(address), c.doubleWord) << c.address;
        EXPECT_EQ(isRegisterBitAddress(address), c.registerBit) << c.address;
        EXPECT_EQ(fitsAddressField(address), c.fitsField) << c.address;
    }
}

TEST(FenmarFrame, ARegisterBitIsTheRegisterAndOneHexadecimalDigit)
{
    const struct
    {
        const char *address;
        const char *registerAddress;  // null: refused
        int bit;
    } cases[] = {
        {"R100.A", "R100", 10}, {"R100.0", "R100", 0}, {"RT3.f", "RT3", 15}, {"D5.9", "D5", 9},
        {"R100.10", nullptr, 0}, {"R100", nullptr, 0}, {"R1.2.3", nullptr, 0}, {"R100.G", nullptr, 0},
        {"R100.", nullptr, 0},
    };
    for (const auto &c : cases) {
        QString registerAddress;
        int bit = -1;
        const bool split = splitRegisterBit(QLatin1String(c.address), registerAddress, bit);
        ASSERT_EQ(split, c.registerAddress != nullptr) << c.address;
        if (split) {
            EXPECT_EQ(registerAddress, QLatin1String(c.registerAddress)) << c.address;
            EXPECT_EQ(bit, c.bit) << c.address;
        }
    }
}

TEST(FenmarFrame, RequestsCarryStationCommandBodyAndTheirSum)
{
    const struct
    {
        const char *station;
        const char *command;
        const char *body;
        const char *text;
    } cases[] = {
        // Ten registers from R100 at station 1.
        {"01", Fenmar::ReadRegisters, "0AR00100", "01460AR00100"},
        // M10 set, then reset.
        {"01", Fenmar::SingleDiscrete, "3M0010", "01423M0010"},
        {"01", Fenmar::SingleDiscrete, "4M0010", "01424M0010"},
        {"FF", Fenmar::WriteRegisters, "01R00000ABCD", "FF4701R00000ABCD"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(packFenmarRequest(c.station, c.command, c.body), fbFrame(c.text)) << c.text;
    // The sum of STX and "01460AR00100" is 0x281; of STX and "01423M0010" 0x20A.
    EXPECT_EQ(packFenmarRequest("01", Fenmar::ReadRegisters, "0AR00100"), QByteArray("\x02" "01460AR0010081\x03"));
    EXPECT_EQ(packFenmarRequest("01", Fenmar::SingleDiscrete, "3M0010"), QByteArray("\x02" "01423M00100A\x03"));
    EXPECT_EQ(hexByteField(10), QByteArray("0A"));
    EXPECT_EQ(hexByteField(255), QByteArray("FF"));
    EXPECT_EQ(hexByteField(256), QByteArray("00"));
}

TEST(FenmarFrame, RegistersTravelAsHexadecimalCharactersMostSignificantFirst)
{
    const struct
    {
        const char *bytes;
        int registerBytes;
        const char *characters;
    } cases[] = {
        {"112233", 2, "22110033"},
        {"112233", 4, "00332211"},
        {"ab12", 2, "12AB"},
        {"3412cdab", 4, "ABCD1234"},
        {"0100020003", 4, "0002000100000003"},
        {"", 2, ""},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = QByteArray::fromHex(c.bytes);
        EXPECT_EQ(registerCharacters(bytes, c.registerBytes), QByteArray(c.characters)) << c.bytes;
    }
}

TEST(FenmarFrame, AsciiWordsBecomeTheirBytesLowByteFirst)
{
    const struct
    {
        const char *hex;
        const char *bytes;
    } cases[] = {
        {"12AB", "ab12"},     {"12ab", "ab12"},         {"12AB34CD", "ab12cd34"}, {"0000FFFF", "0000ffff"},
        {"12ZZ", "0012"},     {"ZZ12", "1200"},         {"12A", "0012"},          {"1", "0000"},
        {"12AB3", "ab120000"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DriverFenmar::convertAsciiWordToRawData(c.hex).toHex(), QByteArray(c.bytes)) << c.hex;
    EXPECT_EQ(registerBytesFromCharacters("00332211", 4).toHex(), QByteArray("11223300"));
    EXPECT_EQ(registerBytesFromCharacters("ABCD1234", 4).toHex(), QByteArray("3412cdab"));
    EXPECT_TRUE(isHexText("0123456789ABCDEFabcdef"));
    EXPECT_FALSE(isHexText("12G4"));
    EXPECT_FALSE(isHexText("12 4"));
}

TEST(FenmarFrame, DiscretesTravelOneCharacterEach)
{
    EXPECT_EQ(discreteCharacters(QByteArray::fromHex("0d"), 8), QByteArray("10110000"));
    EXPECT_EQ(discreteCharacters(QByteArray::fromHex("0d"), 3), QByteArray("101"));
    EXPECT_EQ(discreteCharacters(QByteArray::fromHex("ff01"), 10), QByteArray("1111111110"));

    const struct
    {
        const char *characters;
        const char *bits;  // hex; empty: refused
    } cases[] = {
        {"10110000", "0d"}, {"1", "01"}, {"0", "00"}, {"1011000011", "0d03"}, {"101", "05"},
        {"10x", ""},        {"2", ""},   {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bitsFromDiscreteCharacters(c.characters).toHex(), QByteArray(c.bits)) << c.characters;
}

TEST(FenmarFrame, RepliesAreCheckedForFrameSumStationAndCommand)
{
    const QByteArray good = fbFrame("014600012AB");
    EXPECT_TRUE(replyIsFramed(good));
    EXPECT_TRUE(replySumIsValid(good));
    EXPECT_TRUE(replyAnswers(good, "01", Fenmar::ReadRegisters));
    EXPECT_FALSE(replyAnswers(good, "02", Fenmar::ReadRegisters));
    EXPECT_FALSE(replyAnswers(good, "01", Fenmar::ReadDiscretes));

    QByteArray badSum = good;
    badSum[badSum.size() - 2] = badSum.at(badSum.size() - 2) == '0' ? '1' : '0';
    EXPECT_FALSE(replySumIsValid(badSum));
    QByteArray lowerSum = good;
    lowerSum.replace(lowerSum.size() - 3, 2, lowerSum.mid(lowerSum.size() - 3, 2).toLower());
    EXPECT_TRUE(replySumIsValid(lowerSum));
    EXPECT_FALSE(replyIsFramed(good.left(good.size() - 1)));
    EXPECT_FALSE(replyIsFramed(good.mid(1)));
    EXPECT_FALSE(replyIsFramed(fbFrame("0146").left(8)));
}

TEST(FenmarFrame, ErrorCharactersHaveTheirTexts)
{
    const struct
    {
        char code;
        const char *text;
    } cases[] = {
        {'2', "Invalid value."},
        {'4', "Invalid command format, or command cant execute."},
        {'5', "Checksum error"},
        {'6', "PLC ID != Ladder ID"},
        {'7', "Syntax error."},
        {'9', "Ladder program error."},
        {'a', "Invalid Address."},
        {'A', "UnKnow Error"},
        {'3', "UnKnow Error"},
        {'8', "UnKnow Error"},
        {'1', "UnKnow Error"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(replyErrorText(c.code), QLatin1String(c.text)) << c.code;
}
