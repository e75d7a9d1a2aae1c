// The VarCom lines: frames with their checksum field, the data and bit
// writers, the reply parsers over the value patterns, and the word split.
#include "varcomframes.h"
#include "varcomtesting.h"

#include <gtest/gtest.h>

namespace {

// Each word is laid out low byte first, the order the writers and parsers use for value bytes:
// 4660, or 0x1234, becomes 34 12.
QByteArray words(std::initializer_list<quint16> values)
{
    QByteArray bytes;
    for (quint16 value : values)
        bytes.append(char(value & 0xFF)).append(char(value >> 8));
    return bytes;
}

class VarComFramesTest : public ::testing::Test
{
protected:
    QByteArray frame(int length) const { return QByteArray(buffer, length); }

    // A search leaves its captures in the pattern it ran on, so cap() has to be read before the
    // same pattern searches again.
    VarCom::ReplyPatterns patterns;
    char buffer[VarCom::CommandBufferSize] = {};
};

} // namespace

TEST_F(VarComFramesTest, ACommandIsItsTextTheUpperCaseByteSumAndCrLf)
{
    // The sum runs over the bytes as given, without folding case: "KCP" is 75 + 67 + 80 = 222, DE
    // in hex, while "kcp" is 318, of which the low byte 3E remains. An empty text sums to 0 and
    // still makes a frame.
    const struct
    {
        const char *text;
        const char *frame;
    } cases[] = {
        {"PFB", "PFB<D8>\r\n"}, {"EN", "EN<93>\r\n"}, {"kcp", "kcp<3E>\r\n"}, {"KCP", "KCP<DE>\r\n"},
        {"\\5", "\\5<91>\r\n"}, {"", "<00>\r\n"},
    };
    for (const auto &c : cases) {
        const int length = VarComPackCmd(buffer, sizeof buffer, c.text);
        EXPECT_EQ(frame(length), QByteArray(c.frame)) << c.text;
        EXPECT_EQ(buffer[length], '\0') << c.text;
    }
}

TEST_F(VarComFramesTest, ArgumentsFollowTheNameInTheirFormatsAndUnknownLettersTakeNothing)
{
    // Arguments are summed with the name: 222 for "KCP" and 276 for " 1.500" make 498, whose low
    // byte is F2.
    EXPECT_EQ(frame(VarComPackWithArgsCmd(buffer, sizeof buffer, "KCP", "d", 1.5)), QByteArray("KCP 1.500<F2>\r\n"));
    EXPECT_EQ(frame(VarComPackWithArgsCmd(buffer, sizeof buffer, "X", "ixI", -5, 4000000000u)),
              checkedLine("X -5 4000000000"));
    // Three decimals round this to zero, but printf keeps the sign.
    EXPECT_EQ(frame(VarComPackWithArgsCmd(buffer, sizeof buffer, "ACC", "d", -0.0004)), checkedLine("ACC -0.000"));
}

