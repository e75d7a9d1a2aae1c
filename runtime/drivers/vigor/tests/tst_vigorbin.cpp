// The VS frames: address forms and their bytes, requests with escaping and
// sum, the reply ending and its escapes, and the reply checks.
#include "vigorbin.h"
#include "vigortesting.h"

#include <gtest/gtest.h>

using namespace VigorBin;

namespace {

// Takes its argument by value, so the escapes are removed in a copy and the caller's reply stays
// as it was on the line. UnescapeRspDLE works in place and returns the shorter length, to which
// the copy is then cut.
QByteArray unescaped(QByteArray reply)
{
    reply.resize(UnescapeRspDLE(reinterpret_cast<unsigned char *>(reply.data()), reply.size()));
    return reply;
}

// The pointer holds as long as the array lives unchanged, so the tests pass named arrays and not
// temporaries.
const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

TEST(VigorBinAddress, SymbolsAndNumbersParseOctalForXAndY)
{
    // The number is the value, not the digits: x17 is octal and gives 15. Seven digits, a sign and
    // a bit number are refused here. Symbol and number are compared for the accepted rows alone.
    const struct
    {
        const char *text;
        bool ok;
        const char *symbol;
        int number;
    } cases[] = {
        {"D2345", true, "D", 2345},  {"x17", true, "X", 15},   {"Y0", true, "Y", 0},
        {"X18", false, "X", 0},      {"SM12", true, "SM", 12}, {"hc3", true, "HC", 3},
        {"1-D100", false, "", 0},    {"D", false, "D", 0},     {"D-1", false, "D", 0},
        {"D1000000", false, "D", 0}, {"D100.5", false, "D", 0},
    };
    for (const auto &c : cases) {
        QByteArray symbol;
        // Starts at a value no row expects, so a parse that reports success without setting the
        // number shows.
        int number = -1;
        EXPECT_EQ(ParseAddress(QString::fromLatin1(c.text), symbol, number), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(symbol, QByteArray(c.symbol)) << c.text;
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
}

TEST(VigorBinAddress, NumbersArePackedDigitsLeastSignificantFirst)
{
    // Six digits, two to a byte, last pair first: 002345 gives 45 23 00. For X the digits are
    // octal, so 15 goes out as 17.
    EXPECT_EQ(EncodeAddress("D", 2345).toHex(), "452300");
    EXPECT_EQ(EncodeAddress("X", 15).toHex(), "170000");
    EXPECT_EQ(EncodeAddress("x", 15).toHex(), "170000");
    EXPECT_EQ(EncodeAddress("M", 0).toHex(), "000000");
    EXPECT_EQ(EncodeAddress("D", 987654).toHex(), "547698");
    // The bit takes the lowest of the six digits: register 100 and bit 5 make 001005, sent as 05
    // 10 00. Five digits are left for the register, so 99999 is the highest and 100000 has no
    // address.
    EXPECT_EQ(EncodeD_R_BitAddress(100, 5).toHex(), "051000");
    EXPECT_EQ(EncodeD_R_BitAddress(100, 10).toHex(), "0a1000");
    EXPECT_EQ(EncodeD_R_BitAddress(98765, 15).toHex(), "5f7698");
    // Numbers the fields cannot hold have no address.
    EXPECT_TRUE(EncodeAddress("D", 1000000).isEmpty());
    // The highest octal number of six digits; one more needs a seventh.
    EXPECT_EQ(EncodeAddress("X", 0777777).toHex(), "777777");
    EXPECT_TRUE(EncodeAddress("X", 0777777 + 1).isEmpty());
    EXPECT_TRUE(EncodeD_R_BitAddress(100000, 0).isEmpty());
    // The empty address of a number that does not fit makes the request empty too, so a caller can
    // test the packed frame alone.
    EXPECT_TRUE(PackReadCmd(1, ReadWords, 0xA0, QByteArray(), 1).isEmpty());
}

TEST(VigorBinAddress, RegisterBitsNeedTheirBitNumber)
{
    QByteArray symbol;
    int reg = -1;
    int bit = -1;
    ASSERT_TRUE(ParseD_R_BitAddress(QStringLiteral("D100.A"), symbol, reg, bit));
    EXPECT_EQ(symbol, "D");
    EXPECT_EQ(reg, 100);
    EXPECT_EQ(bit, 10);
    ASSERT_TRUE(ParseD_R_BitAddress(QStringLiteral("r7.f"), symbol, reg, bit));
    EXPECT_EQ(symbol, "R");
    EXPECT_EQ(bit, 15);
    EXPECT_FALSE(ParseD_R_BitAddress(QStringLiteral("D100"), symbol, reg, bit));
    // The bit is a single hex digit, so bit 10 is written A and not 10.
    EXPECT_FALSE(ParseD_R_BitAddress(QStringLiteral("D100.10"), symbol, reg, bit));
    EXPECT_FALSE(ParseD_R_BitAddress(QStringLiteral("D.1"), symbol, reg, bit));
}

TEST(VigorBinAddress, TheTablesGiveTheDeviceCodes)
{
    // A symbol may be in both tables with different codes: D is A0 for whole registers and 95 for
    // their bits. The lookup ignores case, and 0 means that the table has no such symbol, as for M
    // among the registers.
    EXPECT_EQ(FindRegDeviceId("D"), 0xA0);
    EXPECT_EQ(FindRegDeviceId("sd"), 0xA1);
    EXPECT_EQ(FindRegDeviceId("HC"), 0xAD);
    EXPECT_EQ(FindRegDeviceId("T"), 0xA8);
    EXPECT_EQ(FindRegDeviceId("M"), 0);
    EXPECT_EQ(FindBitDeviceId("D"), 0x95);
    EXPECT_EQ(FindBitDeviceId("cc"), 0x9D);
    EXPECT_EQ(FindBitDeviceId("Y"), 0x91);
    EXPECT_EQ(FindBitDeviceId("SM"), 0x94);
    EXPECT_EQ(FindBitDeviceId("Q"), 0);
}

TEST(VigorBinFrames, ReadRequestsCarryLengthCountAndSum)
{
    EXPECT_EQ(PackReadCmd(1, ReadWords, 0xA0, EncodeAddress("D", 2345), 2).toHex(' '),
              "10 02 01 07 00 20 a0 45 23 00 02 00 10 03 33 32");
    // The doubled 10 in the address counts neither in the length, which stays 07, nor in the sum:
    // 01 + 07 + 21 + 95 + 0a + 10 + 01 = d9 hex, sent as 44 39.
    EXPECT_EQ(PackReadCmd(1, ReadBits, 0x95, EncodeD_R_BitAddress(100, 10), 1).toHex(' '),
              "10 02 01 07 00 21 95 0a 10 10 00 01 00 10 03 44 39");
}

TEST(VigorBinFrames, EveryDleBetweenHeadAndTrailerIsDoubled)
{
    // Station 16 and the address of D10 carry 0x10; the sum is over the
    // plain bytes (0x10 + 7 + 0x20 + 0xA0 + 0x10 + 1 = 0xE8).
    EXPECT_EQ(PackReadCmd(16, ReadWords, 0xA0, EncodeAddress("D", 10), 1).toHex(' '),
              "10 02 10 10 07 00 20 a0 10 10 00 00 01 00 10 03 45 38");
    // The head 10 02 and the trailer 10 03 stay single, as a receiver knows them by their
    // undoubled 10.
    EXPECT_EQ(EscapeCmdDLE(QByteArray::fromHex("1002011003")), QByteArray::fromHex("1002011003"));
    EXPECT_EQ(UnescapeDLE(QByteArray::fromHex("1010011010")), QByteArray::fromHex("100110"));
}

TEST(VigorBinFrames, WritesCarryTheirDataAndAreRefusedWhenTheyCannotBePacked)
{
    EXPECT_EQ(PackWriteWordsCmd(1, 0xA0, EncodeAddress("D", 0), QByteArray::fromHex("3412")).toHex(' '),
              "10 02 01 09 00 28 a0 00 00 00 01 00 34 12 10 03 31 39");
    // Nine bits, the bits above them cleared.
    EXPECT_EQ(PackWriteBitsCmd(1, 0x92, EncodeAddress("M", 0), 9, QByteArray::fromHex("ffff")).toHex(' '),
              "10 02 01 09 00 29 92 00 00 00 09 00 ff 01 10 03 43 45");
    EXPECT_TRUE(PackWriteWordsCmd(1, 0xA0, EncodeAddress("D", 0), QByteArray()).isEmpty());
    // One byte is half a word, and below, two bytes are half of a high speed counter, which takes
    // four.
    EXPECT_TRUE(PackWriteWordsCmd(1, 0xA0, EncodeAddress("D", 0), "\x01").isEmpty());
    EXPECT_TRUE(PackWriteWordsCmd(1, HighSpeedCounter, EncodeAddress("HC", 0), "\x01\x02").isEmpty());
    EXPECT_TRUE(PackWriteBitsCmd(1, 0x92, EncodeAddress("M", 0), 0, "\x01").isEmpty());
    // The largest write fits half the command buffer even when every byte
    // is escaped; a longer one does not.
    const QByteArray dles(MaxWriteBytes, '\x10');
    // Station 16 and the address of D10 add doubled bytes of their own to those of the data.
    const QByteArray largest = PackWriteWordsCmd(0x10, 0xA0, EncodeAddress("D", 10), dles);
    ASSERT_FALSE(largest.isEmpty());
    EXPECT_LE(largest.size(), MaxRequestSize);
    EXPECT_TRUE(PackWriteWordsCmd(0x10, 0xA0, EncodeAddress("D", 10), dles + dles).isEmpty());
}

TEST(VigorBinReplies, TheEndingIsFoundOnlyWhenEveryDlePairsUp)
{
    const QByteArray plain = vsReply(1, 0, QByteArray::fromHex("3412"));
    EXPECT_EQ(VerifyDLE(bytes(plain), plain.size()), ReplyEnd::Complete);
    // Cut by one, the reply lacks its second sum character; cut to 9 bytes, it ends on the 10 of
    // the trailer, which may still become either a pair or the ending.
    EXPECT_EQ(VerifyDLE(bytes(plain), plain.size() - 1), ReplyEnd::Incomplete);
    EXPECT_EQ(VerifyDLE(bytes(plain), 9), ReplyEnd::Incomplete);

    // Data 10 10 03 'A' 'B' ...: at the end of a chunk it looks like an
    // ending, but the final DLE is the second half of an escaped 0x10.
    const QByteArray tricky = vsReply(1, 0, QByteArray("\x10\x03" "AB", 4));
    // The data start at byte 6, so the chunk is 11 bytes long and its last four are 10 03 41 42.
    const int chunk = tricky.indexOf("\x10\x10\x03" "AB") + 5;
    EXPECT_EQ(VerifyDLE(bytes(tricky), chunk), ReplyEnd::Incomplete);
    EXPECT_EQ(VerifyDLE(bytes(tricky), tricky.size()), ReplyEnd::Complete);

    QByteArray bad = plain;
    // The single 10 now stands before 34. More bytes cannot mend that, so the result is BadEscape
    // and not Incomplete.
    bad.insert(6, '\x10');
    EXPECT_EQ(VerifyDLE(bytes(bad), bad.size()), ReplyEnd::BadEscape);
}

TEST(VigorBinReplies, EscapesAreRemovedBetweenHeadAndTrailer)
{
    const QByteArray reply = vsReply(16, 0, QByteArray::fromHex("1010"));
    const QByteArray plain = unescaped(reply);
    // On the line the station is 10 10 and the data are four bytes of 10. The length 03 00 counts
    // the plain bytes, the status and two of data, so the checks below need the unescaped reply.
    EXPECT_EQ(plain.toHex(' '), "10 06 10 03 00 00 10 10 10 03 " + reply.right(2).toHex(' '));
    EXPECT_TRUE(VerifyRspHeader(bytes(plain), plain.size()));
    EXPECT_TRUE(VerifyChecksum(bytes(plain), plain.size()));
    bool ok = false;
    EXPECT_EQ(RspToByteArray(bytes(plain), plain.size(), ok).toHex(), "1010");
    EXPECT_TRUE(ok);
}

TEST(VigorBinReplies, HeaderSumAndLengthAreChecked)
{
    QByteArray reply = unescaped(vsReply(1, 0, "\x01\x02"));
    QByteArray lower = reply;
    lower.replace(lower.size() - 2, 2, lower.right(2).toLower());
    EXPECT_TRUE(VerifyChecksum(bytes(lower), lower.size()));
    QByteArray wrongSum = reply;
    wrongSum[wrongSum.size() - 1] = wrongSum.at(wrongSum.size() - 1) == '0' ? '1' : '0';
    EXPECT_FALSE(VerifyChecksum(bytes(wrongSum), wrongSum.size()));
    QByteArray nak = reply;
    // The second byte is NAK (15) in place of ACK (06).
    nak[1] = '\x15';
    EXPECT_FALSE(VerifyRspHeader(bytes(nak), nak.size()));

    const struct
    {
        // The reply holds a status and two data bytes, so 3 is the one length that fits; 1 leaves
        // the data out and 4 claims a byte too many.
        int lengthField;
        bool ok;
    } lengths[] = {{0, false}, {1, false}, {3, true}, {4, false}, {130, false}};
    for (const auto &c : lengths) {
        QByteArray changed = reply;
        changed[3] = char(c.lengthField);
        // Set to the opposite of what is expected, so the call has to write its verdict in either
        // case.
        bool ok = !c.ok;
        RspToByteArray(bytes(changed), changed.size(), ok);
        EXPECT_EQ(ok, c.ok) << c.lengthField;
    }
    // The length, 130, agrees with the 129 data bytes that follow the status, so the reply is
    // refused for its size and not for a mismatch.
    const QByteArray full = unescaped(vsReply(1, 0, QByteArray(129, 'a')));
    bool ok = true;
    RspToByteArray(bytes(full), full.size(), ok);
    EXPECT_FALSE(ok);
}
