// The scale board's commands, its board information and capture answers
// against texts written out by hand.
#include "scaleprotocol.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace ScaleProtocol;

namespace {

// `index` counts samples of two bytes. They are read as signed because a capture can hold negative
// weights.
qint16 sampleAt(const QByteArray &readbuf, int index)
{
    return qFromLittleEndian<qint16>(reinterpret_cast<const uchar *>(readbuf.constData() + 2 * index));
}

// The count lies right behind the room for 1000 samples of two bytes, at byte 2000.
quint16 countOf(const QByteArray &readbuf)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(readbuf.constData() + SampleCountOffset));
}

// Four bytes from offset 2002, which is no multiple of four; qFromLittleEndian reads from bytes
// and needs no alignment.
quint32 sumOf(const QByteArray &readbuf)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(readbuf.constData() + SampleSumOffset));
}

} // namespace

TEST(ScaleProtocol, CommandsHoldTheirNumbersToWhatTheBoardTakes)
{
    // Periods are held to 10 to 10000 ms and limits to a size of 3 to 5000 g. An upper limit of
    // -20 becomes +3, not +20: the sign is not dropped. 23456 g goes out as 23 kg with the
    // remainder cut, while 500 g stays in grams.
    const struct
    {
        QByteArray command;
        const char *text;
    } cases[] = {
        {caprateCommand(5), "$caprate:10ms#"},
        {caprateCommand(250), "$caprate:250ms#"},
        {caprateCommand(20000), "$caprate:10000ms#"},
        {upperLimitCommand(1), "$limit:+3g#"},
        {upperLimitCommand(6000), "$limit:+5000g#"},
        {upperLimitCommand(-20), "$limit:+3g#"},
        {lowerLimitCommand(-1), "$limit:-3g#"},
        {lowerLimitCommand(-7000), "$limit:-5000g#"},
        {lowerLimitCommand(-250), "$limit:-250g#"},
        {capacityCommand(500), "$capacity500g#"},
        {capacityCommand(23456), "$capacity23kg#"},
        {capacityCommand(5000), "$capacity5kg#"},
        {setPointCommand("100"), "$set:100g#"},
        {setPointCommand("100g"), "$set:100g#"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.command, QByteArray(c.text));
}

TEST(ScaleProtocol, OnlyAWeightLineIsAWeight)
{
    // The last text passes because only the beginning is checked; what follows the first line does
    // not matter. "12345g" shows that the blank before CR LF may be missing.
    for (const char *line : {"  0g \r\n", "1234g \r\n", " -5g \r\n", "12345g\r\n", " 42g \r\n  7g \r\n"})
        EXPECT_TRUE(startsWithWeightLine(line)) << line;
    // Besides noise in front, these fail for a missing line feed, missing digits or a blank
    // between the digits. The first needs its length because of the zero byte at its start.
    const QByteArray noisy[] = {
        QByteArray("\0 42g \r\n", 8), "\xff\x55\xaa\r\n", "\x02\x03:%@ 42g \r\n", "$Command OK!#\r\n", " 42g \r",
        "g \r\n", " 4 2g \r\n", "",
    };
    for (const QByteArray &answer : noisy)
        EXPECT_FALSE(startsWithWeightLine(answer)) << answer.toHex().constData();
}

TEST(ScaleProtocol, BoardInformationIsCompleteOnceTheCaptureRateLineEnds)
{
    EXPECT_FALSE(boardInfoComplete("ID\r\nLoadcell :5Kg\r\n"));
    // There is a CR LF in this text, but it lies before the capture rate line, whose number may
    // still be growing.
    EXPECT_FALSE(boardInfoComplete("ID\r\nLoadcell :5Kg\r\nCapture rate : 10"));
    EXPECT_FALSE(boardInfoComplete("ID\r\nCapture rate : 10ms\r"));
    EXPECT_TRUE(boardInfoComplete("ID\r\nCapture rate : 10ms\r\n"));
}

TEST(ScaleProtocol, BoardInformationFillsTheSlotsAndNamesTheSettings)
{
    BoardInformation info;
    ASSERT_TRUE(parseBoardInfo("Scale board V2.1 with a very long name\r\nLoadcell :5Kg\r\n"
                               "Limit Plus : 4000g\r\nLimit Minus : -3500g\r\nCapture rate : 100ms\r\nextra\r\n",
                               info));
    ASSERT_EQ(info.block.size(), BoardInfoBytes);
    // A line longer than its slot is cut at 30 bytes, which leaves no zero at its end.
    EXPECT_EQ(info.block.mid(0, 30), QByteArray("Scale board V2.1 with a very l"));
    EXPECT_EQ(info.block.mid(30, 30), QByteArray("Loadcell :5Kg\r").leftJustified(30, '\0'));
    // The fifth slot is the last. The sixth line, "extra", has no place and is dropped.
    EXPECT_EQ(info.block.mid(120, 30), QByteArray("Capture rate : 100ms\r").leftJustified(30, '\0'));
    EXPECT_TRUE(info.hasCapacity);
    EXPECT_EQ(info.capacityGrams, 5000u);
    EXPECT_EQ(info.upperLimit, 4000);
    EXPECT_EQ(info.lowerLimit, -3500);
    EXPECT_EQ(info.caprateMs, 100);

    // `info` is used again on purpose: the flags of the parse before must not show through.
    ASSERT_TRUE(parseBoardInfo(QByteArray("ID\r\nLoadcell :500g\r\n\0Limit Plus : 1g\r\n", 35), info));
    EXPECT_EQ(info.capacityGrams, 500u);
    // Text after a zero byte is not read.
    EXPECT_FALSE(info.hasUpperLimit);
    EXPECT_EQ(info.block.mid(60, 30), QByteArray(30, '\0'));

    // Lines that do not name their setting leave it alone.
    ASSERT_TRUE(parseBoardInfo("ID\r\nLimit Plus : 9g\r\n", info));
    // Settings are looked for on their own line: the second is the loadcell's, so a limit found
    // there sets neither the capacity nor the upper limit.
    EXPECT_FALSE(info.hasCapacity);
    EXPECT_FALSE(info.hasUpperLimit);

    EXPECT_FALSE(parseBoardInfo("\n\n\n", info));
    // A zero byte at the start ends the text before its first line, so there is nothing to parse.
    EXPECT_FALSE(parseBoardInfo(QByteArray("\0ID\r\n", 5), info));
}

TEST(ScaleProtocol, ACaptureStoresItsScaledSamplesCountAndSum)
{
    QByteArray readbuf(ReadbufBytes, '\0');
    // 5010 stands for -10, and the step of 2 scales samples and sum alike: 20, 40, -20 and 70.
    applyCapture("$3#$10g20g5010g#$SUM:35#step=2g\r\n", readbuf);
    EXPECT_EQ(countOf(readbuf), 3);
    EXPECT_EQ(sampleAt(readbuf, 0), 20);
    EXPECT_EQ(sampleAt(readbuf, 1), 40);
    EXPECT_EQ(sampleAt(readbuf, 2), -20);
    EXPECT_EQ(sumOf(readbuf), 70u);
    EXPECT_EQ(readbuf.size(), ReadbufBytes);

    // Samples in "s", a fractional step cut toward zero.
    applyCapture("$2#$7s3s#$SUM:10#step=0.5s\r\n", readbuf);
    // 7 times 0.5 is 3.5 and is stored as 3; 3 times 0.5 is 1.5 and is stored as 1. The third
    // sample of the earlier capture must be cleared to 0.
    EXPECT_EQ(countOf(readbuf), 2);
    EXPECT_EQ(sampleAt(readbuf, 0), 3);
    EXPECT_EQ(sampleAt(readbuf, 1), 1);
    EXPECT_EQ(sampleAt(readbuf, 2), 0);
    EXPECT_EQ(sumOf(readbuf), 5u);
}

TEST(ScaleProtocol, ACaptureWhoseCountDoesNotMatchKeepsTheSamples)
{
    QByteArray readbuf(ReadbufBytes, '\0');
    applyCapture("$3#$10g20g5010g#$SUM:35#step=2g\r\n", readbuf);
    // Four samples announced but three given: samples and count stay as they were, while the sum
    // is taken.
    applyCapture("$4#$1g2g3g#$SUM:6#step=1g\r\n", readbuf);
    EXPECT_EQ(countOf(readbuf), 3);
    EXPECT_EQ(sampleAt(readbuf, 0), 20);
    // The sum stands on its own.
    EXPECT_EQ(sumOf(readbuf), 6u);

    // More samples than the block holds never reach past it.
    QByteArray many = "$1001#$";
    for (int i = 0; i < 1001; ++i)
        many += "1g";
    applyCapture(many + "#$SUM:1#step=1g\r\n", readbuf);
    EXPECT_EQ(readbuf.size(), ReadbufBytes);
    EXPECT_EQ(countOf(readbuf), 3);

    // A step the numbers cannot hold is held to their range.
    applyCapture("$1#$100g#$SUM:5#step=1e30g\r\n", readbuf);
    EXPECT_EQ(sampleAt(readbuf, 0), 32767);
    EXPECT_EQ(sumOf(readbuf), 0xFFFFFFFFu);
}

TEST(ScaleProtocol, TheSetPointAnswerLosesItsMarks)
{
    // The blank behind "$" stays, as only the marks and the line end are taken off.
    EXPECT_EQ(setPointAnswerText("$ OK!#\r\n"), QByteArray(" OK"));
    EXPECT_EQ(setPointAnswerText("$ error!#\r\n"), QByteArray(" error"));
}
