/*
 * Checks how a controller turns one block read into the tags that changed, and how it traces a tag
 * back to its block lane. Several tests load exampleMap() and call publish(), which finds the map
 * for a read, asks for zone ids and cuts each zone's bytes or bit out of the data. Others cover
 * precedence between maps, clearing, invalid indexes, look-up cost and use from several threads.
 * Zone ids follow the order in which exampleMap() adds its zones, so reordering those calls
 * changes the expected ids.
 */
#include "blockcommandmapcontroller.h"
#include "commandstreamtesting.h"

#include <QMap>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include <time.h>

using namespace StreamTesting;

namespace {

// Five words make the 10 bytes that the hex strings below spell out. Upper-case W10 is the block
// that is read, lower-case w10 a tag inside it.
const CommunicatorCommand W10 = driverCommand("W10", CommunicatorCommand::WordType, 5);

// The block example: five words from W10, three word/double-word tags and
// two bit tags inside the last word.
BlockCommandMemoryMap exampleMap()
{
    // Zones name their lane by key, so the lane is added first. Offsets are in bytes: w11 covers
    // bytes 2 to 5 and w14 bytes 8 and 9. The ids are 0 for w10, 1 for w11, 2 for w14, 3 for w14.0
    // and 4 for w14.9.
    BlockCommandMemoryMap map;
    map.addLane(W10, 2);
    map.addHotZoneToLane(W10.stringKey(), driverCommand("w10", CommunicatorCommand::WordType), 0);
    map.addHotZoneToLane(W10.stringKey(), driverCommand("w11", CommunicatorCommand::DWordType), 2);
    map.addHotZoneToLane(W10.stringKey(), driverCommand("w14", CommunicatorCommand::WordType), 8);
    // A bit zone takes the byte offset of its word and the bit number within that word, here
    // offset 8 with bits 0 and 9.
    map.addBitHotZoneToLane(W10.stringKey(), driverCommand("w14.0", CommunicatorCommand::BitType), 8, 0);
    map.addBitHotZoneToLane(W10.stringKey(), driverCommand("w14.9", CommunicatorCommand::BitType), 8, 9);
    return map;
}

// What the link publishes after one block read: the changed zones, each
// under its own tag key, as bytes or as a bit.
QMap<QString, QByteArray> publish(const BlockCommandMapController &controller, const CommunicatorCommand &read,
                                  const QByteArray &previous, const QByteArray &current)
{
    // A sorted map, so the order in which the set of ids is walked has no effect on the
    // comparisons.
    QMap<QString, QByteArray> published;
    const QString key = read.stringKey();
    const int index = controller.hadHotzon(key);
    // No map has zones for this read; a lane without zones counts as none. The whole data then
    // goes out under the key of the read command.
    if (index == -1) {
        published.insert(key, current);
        return published;
    }
    // Without previous bytes there is nothing to compare with, so the full set of ids is taken and
    // the current data plays no part in the choice.
    const QSet<int> ids = previous.isEmpty() ? controller.getAllHotzoneIDs(index, read)
                                             : controller.getChangedHotzoneIDs(index, read, previous, current);
    for (int id : ids) {
        const CommunicatorCommand zone = controller.getCommand(index, key, id);
        // getCommand() answers the default command when the index, key or id finds nothing, and
        // such an id must not be published under the default key.
        if (zone.address == CommunicatorCommand::defaultCommand().address)
            continue;
        // A bit goes out as one byte holding 0 or 1, a wider zone as its bytes cut from the
        // current data.
        if (controller.isHotzoneFromBitType(index, key, id))
            published.insert(zone.stringKey(),
                             QByteArray(1, char(controller.extractBitDataFromHotZone(index, key, id, current))));
        else
            published.insert(zone.stringKey(), controller.extractDataFromHotZone(index, key, id, current));
    }
    return published;
}

} // namespace

