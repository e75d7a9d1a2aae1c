// The frame finder on a small protocol of its own: STX, a length byte, that
// many data bytes and their 8-bit sum. Frames are found whatever the
// pieces they arrive in and whatever comes before them; a wrong sum is
// counted, never handed on; the bytes held stay bounded.
#include "framefinder.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

constexpr char Stx = 0x02;
constexpr int Capacity = 64;

FrameFinder::Scan scanTestFrame(const char *bytes, int size)
{
    using Verdict = FrameFinder::Verdict;
    if (bytes[0] != Stx)
        return {Verdict::NoFrame};
    if (size < 2)
        return {Verdict::NeedMore};
    const int length = 3 + quint8(bytes[1]);
    if (length > Capacity)
        return {Verdict::NoFrame};
    if (size < length)
        return {Verdict::NeedMore};
    quint8 sum = 0;
    for (int i = 2; i < length - 1; ++i)
        sum = quint8(sum + quint8(bytes[i]));
    // A data byte may be STX: a frame may start inside a damaged one.
    if (quint8(bytes[length - 1]) != sum)
        return {Verdict::Damaged, 1};
    return {Verdict::Frame, length};
}

QByteArray frameOf(const QByteArray &data)
{
    quint8 sum = 0;
    for (const char c : data)
        sum = quint8(sum + quint8(c));
    return QByteArray(1, Stx) + char(data.size()) + data + char(sum);
}

QList<QByteArray> framesIn(FrameFinder &finder)
{
    QList<QByteArray> frames;
    QByteArray frame;
    while (finder.takeFrame(frame))
        frames << frame;
    return frames;
}

TEST(FrameFinder, FramesAreFoundWhateverTheirPiecesAndWhatCameBefore)
{
    const QByteArray a = frameOf("abc");
    const QByteArray b = frameOf("defgh");
    QByteArray wrongSum = frameOf("xyz");
    wrongSum[wrongSum.size() - 1] = char(wrongSum.at(wrongSum.size() - 1) + 1);
    const struct
    {
        const char *name;
        QByteArray line;
        int piece; // bytes per append
        QList<QByteArray> frames;
        qint64 skipped;
        qint64 damaged;
    } cases[] = {
        {"whole", a + b, 1000, {a, b}, 0, 0},
        {"a byte at a time", a + b, 1, {a, b}, 0, 0},
        {"in pieces of three", a + b, 3, {a, b}, 0, 0},
        {"a stray byte before", QByteArray(1, '\0') + a + b, 1000, {a, b}, 1, 0},
        // STX 02 03 'a' 'b' looks like a frame, with a wrong sum.
        {"a stray start before", QByteArray(1, Stx) + a, 1000, {a}, 1, 1},
        {"a wrong sum between", a + wrongSum + b, 2, {a, b}, wrongSum.size(), 1},
        {"noise before", QByteArray(40, '\x55') + a, 7, {a}, 40, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FrameFinder finder(Capacity, scanTestFrame);
        QList<QByteArray> frames;
        for (int at = 0; at < c.line.size(); at += c.piece) {
            finder.append(c.line.mid(at, c.piece));
            frames += framesIn(finder);
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(finder.skippedBytes(), c.skipped);
        EXPECT_EQ(finder.damagedFrames(), c.damaged);
        EXPECT_EQ(finder.heldSize(), 0);
    }
}

TEST(FrameFinder, APauseEndsWhatNoFrameFinished)
{
    FrameFinder finder(Capacity, scanTestFrame);
    const QByteArray a = frameOf("abc");
    finder.append(a.left(3));
    EXPECT_TRUE(framesIn(finder).isEmpty());
    finder.lineFellSilent();
    EXPECT_EQ(finder.heldSize(), 0);
    // The rest of the cut frame is no frame; the next one is.
    finder.append(a.mid(3) + a);
    EXPECT_EQ(framesIn(finder), QList<QByteArray>{a});
}

TEST(FrameFinder, NoiseIsBoundedAndCostsOnlyItsOwnLength)
{
    FrameFinder finder(Capacity, scanTestFrame);
    // A start that claims a frame longer than the noise after it.
    QByteArray noise = QByteArray(1, Stx) + char(50);
    noise += QByteArray(4000, Stx);
    for (int at = 0; at < noise.size(); at += 100) {
        finder.append(noise.mid(at, 100));
        EXPECT_TRUE(framesIn(finder).isEmpty());
        EXPECT_LE(finder.heldSize(), Capacity);
    }
    const QByteArray a = frameOf("abc");
    finder.append(a);
    // The starts left in the noise wait for bytes; the frame settles them.
    const QList<QByteArray> frames = framesIn(finder);
    EXPECT_EQ(frames, QList<QByteArray>{a});
}

// A protocol whose damaged frame gives up all its bytes (no frame starts
// inside one) tells when the line's last bytes were a damaged frame, and
// so an answer to refuse it is due, from one followed by more.
TEST(FrameFinder, TellsWhetherWhatCameEndsOnADamagedFrame)
{
    const auto wholeDamage = [](const char *bytes, int size) {
        FrameFinder::Scan scan = scanTestFrame(bytes, size);
        if (scan.verdict == FrameFinder::Verdict::Damaged)
            scan.length = 3 + quint8(bytes[1]);
        return scan;
    };
    const QByteArray good = frameOf("abc");
    QByteArray damaged = frameOf("xyz");
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) + 1);
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool endsOnDamage;
    } cases[] = {
        {"a damaged frame alone", damaged, true},
        {"noise, then a damaged frame", "\x55\x55" + damaged, true},
        {"a damaged frame, then noise", damaged + "\x55", false},
        {"a damaged frame, then a sound one", damaged + good, false},
        {"a damaged frame, then the start of one", damaged + good.left(3), false},
        {"a sound frame", good, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FrameFinder finder(Capacity, wholeDamage);
        finder.append(c.bytes);
        framesIn(finder);
        EXPECT_EQ(finder.endsOnDamagedFrame(), c.endsOnDamage);
        EXPECT_EQ(finder.damagedFrames(), 1 - int(c.bytes == good));
    }
}

} // namespace
