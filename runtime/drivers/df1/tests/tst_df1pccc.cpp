// The PCCC commands of the DF1 drivers: file letters and numbers, element
// numbers, sub-element names, mnemonic bits, every packer and what is taken
// out of timer, counter and control elements.
#include "df1frame.h"
#include "df1pccc.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The application bytes of a frame: DLE pairs folded, no DLE STX, DLE ETX, CRC.
QByteArray applicationOf(const QByteArray &frame)
{
    if (frame.size() < 6)
        return QByteArray();
    QByteArray body = frame.mid(2, frame.size() - 6);
    EXPECT_TRUE(DF1FoldDLE(body, 0, body.size())) << frame.toHex().constData();
    QByteArray rebuilt = body;
    DF1ToDataLinkLayerPacket(rebuilt);
    EXPECT_EQ(rebuilt, frame) << "not a frame of its application bytes";
    return body;
}

const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

TEST(Df1Pccc, FileTypesAndNumbers)
{
    const struct
    {
        const char *file;
        unsigned char type, number;
    } cases[] = {
        {"O", 0x82, 0},   {"O0", 0x82, 0},   {"O7", 0x82, 0},   {"I", 0x83, 1},    {"I1", 0x83, 1},
        {"I9", 0x83, 1},  {"S2", 0x84, 2},   {"B3", 0x85, 3},   {"b3", 0x85, 3},   {"T4", 0x86, 4},
        {"C5", 0x87, 5},  {"R6", 0x88, 6},   {"N7", 0x89, 7},   {"n10", 0x89, 10}, {"F8", 0x8A, 8},
        {"N", 0x89, 0},   {"N7x", 0x89, 0},  {"N300", 0x89, 44}, {"X7", 0, 255},   {"", 0, 255},
        {"7", 0, 255},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DF1GetFileType(c.file), c.type) << c.file;
        EXPECT_EQ(DF1GetFileNo(c.file), c.number) << c.file;
    }
}

TEST(Df1Pccc, SubElementNames)
{
    const struct
    {
        const char *name;
        unsigned char number;
    } cases[] = {{"PRE", 1}, {"pre", 1}, {"Preset", 1}, {"LEN", 1}, {"ACC", 2}, {"acc", 2},
                 {"POS", 2}, {"XYZ", 255}, {"PR", 255}, {"", 255}};
    for (const auto &c : cases)
        EXPECT_EQ(DF1WordNameToSubElementNo(c.name), c.number) << c.name;
}

TEST(Df1Pccc, MnemonicBits)
{
    const struct
    {
        const char *name;
        int timer, counter, control;
    } cases[] = {
        {"EN", 15, -1, 15}, {"en", 15, -1, 15}, {"En", 15, -1, 15}, {"TT", 14, -1, -1}, {"DN", 13, 13, 13},
        {"XY", 13, -1, -1}, {"CU", 13, 15, -1}, {"cd", 13, 14, -1}, {"CX", 13, 14, -1}, {"C", 13, 14, -1},
        {"OV", 13, 12, -1}, {"UN", 13, 11, 10}, {"un", 13, 11, 10}, {"UA", 13, 10, 10}, {"UX", 13, 10, 10},
        {"EU", 13, -1, 14}, {"EM", 13, -1, 12}, {"ER", 13, -1, 11}, {"EX", 13, -1, 11}, {"UL", 13, 10, 10},
        {"IN", 13, -1, 9},  {"FD", 13, -1, 8},  {"", 13, -1, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DF1GetT4MnemonicBitNum(c.name), c.timer) << c.name;
        EXPECT_EQ(DF1GetC5MnemonicBitNum(c.name), c.counter) << c.name;
        EXPECT_EQ(DF1GetR6MnemonicBitNum(c.name), c.control) << c.name;
    }
}

TEST(Df1Pccc, ElementNumbersTakeOneByteUpTo254)
{
    EXPECT_EQ(DF1PackElementNo(0).toHex(), QByteArray("00"));
    EXPECT_EQ(DF1PackElementNo(254).toHex(), QByteArray("fe"));
    EXPECT_EQ(DF1PackElementNo(255).toHex(), QByteArray("ffff00"));
    EXPECT_EQ(DF1PackElementNo(256).toHex(), QByteArray("ff0001"));
    EXPECT_EQ(DF1PackElementNo(65535).toHex(), QByteArray("ffffff"));
}

