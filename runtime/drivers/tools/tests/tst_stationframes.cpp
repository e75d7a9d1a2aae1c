// The reply of the asked station on a shared line, whatever comes around it:
// a neighbour's late frames, stray bytes, pieces of any size.
#include "stationframes.h"
#include "testchannel.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// Gives the bytes of `chunks` one read each, then nothing (the time-out).
class ChunkChannel : public TestChannel
{
public:
    explicit ChunkChannel(QList<QByteArray> chunks)
        : m_chunks(std::move(chunks))
    {
    }
    int read(char *buf, int len) override
    {
        if (m_chunks.isEmpty())
            return 0;
        QByteArray &next = m_chunks.first();
        const int count = qMin(len, next.size());
        std::copy(next.cbegin(), next.cbegin() + count, buf);
        next.remove(0, count);
        if (next.isEmpty())
            m_chunks.removeFirst();
        ++reads;
        return count;
    }
    int write(char *, int len) override { return len; }

    int reads = 0;

private:
    QList<QByteArray> m_chunks;
};

bool isStationOnes(const QByteArray &frame)
{
    return frame.mid(1, 2) == "01";
}

// A frame "<" station ... ">" is station 01's when its two characters say so.
StationFrame receiveFrame(QList<QByteArray> chunks, int room = 64)
{
    ChunkChannel channel(std::move(chunks));
    return receiveStationFrame(&channel, room, '<', '>', isStationOnes);
}

QByteArray receive(QList<QByteArray> chunks, int room = 64)
{
    return receiveFrame(std::move(chunks), room).bytes;
}

// What the read that ended the answer brought behind it is gone with the
// reply: `followed`, the reply tells that it came, whatever it was, so that
// no silence after the answer is waited for in vain.
struct Case
{
    const char *what;
    QList<QByteArray> chunks;
    QByteArray answer;
    bool followed = false;
};

void expectFrame(const StationFrame &frame, const Case &c)
{
    EXPECT_EQ(frame.bytes, c.answer) << c.what;
    EXPECT_EQ(frame.followed, c.followed) << c.what;
}

} // namespace

TEST(StationFrames, TheAskedStationsFrameIsTakenWhateverComesAroundItAndTellsWhatCameRightBehind)
{
    const QList<Case> cases{
        {"alone", {"<01 data>"}, "<01 data>"},
        {"in pieces", {"<0", "1 da", "ta>"}, "<01 data>"},
        {"after a neighbour's late frame", {"<02 late>", "<01 data>"}, "<01 data>"},
        {"after a neighbour's frame in the same read", {"<02 late><01 data>"}, "<01 data>"},
        {"after two neighbours' frames", {"<02 a><03 b>", "<01 data>"}, "<01 data>"},
        {"after stray bytes", {"xx", "y<01 data>"}, "<01 data>"},
        {"split around a neighbour's frame's end", {"<02 la", "te><0", "1 data>"}, "<01 data>"},
        {"after a neighbour's frame cut off", {"<02 la", "<01 data>"}, "<01 data>"},
        {"the next reply in a read of its own", {"<01 d", "ata>", "<01 next>"}, "<01 data>"},
        {"with its own next reply in the same read", {"<01 data><01 next>"}, "<01 data>", true},
        {"with a neighbour's frame in the same read", {"<01 data><02 more>"}, "<01 data>", true},
        {"with the start of a frame in the same read", {"<01 data><0"}, "<01 data>", true},
        {"with junk in the same read", {"<01 data>x"}, "<01 data>", true},
        {"in pieces, the next reply in the last", {"<01 d", "ata><01 next>"}, "<01 data>", true},
        {"after a neighbour's frame, junk behind", {"<02 late><01 data>x"}, "<01 data>", true},
        // Nothing else came: what was passed over last is what the checks
        // meet, and no answer stands to be confirmed.
        {"only a neighbour's frame", {"<02 late>"}, "<02 late>"},
        {"only stray bytes", {"noise"}, "noise"},
        {"a frame cut by the time-out", {"<02 late>", "<01 da"}, "<01 da"},
        {"nothing", {}, ""},
    };
    for (const Case &c : cases)
        expectFrame(receiveFrame(c.chunks), c);
}

TEST(StationFrames, AFrameLongerThanTheRoomIsCutToItAndANeighboursIsPassedOver)
{
    EXPECT_EQ(receive({"<01 0123456789>"}, 8), "<01 0123");
    // A neighbour's frame too long for the room is passed over to its end.
    EXPECT_EQ(receive({"<02 0123456789>", "<01 ab>"}, 8), "<01 ab>");
    EXPECT_EQ(receive({"<02 0123456789><01 ab>"}, 8), "<01 ab>");
}

TEST(StationFrames, TheBytesAfterTheEndBelongToTheFrameAndWhatComesAfterThemFollowsIt)
{
    const QList<Case> cases{
        {"alone", {"<01 data>S1"}, "<01 data>S1"},
        {"its sum in a later piece", {"<01 data>", "S", "1"}, "<01 data>S1"},
        {"after a neighbour's frame", {"<02 late>S2<01 data>S1"}, "<01 data>S1"},
        {"after a neighbour's frame split in its sum", {"<02 late>S", "2<01 data>S1"}, "<01 data>S1"},
        {"after a neighbour's frame cut in its sum", {"<02 late>S<01 data>S1"}, "<01 data>S1"},
        {"after stray bytes ending in an end", {"xx>", "<01 data>S1"}, "<01 data>S1"},
        {"with the next bytes behind it", {"<01 data>S1<02 more>S2"}, "<01 data>S1", true},
        {"its sum and the next reply in a later piece", {"<01 data>S", "1<01 next>S1"}, "<01 data>S1", true},
        {"with junk behind its sum", {"<01 data>S1x"}, "<01 data>S1", true},
        // Nothing else came: what was passed over last, or the cut answer.
        {"only a neighbour's frame", {"<02 late>S2"}, "<02 late>S2"},
        {"cut in its sum by the time-out", {"<02 late>S2", "<01 data>S"}, "<01 data>S"},
    };
    for (const Case &c : cases) {
        ChunkChannel channel(c.chunks);
        expectFrame(receiveStationFrame(&channel, 64, StationFrameBounds{"<", '>', 2}, isStationOnes), c);
    }
}

