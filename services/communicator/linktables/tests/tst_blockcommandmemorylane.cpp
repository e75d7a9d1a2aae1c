#include "blockcommandmemorylane.h"
#include "blockhotzone.h"
#include "commandstreamtesting.h"

#include <QRegExp>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace StreamTesting;

namespace {

// Five words from W10 with the zones of three tags.
BlockCommandMemoryLane wordLane()
{
    BlockCommandMemoryLane lane;
    lane.init(driverCommand("W10", CommunicatorCommand::WordType, 5), 2);
    lane.addHotZone(driverCommand("w10", CommunicatorCommand::WordType), 0);
    lane.addHotZone(driverCommand("w11", CommunicatorCommand::DWordType), 2);
    lane.addHotZone(driverCommand("w14", CommunicatorCommand::WordType), 8);
    return lane;
}

QByteArray withBitFlipped(QByteArray bytes, int byteIndex, int bit)
{
    bytes[byteIndex] = char(quint8(bytes.at(byteIndex)) ^ (1u << bit));
    return bytes;
}

} // namespace

TEST(BlockCommandMemoryLane, WorkedExampleMarksZonesZeroAndOne)
{
    const BlockCommandMemoryLane lane = wordLane();
    ASSERT_EQ(lane.hotZones().size(), 3);
    const int places[][2] = {{0, 2}, {2, 4}, {8, 2}};
    for (int id = 0; id < 3; ++id) {
        EXPECT_EQ(lane.hotzone(id).offset(), places[id][0]) << id;
        EXPECT_EQ(lane.hotzone(id).dataLength(), places[id][1]) << id;
        EXPECT_FALSE(lane.isHotzoneFromBitType(id)) << id;
    }
    const QByteArray previous = QByteArray::fromHex("00010203040506070809");
    const QByteArray current = QByteArray::fromHex("000a0203040606070809");
    EXPECT_EQ(lane.markDiffZone(current, previous), QSet<int>({0, 1}));
    EXPECT_TRUE(lane.markDiffZone(current, current).isEmpty());
    EXPECT_EQ(lane.extractData(1, current), QByteArray::fromHex("02030406"));
    EXPECT_EQ(lane.laneValue(), 2);
    EXPECT_EQ(lane.stringKey(), "W10_2_5");
}

TEST(BlockCommandMemoryLane, BitZoneChangesOnlyWithItsOwnBit)
{
    BlockCommandMemoryLane lane;
    lane.init(driverCommand("W0", CommunicatorCommand::WordType, 4), 0);
    ASSERT_TRUE(lane.addBitHotZone(driverCommand("W2.10", CommunicatorCommand::BitType), 4, 10));
    const BlockHotZone zone = lane.hotzone(0);
    EXPECT_EQ(zone.dataLength(), 2);
    EXPECT_TRUE(lane.isHotzoneFromBitType(0));

    const QByteArray previous = QByteArray::fromHex("0011223344556677");
    const struct
    {
        int byteIndex;
        int bit;
        bool changed;
    } cases[] = {{4, 0, false}, {4, 2, false}, {5, 2, true}, {5, 3, false}, {6, 2, false}, {3, 2, false}};
    for (const auto &c : cases) {
        const QSet<int> changed = lane.markDiffZone(withBitFlipped(previous, c.byteIndex, c.bit), previous);
        EXPECT_EQ(changed.contains(0), c.changed) << c.byteIndex << "." << c.bit;
    }
}

TEST(BlockCommandMemoryLane, BitValuesOfBitZones)
{
    const QByteArray bytes = QByteArray::fromHex("01800000ff");
    const struct
    {
        int offset;
        int bitOffset;
        QByteArray data;
        int bit;
    } cases[] = {
        {0, 0, bytes, 1},
        {0, 15, bytes, 1},                                // bit 7 of byte 1
        {0, 14, bytes, 0},
        {1, 31, QByteArray::fromHex("0000000080"), 1},    // bit 7 of the fourth byte from offset
        {1, 31, QByteArray::fromHex("00ffffff7f"), 0},
        {3, 8, QByteArray::fromHex("000000ff01"), 1},     // fewer than four bytes left
        {3, 16, QByteArray::fromHex("000000ffff"), 0},    // past the end reads 0
        {5, 0, bytes, 0},                                 // at the end
        {0, 0, QByteArray(), 0},
    };
    for (const auto &c : cases) {
        BlockHotZone zone(driverCommand("b", CommunicatorCommand::BitType), c.offset, c.bitOffset / 8 + 1);
        zone.setBitOffset(c.bitOffset);
        EXPECT_EQ(zone.extractBitData(c.data), c.bit) << c.offset << "/" << c.bitOffset;
    }
}