TEST(BlockCommandMapController, OneBlockReadGivesExactlyTheChangedZones)
{
    BlockCommandMapController controller;
    controller.addBlockMap(exampleMap());
    const QByteArray previous = QByteArray::fromHex("00010203040506070809");

    // All rows are compared with the same previous bytes. In the first, byte 1 turns from 01 to 0a
    // and byte 5 from 05 to 06, so w10 and w11 go out, w11 with all four bytes although one
    // changed. The last row equals the previous bytes and publishes nothing.
    const struct
    {
        const char *current;
        QMap<QString, QByteArray> published;
    } cases[] = {
        // The worked example: hot zones 0 and 1.
        {"000a0203040606070809",
         {{"w10_2_1", QByteArray::fromHex("000a")}, {"w11_3_1", QByteArray::fromHex("02030406")}}},
        // Bit 0 of byte 8 flips: the word and that bit, not bit 9.
        {"00010203040506070909",
         {{"w14_2_1", QByteArray::fromHex("0909")}, {"w14.0_0_1", QByteArray(1, '\1')}}},
        // Bit 1 of byte 9 is bit 9 of the word.
        {"0001020304050607080b",
         {{"w14_2_1", QByteArray::fromHex("080b")}, {"w14.9_0_1", QByteArray(1, '\1')}}},
        // Bytes 6 and 7 belong to no zone.
        {"0001020304050a0b0809", {}},
        {"00010203040506070809", {}},
    };
    for (const auto &c : cases) {
        const QByteArray current = QByteArray::fromHex(c.current);
        EXPECT_EQ(publish(controller, W10, previous, current), c.published) << c.current;
    }
}

TEST(BlockCommandMapController, FirstReadPublishesEveryZone)
{
    BlockCommandMapController controller;
    controller.addBlockMap(exampleMap());
    // Byte 8 is 03, which has bit 0 set, and byte 9 is 02, which sets bit 9 of the word, so both
    // bit tags read 1.
    const QByteArray current = QByteArray::fromHex("00010203040506070302");
    const QMap<QString, QByteArray> published = publish(controller, W10, QByteArray(), current);
    // Keys sort by character code and '.' comes before '_', which puts both bit tags ahead of w14.
    EXPECT_EQ(published.keys(), QStringList({"w10_2_1", "w11_3_1", "w14.0_0_1", "w14.9_0_1", "w14_2_1"}));
    EXPECT_EQ(published.value("w14.0_0_1"), QByteArray(1, '\1'));
    EXPECT_EQ(published.value("w14.9_0_1"), QByteArray(1, '\1'));
    // With previous bytes empty the changed zones are those over the current bytes.
    EXPECT_EQ(controller.getChangedHotzoneIDs(0, W10, QByteArray(), current.left(4)), QSet<int>({0, 1}));
    EXPECT_TRUE(controller.getChangedHotzoneIDs(0, W10, current, current).isEmpty());
}

TEST(BlockCommandMapController, ACommandOutsideEveryLaneIsPublishedUnderItsOwnKey)
{
    BlockCommandMapController controller;
    controller.addBlockMap(exampleMap());
    const CommunicatorCommand single = driverCommand("D5", CommunicatorCommand::WordType);
    // D5 is no lane of the map, so publish() takes its early return and passes the two bytes on
    // whole.
    const QMap<QString, QByteArray> published = publish(controller, single, QByteArray(), QByteArray("ab"));
    EXPECT_EQ(published, (QMap<QString, QByteArray>{{"D5_2_1", "ab"}}));
}

