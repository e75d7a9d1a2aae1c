/*
 * Checks packing and unpacking of binary data by a format string, in which each letter names an
 * item and a number ahead of it a run. Packing into a caller's buffer, packing into a new array
 * and unpacking share the letters but differ in what they refuse, so each has its own tests for
 * that. Results are compared as hex text, which shows the byte order directly.
 */
#include "datapack.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray bytes(const unsigned char *data, int size)
{
    return QByteArray(reinterpret_cast<const char *>(data), size);
}

} // namespace

TEST(DataPack, SingleLetters)
{
    unsigned char out[16];
    // The 0xEE filling makes a byte that was not written stand out from one written as zero.
    std::memset(out, 0xEE, sizeof out);
    // `C` keeps one byte, `n` stores high byte first (0x4365 as 43 65) and `x` writes a zero
    // without taking an argument.
    EXPECT_EQ(DataPack(out, "Cnx", 0x21, 0x4365), 4);
    EXPECT_EQ(bytes(out, 4).toHex(), QByteArray("21436500"));

    std::memset(out, 0xEE, sizeof out);
    // The same value in both orders: `N` high byte first, `V` low byte first.
    EXPECT_EQ(DataPack(out, "NV", 0x102, 0x102), 8);
    EXPECT_EQ(bytes(out, 8).toHex(), QByteArray("0000010202010000"));

    std::memset(out, 0xEE, sizeof out);
    unsigned char wide[32];
    // `c` cuts 0x1FF to ff. One byte, three items of two and four of four make 23; `l` and `L`
    // take four bytes whatever the size of long.
    EXPECT_EQ(DataPack(wide, "csSvilLI", 0x1FF, 0x1234, 1, 2, 3, 4, 5, 6), 23);
    EXPECT_EQ(bytes(wide, 23).toHex(),
              QByteArray("ff" "3412" "0100" "0200" "03000000" "04000000" "05000000" "06000000"));
}

TEST(DataPack, SkipsAndZeroRuns)
{
    unsigned char out[4];
    std::memset(out, 0xEE, sizeof out);
    // `X` counts towards the size but leaves its bytes as they were, where `x` zeroes them.
    EXPECT_EQ(DataPack(out, "2X"), 2);
    EXPECT_EQ(bytes(out, 4).toHex(), QByteArray("eeeeeeee"));

    EXPECT_EQ(DataPack(out, "3x"), 3);
    EXPECT_EQ(bytes(out, 4).toHex(), QByteArray("000000ee"));

    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(DataPack(out, "XcX", 7), 3);
    EXPECT_EQ(bytes(out, 4).toHex(), QByteArray("ee07eeee"));
}

TEST(DataPack, CountedRuns)
{
    const unsigned char chars[] = {'A', 'B', 'C'};
    const unsigned short words[] = {0x0102, 0x0304};
    const unsigned int dwords[] = {0x01020304};
    unsigned char out[32];
    std::memset(out, 0xEE, sizeof out);
    // A letter with a count takes a pointer to its values, even for a count of 1, where a bare
    // letter takes the value itself.
    const int size = DataPack(out, "3c2v2n1V1N", chars, words, words, dwords, dwords);
    EXPECT_EQ(size, 3 + 4 + 4 + 4 + 4);
    EXPECT_EQ(bytes(out, size).toHex(), QByteArray("414243" "02010403" "01020304" "04030201" "01020304"));
}

TEST(DataPack, RefusedAndUnknownItems)
{
    unsigned char out[8];
    // A run of no items and a count on `s` give -1, an unknown letter 0 even behind a valid item.
    // For `x` a count of 0 is allowed.
    EXPECT_EQ(DataPack(out, "0c", "x"), -1);
    EXPECT_EQ(DataPack(out, "c2s", 1, "xx"), -1);
    EXPECT_EQ(DataPack(out, "c?", 1), 0);
    EXPECT_EQ(DataPack(out, ""), 0);
    EXPECT_EQ(DataPack(out, "0x"), 0);
}

