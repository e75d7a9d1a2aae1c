// The DirectNET frames and the address table, checked against bytes
// written out by hand.
#include "directnetframe.h"
#include "koyotesting.h"

#include <gtest/gtest.h>

// The enquiry is 'N', the station plus 0x20, then ENQ: station 1 gives 0x21, and station 90 (0x5A)
// gives 0x7A.
TEST(DirectNetFrame, TheEnquiryNamesTheStationAboveSpace)
{
    EXPECT_EQ(DirectNetPackInitRequestCmd(1), bytes({0x4E, 0x21, 0x05}));
    EXPECT_EQ(DirectNetPackInitRequestCmd(90), bytes({0x4E, 0x7A, 0x05}));
}

// The LRC is zero because each digit's bits cancel: the fields hold an even number of characters,
// four '1's and two '4's. The zero byte is still sent, so the frame stays 17 bytes long.
TEST(DirectNetFrame, TheReadHeaderOfV2000HasTheLrcZero)
{
    // V2000 is octal, 1024; the header names it one higher.
    const QByteArray header = DirectNetPackReadRequestCmd(1, '1', 02000, 4);
    // The expected bytes get an explicit length of 16 and a separate zero, as a plain C string
    // would end before the LRC. The literal is split after \x01 so that the escape does not take
    // in the digits behind it.
    ASSERT_EQ(header.size(), 17);
    EXPECT_EQ(header, QByteArray("\x01" "01010401000401\x17", 16) + char(0x00));
}

TEST(DirectNetFrame, HeadersCarryOperationTypeAddressPlusOneCountAndMaster)
{
    // The fields are station (two hex digits), '0' for read or '8' for write, type, address plus
    // one (four digits), "00", byte count (two digits) and master "01". Address 0x320 with 255
    // bytes gives 0321 and FF.
    const struct
    {
        bool write;
        int station;
        char type;
        int address;
        int bytes;
        const char *fields;
    } cases[] = {
        {false, 1, '1', 0, 2, "01010001000201"},
        {true, 1, '1', 02000, 4, "01810401000401"},
        {false, 0x1F, '2', 0x100, 1, "1F020101000101"},
        {true, 3, '3', 0x320, 255, "0383032100FF01"},
        // The count is sent modulo 256.
        {false, 1, '3', 0x180, 256, "01030181000001"},
    };
    for (const auto &c : cases) {
        const QByteArray header = c.write ? DirectNetPackWriteRequestCmd(c.station, c.type, c.address, c.bytes)
                                          : DirectNetPackReadRequestCmd(c.station, c.type, c.address, c.bytes);
        ASSERT_EQ(header.size(), 17) << c.fields;
        EXPECT_EQ(header.at(0), DirectNet::SOH);
        EXPECT_EQ(header.mid(1, 14), QByteArray(c.fields));
        EXPECT_EQ(header.at(15), DirectNet::ETB);
        // The LRC covers the 14 field characters only, without SOH and ETB.
        char lrc = 0;
        for (const char f : QByteArray(c.fields))
            lrc ^= f;
        EXPECT_EQ(header.at(16), lrc) << c.fields;
    }
}

TEST(DirectNetFrame, DataBlocksCarryTheBytesUnchangedAndTheirXor)
{
    // The data holds 0x02 and 0x03 on purpose: they go out without any escape, so a receiver has
    // to find the end by length and not by looking for ETX.
    EXPECT_EQ(DirectNetPackWriteDataCmd(bytes({0x12, 0x34, 0x02, 0x03})),
              bytes({0x02, 0x12, 0x34, 0x02, 0x03, 0x03, 0x12 ^ 0x34 ^ 0x02 ^ 0x03}));
    // Four data bytes plus STX, ETX and LRC make seven.
    EXPECT_EQ(DirectNetGetReadRspLen(4), 7);
    EXPECT_TRUE(DirectNetValidateCheckSum(bytes({0x02, 0xAA, 0x55, 0x03, 0xFF})));
    EXPECT_FALSE(DirectNetValidateCheckSum(bytes({0x02, 0xAA, 0x55, 0x03, 0xFE})));
    // An empty block is valid with an LRC of zero, while a block that ends at ETX has no LRC to
    // compare and fails.
    EXPECT_TRUE(DirectNetValidateCheckSum(bytes({0x02, 0x03, 0x00})));
    EXPECT_FALSE(DirectNetValidateCheckSum(bytes({0x02, 0x03})));
}

TEST(DirectNetFrame, BitMemoriesHaveTheirTypesAndReferenceAddresses)
{
    // Each address is the memory's base plus the octal number divided by eight: T 030 is 24, so
    // 0x300 + 3. Symbols match in either case, CR shares C's base and SX shares S's. V has no bit
    // reference, so it gives the same '\0' and -1 as an unknown symbol.
    const struct
    {
        const char *symbol;
        int number;
        char type;
        int address;
    } cases[] = {
        {"X", 0, '2', 0x100},   {"x", 017, '2', 0x101}, {"Y", 020, '3', 0x102}, {"GX", 010, '2', 0x001},
        {"SP", 0, '2', 0x180},  {"S", 7, '3', 0x280},   {"C", 010, '3', 0x181}, {"CT", 0, '3', 0x320},
        {"ct", 020, '3', 0x322}, {"T", 030, '3', 0x303}, {"CR", 0, '3', 0x180}, {"SX", 0, '3', 0x280},
        {"V", 0, '\0', -1},      {"Q", 0, '\0', -1},     {"", 0, '\0', -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DirectNetGetDataType(c.symbol), c.type) << c.symbol;
        EXPECT_EQ(DirectNetGetRefAddress(c.symbol, c.number), c.address) << c.symbol;
    }
}