TEST(BlockCommandMapController, EmptyAndClearedControllersAnswerNothing)
{
    BlockCommandMapController controller;
    // The second pass meets a controller that has been filled and cleared, and it must answer just
    // as the new one did.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(controller.hadHotzon(W10.stringKey()), -1);
        EXPECT_EQ(controller.isBlockLaneExist(W10.stringKey()), -1);
        EXPECT_EQ(controller.isChainCommandExist(W10.stringKey()), -1);
        EXPECT_FALSE(controller.isIndexValid(0));

        // Both outputs start with recognizable values, so the checks after the call show that a
        // miss on an empty controller leaves them as they were.
        CommunicatorCommand laneCommand = driverCommand("keep", CommunicatorCommand::BitType);
        BlockHotZone zone(driverCommand("zone", CommunicatorCommand::ByteType), 3, 1);
        EXPECT_FALSE(
            controller.hasBlockCommand(driverCommand("w11", CommunicatorCommand::DWordType), laneCommand, zone));
        EXPECT_EQ(laneCommand.address, "keep");
        EXPECT_EQ(zone.address, "zone");
        EXPECT_EQ(zone.offset(), 3);

        // Index 0 in both passes shows that clear() also restarts the numbering of the maps.
        controller.addBlockMap(exampleMap());
        EXPECT_EQ(controller.hadHotzon(W10.stringKey()), 0);
        controller.clear();
    }
}

TEST(BlockCommandMapController, InvalidIndexGivesNeutralResults)
{
    BlockCommandMapController controller;
    controller.addBlockMap(exampleMap());
    const QString key = W10.stringKey();
    // Every bit is set, so a bit read as 0 below comes from the bad index and not from the data;
    // with index 0 the same zone reads 1.
    const QByteArray bytes(10, '\xff');
    // One map is loaded, so 0 is the sole valid index: -1 is what a failed look-up returns and 1
    // lies just past the end.
    for (int index : {-1, 1}) {
        EXPECT_FALSE(controller.isIndexValid(index));
        EXPECT_EQ(controller.getCommand(index, key, 0).address, "S>NULL") << index;
        EXPECT_TRUE(controller.extractDataFromHotZone(index, key, 0, bytes).isEmpty()) << index;
        EXPECT_EQ(controller.extractBitDataFromHotZone(index, key, 3, bytes), 0) << index;
        EXPECT_FALSE(controller.isHotzoneFromBitType(index, key, 3)) << index;
        EXPECT_TRUE(controller.getAllHotzoneIDs(index, W10).isEmpty()) << index;
        EXPECT_TRUE(controller.getChangedHotzoneIDs(index, W10, QByteArray(), bytes).isEmpty()) << index;
        EXPECT_TRUE(controller.getChainCommands(index, key).isEmpty()) << index;
    }
    // Valid index, missing lane or zone.
    EXPECT_EQ(controller.getCommand(0, "other", 0).address, "S>NULL");
    // The five zones have ids 0 to 4, so 5 is the first id past the end.
    EXPECT_EQ(controller.getCommand(0, key, 5).address, "S>NULL");
    EXPECT_EQ(controller.getCommand(0, key, 2).address, "w14");
    EXPECT_EQ(controller.extractBitDataFromHotZone(0, key, 3, bytes), 1);
}

TEST(BlockCommandMapController, FirstAddedMapWins)
{
    // Three maps share one lane key but hold no zone, one zone and five zones, so each query below
    // can be answered by a different map.
    BlockCommandMemoryMap bare;
    bare.addLane(W10, 0); // the lane without zones
    BlockCommandMemoryMap few;
    few.addLane(W10, 0);
    few.addHotZoneToLane(W10.stringKey(), driverCommand("w12", CommunicatorCommand::WordType), 4);
    BlockCommandMemoryMap many = exampleMap();

    BlockCommandMapController controller;
    controller.addBlockMap(bare);
    controller.addBlockMap(few);
    controller.addBlockMap(many);

    // isBlockLaneExist() accepts the bare lane of map 0, whereas hadHotzon() passes over it to map
    // 1, the first with a zone.
    EXPECT_EQ(controller.isBlockLaneExist(W10.stringKey()), 0);
    EXPECT_EQ(controller.hadHotzon(W10.stringKey()), 1);

    CommunicatorCommand laneCommand;
    BlockHotZone zone;
    // Only the third map has w11, so the search must go on past maps that hold the lane but not
    // the tag. A double word gives the length of 4 bytes.
    EXPECT_TRUE(controller.hasBlockCommand(driverCommand("w11", CommunicatorCommand::DWordType), laneCommand, zone));
    EXPECT_EQ(laneCommand.stringKey(), W10.stringKey());
    EXPECT_EQ(zone.offset(), 2);
    EXPECT_EQ(zone.dataLength(), 4);

    // Once maps are loaded, a miss keeps laneCommand but resets zone to the default command, while
    // an empty controller leaves both alone.
    laneCommand = driverCommand("keep", CommunicatorCommand::BitType);
    EXPECT_FALSE(
        controller.hasBlockCommand(driverCommand("nowhere", CommunicatorCommand::WordType), laneCommand, zone));
    EXPECT_EQ(laneCommand.address, "keep");
    EXPECT_EQ(zone.address, "S>NULL");
}

