// The frames and records of the Handy2000 controller: how a frame is found
// in what the reads bring, its sum, and the record parsed from its text.
#include "handy2kframe.h"
#include "handy2krecord.h"
#include "handy2ktesting.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace Handy2k;

namespace {

// Feeds `chunks` to a frame finder as reads would bring them; the frames it
// found.
QList<QByteArray> framesIn(FrameFinder &frames, const QList<QByteArray> &chunks)
{
    QList<QByteArray> found;
    for (const QByteArray &chunk : chunks) {
        frames.append(chunk);
        QByteArray frame;
        // One chunk can complete several frames, so the finder is drained before the next chunk
        // comes. In "two in one read" the single append yields both frames here.
        while (frames.takeFrame(frame))
            found.append(frame);
    }
    return found;
}

template<typename T>
T numberAt(const QByteArray &record, int offset)
{
    // The offset is not checked against the record's size, so a test asserts RecordBytes before it
    // calls this.
    return qFromLittleEndian<T>(reinterpret_cast<const uchar *>(record.constData()) + offset);
}

} // namespace

TEST(Handy2kFrames, AFrameEndsAtTheFirstEtxAndTheSumBehindIt)
{
    const QByteArray frame = handyFrame(handyText());
    // A frame is a lead byte, the text, ETX and one sum byte. With the 51 characters of the plain
    // text that makes 54, the shortest frame the finder accepts; the 52 characters below make 55.
    ASSERT_EQ(frame.size(), MinFrameBytes);
    const QByteArray longer = handyFrame(handyText("0102", 52));
    QByteArray wrongSum = frame;
    // Only the last byte, the sum, is changed, so the frame keeps its length and its ETX and fails
    // on the sum alone.
    wrongSum[wrongSum.size() - 1] = char(wrongSum.at(wrongSum.size() - 1) + 1);
    const struct
    {
        const char *what;
        QList<QByteArray> chunks;
        QList<QByteArray> frames;
        qint64 damaged;
    } cases[] = {
        {"whole", {frame}, {frame}, 0},
        {"split in the text", {frame.left(20), frame.mid(20)}, {frame}, 0},
        {"split after ETX", {frame.left(53), frame.mid(53)}, {frame}, 0},
        {"one byte, then the rest", {frame.left(1), frame.mid(1)}, {frame}, 0},
        {"two in one read", {frame + longer}, {frame, longer}, 0},
        {"a stray byte before", {QByteArray(1, '\x02') + frame}, {frame}, 0},
        {"the tail of a cut frame before", {frame.mid(30) + frame}, {frame}, 0},
        {"40 bytes ending in ETX and a sum", {handyFrame(handyText("01", 37))}, {}, 0},
        {"300 bytes without ETX", {QByteArray(150, '1'), QByteArray(150, '1')}, {}, 0},
        {"a wrong sum, then a frame", {wrongSum + frame}, {frame}, 1},
        // From 55 on, FE and the frame make the right sum with a text that
        // is no record.
        {"noise that leads with a sum that fits", {QByteArray("\x55\xFE") + frame}, {frame}, 0},
    };
    for (const auto &c : cases) {
        FrameFinder frames(2 * MaxFrameBytes, scanFrame);
        EXPECT_EQ(framesIn(frames, c.chunks), c.frames) << c.what;
        // Only a span of a frame's length with a wrong sum counts as damaged. Stray bytes, cut
        // tails and the 40-byte frame, whose sum is right, leave the count at 0.
        EXPECT_EQ(frames.damagedFrames(), c.damaged) << c.what;
        // Nothing is held that could still end a frame of 300 bytes.
        EXPECT_LT(frames.heldSize(), MaxFrameBytes) << c.what;
    }
}

TEST(Handy2kFrame, TheSumCoversTextAndEtxButNotTheLeadByte)
{
    const QByteArray frame = handyFrame(handyText());
    EXPECT_TRUE(hasRightSum(frame));
    EXPECT_FALSE(hasRightSum(handyFrame(handyText(), 1)));
    QByteArray otherLead = frame;
    // The lead byte may be anything: with 7F in place of STX the sum still fits.
    otherLead[0] = '\x7f';
    EXPECT_TRUE(hasRightSum(otherLead));
    QByteArray changedText = frame;
    // This changes the sum only while the plain text has something other than '9' as its fifth
    // character.
    changedText[5] = '9';
    EXPECT_FALSE(hasRightSum(changedText));
    // Two bytes leave no room for a sum behind ETX; the check has to say no to such a short input.
    EXPECT_FALSE(hasRightSum(QByteArray("\x02\x03")));

    EXPECT_EQ(recordText(frame), handyText());
    // The text ends at its first NUL. The explicit length 8 keeps the NUL and "xyz" in the frame;
    // without it the literal would end at "0102" and the cut would go untested.
    EXPECT_EQ(recordText(handyFrame(QByteArray("0102\0xyz", 8))), QByteArray("0102"));
}

