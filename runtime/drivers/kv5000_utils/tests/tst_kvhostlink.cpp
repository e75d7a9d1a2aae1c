// The command lines of the host link: every builder's vectors, and the
// bound that keeps a command inside its buffer.
#include "kvhostlink.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The command a builder printed, or "refused" for -1; the canary after the
// buffer is checked untouched.
template<typename Build>
QByteArray built(int bufferSize, Build build)
{
    // The builder is told only bufferSize, while the storage runs eight bytes further. A write
    // just past the end therefore lands in owned memory and changes a '#'.
    std::vector<char> buffer(size_t(bufferSize) + 8, '#');
    const int length = build(buffer.data(), bufferSize);
    // This comes before the result is looked at, so an overrun is reported even when the builder
    // returned -1 after writing.
    for (size_t i = size_t(bufferSize); i < buffer.size(); ++i)
        if (buffer[i] != '#')
            return "overrun";
    // Only length characters are taken, so the terminating zero is not part of the line, and the
    // size of the result is the number of characters to send.
    return length < 0 ? QByteArray("refused") : QByteArray(buffer.data(), length);
}

// Two words, low byte first: 2F 01 prints as 012F and CD AB as ABCD.
const unsigned char dm100Words[] = {0x2F, 0x01, 0xCD, 0xAB};

} // namespace