// The index built when a map is added answers as the maps themselves
// would: the first map that has the key, in it the first lane in key order,
// in that lane the first zone of the key.
TEST(BlockCommandMapController, IndexedLookUpFindsTheFirstLaneInKeyOrderAndItsFirstZone)
{
    const CommunicatorCommand shared = driverCommand("w20", CommunicatorCommand::WordType);
    const CommunicatorCommand laneB = driverCommand("B20", CommunicatorCommand::WordType, 4);
    const CommunicatorCommand laneA = driverCommand("A20", CommunicatorCommand::WordType, 4);
    BlockCommandMemoryMap first;
    // B20 is added first although its key sorts after A20, so the answer A20 proves that key order
    // decides and not the order of adding.
    first.addLane(laneB, 0);
    first.addHotZoneToLane(laneB.stringKey(), shared, 6);
    first.addLane(laneA, 0);
    first.addHotZoneToLane(laneA.stringKey(), shared, 2);
    // A merged lane may hold a key twice: its first zone answers.
    BlockCommandMemoryLane again;
    again.init(laneA, 0);
    again.addHotZone(shared, 4);
    first.addLane(again);
    // This map repeats w20 at offset 0, which must lose to the first map, and adds w11, which the
    // first map lacks.
    BlockCommandMemoryMap second;
    second.addLane(W10, 0);
    second.addHotZoneToLane(W10.stringKey(), shared, 0);
    second.addHotZoneToLane(W10.stringKey(), driverCommand("w11", CommunicatorCommand::WordType), 2);

    BlockCommandMapController controller;
    controller.addBlockMap(first);
    controller.addBlockMap(second);
    CommunicatorCommand laneCommand;
    BlockHotZone zone;
    // Four zones hold w20: offset 6 in B20, offsets 2 and 4 in A20, and offset 0 in the second
    // map. The expected offset 2 rules out the other three.
    ASSERT_TRUE(controller.hasBlockCommand(shared, laneCommand, zone));
    EXPECT_EQ(laneCommand.stringKey(), laneA.stringKey());
    EXPECT_EQ(zone.offset(), 2);
    ASSERT_TRUE(controller.hasBlockCommand(driverCommand("w11", CommunicatorCommand::WordType), laneCommand, zone));
    EXPECT_EQ(laneCommand.stringKey(), W10.stringKey());
    EXPECT_EQ(zone.offset(), 2);

    // Cleared and filled again, the index follows the maps it now has.
    controller.clear();
    controller.addBlockMap(second);
    ASSERT_TRUE(controller.hasBlockCommand(shared, laneCommand, zone));
    EXPECT_EQ(laneCommand.stringKey(), W10.stringKey());
    EXPECT_EQ(zone.offset(), 0);
}