TEST(StationFrames, AnyOfTheStartBytesBeginsAFrame)
{
    ChunkChannel channel({"[02 refused>", "<02 late>[01 refused>"});
    EXPECT_EQ(receiveStationFrame(&channel, 64, StationFrameBounds{"<[", '>'}, isStationOnes).bytes, "[01 refused>");
}

TEST(StationFrames, NothingIsReadPastTheAnswer)
{
    ChunkChannel channel({"<01 data>", "<01 next>"});
    const StationFrame frame = receiveStationFrame(&channel, 64, '<', '>', [](const QByteArray &) { return true; });
    EXPECT_EQ(frame.bytes, "<01 data>");
    EXPECT_FALSE(frame.followed) << "the next frame is still unread";
    EXPECT_EQ(channel.reads, 1);
}

// Frames opened and closed by DLE control pairs, every 0x10 inside them
// doubled: "{" and "}" stand for STX and ETX; a start or end byte counts
// only behind a DLE that no other doubles.
TEST(StationFrames, WithDleControlPairsOnlyAnUndoubledDleMakesAStartOrAnEnd)
{
    const StationFrameBounds dleFrames{"\x02", '\x03', 2, true};
    const auto station01 = [](const QByteArray &frame) { return frame.mid(2, 2) == "01"; };
    const auto pairs = [](QByteArray text) {
        return text.replace('D', '\x10').replace('{', '\x02').replace('}', '\x03');
    };
    const QList<Case> cases{
        {"alone", {pairs("D{01 dataD}S1")}, pairs("D{01 dataD}S1")},
        {"data 10 03 and 10 02 doubled inside", {pairs("D{01 DD} DD{ DDDD}D}S1")}, pairs("D{01 DD} DD{ DDDD}D}S1")},
        {"a start in the data, not doubled, cuts the frame", {pairs("D{02 laD{01 dataD}S1")},
         pairs("D{01 dataD}S1")},
        {"the start's DLE the last byte of a read", {pairs("xxD"), pairs("{01 dataD}S1")}, pairs("D{01 dataD}S1")},
        {"after a neighbour's frame in the same read", {pairs("D{02 DD}D}S2D{01 dataD}S1")}, pairs("D{01 dataD}S1")},
        {"after a neighbour's frame split at its DLE", {pairs("D{02 lateD"), pairs("}S2D{01 dataD}S1")},
         pairs("D{01 dataD}S1")},
        {"a start and end without DLE are data", {pairs("D{01 {da}taD}S1")}, pairs("D{01 {da}taD}S1")},
        {"with the next frame in the same read", {pairs("D{01 dataD}S1D{01 next")}, pairs("D{01 dataD}S1"), true},
        {"cut in its sum by the next frame", {pairs("D{02 lateD}SD{01 dataD}S1")}, pairs("D{01 dataD}S1")},
        {"cut by the time-out after a doubled DLE", {pairs("D{01 dataDD}S1")}, pairs("D{01 dataDD}S1")},
    };
    for (const Case &c : cases) {
        ChunkChannel channel(c.chunks);
        expectFrame(receiveStationFrame(&channel, 64, dleFrames, station01), c);
    }
}

namespace {

// A frame "#", its station, a digit and that many bytes of any value, a
// start byte among them: where it ends only its length tells.
FrameSpan countedFrame(const QByteArray &held)
{
    const int start = held.indexOf('#');
    if (start < 0 || held.size() < start + 3)
        return {start, -1};
    const int end = start + 3 + (held.at(start + 2) - '0');
    return {start, end <= held.size() ? end : -1};
}

} // namespace

TEST(StationFrames, AFrameThatOnlyItsOwnFieldsBoundIsLocatedByThem)
{
    const auto isStationOne = [](const QByteArray &frame) { return frame.at(1) == '1'; };
    const QList<Case> cases{
        {"alone", {"#13abc"}, "#13abc"},
        {"a start byte in its data", {"#13a#c"}, "#13a#c"},
        {"in pieces", {"#1", "3a", "bc"}, "#13abc"},
        {"after stray bytes", {"xy#13abc"}, "#13abc"},
        {"after a neighbour's frame in the same read", {"#22#2#13abc"}, "#13abc"},
        {"after a neighbour's frame in a read of its own", {"#22xy", "#13abc"}, "#13abc"},
        {"with the next reply in the same read", {"#13abc#13def"}, "#13abc", true},
        {"with junk in the same read", {"#13abcx"}, "#13abc", true},
        {"the next reply in a read of its own", {"#13abc", "#13def"}, "#13abc"},
        // Nothing else came: what was passed over last, or the cut answer.
        {"only a neighbour's frame", {"#22xy"}, "#22xy"},
        {"cut by the time-out", {"#22xy#13a"}, "#13a"},
        {"nothing", {}, ""},
    };
    for (const Case &c : cases) {
        ChunkChannel channel(c.chunks);
        expectFrame(receiveStationFrame(&channel, 64, countedFrame, isStationOne), c);
    }
}