// The caller supplies the printf format of the device number, and the builder adds the command,
// count and items. "%03X0.H" with 0x12 gives 0120.H, and "%04X" with 0x1F gives 001F, so padding
// and number base are up to the caller.
TEST(KvHostLink, TheBuildersPrintTheirCommandLines)
{
    const unsigned char bits101[] = {0x05};
    // 0xA5 read from its lowest bit is 1 0 1 0 0 1 0 1; the ninth bit is the lowest of the second
    // byte.
    const unsigned char manyBits[] = {0xA5, 0x01};
    const quint32 thousand[] = {1000};
    // The smallest and largest values: both take ten digits, which is just enough for 4294967295,
    // so each item has the same width.
    const quint32 extremes[] = {0, 4294967295u};
    struct Case { const char *name; QByteArray line; const char *expected; };
    const Case cases[] = {
        {"words", built(4096, [&](char *b, int n) { return kvBuildWriteWordsCmd(b, n, "DM", 100, "%05u.H", dm100Words, 2); }),
         "WRS DM00100.H 2 012F ABCD\r\n"},
        {"double word", built(4096, [&](char *b, int n) { return kvBuildWriteDWordsCmd(b, n, "TC", 3, "%04u", thousand, 1); }),
         "WRS TC0003 1 0000001000\r\n"},
        {"extreme values", built(4096, [&](char *b, int n) { return kvBuildWriteDWordsCmd(b, n, "CTC", 2, "%u", extremes, 2); }),
         "WRS CTC2 2 0000000000 4294967295\r\n"},
        {"bits", built(4096, [&](char *b, int n) { return kvBuildWriteBitsCmd(b, n, "R", 100, "%05u", bits101, 3); }),
         "WRS R00100 3 1 0 1\r\n"},
        {"bits across bytes", built(4096, [&](char *b, int n) { return kvBuildWriteBitsCmd(b, n, "B", 0x1F, "%04X", manyBits, 9); }),
         "WRS B001F 9 1 0 1 0 0 1 0 1 1\r\n"},
        {"set", built(4096, [](char *b, int n) { return kvBuildSetResetCmd(b, n, "T", 5, "%04u", true); }), "ST T0005\r\n"},
        {"reset", built(4096, [](char *b, int n) { return kvBuildSetResetCmd(b, n, "T", 5, "%04u", false); }), "RS T0005\r\n"},
        {"read words", built(4096, [](char *b, int n) { return kvBuildReadCmd(b, n, "DM", 100, "%05u.H", 2); }),
         "RDS DM00100.H 2\r\n"},
        {"read channel", built(4096, [](char *b, int n) { return kvBuildReadCmd(b, n, "B", 0x12, "%03X0.H", 1); }),
         "RDS B0120.H 1\r\n"},
        {"read counter", built(4096, [](char *b, int n) { return kvBuildReadCmd(b, n, "CTC", 1, "%u", 170); }),
         "RDS CTC1 170\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.line, QByteArray(c.expected)) << c.name;
}

TEST(KvHostLink, ACommandThatWouldNotFitItsBufferIsRefusedWithoutOverrun)
{
    // The line has 17 characters, so a buffer of 18 is the smallest that takes it.
    const QByteArray exact("RDS DM00100.H 2\r\n");
    // The line and its terminating zero fit exactly; one byte less does not.
    EXPECT_EQ(built(exact.size() + 1, [](char *b, int n) { return kvBuildReadCmd(b, n, "DM", 100, "%05u.H", 2); }), exact);
    // Every size from 1 to 17 is tried, so the buffer runs out in each part of the line once: the
    // command, the device, the count and the line end. A shortened command is never returned.
    for (int size = 1; size <= exact.size(); ++size)
        EXPECT_EQ(built(size, [](char *b, int n) { return kvBuildReadCmd(b, n, "DM", 100, "%05u.H", 2); }),
                  QByteArray("refused"))
            << size;

    // 815 words fit 4096 bytes with the zero ("WRS DM00000.H 815", 5 per
    // word, CR LF: 4094 characters); 816 do not.
    const std::vector<unsigned char> words(2 * 816, 0xAB);
    const QByteArray fits = built(4096, [&](char *b, int n) { return kvBuildWriteWordsCmd(b, n, "DM", 0, "%05u.H", words.data(), 815); });
    EXPECT_TRUE(fits.startsWith("WRS DM00000.H 815 ABAB ABAB")) << fits.left(40).constData();
    EXPECT_TRUE(fits.endsWith(" ABAB\r\n"));
    EXPECT_EQ(fits.size(), 4094);
    EXPECT_EQ(built(4096, [&](char *b, int n) { return kvBuildWriteWordsCmd(b, n, "DM", 0, "%05u.H", words.data(), 816); }),
              QByteArray("refused"));

    // Each double word takes a blank and ten digits: 400 * 11 = 4400 characters, more than the
    // buffer before the head of the line is counted.
    const std::vector<quint32> values(400, 7);
    EXPECT_EQ(built(4096, [&](char *b, int n) { return kvBuildWriteDWordsCmd(b, n, "TC", 0, "%04u", values.data(), 400); }),
              QByteArray("refused"));
    // 300 bytes hold the 2400 bits asked for, so the data is long enough; at two characters a bit
    // they need 4800.
    const std::vector<unsigned char> bits(300, 0xFF);
    EXPECT_EQ(built(4096, [&](char *b, int n) { return kvBuildWriteBitsCmd(b, n, "R", 0, "%05u", bits.data(), 2400); }),
              QByteArray("refused"));
}

// Each call has one bad argument and is otherwise valid, so each refusal can be traced to that
// argument. The result is the same -1 as for a line that does not fit, so a caller can't tell the
// two apart.
TEST(KvHostLink, MissingArgumentsAndEmptyCountsAreRefused)
{
    const quint32 value[] = {1};
    char buffer[64];
    EXPECT_EQ(kvBuildReadCmd(nullptr, 64, "DM", 0, "%05u.H", 1), -1);
    EXPECT_EQ(kvBuildReadCmd(buffer, 0, "DM", 0, "%05u.H", 1), -1);
    EXPECT_EQ(kvBuildReadCmd(buffer, 64, "DM", 0, nullptr, 1), -1);
    EXPECT_EQ(kvBuildReadCmd(buffer, 64, nullptr, 0, "%05u.H", 1), -1);
    EXPECT_EQ(kvBuildReadCmd(buffer, 64, "DM", 0, "%05u.H", 0), -1);
    EXPECT_EQ(kvBuildWriteBitsCmd(buffer, 64, "R", 0, "%05u", nullptr, 1), -1);
    // The data pointer is valid in the calls with a count of zero, which leaves the count as the
    // only reason to refuse.
    EXPECT_EQ(kvBuildWriteBitsCmd(buffer, 64, "R", 0, "%05u", dm100Words, 0), -1);
    EXPECT_EQ(kvBuildWriteWordsCmd(buffer, 64, "DM", 0, "%05u.H", dm100Words, 0), -1);
    EXPECT_EQ(kvBuildWriteWordsCmd(buffer, 64, "DM", 0, "%05u.H", nullptr, 1), -1);
    EXPECT_EQ(kvBuildWriteDWordsCmd(buffer, 64, "TC", 0, "%04u", value, 0), -1);
    EXPECT_EQ(kvBuildSetResetCmd(buffer, 64, "T", 0, nullptr, true), -1);
}

// These two builders take the device as finished text, and the write builder works out the count
// from the size of the data and the kind of item, so no separate count can disagree with the
// bytes.
TEST(KvHostLink, TheSerialUnitsLinesTakeTheirDeviceWhole)
{
    // The size is passed explicitly because the bytes contain zeros; without it the array would
    // end at the first one. Here each byte is one bit, unlike the packed bits above.
    const QByteArray bitBytes("\x01\x00\x01", 3);
    // E8 03 is 1000 and 02 00 is 2, printed as decimal numbers of five digits.
    const QByteArray words("\xE8\x03\x02\x00", 4);
    const QByteArray value("\xE8\x03\x00\x00\x00", 5); // the fifth byte is not a whole value
    struct Case { const char *name; QByteArray line; const char *expected; };
    // Three bytes are less than one double word, so the count is zero and the line is refused.
    // Forty bytes make 20 words of six characters each, 120 in all, against a buffer of 64.
    const Case cases[] = {
        {"read", built(20, [](char *b, int n) { return kvBuildReadLine(b, n, "00100", 3); }), "RDS 00100 3\r\n"},
        {"bit bytes", built(64, [&](char *b, int n) { return kvBuildWriteLine(b, n, "WRS", "R100", bitBytes, KvItems::BitBytes); }),
         "WRS R100 3 1 0 1\r\n"},
        {"decimal words", built(64, [&](char *b, int n) { return kvBuildWriteLine(b, n, "WRS", "DM00100", words, KvItems::DecimalWords); }),
         "WRS DM00100 2 01000 00002\r\n"},
        {"set values", built(64, [&](char *b, int n) { return kvBuildWriteLine(b, n, "WSS", "T0005", value, KvItems::DecimalDWords); }),
         "WSS T0005 1 0000001000\r\n"},
        // "RDS ABCDEFG 1234" and CR LF take 18 of the 20 bytes; one more character does not fit.
        {"longest read", built(20, [](char *b, int n) { return kvBuildReadLine(b, n, "ABCDEFGHI", 1234); }), "refused"},
        {"no device", built(20, [](char *b, int n) { return kvBuildReadLine(b, n, "", 1); }), "refused"},
        {"no count", built(20, [](char *b, int n) { return kvBuildReadLine(b, n, "T5", 0); }), "refused"},
        {"no items", built(64, [](char *b, int n) { return kvBuildWriteLine(b, n, "WRS", "TC3", QByteArray(3, 'x'), KvItems::DecimalDWords); }),
         "refused"},
        {"too many", built(64, [](char *b, int n) { return kvBuildWriteLine(b, n, "WRS", "DM0", QByteArray(40, 'x'), KvItems::DecimalWords); }),
         "refused"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.line, QByteArray(c.expected)) << c.name;
    // This line takes 3 + 1 + 7 + 1 + 4 + 2 = 18 characters and a zero. The device of nine letters
    // in the table makes it 20, which fills the buffer and leaves no room for the zero.
    EXPECT_EQ(built(20, [](char *b, int n) { return kvBuildReadLine(b, n, "ABCDEFG", 1234); }), QByteArray("RDS ABCDEFG 1234\r\n"));
}