namespace {

// A map of `lanes` lanes of ten word tags each, W0 on.
BlockCommandMemoryMap wideMap(int lanes)
{
    // Lane 3, for example, is W30 with the tags w30 to w39 at byte offsets 0 to 18, two bytes
    // each. The map therefore holds ten times as many tags as lanes.
    BlockCommandMemoryMap map;
    for (int lane = 0; lane < lanes; ++lane) {
        const CommunicatorCommand block = driverCommand(QStringLiteral("W%1").arg(lane * 10), CommunicatorCommand::WordType, 10);
        map.addLane(block, 0);
        for (int tag = 0; tag < 10; ++tag)
            map.addHotZoneToLane(block.stringKey(),
                                 driverCommand(QStringLiteral("w%1").arg(lane * 10 + tag), CommunicatorCommand::WordType),
                                 tag * 2);
    }
    return map;
}

// This thread's CPU time: a busy machine that takes the core away does
// not count.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // The seconds are widened to 64 bits before the multiplication, which would overflow a 32-bit
    // type from the third second on.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// CPU nanoseconds per look-up of `count` tags spread over the map, the best
// of a few runs.
double lookUpNs(const BlockCommandMapController &controller, int tagsInMap, int count)
{
    // The commands are built before the clock starts, so formatting their addresses is not
    // measured. 7919 shares no factor with 500 or 50000, so the steps scatter over the map: with
    // 50000 tags they begin 0, 7919, 15838. With 500 tags, 5000 look-ups ask for each tag ten
    // times.
    QList<CommunicatorCommand> tags;
    for (int n = 0; n < count; ++n)
        tags.append(driverCommand(QStringLiteral("w%1").arg(qint64(n) * 7919 % tagsInMap), CommunicatorCommand::WordType));
    // Negative means that no run has been measured yet; the first run replaces it.
    double best = -1;
    for (int run = 0; run < 7; ++run) {
        const qint64 start = threadCpuNs();
        int found = 0;
        for (const CommunicatorCommand &tag : qAsConst(tags)) {
            CommunicatorCommand laneCommand;
            BlockHotZone zone;
            found += controller.hasBlockCommand(tag, laneCommand, zone) ? 1 : 0;
        }
        const double ns = double(threadCpuNs() - start) / count;
        // Each look-up must hit, or misses could pass for a fast controller.
        EXPECT_EQ(found, count);
        best = best < 0 ? ns : qMin(best, ns);
    }
    return best;
}

} // namespace

// Attaching a tag, a write into a block and a screen change each ask for
// the tag's lane: the answer must not cost more on a link with more lanes.
TEST(BlockCommandMapController, LookUpCostDoesNotGrowWithTheLanes)
{
    BlockCommandMapController small;
    small.addBlockMap(wideMap(50));
    BlockCommandMapController large;
    large.addBlockMap(wideMap(5000));
    // The second argument must be the number of tags in the map, ten per lane: a larger one would
    // ask for tags that do not exist and fail the count of hits.
    const double smallNs = lookUpNs(small, 500, 5000);
    const double largeNs = lookUpNs(large, 50000, 5000);
    // A scan of the lanes costs about a hundred times more; a hash of ten
    // thousand times more keys a few times at most, from the caches.
    EXPECT_LT(largeNs, 10 * smallNs) << smallNs << " ns against " << largeNs << " ns";
}

