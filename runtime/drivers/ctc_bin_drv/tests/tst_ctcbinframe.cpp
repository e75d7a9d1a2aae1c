// The CTC frame layer: request vectors of every command, the reply checks
// and the reply data taken only from replies of their exact size.
#include "ctcbinframe.h"
#include "ctctestframes.h"

#include <gtest/gtest.h>

namespace {

// The literals in the cases are split where fields meet; the compiler joins them before they are
// decoded.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

// Compares whole frames. For reading NR 100 the payload 09 64 00 sums to 6D, whose complement is
// 92, and the count 05 covers the three payload bytes, the checksum and the end byte.
TEST(CtcBinFrame, RequestsCarryTheirFieldsLowByteFirstBetweenHeaderAndChecksum)
{
    std::array<quint8, CTCBin::MaskBytes> keep;
    std::array<quint8, CTCBin::MaskBytes> set;
    keep.fill(0xFF);
    set.fill(0);
    // Output 8 is the lowest bit of byte 1 and output 127 the highest bit of byte 15. Marks at
    // such unlike places would show swapped masks as well as reversed bytes or bits.
    keep[1] = 0xFE;
    set[15] = 0x80;
    const struct
    {
        const char *what;
        QByteArray frame;
        QByteArray expected;
    } cases[] = {
        {"read NR 100", CTCBinPackReadNRCmd(100), hex("0105096400" "92FF")},
        {"write NR 1131 := 1", CTCBinPackWriteNRCmd(1131, hex("01000000")), hex("01090B6B040100000084FF")},
        {"write a short value", CTCBinPackWriteNRCmd(2, hex("05")), ctcRequest(hex("0B020005000000"))},
        {"set flag 0", CTCBinPackWriteFlagCmd(0, true), hex("01051300FFEDFF")},
        {"clear flag 9", CTCBinPackWriteFlagCmd(9, false), ctcRequest(hex("130900"))},
        {"read flag 2", CTCBinPackReadFlagCmd(2), ctcRequest(hex("1102"))},
        {"outputs", CTCBinPackWriteOutput(keep, set),
         ctcRequest(hex("19" "FFFEFFFFFFFFFFFFFFFFFFFFFFFFFFFF" "00000000000000000000000000000080"))},
        {"read table 2 from 10, 3", CTCBinPackReadDataTableRowCmd(2, 10, 3), ctcRequest(hex("3902000A03"))},
        {"write table 300 at 7", CTCBinPackWriteDataTableRowCmd(300, 7, hex("01020304")),
         ctcRequest(hex("3B2C01070201020304"))},
    };
    // Compared as hex text, so that a failure prints readable bytes.
    for (const auto &c : cases)
        EXPECT_EQ(c.frame.toHex(), c.expected.toHex()) << c.what;
}

TEST(CtcBinFrame, VariableRequestsHaveA247BytePayload)
{
    const struct
    {
        const char *what;
        QByteArray frame;
        QByteArray head;  // the payload's first bytes; zeros follow
    } cases[] = {
        {"read NVAR 7", CTCBinPackReadNVARCmd(7), hex("5D070001000000" "06")},
        {"read FVAR 258", CTCBinPackReadFVARCmd(258), hex("5D020108000000" "06")},
        {"read SVAR 5", CTCBinPackReadSVARCmd(5), hex("5D050004000000")},
        {"write NVAR 7", CTCBinPackWriteNVARCmd(7, hex("78563412")),
         hex("5F070001000000" "06") + QByteArray(15, '\0') + hex("78563412")},
        {"write FVAR 1", CTCBinPackWriteFVARCmd(1, hex("0000803F")),
         hex("5F010008000000" "04") + QByteArray(15, '\0') + hex("0000803F")},
        {"write SVAR 3", CTCBinPackWriteSVARCmd(3, "abc"),
         hex("5F030004000000") + QByteArray(6, '\0') + hex("0300") + QByteArray(8, '\0') + "abc"},
    };
    for (const auto &c : cases) {
        // 247 payload bytes plus the start byte, count, checksum and end byte. Reads are as long
        // as writes, with zeros filling the unused part.
        EXPECT_EQ(c.frame.size(), 251) << c.what;
        EXPECT_EQ(c.frame.toHex(), ctcRequest(c.head.leftJustified(247, '\0')).toHex()) << c.what;
    }
    // The text area holds 224 bytes.
    const QByteArray longest = CTCBinPackWriteSVARCmd(3, QByteArray(224, 'x'));
    EXPECT_EQ(longest.size(), 251);
    // Start byte and count put payload byte 23 at frame byte 25. The text then fills the payload
    // to its end, 23 + 224 = 247, leaving just the checksum and end byte behind it.
    EXPECT_EQ(longest.mid(25, 224), QByteArray(224, 'x'));
}

TEST(CtcBinFrame, OutputMasksKeepEveryOutputButThoseWritten)
{
    CTCBinOutputMasks masks;
    masks.switchOutput(5, true);
    masks.switchOutput(6, false);
    masks.switchOutput(7, true);
    masks.switchOutput(127, false);
    masks.switchOutput(128, true);  // not in the masks
    QByteArray keep(16, '\xFF');
    // Only switching off clears a keep bit: output 6 turns FF into BF, while outputs 5 and 7 keep
    // theirs and appear in the set mask as 20 + 80 = A0.
    keep[0] = char(0xBF);
    keep[15] = char(0x7F);
    QByteArray set(16, '\0');
    set[0] = char(0xA0);
    EXPECT_EQ(masks.request().toHex(), ctcRequest(char(25) + keep + set).toHex());
}

TEST(CtcBinFrame, TheChecksumTestAddsTheReplyBytesModulo256)
{
    // In the first reply 0A + 10 + 27 is 41, and 41 + BE gives FF, the end byte. The next two
    // spoil the checksum and the end byte by one each. The last two are too short to hold a
    // checksum and must be refused without reading past their end.
    const struct
    {
        QByteArray reply;
        bool valid;
    } cases[] = {
        {hex("070A10270000BEFF"), true},
        {hex("070A10270000BFFF"), false},
        {hex("070A10270000BEFE"), false},
        // A sum past 255.
        {ctcReply(10, hex("FFFFFFFF")), true},
        {ctcReply(100), true},
        {hex("0364"), false},
        {QByteArray(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CTCBinValidateRspChecksum(c.reply), c.valid) << c.reply.toHex().constData();
}

TEST(CtcBinFrame, ReplyDataIsTakenOnlyFromRepliesOfTheirSize)
{
    const QByteArray nr = hex("070A10270000BEFF");
    EXPECT_EQ(CTCBinReadNRRspToByteArray(nr).toHex(), QByteArray("10270000"));
    // One byte short is enough to be refused, even though all four value bytes are present.
    EXPECT_TRUE(CTCBinReadNRRspToByteArray(nr.left(7)).isEmpty());
    EXPECT_EQ(CTCBinGetRspErrorCode(nr), 10);
    EXPECT_TRUE(CTCBinValidateRspCode(nr, 10));
    EXPECT_FALSE(CTCBinValidateRspCode(nr, 100));

    // A set flag may arrive as any non-zero byte, here 40, and is handed on as 1.
    EXPECT_EQ(CTCBinReadFlagRspToByteArray(ctcReply(18, hex("40"))), hex("01"));
    EXPECT_EQ(CTCBinReadFlagRspToByteArray(ctcReply(18, hex("00"))), hex("00"));
    EXPECT_TRUE(CTCBinReadFlagRspToByteArray(ctcReply(18)).isEmpty());

    const QByteArray table = ctcReply(58, hex("02" "3412" "CDAB"));
    EXPECT_EQ(CTCBinReadDataTableRowRspToByteArray(table, 2).toHex(), QByteArray("3412cdab"));
    EXPECT_TRUE(CTCBinReadDataTableRowRspToByteArray(table, 3).isEmpty());
    // The frame has the right size for 2 entries but states 3 inside, so the stated count must be
    // checked apart from the length.
    EXPECT_TRUE(CTCBinReadDataTableRowRspToByteArray(ctcReply(58, hex("03" "3412" "CDAB")), 2).isEmpty());

    const QByteArray variable = ctcReply(94, ctcVariableData(7, 1, hex("78563412")));
    // The checks below build on this size, so the test stops here if the helper's frame is off.
    ASSERT_EQ(variable.size(), CTCBin::VariableReplySize);
    EXPECT_EQ(CTCBinReadVARRspToByteArray(variable).toHex(), QByteArray("78563412"));
    EXPECT_TRUE(CTCBinReadVARRspToByteArray(variable.left(249)).isEmpty());
}

TEST(CtcBinFrame, StringRepliesGiveOneTo224TextBytes)
{
    // Covers both edges of the text area, 1 and 224, and the first length beyond each. FFFF would
    // turn into -1 if the length were read as a signed 16-bit number.
    const struct
    {
        int length;
        QByteArray text;  // empty: refused
    } cases[] = {
        {3, "abc"}, {1, "a"}, {224, QByteArray(224, 'q')}, {0, ""}, {225, ""}, {0xFFFF, ""},
    };
    for (const auto &c : cases) {
        // Refused lengths still get the text "zz" in the reply, so an empty result comes from the
        // length and not from a missing text.
        const QByteArray reply = ctcReply(94, ctcTextData(5, c.text.isEmpty() ? QByteArray("zz") : c.text, c.length));
        EXPECT_EQ(CTCBinSVARRspToByteArray(reply), c.text) << c.length;
    }
}

TEST(CtcBinFrame, RegisterBitAddressesAreDecimalRegisterAndBit)
{
    // NR65535.31 has the highest register and bit; one more of either is refused. The others lack
    // a part, hold a stray character or sign, belong to another area, or have a bit number too
    // large for an int.
    const struct
    {
        const char *address;
        bool valid;
        int nr;
        int bit;
    } cases[] = {
        {"NR100.3", true, 100, 3},   {"NR0.0", true, 0, 0},       {"NR65535.31", true, 65535, 31},
        {"NR100.32", false, 0, 0},   {"NR65536.1", false, 0, 0},  {"NR100", false, 0, 0},
        {"NR.3", false, 0, 0},       {"NR1x.3", false, 0, 0},     {"NR10.", false, 0, 0},
        {"NR10.-1", false, 0, 0},    {"NVAR1.2", false, 0, 0},    {"NR10.99999999999", false, 0, 0},
    };
    for (const auto &c : cases) {
        quint16 nr = 0;
        int bit = 0;
        EXPECT_EQ(CTCBinParseNRBitAddress(QLatin1String(c.address), nr, bit), c.valid) << c.address;
        // The outputs are compared for accepted addresses only; what a refused one leaves in them
        // is not laid down here.
        if (c.valid) {
            EXPECT_EQ(nr, c.nr) << c.address;
            EXPECT_EQ(bit, c.bit) << c.address;
        }
    }
}