TEST(Handy2kRecordParser, AMatchingTextFillsTheRecordsFields)
{
    RecordParser parser;
    // The text splits by position into 07, 99, 98765432, the date 231231235959 and the letter C;
    // four numbers follow, and a unit such as Nm is dropped.
    const QByteArray record = parser.parse(handyText("079998765432231231235959C 12.5Nm 1.25 -3 .5"));
    ASSERT_EQ(record.size(), RecordBytes);
    EXPECT_EQ(numberAt<quint32>(record, Offset::Number), 98765432u);
    EXPECT_EQ(numberAt<quint8>(record, Offset::FieldOne), 7);
    EXPECT_EQ(numberAt<quint8>(record, Offset::FieldTwo), 99);
    EXPECT_FLOAT_EQ(floatAt(record, Offset::Values), 12.5f);
    EXPECT_FLOAT_EQ(floatAt(record, Offset::Values + 4), 1.25f);
    EXPECT_FLOAT_EQ(floatAt(record, Offset::Values + 8), -3.0f);
    EXPECT_FLOAT_EQ(floatAt(record, Offset::Values + 12), 0.5f);
    EXPECT_EQ(numberAt<quint16>(record, Offset::Year), 2023);
    // Month 12, day 31, hour 23, minute 59 and second 59, one binary byte each. The two-digit year
    // 23 is kept apart as 2023.
    EXPECT_EQ(record.mid(Offset::DateParts, 5), QByteArray("\x0c\x1f\x17\x3b\x3b"));
    EXPECT_EQ(record.mid(Offset::DateText, 12), QByteArray("231231235959"));
    EXPECT_EQ(record.at(42), '\0');
    EXPECT_EQ(record.mid(Offset::JudgementLetter, 2), QByteArray("C\0", 2));
    EXPECT_EQ(record.at(Offset::JudgementCode), 2);
    EXPECT_EQ(record.at(Offset::NewResult), 1);
    // With no length given, mid() runs to the end, so this also fixes the record at 48 bytes.
    EXPECT_EQ(record.mid(46), QByteArray(2, '\0'));
}

TEST(Handy2kRecordParser, JudgementsNumbersAndWhatDoesNotMatch)
{
    // The accepted texts vary signs, bare points, units, blanks and a tail behind the fourth
    // number. The refused ones spoil one thing each: the judgement letter, a digit, the start, the
    // count of numbers, the blank behind a unit, or the length of the date.
    const struct
    {
        const char *text;
        int code; // -1: no record
        float first;
        float last;
    } cases[] = {
        {"010212345678000101000000O1 2 3 4", 0, 1, 4},
        {"010212345678000101000000N+1.5 2 3 4.", 1, 1.5f, 4},
        {"010212345678000101000000A.25kgf 2 3 -4.75 tail", 3, 0.25f, -4.75f},
        {"010212345678000101000000C   7\t8 9   10", 2, 7, 10},
        {"010212345678000101000000X1 2 3 4", -1, 0, 0},
        {"A10212345678000101000000O1 2 3 4", -1, 0, 0},
        {" 010212345678000101000000O1 2 3 4", -1, 0, 0},
        {"010212345678000101000000O1 2 3", -1, 0, 0},
        {"010212345678000101000000O1Nm2 3 4", -1, 0, 0},
        {"01021234567800010100000O1 2 3 4", -1, 0, 0},
        {"", -1, 0, 0},
    };
    RecordParser parser;
    for (const auto &c : cases) {
        const QByteArray record = parser.parse(c.text);
        if (c.code < 0) {
            // A text that does not match gives an empty array, not a partly filled record.
            EXPECT_TRUE(record.isEmpty()) << c.text;
            continue;
        }
        ASSERT_EQ(record.size(), RecordBytes) << c.text;
        // The letters O, N, C and A become 0, 1, 2 and 3.
        EXPECT_EQ(record.at(Offset::JudgementCode), c.code) << c.text;
        EXPECT_FLOAT_EQ(floatAt(record, Offset::Values), c.first) << c.text;
        EXPECT_FLOAT_EQ(floatAt(record, Offset::Values + 12), c.last) << c.text;
        // The accepted texts share the date 000101000000, hence one expected year and one set of
        // date parts for all of them.
        EXPECT_EQ(numberAt<quint16>(record, Offset::Year), 2000) << c.text;
        EXPECT_EQ(record.mid(Offset::DateParts, 5), QByteArray("\x01\x01\x00\x00\x00", 5)) << c.text;
    }
}

TEST(Handy2kSharedRecord, StoresClearsAndKeepsItsSize)
{
    SharedRecord shared;
    // Before anything is stored the snapshot already has the full size, all zeros, so fields can
    // be read from it at their offsets.
    EXPECT_EQ(shared.snapshot(), QByteArray(RecordBytes, '\0'));
    EXPECT_FALSE(shared.hasNewResult());
    const QByteArray record = RecordParser().parse(handyText());
    shared.store(record);
    EXPECT_EQ(shared.snapshot(), record);
    EXPECT_TRUE(shared.hasNewResult());
    shared.clearNewResult();
    EXPECT_FALSE(shared.hasNewResult());
    QByteArray taken = record;
    // Clearing the new result touches this one byte; the values and the date stay readable.
    taken[Offset::NewResult] = 0;
    EXPECT_EQ(shared.snapshot(), taken);
    shared.clearAll();
    EXPECT_EQ(shared.snapshot(), QByteArray(RecordBytes, '\0'));
}
