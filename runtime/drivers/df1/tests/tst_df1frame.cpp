// The DF1 frame: CRC, DLE doubling and folding, the counting of received
// logical bytes, and the frames of application bytes.
#include "checksum.h"
#include "df1frame.h"

#include <gtest/gtest.h>

namespace {

// The pointer goes into the array's own storage, so the array must outlive its use and stay
// unchanged meanwhile.
const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST(Df1Frame, CrcIsCrc16Arc)
{
    const QByteArray check("123456789");
    // 0xBB3D is the published check value of CRC-16/ARC for these nine digits.
    EXPECT_EQ(DF1CRC16(bytesOf(check), check.size()), 0xBB3D);
    EXPECT_EQ(DF1CRC16(bytesOf(check), 0), 0);
    // A negative length counts as empty and does not read anything.
    EXPECT_EQ(DF1CRC16(bytesOf(check), -3), 0);
    // A frame is good when the CRC over the checked bytes and the CRC itself is 0.
    QByteArray checked = hex("01000f0034120389");
    const unsigned short crc = DF1CRC16(bytesOf(checked), checked.size());
    // The low byte has to come first; only in that order does the CRC run over its own bytes to 0.
    checked.append(char(crc & 0xFF)).append(char(crc >> 8));
    EXPECT_EQ(DF1CRC16(bytesOf(checked), checked.size()), 0);
}

TEST(Df1Frame, LinkSymbols)
{
    EXPECT_EQ(DF1_DLE_STX, hex("1002"));
    EXPECT_EQ(DF1_DLE_ETX, hex("1003"));
    EXPECT_EQ(DF1_DLE_ACK, hex("1006"));
    EXPECT_EQ(DF1_DLE_NAK, hex("1015"));
    EXPECT_EQ(DF1_DLE_ENQ, hex("1005"));
}

// The range takes in `from` and leaves out `to`. With 2 to 4 on "10011003" the leading 10 01 stays
// as it is and only the later 10 is doubled, so link symbols outside the range survive.
TEST(Df1Frame, EscapeDoublesEveryDleInTheRangeOnly)
{
    const struct
    {
        const char *in;
        int from, to;
        const char *out;
    } cases[] = {
        {"0110021010", 0, 5, "0110100210101010"},
        {"1010", 1, 2, "101010"},
        {"10011003", 2, 4, "1001101003"},
        {"", 0, 0, ""},
        {"0203", 0, 2, "0203"},
    };
    for (const auto &c : cases) {
        QByteArray frame = hex(c.in);
        DF1EscapeDLE(frame, c.from, c.to);
        EXPECT_EQ(frame.toHex(), QByteArray(c.out)) << c.in;
    }
}

// The range has an open end as well: 0 to 4 on five DLEs folds two pairs and leaves the fifth byte
// alone, giving three. A range that reaches past the data, such as 0 to 3 on two bytes, must count
// the last DLE as lone and not read on.
TEST(Df1Frame, FoldTakesPairsAndStopsAtALoneDle)
{
    const struct
    {
        const char *in;
        int from, to;
        bool folded;
        const char *out;
    } cases[] = {
        {"011010021010", 0, 6, true, "01100210"},
        {"1010101010", 0, 4, true, "101010"},
        // A lone DLE: the pairs before it stay folded.
        {"10100110", 0, 4, false, "100110"},
        {"1001", 0, 2, false, "1001"},
        // The partner lies outside the range.
        {"0210", 0, 2, false, "0210"},
        {"0210", 0, 3, false, "0210"},
        {"", 0, 0, true, ""},
    };
    for (const auto &c : cases) {
        QByteArray frame = hex(c.in);
        EXPECT_EQ(DF1FoldDLE(frame, c.from, c.to), c.folded) << c.in;
        EXPECT_EQ(frame.toHex(), QByteArray(c.out)) << c.in;
    }
}

TEST(Df1Frame, CheckEscapedData)
{
    // A run of DLEs is good only when its length is even: four pass, three do not.
    const struct
    {
        const char *data;
        bool good;
    } cases[] = {
        {"01020304", true}, {"1010", true}, {"01101002", true}, {"10101010", true},
        {"10", false},      {"1001", false}, {"101010", false}, {"0110", false},
    };
    for (const auto &c : cases) {
        const QByteArray data = hex(c.data);
        EXPECT_EQ(DF1CheckEscapedDLEData(bytesOf(data), data.size()), c.good) << c.data;
    }
}

// `pos` goes in as the start and comes out behind the last byte counted. On "010210" it stops at
// 2, in front of the unpaired DLE, so counting can resume there once more bytes are in. A DLE
// followed by another value counts as one byte: "10011010" gives 3. Finding such errors is left to
// DF1CheckEscapedDLEData().
TEST(Df1Frame, CountEscapedDataCountsPairsOnceAndWaitsForAPartner)
{
    const struct
    {
        const char *data;
        int start, max, count, pos;
    } cases[] = {
        {"010203", 0, 10, 3, 3},
        {"011010", 0, 10, 2, 3},
        // The last DLE's partner has not come yet.
        {"010210", 0, 10, 2, 2},
        {"10101010", 0, 10, 2, 4},
        {"10101010", 0, 1, 1, 2},
        {"0102030405", 1, 2, 2, 3},
        {"10011010", 0, 10, 3, 4},
    };
    for (const auto &c : cases) {
        const QByteArray data = hex(c.data);
        int pos = c.start;
        EXPECT_EQ(DF1CountEscapedDLEData(bytesOf(data), c.max, data.size(), pos), c.count) << c.data;
        EXPECT_EQ(pos, c.pos) << c.data;
    }
    const QByteArray pairs = hex("10100110");
    int pos = 0;
    // The overload without a limit takes the data size in its place and holds back the trailing
    // DLE in the same way.
    EXPECT_EQ(DF1CountEscapedDLEData(bytesOf(pairs), pairs.size(), pos), 2);
    EXPECT_EQ(pos, 3);
}

TEST(Df1Frame, TnsOf0x1010GoesOutAsFourDlesWithTheCrcOfTheSingleBytes)
{
    const QByteArray app = hex("01000f001010a20607890a00");
    QByteArray frame = app;
    DF1ToDataLinkLayerPacket(frame);

    // The CRC runs over the undoubled application bytes and the ETX. STX, the link DLEs and the
    // doubled bytes are left out of it.
    QByteArray checked = app + char(DF1_ETX);
    const unsigned short crc = CRC16Calculate(bytesOf(checked), checked.size());
    const QByteArray expected = hex("100201000f0010101010a20607890a001003") + char(crc & 0xFF) + char(crc >> 8);
    EXPECT_EQ(frame.toHex(), expected.toHex());

    QByteArray frame2 = app;
    DF1ToDataLinkLayerPacket2(frame2);
    // Both framing functions must give identical bytes for the same input.
    EXPECT_EQ(frame2, frame);
}

TEST(Df1Frame, ACrcByteOf0x10IsSentOnce)
{
    // Find a transaction number whose frame has a CRC byte of 0x10.
    for (int tns = 1; tns < 0x10000; ++tns) {
        QByteArray app = hex("01000f00") + char(tns & 0xFF) + char(tns >> 8) + hex("a2020789000000");
        QByteArray checked = app + char(DF1_ETX);
        const unsigned short crc = DF1CRC16(bytesOf(checked), checked.size());
        // Either CRC byte will do; other numbers are passed over.
        if ((crc & 0xFF) != 0x10 && (crc >> 8) != 0x10)
            continue;
        // The number found may itself contain 0x10, so the expected body is doubled separately
        // while the CRC bytes are appended as they are.
        QByteArray body = app;
        DF1EscapeDLE(body, 0, body.size());
        DF1ToDataLinkLayerPacket(app);
        EXPECT_EQ(app, DF1_DLE_STX + body + DF1_DLE_ETX + char(crc & 0xFF) + char(crc >> 8)) << tns;
        return;
    }
    // Reached only if the search finds nothing; without it the test would pass with nothing
    // checked.
    FAIL() << "no transaction number gives a CRC byte of 0x10";
}