TEST(Df1Pccc, TypedCommands)
{
    const struct
    {
        const char *name;
        QByteArray frame;
        const char *application;
    } cases[] = {
        {"typed read N7:10, 6 bytes", DF1PackReadBytesCmd("N7", 1, 0, 0x0102, 10, 6), "01000f000201a20607890a00"},
        {"typed read T4:254", DF1PackReadBytesCmd("T4", 1, 0, 1, 254, 6), "01000f000100a2060486fe00"},
        {"typed read T4:255", DF1PackReadBytesCmd("T4", 1, 0, 1, 255, 6), "01000f000100a2060486ffff0000"},
        {"typed read T4:256", DF1PackReadBytesCmd("T4", 1, 0, 1, 256, 6), "01000f000100a2060486ff000100"},
        {"typed read of 255 bytes", DF1PackReadBytesCmd("B3", 2, 5, 1, 0, 255), "02050f000100a2ff03850000"},
        {"typed write N7:0, 3 bytes", DF1PackWriteBytesCmd("N7", 1, 0, 7, 0, 0, hex("341210")),
         "01000f000700aa0307890000341210"},
        {"typed write T4:1.PRE", DF1PackWriteBytesCmd("T4", 1, 0, 7, 1, 1, hex("e803")), "01000f000700aa0204860101e803"},
        {"set bit 9 of N7:5", DF1PackWriteBitCmd("N7", 1, 0, 3, 5, 0, 9, true), "01000f000300ab02078905000002" "0002"},
        {"clear bit 9 of N7:5", DF1PackWriteBitCmd("N7", 1, 0, 3, 5, 0, 9, false), "01000f000300ab0207890500000200" "00"},
        {"set bit 25 of B3:0", DF1PackWriteBitCmd("B3", 1, 0, 3, 0, 0, 25, true), "01000f000300ab02038500000002" "0002"},
        {"set bit 3 of T4:0.ACC", DF1PackWriteBitCmd("T4", 1, 0, 3, 0, 2, 3, true), "01000f000300ab0204860002" "08000800"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(applicationOf(c.frame).toHex(), QByteArray(c.application)) << c.name;
}

TEST(Df1Pccc, SizesThatDoNotFitTheirOneByteFieldAreRefused)
{
    EXPECT_TRUE(DF1PackReadBytesCmd("N7", 1, 0, 1, 0, 256).isEmpty());
    EXPECT_TRUE(DF1PackReadBytesCmd("N7", 1, 0, 1, 0, 300).isEmpty());
    EXPECT_TRUE(DF1PackReadBytesCmd("N7", 1, 0, 1, 0, 0).isEmpty());
    EXPECT_TRUE(DF1PackWriteBytesCmd("N7", 1, 0, 1, 0, 0, QByteArray(256, 'x')).isEmpty());
    EXPECT_TRUE(DF1PackWriteBytesCmd("N7", 1, 0, 1, 0, 0, QByteArray()).isEmpty());
    // 64 floats: 256 bytes, whose low 8 bits are 0.
    EXPECT_TRUE(DF1PackWordRangeReadCmd("F8", 1, 0, 1, 0, 4 * 64).isEmpty());
    EXPECT_TRUE(DF1PackWordRangeReadCmd("N7", 1, 0, 1, 0, 0).isEmpty());
    EXPECT_TRUE(DF1PackWordRangeReadAppLayerCmd(1, 0, 1, 7, 0, 0).isEmpty());
    const unsigned char none[2] = {0, 0};
    EXPECT_TRUE(DF1PackWordRangeWriteCmd("N7", 1, 0, 1, 0, none, 0).isEmpty());
    EXPECT_TRUE(DF1PackReadModifyWriteWordsCmd("T4", 1, 0, 1, 0, 2, none, 0).isEmpty());
    EXPECT_TRUE(DF1PackReadModifyWriteBitsCmd("B3", 1, 0, 1, 0, 0, 0, none).isEmpty());
    // The largest sizes that fit go out.
    EXPECT_FALSE(DF1PackReadBytesCmd("N7", 1, 0, 1, 0, 255).isEmpty());
    EXPECT_FALSE(DF1PackWriteBytesCmd("N7", 1, 0, 1, 0, 0, QByteArray(255, 'x')).isEmpty());
    EXPECT_FALSE(DF1PackWordRangeReadCmd("F8", 1, 0, 1, 0, 4 * 63).isEmpty());
}

TEST(Df1Pccc, WordRangeCommands)
{
    const unsigned char words[] = {0x34, 0x12, 0x78, 0x56};
    const struct
    {
        const char *name;
        QByteArray application;
        const char *expected;
    } cases[] = {
        {"read 8 bytes of F8:0", applicationOf(DF1PackWordRangeReadCmd("F8", 1, 0, 9, 0, 8)),
         "01000f000900010000040006080008"},
        {"read 4 bytes of N7:300", applicationOf(DF1PackWordRangeReadCmd("N7", 1, 0, 9, 300, 4)),
         "01000f00090001000002000607ff2c0104"},
        {"read, application bytes", DF1PackWordRangeReadAppLayerCmd(2, 3, 0x1234, 7, 10, 6),
         "02030f003412010000030006070a06"},
        {"write 2 words to N7:10", applicationOf(DF1PackWordRangeWriteCmd("N7", 1, 0, 9, 10, words, 2)),
         "01000f000900000000020006070a34127856"},
        // An unknown file letter gives file 255, which a level carries as FF FF 00.
        {"write to X7:1", applicationOf(DF1PackWordRangeWriteCmd("X7", 1, 0, 9, 1, words, 1)),
         "01000f00090000000001000 6ffff00013412"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.application.toHex(), QByteArray(c.expected).replace(' ', "")) << c.name;
    EXPECT_EQ(DF1GetWordRangeReadRspLen(8), 22);
    EXPECT_EQ(DF1GetWordRangeReadRspLen(236), 250);
}

TEST(Df1Pccc, ReadModifyWriteOfWordsHasOneItemPerWord)
{
    const unsigned char words[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    EXPECT_EQ(applicationOf(DF1PackReadModifyWriteWordsCmd("T4", 1, 0, 5, 7, 2, words, 3)).toHex(),
              QByteArray("01000f00050026"
                         "0e04070200000102"
                         "0e04080200000304"
                         "0e04090200000506"));
    // Elements and the sub-element past 254 take three bytes, as levels do.
    EXPECT_EQ(DF1PackReadModifyWriteWordsAppLayerCmd(1, 0, 5, 300, 254, 255, words, 2).toHex(),
              QByteArray("01000f00050026"
                         "0eff2c01feffff0000000102"
                         "0eff2c01ffff00ffff0000000304"));
}

TEST(Df1Pccc, ReadModifyWriteOfBitsTouchesOnlyTheRunsBits)
{
    const struct
    {
        const char *name;
        unsigned short element, start, count;
        const char *bits;
        const char *items;
    } cases[] = {
        // Bits 14 and 15 of the element, 0 and 1 of the next (values 1, 0, 1, 1).
        {"start 14, count 4", 0, 14, 4, "0d", "060300ff7f0040" "060301ffff0300"},
        {"three bits at B3:0/15", 0, 15, 3, "05", "060300ffff0080" "060301feff0200"},
        {"one bit set", 2, 5, 1, "01", "060302ffff2000"},
        {"one bit cleared", 2, 5, 1, "00", "060302dfff0000"},
        {"a whole word", 0, 16, 16, "ff00", "060301ff00ff00"},
        {"start past the first word", 4, 33, 2, "02", "060306fdff0400"},
    };
    for (const auto &c : cases) {
        const QByteArray bits = hex(c.bits);
        EXPECT_EQ(applicationOf(DF1PackReadModifyWriteBitsCmd("B3", 1, 0, 1, c.element, c.start, c.count,
                                                               bytesOf(bits)))
                      .toHex(),
                  QByteArray("01000f00010026") + QByteArray(c.items).replace(' ', ""))
            << c.name;
    }
}

TEST(Df1Pccc, BitsAndWordsOfTimerCounterAndControlElements)
{
    // Three elements: control word, PRE, ACC each.
    const QByteArray elements = hex("00a0" "e803" "0500"   // EN and DN, PRE 1000, ACC 5
                                    "0120" "0200" "ff7f"   // bits 0 and 13, PRE 2, ACC 0x7fff
                                    "0080" "1000" "0100"); // EN, PRE 16, ACC 1
    const unsigned char *data = bytesOf(elements);

    // Bits 13, 14, 15 of element 0, then 0 of element 1.
    EXPECT_EQ(DF1ExtractT4_C5_R6_Bits(data, 13, 4).toHex(), QByteArray("0d0000"));
    // Bit 13 (DN) of each element; the result covers 13 + 3 bits.
    EXPECT_EQ(DF1ExtractT4_MnemonicBits(data, "DN", 3).toHex(), QByteArray("0300"));
    EXPECT_EQ(DF1ExtractT4_MnemonicBits(data, "en", 3).toHex(), QByteArray("050000"));
    EXPECT_EQ(DF1ExtractC5_MnemonicBits(data, "CU", 3).toHex(), QByteArray("050000"));
    EXPECT_EQ(DF1ExtractR6_Mnemonic_Bits(data, "EN", 3).toHex(), QByteArray("050000"));
    EXPECT_TRUE(DF1ExtractC5_MnemonicBits(data, "XY", 3).isEmpty());
    EXPECT_TRUE(DF1ExtractR6_Mnemonic_Bits(data, "TT", 3).isEmpty());
    // T4:0.ACC/0 .. /3 and T4:0.PRE/3 .. /5.
    EXPECT_EQ(DF1ExtractT4_ACC_Bits(data, 0, 4).toHex(), QByteArray("05"));
    EXPECT_EQ(DF1ExtractT4_PRE_Bits(data, 3, 3).toHex(), QByteArray("05"));
    // ACC bit 15 of element 0, then bit 0 of element 1.
    EXPECT_EQ(DF1ExtractT4_ACC_Bits(data, 15, 2).toHex(), QByteArray("020000"));
    EXPECT_EQ(DF1Get_T4_C5_PREs(data, 3).toHex(), QByteArray("e80302001000"));
    EXPECT_EQ(DF1Get_T4_C5_ACCs(data, 2).toHex(), QByteArray("0500ff7f"));
}
