#include "blockcommandmemorymap.h"
#include "blockcommandwxndata.h"
#include "commandstreamtesting.h"

#include <gtest/gtest.h>

using namespace StreamTesting;

namespace {

const CommunicatorCommand W10 = driverCommand("W10", CommunicatorCommand::WordType, 5);
const CommunicatorCommand D100 = driverCommand("D100", CommunicatorCommand::WordType, 4);

BlockCommandMemoryLane laneWith(const CommunicatorCommand &laneCommand, const QList<CommunicatorCommand> &zones)
{
    BlockCommandMemoryLane lane;
    lane.init(laneCommand, 1);
    int offset = 0;
    for (const CommunicatorCommand &zone : zones) {
        lane.addHotZone(zone, offset);
        offset += zone.getDataSize();
    }
    return lane;
}

QStringList zoneAddresses(const BlockCommandMemoryLane *lane)
{
    QStringList addresses;
    for (const BlockHotZone &zone : lane->hotZones())
        addresses << zone.address;
    return addresses;
}

} // namespace

TEST(BlockCommandMemoryMap, AddingALaneWithAKnownKeyAppendsItsZones)
{
    BlockCommandMemoryMap map;
    map.addLane(laneWith(
        W10, {driverCommand("a", CommunicatorCommand::WordType), driverCommand("b", CommunicatorCommand::WordType)}));
    BlockCommandMemoryLane second = laneWith(W10, {driverCommand("a", CommunicatorCommand::WordType)});
    second.init(W10, 9);
    second.setLinkId(8);
    map.addLane(second);

    ASSERT_EQ(map.lanes().size(), 1);
    const BlockCommandMemoryLane *stored = map.getLane(W10.stringKey());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(zoneAddresses(stored), QStringList({"a", "b", "a"}));
    EXPECT_EQ(stored->laneValue(), 1);
    EXPECT_EQ(stored->linkId(), -1);

    map.addLane(W10, 5); // an empty lane under the same key changes nothing
    EXPECT_EQ(map.getLane(W10.stringKey())->hotZones().size(), 3);
    EXPECT_EQ(map.getLane(W10.stringKey())->laneValue(), 1);
}

TEST(BlockCommandMemoryMap, LaneReadInPieces)
{
    BlockCommandMemoryMap map;
    CommunicatorCommand block = D100;
    EXPECT_FALSE(map.addLane(block, {}, 3));
    EXPECT_TRUE(map.lanes().isEmpty());

    const CommunicatorCommand piece = driverCommand("D100", CommunicatorCommand::WordType, 2);
    EXPECT_TRUE(map.addLane(block, {piece}, 3));
    EXPECT_FALSE(block.chained);
    EXPECT_TRUE(map.isLaneExist(piece.stringKey()));
    EXPECT_FALSE(map.isLaneExist(D100.stringKey()));

    const QList<CommunicatorCommand> pieces = {piece, driverCommand("D102", CommunicatorCommand::WordType, 2)};
    EXPECT_TRUE(map.addLane(block, pieces, 3));
    EXPECT_TRUE(block.chained);
    EXPECT_EQ(block.extraText, D100.stringKey());
    const BlockCommandMemoryLane *lane = map.getLane(D100.stringKey());
    ASSERT_NE(lane, nullptr);
    EXPECT_TRUE(lane->command().chained);
    EXPECT_TRUE(map.isChainCommandExist(D100.stringKey()));
    EXPECT_EQ(map.countChainCommandsAt(D100.stringKey()), 2);
    EXPECT_EQ(map.getChainCommands(lane->command()), pieces);
    EXPECT_TRUE(map.getChainCommands(D100).isEmpty()); // not marked chained
}

TEST(BlockCommandMemoryMap, ZonesGoOnlyToLanesThatExist)
{
    BlockCommandMemoryMap map;
    map.addLane(W10, 0);
    EXPECT_FALSE(map.addHotZoneToLane("X_2_1", driverCommand("x", CommunicatorCommand::WordType), 0));
    EXPECT_FALSE(map.addBitHotZoneToLane("X_2_1", driverCommand("x", CommunicatorCommand::BitType), 0, 1));
    EXPECT_FALSE(map.hadHotZone(W10.stringKey()));
    EXPECT_TRUE(map.addBitHotZoneToLane(W10.stringKey(), driverCommand("W10.1", CommunicatorCommand::BitType), 0, 1));
    EXPECT_FALSE(map.addBitHotZoneToLane(W10.stringKey(), driverCommand("W10.1", CommunicatorCommand::BitType), 0, 1));
    EXPECT_TRUE(map.hadHotZone(W10.stringKey()));
    EXPECT_TRUE(map.isHotzoneFromBitType(W10.stringKey(), 0));
    EXPECT_EQ(map.getLane("X_2_1"), nullptr);
}

