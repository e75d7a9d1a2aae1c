// The CD5 frames: requests with their check codes, the reply checks, the
// sensor types' calibrations and the span and shift steps.
#include "optexcd5frames.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace OptexCd5;

TEST(OptexCd5Frames, RequestsAreFiveBytesEndingInTheirCheckCode)
{
    // The last byte is the exclusive or of the three bytes after Stx: for the type query 0x70 ^
    // 0x3f ^ 0x03 = 0x4c.
    EXPECT_EQ(queryFrame(TypeLetter).toHex(), "02703f034c");
    EXPECT_EQ(queryFrame(MeasureLetter).toHex(), "024d3f0371");
    // A setting travels as one hexadecimal digit in text, so 12 is 'C' (0x43) and 9 is '9' (0x39).
    // A step, below, carries its byte unchanged: 0xF5 stays f5.
    EXPECT_EQ(setFrame('A', 12).toHex(), "0241430301");
    EXPECT_EQ(setFrame('T', 9).toHex(), "025439036e");
    EXPECT_EQ(stepFrame('Q', 0x00).toHex(), "0251000352");
    EXPECT_EQ(stepFrame('H', 0xF5).toHex(), "0248f503be");
}

TEST(OptexCd5Frames, RepliesCountWhenWholeWithTheirCheckCode)
{
    // A whole reply has six bytes, and the last one checks the four before it: 0x32 ^ 0 ^ 0 ^ 0x03
    // = 0x31. A 0x3f after Stx means refusal only where the caller says so; in a reading the same
    // byte is simply part of the number, hence Done in the last row.
    const struct
    {
        QByteArray reply;
        bool refusalCounts;
        Exchange result;
    } cases[] = {
        {QByteArray::fromHex("0232000003" "31"), true, Exchange::Done},
        {QByteArray::fromHex("0232000003" "30"), true, Exchange::CheckCodeError},
        {QByteArray::fromHex("0232000003"), true, Exchange::PacketLoss},
        {QByteArray(), true, Exchange::NoResponse},
        {QByteArray::fromHex("023f000003" "3c"), true, Exchange::NotRecognized},
        {QByteArray::fromHex("023f000003" "3c"), false, Exchange::Done},
    };
    for (const auto &c : cases) {
        char reply[ReplySize] = {};
        std::copy(c.reply.begin(), c.reply.end(), reply);
        // The true length is passed beside the zero-filled buffer, since the padding would
        // otherwise hide that a reply was cut.
        EXPECT_EQ(checkReply(reply, c.reply.size(), c.refusalCounts), c.result) << c.reply.toHex().constData();
    }
    EXPECT_EQ(exchangeText(Exchange::CheckCodeError), QStringLiteral(": check code error"));
    EXPECT_EQ(exchangeText(Exchange::PacketLoss), QStringLiteral(": packet loss"));
    EXPECT_EQ(exchangeText(Exchange::OutOfRange), QStringLiteral(": unknow error"));
}

TEST(OptexCd5Frames, RepliesCarryADigitOrATwentyFourBitReading)
{
    // The digit sits right after Stx, and one that is not hexadecimal, such as 'x', becomes 0. The
    // check bytes in these samples are plain zeros, which shows that replyDigit and replyReading
    // do not look at them: checkReply has to come first.
    const char digit[] = {Stx, 'C', 0, 0, Etx, 0};
    EXPECT_EQ(replyDigit(digit), 12);
    const char other[] = {Stx, 'x', 0, 0, Etx, 0};
    EXPECT_EQ(replyDigit(other), 0);
    // Readings arrive with the highest byte first, the reverse of the byte order in which the
    // driver hands out M_RAW.
    const char reading[] = {Stx, '\x1a', '\xaa', '\xaa', Etx, 0};
    EXPECT_EQ(replyReading(reading), 0x1AAAAAu);
}

TEST(OptexCd5Frames, TheSensorTypeGivesScaleAndOffset)
{
    // Starts at zero so that the expected scale and offset can only come from the call.
    Calibration calibration{0, 0};
    ASSERT_TRUE(calibrationOf(2, calibration));
    EXPECT_EQ(calibration.scale, 20);
    EXPECT_EQ(calibration.offset, 85);
    EXPECT_DOUBLE_EQ(distanceOf(1048576, calibration), 85.0);
    EXPECT_DOUBLE_EQ(distanceOf(1048576 + 699050, calibration), 105.0);
    ASSERT_TRUE(calibrationOf(5, calibration));
    EXPECT_EQ(calibration.scale, 500);
    EXPECT_EQ(calibration.offset, 2000);
    // 5 is the last type with a calibration, so 6 and the negative value are refused.
    EXPECT_FALSE(calibrationOf(6, calibration));
    EXPECT_FALSE(calibrationOf(-1, calibration));
}

TEST(OptexCd5Frames, SpanAndShiftBecomeTheRawValuesOfTheirSteps)
{
    qint32 raw = 0;
    ASSERT_TRUE(spanRaw(2.0, raw));
    EXPECT_EQ(raw, 65536);
    ASSERT_TRUE(spanRaw(0, raw));
    EXPECT_EQ(raw, 0);
    // The fraction is cut off, not rounded: 3.9999 * 32768 is about 131068.7 and becomes 131068.
    ASSERT_TRUE(spanRaw(3.9999, raw));
    EXPECT_EQ(raw, 131068);
    EXPECT_FALSE(spanRaw(4.5, raw));
    EXPECT_FALSE(spanRaw(-0.1, raw));
    // NaN compares false with every limit, so a range check that only asks for "too low" or "too
    // high" would let it through.
    EXPECT_FALSE(spanRaw(std::nan(""), raw));

    ASSERT_TRUE(shiftRaw(1000, 1, raw));
    EXPECT_EQ(raw, 699050);
    // A negative shift is not the mirror image of the positive one: 1000 gives 699050, but -1000
    // gives -699049. Converting the absolute value and changing its sign would be off by one.
    ASSERT_TRUE(shiftRaw(-1000, 1, raw));
    EXPECT_EQ(raw, -699049);
    // Only the low 24 bits count for the steps, and they hold the negative number in two's
    // complement: 16777216 - 699049 = 0xF55557.
    EXPECT_EQ(quint32(raw) & 0xFFFFFF, 0xF55557u);
    ASSERT_TRUE(shiftRaw(1000, 20, raw));
    EXPECT_EQ(raw, 34953);
    EXPECT_FALSE(shiftRaw(699051, 1, raw));
    EXPECT_FALSE(shiftRaw(std::nan(""), 1, raw));
}

TEST(OptexCd5Frames, OnlySettingLettersAreQueriedAndSet)
{
    // These letters belong to the measurement, the type and the steps, so a plain setting query
    // must not reach them.
    for (char letter : QByteArray("FGHMOPQp"))
        EXPECT_FALSE(isQueryLetter(letter)) << letter;
    EXPECT_TRUE(isQueryLetter('A'));
    EXPECT_TRUE(isQueryLetter('B'));
    EXPECT_EQ(highestSetting('A'), 12);
    EXPECT_EQ(highestSetting('C'), 5);
    EXPECT_EQ(highestSetting('V'), 1);
    EXPECT_EQ(highestSetting('R'), 3);
    EXPECT_EQ(highestSetting('S'), 11);
    EXPECT_EQ(highestSetting('T'), 15);
    // 'B' may be queried but has no highest setting, and -1 marks it as one that cannot be
    // written. The two checks are separate for that reason.
    EXPECT_EQ(highestSetting('B'), -1);
    EXPECT_EQ(highestSetting('M'), -1);
}
