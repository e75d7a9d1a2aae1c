/*
 * Checks the IPPLink frame functions byte by byte, without a device or any I/O. Requests are
 * packed into a local buffer and compared as hex text with the expected frame; responses are given
 * as hex and unpacked. A frame starts with a station byte and a two-byte length, high byte first,
 * which counts what follows those three bytes. Digital bits travel inverted in both directions,
 * and the one-byte count fields limit how much a single frame can carry.
 */
#include "ipplink.h"
#include "ipplinkbench.h"

#include <gtest/gtest.h>

#include <functional>

using namespace IPPLink;

namespace {

// The pointer borrows the array's storage, so a temporary may be passed only if the call using it
// ends in the same expression, as in the broadcast event case.
const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

struct PackCase
{
    const char *name;
    std::function<int(unsigned char *)> pack;
    const char *frame;
};

} // namespace

TEST(IppLinkFrames, PackersWriteHeaderAndBody)
{
    const QByteArray values = fromHex("11223344");
    // Output bits are inverted before packing: nine outputs given as 0F 01 leave as F0 00, with
    // the ninth bit alone in the second byte. Over-wide arguments lose their high bits: station
    // 0x105 goes out as 05 and count 300 as 2C.
    const PackCase cases[] = {
        {"read 10 DOs from 0 at station 1", [](unsigned char *b) { return PackReadCmd(b, 1, ReadDO, 0, 10); },
         "01 00 03 01 00 0A"},
        {"read DI", [](unsigned char *b) { return PackReadCmd(b, 2, ReadDI, 7, 16); }, "02 00 03 02 07 10"},
        {"read curtains", [](unsigned char *b) { return PackReadCmd(b, 1, ReadCurtainOutput, 1, 5); },
         "01 00 03 07 01 05"},
        // Bits 1,0,1 go out as 0,1,0; the unused bits of the byte are 0.
        {"write DO bits 1,0,1 from 2",
         [](unsigned char *b) { const unsigned char bits = 0x05; return PackWriteDOCmd(b, 1, 2, 3, &bits); },
         "01 00 05 03 02 03 01 02"},
        {"write 9 DOs takes two data bytes",
         [](unsigned char *b) { const unsigned char bits[] = {0x0F, 0x01}; return PackWriteDOCmd(b, 1, 0, 9, bits); },
         "01 00 06 03 00 09 02 F0 00"},
        {"invert DO cuts station and count to 8 bits",
         [](unsigned char *b) { return PackInvertDOCmd(b, 0x105, 4, 300); }, "05 00 03 04 04 2C"},
        {"read AI", [](unsigned char *b) { return PackReadAICmd(b, 1, OtherInputs, 1, 4); }, "01 00 04 05 02 01 04"},
        {"dimmer values: byte count 2n",
         [&](unsigned char *b) { return PackWriteDimmerValueCmd(b, 1, 2, 2, bytes(values)); },
         "01 00 08 06 02 02 04 11 22 33 44"},
        {"loop control outputs: byte count n",
         [&](unsigned char *b) { return PackLoopControlOutputCmd(b, 1, 0, 3, bytes(values)); },
         "01 00 07 06 00 03 03 11 22 33"},
        {"curtain write of 5 values takes 2 bytes",
         [](unsigned char *b) {
             // Each value keeps its two low bits and the first lands lowest: 1 + 2*4 + 3*16 + 0 =
             // 0x39, then 0xFE leaves 2 for the next byte.
             const unsigned char v[] = {1, 2, 3, 0, 0xFE};
             return PackWriteCurtainControlOutputCmd(b, 1, 0, 5, v);
         },
         "01 00 06 08 00 05 02 39 02"},
        {"broadcast event", [&](unsigned char *b) { return PackBroadcaseEvent(b, 3, bytes(fromHex("AABBCCDD"))); },
         "03 00 05 09 AA BB CC DD"},
        {"COM port command",
         [](unsigned char *b) { const unsigned char d[] = {0x41, 0x42, 0x43}; return PackComPortDirectCmd(b, 1, 2, 3, d); },
         "01 00 06 0C 02 03 41 42 43"},
        {"reset", [](unsigned char *b) { return PackSlaveResetCmd(b, 1, Reset); }, "01 00 02 21 01"},
        {"reset to default", [](unsigned char *b) { return PackSlaveResetCmd(b, 1, ResetToDefault); },
         "01 00 02 21 02"},
        {"read meter", [](unsigned char *b) { return PackReadMeterCmd(b, 1, 5); }, "01 00 04 30 07 05 FF"},
    };
    for (const PackCase &c : cases) {
        unsigned char buffer[1024] = {};
        const int length = c.pack(buffer);
        // Cutting the buffer at the returned length makes a wrong length fail as surely as a wrong
        // byte.
        EXPECT_EQ(hex(QByteArray(reinterpret_cast<char *>(buffer), length)), QString::fromLatin1(c.frame)) << c.name;
    }
}

TEST(IppLinkFrames, LongestRequestsStayWithinTheirCountFields)
{
    const QByteArray data(400, '\x5A');
    unsigned char buffer[1024] = {};

    // 255 loop control outputs: the largest request, 262 bytes.
    EXPECT_EQ(PackLoopControlOutputCmd(buffer, 1, 0, 255, bytes(data)), 262);
    // Four fixed body bytes plus 255 values make 259, or 0x0103, in the length field; the three
    // header bytes bring the total to 262.
    EXPECT_EQ(hex(QByteArray(reinterpret_cast<char *>(buffer), 7)), QStringLiteral("01 01 03 06 00 FF FF"));

    // 200 dimmer channels: the byte count 400 is cut to 0x90, and only that many bytes follow.
    EXPECT_EQ(PackWriteDimmerValueCmd(buffer, 1, 0, 200, bytes(data)), 3 + 4 + 0x90);
    // 400 is 0x190, which leaves 0x90 (144) in the byte count, so the length is 4 + 144 = 0x94,
    // while the channel count still says C8 (200).
    EXPECT_EQ(hex(QByteArray(reinterpret_cast<char *>(buffer), 7)), QStringLiteral("01 00 94 06 00 C8 90"));
}