TEST(BlockCommandMemoryMap, SingleCommandFindsFirstLaneInKeyOrder)
{
    const CommunicatorCommand shared = driverCommand("D101", CommunicatorCommand::WordType);
    BlockCommandMemoryMap map;
    map.addLane(laneWith(W10, {shared}));
    map.addLane(laneWith(D100, {driverCommand("D100", CommunicatorCommand::WordType), shared}));

    CommunicatorCommand laneCommand = driverCommand("untouched", CommunicatorCommand::BitType);
    bool found = false;
    BlockHotZone zone = map.getHotZone(shared, laneCommand, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(laneCommand.stringKey(), D100.stringKey()); // "D100..." sorts before "W10..."
    EXPECT_EQ(zone.offset(), 2);

    laneCommand = driverCommand("untouched", CommunicatorCommand::BitType);
    zone = map.getHotZone(driverCommand("nowhere", CommunicatorCommand::WordType), laneCommand, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(laneCommand.address, "untouched");
    EXPECT_EQ(zone.address, "S>NULL");
    EXPECT_EQ(zone.bitOffset(), -1);

    EXPECT_EQ(map.getBlockLaneCommands(), QList<CommunicatorCommand>({D100, W10}));
}

TEST(BlockCommandMemoryMap, UnknownLaneGivesNeutralResults)
{
    BlockCommandMemoryMap map;
    map.addLane(laneWith(W10, {driverCommand("a", CommunicatorCommand::WordType)}));
    const QByteArray bytes(10, '\x01');
    EXPECT_EQ(map.getCommand("none", 0).address, "S>NULL");
    EXPECT_EQ(map.getCommand(W10.stringKey(), 1).address, "S>NULL");
    EXPECT_EQ(map.getCommand(W10.stringKey(), 0).address, "a");
    EXPECT_TRUE(map.extractDataFromHotZone("none", 0, bytes).isEmpty());
    EXPECT_EQ(map.extractDataFromHotZone(W10.stringKey(), 0, bytes), QByteArray(2, '\x01'));
    EXPECT_EQ(map.extractBitDataFromHotZone("none", 0, bytes), 0);
    EXPECT_TRUE(map.getAllHotzoneIDs("none").isEmpty());
    EXPECT_TRUE(map.compareBlockLaneAndReturnDiffHotZoneIDs("none", bytes, QByteArray()).isEmpty());
    EXPECT_EQ(map.compareBlockLaneAndReturnDiffHotZoneIDs(W10.stringKey(), bytes, QByteArray()), QSet<int>({0}));
}

TEST(BlockCommandMemoryMap, MergeTakesLanesAndChainsButKeepsOwnIdentity)
{
    BlockCommandMemoryMap mine;
    mine.setLinkID(1);
    mine.addNormalCommand(driverCommand("N1", CommunicatorCommand::WordType));
    mine.addLane(laneWith(W10, {driverCommand("a", CommunicatorCommand::WordType)}));

    BlockCommandMemoryMap other;
    other.setLinkID(2);
    other.addNormalCommand(driverCommand("N2", CommunicatorCommand::WordType));
    other.addLane(laneWith(W10, {driverCommand("b", CommunicatorCommand::WordType)}));
    CommunicatorCommand block = D100;
    other.addLane(block,
                  {driverCommand("D100", CommunicatorCommand::WordType, 2),
                   driverCommand("D102", CommunicatorCommand::WordType, 2)},
                  0);

    mine.mergeBlockCommandMap(other);
    EXPECT_EQ(mine.linkId(), 1);
    EXPECT_EQ(mine.normalCommands().size(), 1);
    EXPECT_EQ(zoneAddresses(mine.getLane(W10.stringKey())), QStringList({"a", "b"}));
    EXPECT_TRUE(mine.isLaneExist(D100.stringKey()));
    EXPECT_EQ(mine.countChainCommandsAt(D100.stringKey()), 2);
}

TEST(BlockCommandMemoryMap, DumpText)
{
    BlockCommandMemoryMap map;
    map.setLinkID(6);
    map.addLane(laneWith(W10, {driverCommand("a", CommunicatorCommand::WordType)}));
    map.addLane(D100, 0);
    EXPECT_EQ(map.dump(), "Block Map of link(6) total lanes = 2<br>\n"
                          "--Lane: D100 Word length=4 link id=-1<br>\n"
                          "--Lane: W10 Word length=5 link id=-1<br>\n"
                          "----HotZone: a(Word) data size=2 offset=0<br>\n");
}

TEST(BlockCommandMemoryMap, StreamWritesLanesFromTheGreatestKey)
{
    BlockCommandMemoryMap map;
    map.setLinkID(3);
    const BlockCommandMemoryLane w = laneWith(W10, {driverCommand("a", CommunicatorCommand::WordType)});
    map.addLane(w);
    map.addLane(D100, 4);
    map.addNormalCommand(driverCommand("N", CommunicatorCommand::BitType));

    const QByteArray lanes = written(map.lanes()).mid(4);
    const QByteArray wantLanes = expected([&](QDataStream &s) {
        s << qint32(2) << W10.stringKey();
    }).mid(4) + written(w).mid(4) + expected([&](QDataStream &s) {
        s << D100.stringKey() << qint32(-1);
        putCommand(s, D100);
        s << qint32(4) << qint32(0);
    }).mid(4);
    EXPECT_EQ(lanes.toHex(), wantLanes.toHex());

    const QByteArray want = expected([&](QDataStream &s) {
        s.writeRawData(wantLanes.constData(), wantLanes.size());
        s << qint32(3) << qint32(0) << qint32(1);
        putCommand(s, driverCommand("N", CommunicatorCommand::BitType));
    });
    EXPECT_EQ(written(map).toHex(), want.toHex());

    BlockCommandMemoryMap back;
    ASSERT_EQ(readInto(want, back), QDataStream::Ok);
    EXPECT_EQ(back.linkId(), 3);
    EXPECT_EQ(back.getBlockLaneCommands(), QList<CommunicatorCommand>({D100, W10}));
    EXPECT_EQ(written(back), want);
}

TEST(BlockCommandMemoryMap, FailedLaneMapLeavesNoLanes)
{
    BlockCommandMemoryMap map;
    map.addLane(laneWith(W10, {driverCommand("a", CommunicatorCommand::WordType)}));
    map.addLane(D100, 4);
    const QByteArray bytes = written(map);
    // Cut inside the second lane (D100, written last).
    BlockCommandMemoryMap back = map;
    EXPECT_NE(readInto(bytes.left(bytes.size() - 30), back), QDataStream::Ok);
    EXPECT_TRUE(back.lanes().isEmpty());
}

TEST(BlockCommandWXNData, StreamFormAndDefaults)
{
    const BlockCommandWXNData empty;
    EXPECT_EQ(empty.leadingValue, -1);
    EXPECT_EQ(empty.blockMap.linkId(), -1);

    BlockCommandWXNData data;
    data.leadingValue = 5;
    const CommunicatorCommand p1 = driverCommand("P1", CommunicatorCommand::WordType);
    const CommunicatorCommand p2 = driverCommand("P2", CommunicatorCommand::BitType);
    data.priorityGroups.insert(100, {p1});
    data.priorityGroups.insert(1000, {p1, p2});
    data.commands = {p2};
    const QByteArray want = expected([&](QDataStream &s) {
        s << qint32(5) << qint32(2) << qint32(1000) << qint32(2);
        putCommand(s, p1);
        putCommand(s, p2);
        s << qint32(100) << qint32(1);
        putCommand(s, p1);
        s << qint32(1);
        putCommand(s, p2);
        // An empty block map: no lanes, link -1, no chains, no normal commands.
        s << qint32(0) << qint32(-1) << qint32(0) << qint32(0);
    });
    EXPECT_EQ(written(data).toHex(), want.toHex());

    BlockCommandWXNData back;
    ASSERT_EQ(readInto(want, back), QDataStream::Ok);
    EXPECT_EQ(back.priorityGroups.value(1000), QList<CommunicatorCommand>({p1, p2}));
    EXPECT_EQ(written(back), want);

    KBlockCommandHead head;
    head.headValue = 42;
    EXPECT_EQ(written(head), expected([](QDataStream &s) { s << qint32(42); }));
    KBlockCommandHead headBack;
    ASSERT_EQ(readInto(written(head), headBack), QDataStream::Ok);
    EXPECT_EQ(headBack.headValue, 42);
}