// The keyed zones are made once and kept: they must follow every change of
// the maps, never answer from maps that are gone.
TEST(BlockCommandMapController, KeyedZonesFollowTheMapThatAnswersAndItsChanges)
{
    // Collects the keys in list order and also checks that each stored key still equals the one
    // its zone computes.
    const auto keys = [](const BlockCommandMapController::KeyedHotZones &zones) {
        QStringList list;
        for (const BlockCommandMapController::KeyedHotZone &keyed : zones) {
            EXPECT_EQ(keyed.key, keyed.zone.stringKey());
            list.append(keyed.key);
        }
        return list;
    };
    BlockCommandMemoryMap bare;
    bare.addLane(W10, 0);
    BlockCommandMemoryMap few;
    few.addLane(W10, 0);
    few.addHotZoneToLane(W10.stringKey(), driverCommand("w12", CommunicatorCommand::WordType), 4);

    BlockCommandMapController controller;
    // Asked before any map exists and again after each change, so an empty answer that was kept by
    // mistake would show up once a map with zones is added.
    EXPECT_TRUE(controller.keyedHotZones(W10.stringKey()).isEmpty());
    controller.addBlockMap(bare);
    EXPECT_TRUE(controller.keyedHotZones(W10.stringKey()).isEmpty()) << "a lane without zones publishes itself";
    controller.addBlockMap(few);
    // The bare map still comes first but has no zones, so the answer moves on to the map added
    // after it.
    EXPECT_EQ(keys(controller.keyedHotZones(W10.stringKey())),
              QStringList({driverCommand("w12", CommunicatorCommand::WordType).stringKey()}));
    EXPECT_EQ(controller.keyedHotZones(W10.stringKey()).constFirst().zone.offset(), 4);

    controller.clear();
    EXPECT_TRUE(controller.keyedHotZones(W10.stringKey()).isEmpty());
    controller.addBlockMap(exampleMap());
    // The list follows the order of adding, so position 1 is w11 and position 4 the bit tag w14.9,
    // the same numbers as their zone ids.
    const BlockCommandMapController::KeyedHotZones zones = controller.keyedHotZones(W10.stringKey());
    ASSERT_EQ(zones.size(), 5);
    EXPECT_EQ(zones.at(1).key, driverCommand("w11", CommunicatorCommand::DWordType).stringKey());
    EXPECT_EQ(zones.at(4).zone.bitOffset(), 9);
}

TEST(BlockCommandMapController, ChainsOfChainedLanes)
{
    BlockCommandMemoryMap map;
    // The lane is keyed by the whole block of 200 words, while the chain holds the two reads that
    // make it up: 125 words from D0 and the other 75 from D125.
    CommunicatorCommand block = driverCommand("D0", CommunicatorCommand::WordType, 200);
    const QList<CommunicatorCommand> pieces = {driverCommand("D0", CommunicatorCommand::WordType, 125),
                                               driverCommand("D125", CommunicatorCommand::WordType, 75)};
    map.addLane(block, pieces, 0);

    BlockCommandMapController controller;
    controller.addBlockMap(exampleMap());
    controller.addBlockMap(map);
    const int index = controller.isChainCommandExist(block.stringKey());
    EXPECT_EQ(index, 1);
    EXPECT_EQ(controller.getChainCommands(index, block.stringKey()), pieces);
    // Index 0 is valid, but the example map there has no such lane; the chain is found only in the
    // map that holds it.
    EXPECT_TRUE(controller.getChainCommands(0, block.stringKey()).isEmpty());
}

TEST(BlockCommandMapController, ConcurrentUseFromSeveralThreads)
{
    BlockCommandMapController controller;
    controller.addBlockMap(exampleMap());
    const QByteArray previous = QByteArray::fromHex("00010203040506070809");
    const QByteArray current = QByteArray::fromHex("000a0203040606070809");
    std::vector<std::unique_ptr<QThread>> threads;
    // The threads count mismatches here, and the total is checked after they have been waited for.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop changes it while the threads run. The rest is captured by
        // reference and has to outlive the threads, which the waits below see to.
        threads.emplace_back(QThread::create([&, t] {
            for (int i = 0; i < 500; ++i) {
                if (t == 0) {
                    // Thread 0 keeps appending equal maps while threads 1 to 3 read. Index 0 still
                    // means the first map, so the readers' answers must not change.
                    controller.addBlockMap(exampleMap());
                    continue;
                }
                if (controller.getChangedHotzoneIDs(0, W10, previous, current) != QSet<int>({0, 1}))
                    ++wrong;
                CommunicatorCommand laneCommand;
                BlockHotZone zone;
                if (!controller.hasBlockCommand(driverCommand("w14", CommunicatorCommand::WordType), laneCommand, zone))
                    ++wrong;
            }
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait(20000));
    EXPECT_EQ(wrong.load(), 0);
    // One map from the start and 500 from thread 0 make 501, so 500 is the last valid index.
    EXPECT_TRUE(controller.isIndexValid(500));
}