TEST(ByteArrayPack, BuildsANewArray)
{
    const unsigned short words[] = {0x0102, 0x0304};
    EXPECT_EQ(ByteArrayPack("Cnx", 0x21, 0x4365).toHex(), QByteArray("21436500"));
    EXPECT_EQ(ByteArrayPack("N2n", 0x01020304, words).toHex(), QByteArray("01020304" "0102" "0304"));
    // Just the size is checked here, not what the skipped byte holds.
    EXPECT_EQ(ByteArrayPack("cX", 1).size(), 2);
}

TEST(ByteArrayPack, RefusesZeroAndSkipRunsAndUnknownLetters)
{
    // A count on `x` or `X` is refused here, though DataPack takes it; the bare letters work in
    // both.
    EXPECT_TRUE(ByteArrayPack("3x").isEmpty());
    EXPECT_TRUE(ByteArrayPack("c2X", 1).isEmpty());
    EXPECT_TRUE(ByteArrayPack("c?", 1).isEmpty());
    EXPECT_TRUE(ByteArrayPack("0c", "a").isEmpty());
}

TEST(DataUnpack, SingleLetters)
{
    const unsigned char in[] = {0x0A, 0x0B, 0x0C, 0x0D};
    unsigned short first = 0, second = 0;
    EXPECT_EQ(DataUnpack(in, "nn", &first, &second), 4);
    EXPECT_EQ(first, 0x0A0B);
    EXPECT_EQ(second, 0x0C0D);

    unsigned char c = 0;
    unsigned short v = 0;
    // `x` passes over 0x0B without taking a pointer, so `v` reads 0C 0D, low byte first, as
    // 0x0D0C.
    EXPECT_EQ(DataUnpack(in, "cxv", &c, &v), 4);
    EXPECT_EQ(c, 0x0A);
    EXPECT_EQ(v, 0x0D0C);

    unsigned int little = 0, big = 0;
    EXPECT_EQ(DataUnpack(in, "V", &little), 4);
    EXPECT_EQ(little, 0x0D0C0B0Au);
    EXPECT_EQ(DataUnpack(in, "N", &big), 4);
    EXPECT_EQ(big, 0x0A0B0C0Du);
}

TEST(DataUnpack, CountedRuns)
{
    const unsigned char in[] = {0x0A, 0x0B, 0x0C, 0x0D, 1, 2, 3, 4};
    unsigned short words[2] = {0, 0};
    EXPECT_EQ(DataUnpack(in, "2n", words), 4);
    EXPECT_EQ(words[0], 0x0A0B);
    EXPECT_EQ(words[1], 0x0C0D);

    unsigned char chars[3] = {0, 0, 0};
    unsigned int dword = 0;
    // One byte skipped, three copied and four read as a number: the result counts all 8 bytes of
    // input, skipped ones included.
    EXPECT_EQ(DataUnpack(in, "1X3c1N", chars, &dword), 8);
    EXPECT_EQ(bytes(chars, 3).toHex(), QByteArray("0b0c0d"));
    EXPECT_EQ(dword, 0x01020304u);

    unsigned short asStored[2] = {0, 0};
    EXPECT_EQ(DataUnpack(in, "4x2v", asStored), 8);
    EXPECT_EQ(asStored[0], 0x0201);
    EXPECT_EQ(asStored[1], 0x0403);
}

TEST(DataUnpack, RefusedAndUnknownItems)
{
    const unsigned char in[] = {1, 2, 3, 4};
    unsigned char c = 0;
    // An unknown letter gives -1 here, where DataPack gives 0.
    EXPECT_EQ(DataUnpack(in, "c?", &c), -1);
    EXPECT_EQ(DataUnpack(in, "0c", &c), -1);
    EXPECT_EQ(DataUnpack(in, "2i", &c), -1);
    EXPECT_EQ(DataUnpack(in, ""), 0);
}