TEST(BlockCommandMemoryLane, BytesOfByteZones)
{
    const QByteArray bytes = QByteArray::fromHex("0102030405");
    const struct
    {
        int offset;
        int length;
        QByteArray data;
    } cases[] = {
        {0, 2, QByteArray::fromHex("0102")},
        {3, 4, QByteArray::fromHex("0405")}, // cut short at the end
        {5, 2, QByteArray()},                // offset equal to the byte count
        {6, 1, QByteArray()},
        {-1, 2, QByteArray()},               // damaged zones reach nothing
        {1, -1, QByteArray()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            BlockHotZone(driverCommand("z", CommunicatorCommand::WordType), c.offset, c.length).extractData(bytes),
            c.data)
            << c.offset << "+" << c.length;
}

TEST(BlockCommandMemoryLane, GrowingAndShrinkingBytes)
{
    const BlockCommandMemoryLane lane = wordLane();
    const QByteArray full = QByteArray::fromHex("00010203040506070809");
    // Only the first four bytes were there before: zones over bytes 4..9 are new.
    EXPECT_EQ(lane.markDiffZone(full, full.left(4)), QSet<int>({1, 2}));
    EXPECT_EQ(lane.markDiffZone(full, QByteArray()), QSet<int>({0, 1, 2}));
    // Bytes that only the previous image had change nothing.
    EXPECT_TRUE(lane.markDiffZone(full.left(4), full).isEmpty());
    EXPECT_EQ(lane.markDiffZone(QByteArray::fromHex("0001"), QByteArray::fromHex("0000ffffffffffffffff")),
              QSet<int>({0}));
}

TEST(BlockCommandMemoryLane, ZoneKeysAreUnique)
{
    BlockCommandMemoryLane lane = wordLane();
    EXPECT_FALSE(lane.addHotZone(driverCommand("w11", CommunicatorCommand::DWordType), 6));
    EXPECT_FALSE(lane.addBitHotZone(driverCommand("w10", CommunicatorCommand::WordType), 0, 3));
    EXPECT_EQ(lane.hotZones().size(), 3);
    // Another key at the same place is a new zone.
    EXPECT_TRUE(lane.addHotZone(driverCommand("w11", CommunicatorCommand::WordType), 2));
    EXPECT_TRUE(lane.contains(driverCommand("w11", CommunicatorCommand::WordType)));
    EXPECT_EQ(lane.hotzone(driverCommand("w11", CommunicatorCommand::WordType)).offset(), 2);
    EXPECT_EQ(lane.hotzone(driverCommand("nope", CommunicatorCommand::WordType)).address, "S>NULL");
}

TEST(BlockCommandMemoryLane, InvalidIdsGiveNeutralResults)
{
    const BlockCommandMemoryLane lane = wordLane();
    const QByteArray bytes(10, '\xff');
    for (int id : {-1, 3}) {
        EXPECT_FALSE(lane.isHotzoneIDValid(id)) << id;
        EXPECT_EQ(lane.getHotZoneCommunicatorCommand(id).address, "S>NULL") << id;
        EXPECT_TRUE(lane.extractData(id, bytes).isEmpty()) << id;
        EXPECT_EQ(lane.extractBitData(id, bytes), 0) << id;
        EXPECT_FALSE(lane.isHotzoneFromBitType(id)) << id;
    }
    EXPECT_EQ(lane.getAllHotZoneId(), QSet<int>({0, 1, 2}));
    EXPECT_EQ(lane.getHotZoneCommunicatorCommand(2).address, "w14");
}

TEST(BlockCommandMemoryLane, MergeAppendsWithoutDuplicateCheck)
{
    BlockCommandMemoryLane lane = wordLane();
    lane.mergeLane(wordLane());
    EXPECT_EQ(lane.hotZones().size(), 6);
    EXPECT_EQ(lane.hotzone(3).address, "w10");
    lane.clearHotZone();
    EXPECT_TRUE(lane.hotZones().isEmpty());
    EXPECT_EQ(lane.stringKey(), "W10_2_5");
}

TEST(BlockCommandMemoryLane, PatternsAndComparison)
{
    const BlockCommandMemoryLane lane = wordLane();
    EXPECT_TRUE(lane.hadPatternMatchAnyContext(QRegExp("w1[4]")));
    EXPECT_TRUE(lane.hadPatternMatchAnyContext(QRegExp("^W10$")));
    EXPECT_FALSE(lane.hadPatternMatchAnyContext(QRegExp("D")));
    BlockCommandMemoryLane other;
    other.init(driverCommand("W10", CommunicatorCommand::WordType, 5), 9);
    EXPECT_TRUE(lane == other);
    other.init(driverCommand("X0", CommunicatorCommand::WordType, 5), 9);
    EXPECT_TRUE(lane < other);
    EXPECT_FALSE(lane.isSignelCommand());
}

TEST(BlockCommandMemoryLane, DumpText)
{
    BlockCommandMemoryLane lane = wordLane();
    lane.setLinkId(3);
    lane.addBitHotZone(driverCommand("w15.2", CommunicatorCommand::BitType), 8, 2);
    EXPECT_EQ(lane.dump(), "--Lane: W10 Word length=5 link id=3<br>\n"
                           "----HotZone: w10(Word) data size=2 offset=0<br>\n"
                           "----HotZone: w11(DoubleWord) data size=4 offset=2<br>\n"
                           "----HotZone: w14(Word) data size=2 offset=8<br>\n"
                           "----BitHotZone: w15.2(Bit) data size=1 offset=8 bit_offset=2<br>\n");
}

TEST(BlockCommandMemoryLane, DataTypeNames)
{
    const char *names[] = {"Bit", "Byte", "Word", "DoubleWord", "", "Block", "", "", "", ""};
    for (int type = 0; type < 10; ++type)
        EXPECT_EQ(communicatorDataType(driverCommand("x", CommunicatorCommand::DataType(type))), names[type]) << type;
}

TEST(BlockCommandMemoryLane, StreamForm)
{
    BlockCommandMemoryLane lane;
    lane.setLinkId(4);
    lane.init(driverCommand("D0", CommunicatorCommand::WordType, 2), 6);
    CommunicatorCommand bit = driverCommand("D1.2", CommunicatorCommand::BitType);
    bit.scanTime = 0;
    lane.addHotZone(driverCommand("D0", CommunicatorCommand::WordType), 0);
    lane.addBitHotZone(bit, 2, 2);

    const QByteArray want = expected([&](QDataStream &s) {
        s << qint32(4);
        putCommand(s, lane.command());
        s << qint32(6) << qint32(2);
        putCommand(s, driverCommand("D0", CommunicatorCommand::WordType));
        s << qint32(0) << qint32(2) << qint32(-1);
        putCommand(s, bit);
        s << qint32(2) << qint32(1) << qint32(2);
    });
    EXPECT_EQ(written(lane).toHex(), want.toHex());

    BlockCommandMemoryLane back;
    ASSERT_EQ(readInto(want, back), QDataStream::Ok);
    EXPECT_EQ(back.linkId(), 4);
    EXPECT_EQ(back.laneValue(), 6);
    ASSERT_EQ(back.hotZones().size(), 2);
    EXPECT_EQ(back.hotzone(1).bitOffset(), 2);
    EXPECT_EQ(back.hotzone(1).scanTime, 0);
    EXPECT_EQ(written(back), want);
}

TEST(BlockCommandMemoryLane, StreamEndingInsideZoneListKeepsWholeZones)
{
    const BlockCommandMemoryLane lane = wordLane();
    const QByteArray bytes = written(lane);
    // Zone 2 is the last record: cut the stream inside it, then right after zone 1.
    const int zoneSize = written(lane.hotzone(2)).size() - 4;
    const struct
    {
        int cut;
        int zones;
    } cases[] = {{zoneSize / 2, 2}, {zoneSize, 2}, {zoneSize + 3, 1}};
    for (const auto &c : cases) {
        BlockCommandMemoryLane back;
        readInto(bytes.left(bytes.size() - c.cut), back);
        EXPECT_EQ(back.hotZones().size(), c.zones) << c.cut;
        for (int id = 0; id < back.hotZones().size(); ++id)
            EXPECT_EQ(back.hotzone(id).stringKey(), lane.hotzone(id).stringKey()) << c.cut;
    }
}

TEST(BlockCommandMemoryLane, CountBeyondTheDataStopsAtTheEnd)
{
    const BlockCommandMemoryLane lane = wordLane();
    QByteArray bytes = written(lane);
    // The zone count follows the version head, the link id, the lane command and the lane value.
    const int at = 4 + 4 + written(lane.command()).size() - 4 + 4;
    ASSERT_EQ(qFromBigEndian<qint32>(bytes.constData() + at), 3);
    qToBigEndian<qint32>(0x7fffffff, bytes.data() + at);
    BlockCommandMemoryLane back;
    EXPECT_EQ(readInto(bytes, back), QDataStream::Ok);
    EXPECT_EQ(back.hotZones().size(), 3);
}
