// The FBs packers and address forms against frames written out by hand.
#include "fenmarfbsframe.h"
#include "fenmartestframes.h"

#include <gtest/gtest.h>

TEST(FenmarFbsFrame, ReadingTwoRegistersFromR00010HasTheSum72)
{
    const QByteArray frame = FenmarPackCmd46(1, "R", 10, 2);
    EXPECT_EQ(frame, QByteArray("\x02" "014602R0001072\x03"));
    EXPECT_EQ(frame, fbFrame("014602R00010"));
}

TEST(FenmarFbsFrame, EveryPackerPrintsItsBody)
{
    const struct
    {
        QByteArray frame;
        const char *text;
    } cases[] = {
        {FenmarPackCmd42(1, "M", 12, true), "01423M0012"},
        {FenmarPackCmd42(0x1F, "Y", 7, false), "1F424Y0007"},
        {FenmarPackCmd44(1, "X", 0, 16), "014410X0000"},
        {FenmarPackCmd44(2, "M", 1999, 255), "0244FFM1999"},
        {FenmarPackCmd46(1, "WX", 8, 1), "014601WX0008"},
        {FenmarPackCmd46(1, "RT", 5, 3), "014603RT0005"},
        {FenmarPackCmd46(1, "DR", 10, 2), "014602DR00010"},
        {FenmarPackCmd46(1, "DWX", 8, 1), "014601DWX0008"},
        // The station's low 8 bits.
        {FenmarPackCmd46(0x1FE, "D", 0, 1), "FE4601D00000"},
        {FenmarPackCmd47withWords(1, "R", 10, QByteArray("\x34\x12\xFF\x00", 4)), "014702R0001012340 0FF"},
        {FenmarPackCmd47withDWords(1, "DR", 10, QByteArray("\x78\x56\x34\x12", 4)), "014701DR0001012345678"},
    };
    for (const auto &c : cases) {
        const QByteArray text = QByteArray(c.text).replace(' ', "");
        EXPECT_EQ(c.frame, fbFrame(text)) << c.text;
    }
}

TEST(FenmarFbsFrame, RegisterNumbersFillSixCharactersWithThePrefixOrSevenFor32Bits)
{
    EXPECT_EQ(FenmarGetStartFmt("R", false), QByteArray("%05d"));
    EXPECT_EQ(FenmarGetStartFmt("WX", false), QByteArray("%04d"));
    EXPECT_EQ(FenmarGetStartFmt("DR", true), QByteArray("%05d"));
    EXPECT_EQ(FenmarGetStartFmt("DWX", true), QByteArray("%04d"));
}

TEST(FenmarFbsFrame, AddressTextsGiveThePrefixTheStartAndTheBit)
{
    const struct
    {
        const char *text;
        const char *prefix;
        int start;
        int bit;
    } cases[] = {
        {"R00010.A", "R", 10, 10}, {"d100.f", "D", 100, 15}, {"RT5.3", "RT", 5, 3},
        {"M0012", "M", 12, 2},     {"DR00010", "DR", 10, 0}, {"wx8", "WX", 8, 8},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FenmarPrefixOf(QLatin1String(c.text)), QByteArray(c.prefix)) << c.text;
        EXPECT_EQ(FenmarExtractStartAddress(QLatin1String(c.text)), c.start) << c.text;
        EXPECT_EQ(FenmarGetRT_RC_R_D_F_BitNo(QLatin1String(c.text)), c.bit) << c.text;
    }
}

TEST(FenmarFbsFrame, PrefixClassesDecideTheRoads)
{
    const struct
    {
        const char *prefix;
        bool dword;
        bool registerBits;
    } cases[] = {
        {"R", false, true},    {"D", false, true},    {"F", false, true},   {"RT", false, true},
        {"RC", false, true},   {"DR", true, false},   {"DD", true, false},  {"DF", true, false},
        {"DWX", true, false},  {"DRT", true, false},  {"DX", false, false}, {"WX", false, false},
        {"M", false, false},   {"X", false, false},   {"RX", false, false}, {"", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FenmarIsDWordAdress(c.prefix), c.dword) << c.prefix;
        EXPECT_EQ(FenmarIsRT_RC_R_D_F(c.prefix), c.registerBits) << c.prefix;
    }
}