TEST(IppLinkFrames, HeaderGivesStationAndBigEndianLength)
{
    const QByteArray frame = fromHex("070102");
    unsigned char station = 0;
    unsigned short length = 0;
    UnpackHeader(bytes(frame), station, length);
    EXPECT_EQ(station, 7);
    EXPECT_EQ(length, 0x0102);
}

TEST(IppLinkFrames, BitsOfAResponseComeBackInverted)
{
    struct Case
    {
        const char *name;
        const char *frame;
        int count;
        const char *outBefore;
        const char *outAfter;
        int copied;
    };
    // The number of bits copied is the smaller of the count and eight times the byte count. In the
    // second case FF FE inverts to 00 01, and only bit 0 of the second byte may change, turning F0
    // into F1.
    const Case cases[] = {
        {"byte count 1, count 12: 8 bits", "01 00 03 01 01 FA", 12, "AA AA", "05 AA", 8},
        {"bits past the count stay as they were", "01 00 04 01 02 FF FE", 9, "AA F0", "00 F1", 9},
        {"count 0", "01 00 03 01 01 00", 0, "AA", "AA", 0},
        {"byte count 0", "01 00 02 01 00", 8, "AA", "AA", 0},
    };
    for (const Case &c : cases) {
        const QByteArray frame = fromHex(c.frame);
        QByteArray out = fromHex(c.outBefore);
        const int copied = GetBitsFromRsp(bytes(frame), reinterpret_cast<unsigned char *>(out.data()), c.count);
        EXPECT_EQ(copied, c.copied) << c.name;
        EXPECT_EQ(hex(out), QString::fromLatin1(c.outAfter)) << c.name;
    }
}

TEST(IppLinkFrames, OneResponseGivesAtMost255Bits)
{
    QByteArray frame = fromHex("01 00 2A 01 28");
    frame.append(40, '\0');
    QByteArray out(50, '\0');
    // Forty data bytes hold 320 bits and 400 are asked for, yet 255 come back: 31 full bytes plus
    // 7 bits, hence the 7F. The zero data inverts to ones, which stand out against the zeroed
    // output.
    EXPECT_EQ(GetBitsFromRsp(bytes(frame), reinterpret_cast<unsigned char *>(out.data()), 400), 255);
    EXPECT_EQ(out.left(31), QByteArray(31, '\xFF'));
    EXPECT_EQ(hex(out.mid(31, 2)), QStringLiteral("7F 00"));
}

TEST(IppLinkFrames, AnalogueWordsTurnToHostOrder)
{
    struct Case
    {
        const char *name;
        const char *frame;
        int count;
        const char *out;
        int words;
    };
    // In the last case 130 doubled is 260, which keeps 4 in 8 bits, so two words are still copied.
    const Case cases[] = {
        {"two words", "01 00 07 05 00 04 12 34 56 78", 2, "34 12 78 56", 2},
        {"odd byte count: the last byte swaps with the zero behind it", "01 00 06 05 00 03 12 34 56", 2,
         "34 12 00 56", 1},
        {"the count limits the copy", "01 00 07 05 00 04 12 34 56 78", 1, "34 12 00 00", 1},
        {"twice the count is cut to 8 bits", "01 00 07 05 00 04 12 34 56 78", 130, "34 12 78 56", 2},
    };
    for (const Case &c : cases) {
        const QByteArray frame = fromHex(c.frame);
        QByteArray out(qMax(4, 2 * c.count), '\0');
        EXPECT_EQ(GetWordsFromReadAIRsp(bytes(frame), reinterpret_cast<unsigned char *>(out.data()), c.count), c.words)
            << c.name;
        EXPECT_EQ(hex(out.left(4)), QString::fromLatin1(c.out)) << c.name;
    }
}

TEST(IppLinkFrames, CurtainValuesUnpackTwoBitsEach)
{
    struct Case
    {
        const char *frame;
        int count;
        const char *out;
        int values;
    };
    // 0xE4 is 11 10 01 00 in binary, read from the low end as 0, 1, 2, 3. A data byte holds four
    // values, and the smaller of that total and the count decides how many are written.
    const Case cases[] = {
        {"01 00 03 07 01 E4", 8, "00 01 02 03 AA AA AA AA", 4},
        {"01 00 03 07 01 E4", 3, "00 01 02 AA AA AA AA AA", 3},
        {"01 00 04 07 02 E4 0B", 6, "00 01 02 03 03 02 AA AA", 6},
        {"01 00 02 07 00", 8, "AA AA AA AA AA AA AA AA", 0},
        {"01 00 03 07 01 E4", 0, "AA AA AA AA AA AA AA AA", 0},
    };
    for (const Case &c : cases) {
        const QByteArray frame = fromHex(c.frame);
        // No two-bit value equals 0xAA, so an output byte written beyond the expected ones shows
        // up.
        QByteArray out(8, '\xAA');
        EXPECT_EQ(GetBytesFromReadCurtainOutputRsp(bytes(frame), reinterpret_cast<unsigned char *>(out.data()), c.count),
                  c.values)
            << c.frame;
        EXPECT_EQ(hex(out), QString::fromLatin1(c.out)) << c.frame;
    }
}