TEST_F(VarComFramesTest, AFrameThatDoesNotFitTheBufferIsNotWritten)
{
    // "PFB<D8>\r\n" and its NUL take ten bytes.
    EXPECT_EQ(VarComPackCmd(buffer, 10, "PFB"), 9);
    // The filling shows how far a failed call writes: byte 9 lies outside the size passed next and
    // must keep its x.
    std::memset(buffer, 'x', sizeof buffer);
    // Nine bytes hold the characters but not the NUL. After "PFB" six bytes are left, and the six
    // characters of the checksum field and line end need seven.
    EXPECT_EQ(VarComPackCmd(buffer, 9, "PFB"), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[9], 'x');
    // A real of 301 digits does not fit the command buffer.
    EXPECT_EQ(VarComPackWithArgsCmd(buffer, sizeof buffer, "KCP", "d", 1e300), 0);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(VarComFramesTest, DataWritersWriteTheValueBytesInTheirWidth)
{
    // Extra bytes are ignored and missing ones count as zero, so 34 12 ff as a word is 4660 and a
    // lone 07 is 7. The three-bit writer sends bit 0 first and drops bits 3 to 7: 0xfa, binary
    // 11111010, gives 0 1 0.
    const struct
    {
        VarComDataWriter writer;
        QByteArray value;
        const char *text;
    } cases[] = {
        {VarComPackWriteByteCmd, QByteArray("\x2a\xff", 2), "V 42"},
        {VarComPackWriteWordCmd, QByteArray("\x34\x12\xff", 3), "V 4660"},
        {VarComPackWriteWordCmd, QByteArray("\x07", 1), "V 7"},
        {VarComPackWriteDWordCmd, QByteArray("\xff\xff\xff\xff", 4), "V 4294967295"},
        {VarComPackWriteLongCmd, QByteArray("\xfe\xff\xff\xff", 4), "V -2"},
        {VarComPackWriteDoubleCmd, doubleBytes(1500), "V 1500.000"},
        {VarComPackWriteDoubleCmd, QByteArray(), "V 0.000"},
        {VarComPackWrite3BitsCmd, QByteArray("\x05", 1), "V 1 0 1"},
        {VarComPackWrite3BitsCmd, QByteArray("\xfa", 1), "V 0 1 0"},
    };
    for (const auto &c : cases) {
        const int length = c.writer(buffer, sizeof buffer, "V", 0, &c.value, nullptr);
        EXPECT_EQ(frame(length), checkedLine(c.text)) << c.text;
    }
}

TEST_F(VarComFramesTest, WordVectorWritersPutTheValueIntoThePresentVector)
{
    // The index counts words from 0, so index 3 replaces the fourth word and the other nine are
    // sent as they were.
    const QByteArray vr = words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const QByteArray seven = words({7});
    EXPECT_EQ(frame(VarComPackWrite10WordsCmd(buffer, sizeof buffer, "VR", 3, &seven, &vr)),
              checkedLine("VR 1 2 3 7 5 6 7 8 9 10"));
    // Only the words inside the vector change; an index past it changes none.
    const QByteArray two = words({70, 80});
    // Index 9 leaves room for one word: 70 is written and 80 is dropped.
    EXPECT_EQ(frame(VarComPackWrite10WordsCmd(buffer, sizeof buffer, "VR", 9, &two, &vr)),
              checkedLine("VR 1 2 3 4 5 6 7 8 9 70"));
    EXPECT_EQ(frame(VarComPackWrite10WordsCmd(buffer, sizeof buffer, "VR", 10, &two, &vr)),
              checkedLine("VR 1 2 3 4 5 6 7 8 9 10"));

    // Nine present words are one more than this writer sends, so the 18 is cut off.
    const QByteArray vd = words({10, 11, 12, 13, 14, 15, 16, 17, 18});
    const QByteArray fiveSix = words({5, 6});
    EXPECT_EQ(frame(VarComPackWrite8WordsCmd(buffer, sizeof buffer, "VD", 0, &fiveSix, &vd)),
              checkedLine("VD 5 6 12 13 14 15 16 17"));
    // A shorter present value leaves zeros behind it.
    const QByteArray vh = words({65535, 1});
    EXPECT_EQ(frame(VarComPackWrite12WordsCmd(buffer, sizeof buffer, "VH", 11, &seven, &vh)),
              checkedLine("VH 65535 1 0 0 0 0 0 0 0 0 0 7"));
}

TEST_F(VarComFramesTest, BitWritersSendTheNumberOrTheUpdatedThreeBits)
{
    const QByteArray two("\x02", 1);
    // The bit number plays no part here; the value's first byte goes out whole, as the number 2.
    EXPECT_EQ(frame(VarComPackWriteBitCmd(buffer, sizeof buffer, "ZERO", 0, 0, &two, nullptr)), checkedLine("ZERO 2"));

    // Each row changes one bit of the present state and sends all three, bit 0 first: state 1 with
    // bit 1 set is 3, sent as 1 1 0. Bits 40 and 256 lie past the 32 the writer accepts and leave
    // state 2 alone.
    const struct
    {
        char present;
        int bit;
        char value;
        const char *text;
    } cases[] = {
        {0x01, 1, 1, "HALLSINV 1 1 0"},
        {0x07, 0, 0, "HALLSINV 0 1 1"},
        {0x07, 2, 0, "HALLSINV 1 1 0"},
        {0x02, 40, 1, "HALLSINV 0 1 0"},
        {0x02, 256, 1, "HALLSINV 0 1 0"},
    };
    for (const auto &c : cases) {
        const QByteArray present(1, c.present);
        const QByteArray value(1, c.value);
        EXPECT_EQ(frame(VarComPackWriteHALLSINVnbCmd(buffer, sizeof buffer, "HALLSINV", 0, c.bit, &value, &present)),
                  checkedLine(c.text))
            << c.text;
    }
}

TEST_F(VarComFramesTest, SingleValueParsersConvertTheFirstValueLineInRange)
{
    // Word, dword and long turn a number out of range into 0, while byte keeps the low byte of it:
    // 300 is 0x12c and gives 2c. Leading blanks, a plus sign and a unit in square brackets are
    // accepted.
    const struct
    {
        VarComReplyParser parser;
        const char *line;
        QByteArray bytes;
    } cases[] = {
        {VarComRspParseByte, "300", QByteArray("\x2c", 1)},
        {VarComRspParseByte, "-1", QByteArray("\xff", 1)},
        {VarComRspParseWord, "65535", QByteArray("\xff\xff", 2)},
        {VarComRspParseWord, "65536", QByteArray("\x00\x00", 2)},
        {VarComRspParseWord, "-1", QByteArray("\x00\x00", 2)},
        {VarComRspParseWord, "  1200 [Hz]", QByteArray("\xb0\x04", 2)},
        {VarComRspParseDWord, "4294967295", QByteArray("\xff\xff\xff\xff", 4)},
        {VarComRspParseDWord, "+4096", QByteArray("\x00\x10\x00\x00", 4)},
        {VarComRspParseLong, "-2", QByteArray("\xfe\xff\xff\xff", 4)},
        {VarComRspParseLong, "2147483648", QByteArray("\x00\x00\x00\x00", 4)},
        {VarComRspParseDouble, "1500.000", doubleBytes(1500)},
        {VarComRspParseDouble, "-0.250 [A]", doubleBytes(-0.25)},
    };
    for (const auto &c : cases) {
        const bool real = c.parser == VarComRspParseDouble;
        const QByteArray reply = driveReply("X", {c.line});
        EXPECT_EQ(c.parser(real ? patterns.real : patterns.integer, reply.constData(), reply.size()).toHex(),
                  c.bytes.toHex())
            << c.line;
    }
}

TEST_F(VarComFramesTest, ARealNeedsItsFractionAndAnEchoAloneHoldsNoValue)
{
    // Without a decimal point the result is empty rather than a zero, so a caller can tell it from
    // a real value of 0.000.
    const QByteArray whole = driveReply("KCP", {"1500"});
    EXPECT_TRUE(VarComRspParseDouble(patterns.real, whole.constData(), whole.size()).isEmpty());
    const QByteArray unit = driveReply("KCP", {"1500.000 [rpm]"});
    EXPECT_EQ(doubleOf(VarComRspParseDouble(patterns.real, unit.constData(), unit.size())), 1500.0);

    // The 8 in the echo's checksum field is not taken for a value, because a value has to follow a
    // line feed and stand before a checksum field of its own.
    const QByteArray echo("PFB<D8>\r\n-->\n");
    const struct
    {
        VarComReplyParser parser;
        const QRegExp &pattern;
    } parsers[] = {
        {VarComRspParseByte, patterns.integer},  {VarComRspParseWord, patterns.integer},
        {VarComRspParseDWord, patterns.integer}, {VarComRspParseLong, patterns.integer},
        {VarComRspParseDouble, patterns.real},   {VarComRspParseBits, patterns.integers},
        {VarComRspParseWords, patterns.integers}, {VarComRspParseHexWords, patterns.hexList},
    };
    for (const auto &p : parsers)
        EXPECT_TRUE(p.parser(p.pattern, echo.constData(), echo.size()).isEmpty());
}

TEST_F(VarComFramesTest, ListParsersGiveBitsWordsAndHexWords)
{
    // Entry n of a bit list becomes bit n, and an entry with a nonzero digit counts as set, so the
    // ninth entry, -3, sets bit 0 of a second byte. Words in a list wrap: 70000 - 65536 is 4464. A
    // fifth hex digit pushes out the first, so H12345 gives 0x2345.
    const struct
    {
        VarComReplyParser parser;
        const char *line;
        QByteArray bytes;
    } cases[] = {
        {VarComRspParseBits, "1 0 1", QByteArray("\x05", 1)},
        {VarComRspParseBits, "0", QByteArray("\x00", 1)},
        {VarComRspParseBits, "1 0 0 0 0 0 0 0 -3", QByteArray("\x01\x01", 2)},
        {VarComRspParseWords, "100 -1", words({100, 0xFFFF})},
        {VarComRspParseWords, "1 2 3 4 5 6 7 8 9 70000", words({1, 2, 3, 4, 5, 6, 7, 8, 9, 4464})},
        {VarComRspParseHexWords, "H1A2B H0003", words({0x1A2B, 3})},
        {VarComRspParseHexWords, "Hff H12345", words({0xFF, 0x2345})},
    };
    for (const auto &c : cases) {
        const QRegExp &pattern = c.parser == VarComRspParseHexWords ? patterns.hexList : patterns.integers;
        const QByteArray reply = driveReply("X", {c.line});
        EXPECT_EQ(c.parser(pattern, reply.constData(), reply.size()).toHex(), c.bytes.toHex()) << c.line;
    }
}

TEST_F(VarComFramesTest, ParsersReadNoFurtherThanTheReceivedBytes)
{
    // The value line is complete only past the given length.
    const QByteArray reply = driveReply("MENCRES", {"4096"});
    // The echo fills 13 bytes and has its own < at 7, so a search from 10 finds the one at 17,
    // behind 4096. The cut keeps all four digits but loses the checksum field, and a number that
    // may be unfinished must not count as a value.
    const int cut = reply.indexOf("<", 10);
    EXPECT_TRUE(VarComRspParseDWord(patterns.integer, reply.constData(), cut).isEmpty());
    EXPECT_FALSE(VarComRspParseDWord(patterns.integer, reply.constData(), reply.size()).isEmpty());
    EXPECT_TRUE(VarComRspParseDWord(patterns.integer, nullptr, 0).isEmpty());
}

TEST_F(VarComFramesTest, TheErrorAndLinePatternsFindWhatTheirCapturesSay)
{
    // The error pattern asks for no checksum field, so the malformed <xx> does not hide the error
    // number.
    const QString error = QString::fromLatin1(checkedLine("PFB") + "  ERR 12<xx>\r\n-->\n");
    ASSERT_GE(patterns.error.indexIn(error), 0);
    EXPECT_EQ(patterns.error.cap(1), QStringLiteral("12"));
    EXPECT_LT(patterns.error.indexIn(QStringLiteral("ERR 3<7C>\r\n")), 0);

    // The first line takes 8 characters, so the second starts at 8. CaretAtOffset lets ^ match at
    // whatever offset is given, even 1, in the middle of a line, so the caller has to pass the
    // start of a line.
    const QString lines = QStringLiteral("AB<83>\r\nCD<87>\r\n");
    EXPECT_EQ(patterns.line.indexIn(lines, 8, QRegExp::CaretAtOffset), 8);
    EXPECT_EQ(patterns.line.cap(1), QStringLiteral("CD"));
    EXPECT_EQ(patterns.line.indexIn(lines, 1, QRegExp::CaretAtOffset), 1);
    EXPECT_LT(patterns.line.indexIn(QStringLiteral("A<B<83>\r\n"), 0, QRegExp::CaretAtOffset), 0);
}

TEST(SplitDataFromWords, TakesTheBytesFromTheIndexedWordOrNothing)
{
    const QByteArray vr = words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // The index counts words and the length counts bytes: index 3 starts at byte 6, and 4 bytes
    // are the words 4 and 5. The whole range must fit; 3 bytes from index 9 would end at 21 of 20
    // and give nothing.
    EXPECT_EQ(SplitDataFromWords(3, 4, vr), words({4, 5}));
    EXPECT_EQ(SplitDataFromWords(9, 2, vr), words({10}));
    EXPECT_TRUE(SplitDataFromWords(10, 2, vr).isEmpty());
    EXPECT_TRUE(SplitDataFromWords(9, 3, vr).isEmpty());
    EXPECT_TRUE(SplitDataFromWords(-1, 2, vr).isEmpty());
    // Twice this index does not fit a 32-bit int, so the range check has to work in a wider type.
    EXPECT_TRUE(SplitDataFromWords(0x7FFFFFFF, 2, vr).isEmpty());
}
