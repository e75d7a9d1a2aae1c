#include "blockcommandwxndata.h"
#include "polltesting.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// A block of four words D0..D3 (8 bytes) with byte zones D0, D1 and D2,
// a zone whose command is the default "S>NULL" at D3's low byte, and the
// bit M5 = bit 3 of byte 7.
const CommunicatorCommand lane = wordCommand(QStringLiteral("D0"), 4);
const CommunicatorCommand d0 = wordCommand(QStringLiteral("D0"));
const CommunicatorCommand d1 = wordCommand(QStringLiteral("D1"));
const CommunicatorCommand d2 = wordCommand(QStringLiteral("D2"));
const CommunicatorCommand m5 = bitCommand(QStringLiteral("M5"));

BlockCommandWXNData blockData()
{
    BlockCommandWXNData data;
    data.blockMap.addLane(lane, 0);
    const QString key = lane.stringKey();
    data.blockMap.addHotZoneToLane(key, d0, 0);
    data.blockMap.addHotZoneToLane(key, d1, 2);
    data.blockMap.addHotZoneToLane(key, d2, 4);
    data.blockMap.addHotZoneToLane(key, CommunicatorCommand::defaultCommand(), 6);
    data.blockMap.addBitHotZoneToLane(key, m5, 7, 3);
    return data;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

class LinkValueCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { t.link.attachObserverToGlobal(&observer); }

    void deliver()
    {
        t.link.updateObservers();
        QCoreApplication::processEvents();
    }

    TestLink t;
    RecordingObserver observer{{wordCommand(QStringLiteral("A")), bitCommand(QStringLiteral("B")), lane, d0, d1,
                                d2, m5, CommunicatorCommand::defaultCommand()}};
    const CommunicatorCommand a = wordCommand(QStringLiteral("A"));
    const CommunicatorCommand b = bitCommand(QStringLiteral("B"));
};

} // namespace

TEST_F(LinkValueCacheTest, FailedRegisterReadKeepsOrResetsTheValue)
{
    const struct
    {
        bool reset;
        QByteArray cached;
        QStringList published;
    } cases[] = {{false, bytes({1, 2}), {}}, {true, bytes({0, 0}), {a.stringKey()}}};
    for (const auto &c : cases) {
        t.link.setDisconnectRest(c.reset);
        t.link.writeToBuffer(a, bytes({1, 2}));
        observer.deliveries.clear();

        t.link.readdataUpdateCachedValue(a, false, QByteArray());
        deliver();
        EXPECT_EQ(t.link.readFromBuffer(a), c.cached) << c.reset;
        EXPECT_EQ(observer.keys(), c.published) << c.reset;
    }
    EXPECT_EQ(observer.lastData(a.stringKey()), bytes({0, 0}));
}

TEST_F(LinkValueCacheTest, FailedBitReadWithResetPublishesZero)
{
    t.link.readbitUpdateCachedValue(b, false, bytes({1}));
    t.link.setDisconnectRest(true);
    t.link.readbitUpdateCachedValue(b, false, QByteArray());
    deliver();

    ASSERT_EQ(observer.deliveries.size(), 1) << "a bit value for a waiting key replaces it";
    EXPECT_TRUE(observer.deliveries.at(0).isBit);
    EXPECT_FALSE(observer.deliveries.at(0).bit);
    EXPECT_EQ(t.link.readFromBuffer(b), bytes({0}));
}

TEST_F(LinkValueCacheTest, ValueWithTheSameHeadIsPublishedOnlyWhenForced)
{
    t.link.writeToBuffer(a, bytes({1, 2}));
    t.link.readdataUpdateCachedValue(a, false, bytes({1, 2, 3}));
    deliver();
    EXPECT_TRUE(observer.deliveries.isEmpty());
    EXPECT_EQ(t.link.readFromBuffer(a), bytes({1, 2, 3})) << "stored all the same";

    t.link.readdataUpdateCachedValue(a, true, bytes({1, 2, 3}));
    deliver();
    EXPECT_EQ(observer.keys(), QStringList({a.stringKey()}));
}

TEST_F(LinkValueCacheTest, UnchangedBitIsNotStoredOrPublished)
{
    t.link.readbitUpdateCachedValue(b, false, bytes({1}));
    deliver();
    observer.deliveries.clear();
    t.link.readbitUpdateCachedValue(b, false, bytes({1}));
    deliver();
    EXPECT_TRUE(observer.deliveries.isEmpty());
}

TEST_F(LinkValueCacheTest, FirstReadAfterASessionStartIsPublishedEvenWhenUnchanged)
{
    t.link.readdataUpdateCachedValue(a, false, bytes({4, 0}));
    deliver();
    observer.deliveries.clear();

    t.link.startGlobalSession();
    t.link.readdataUpdateCachedValue(a, false, bytes({4, 0}));
    deliver();
    EXPECT_EQ(observer.keys(), QStringList({a.stringKey()}));
}

TEST_F(LinkValueCacheTest, BlockReadPublishesTheChangedZonesUnderTheirOwnKeys)
{
    t.link.setBlockCommandDatas(blockData());
    t.link.readdataUpdateCachedValue(lane, false, bytes({1, 0, 2, 0, 3, 0, 9, 0x08}));
    deliver();
    QStringList first = observer.keys();
    first.sort();
    QStringList all = {d0.stringKey(), d1.stringKey(), d2.stringKey(), m5.stringKey()};
    all.sort();
    EXPECT_EQ(first, all) << "every zone but the S>NULL one, never the block's own key";
    EXPECT_FALSE(t.link.doseBufferHaveData(CommunicatorCommand::defaultCommand()));
    EXPECT_EQ(t.link.readFromBuffer(m5), bytes({1}));

    observer.deliveries.clear();
    t.link.readdataUpdateCachedValue(lane, false, bytes({7, 0, 2, 0, 8, 0, 5, 0x08}));
    deliver();
    QStringList changed = observer.keys();
    changed.sort();
    EXPECT_EQ(changed, QStringList({d0.stringKey(), d2.stringKey()}));
    EXPECT_EQ(observer.lastData(d2.stringKey()), bytes({8, 0}));
    EXPECT_EQ(t.link.readFromBuffer(d0), bytes({7, 0}));
    EXPECT_EQ(t.link.readFromBuffer(lane), bytes({7, 0, 2, 0, 8, 0, 5, 0x08}));
}

// A read shorter than the block holds some zones whole, one cut to nothing
// and the bit beyond it; the next, whole read publishes what it adds.
TEST_F(LinkValueCacheTest, ABlockReadCutShortPublishesTheZonesItHolds)
{
    t.link.setBlockCommandDatas(blockData());
    t.link.readdataUpdateCachedValue(lane, false, bytes({1, 0, 2, 0}));
    deliver();
    EXPECT_EQ(observer.keys(), QStringList({d0.stringKey(), d1.stringKey(), m5.stringKey()}));
    EXPECT_FALSE(observer.deliveries.last().bit);
    EXPECT_EQ(t.link.readFromBuffer(d2), QByteArray());

    observer.deliveries.clear();
    t.link.readdataUpdateCachedValue(lane, false, bytes({1, 0, 2, 0, 3, 0, 9, 0x08}));
    deliver();
    EXPECT_EQ(observer.keys(), QStringList({d2.stringKey(), m5.stringKey()}));
    EXPECT_EQ(observer.lastData(d2.stringKey()), bytes({3, 0}));
    EXPECT_TRUE(observer.deliveries.last().bit);
}

// The link numbers a lane's zone keys once for its update queue: a lane
// mapped anew after a session publishes its new zones, not the old ones.
TEST_F(LinkValueCacheTest, ALaneMappedAnewPublishesItsNewZones)
{
    t.link.setBlockCommandDatas(blockData());
    t.link.readdataUpdateCachedValue(lane, false, bytes({1, 0, 2, 0, 3, 0, 9, 0}));
    deliver();
    observer.deliveries.clear();
    t.link.readdataUpdateCachedValue(lane, false, bytes({1, 0, 2, 0, 3, 0, 9, 0}));
    deliver();
    EXPECT_TRUE(observer.keys().isEmpty()) << "an unchanged block publishes nothing";

    t.link.endSession();
    BlockCommandWXNData data;
    data.blockMap.addLane(lane, 0);
    data.blockMap.addHotZoneToLane(lane.stringKey(), a, 2);
    t.link.setBlockCommandDatas(data);
    t.link.readdataUpdateCachedValue(lane, false, bytes({1, 0, 6, 0, 3, 0, 9, 0}));
    deliver();
    EXPECT_EQ(observer.keys(), QStringList({a.stringKey()}));
    EXPECT_EQ(observer.lastData(a.stringKey()), bytes({6, 0}));
}

// The cache reuses a zone value's bytes once nobody else holds them: the
// copies that readers and observers still hold must never change with it.
TEST_F(LinkValueCacheTest, HeldValuesKeepTheirBytesWhileTheZoneChanges)
{
    const auto readZone = [this](int value) {
        t.link.readdataUpdateCachedValue(lane, false, bytes({value, 0, 2, 0, 3, 0, 9, 0}));
        deliver();
        EXPECT_EQ(t.link.readFromBuffer(d0), bytes({value, 0}));
    };
    t.link.setBlockCommandDatas(blockData());
    readZone(1);
    const QByteArray read = t.link.readFromBuffer(d0);
    readZone(10);
    readZone(11);
    // Unwatched, the values are held by the cache alone once delivered.
    t.link.detachToGlobal(&observer);
    readZone(20);
    readZone(21);
    const QByteArray kept = t.link.readFromBuffer(d0);
    readZone(22);

    EXPECT_EQ(read, bytes({1, 0}));
    EXPECT_EQ(kept, bytes({21, 0}));
    QList<QByteArray> delivered;
    for (const RecordingObserver::Delivery &delivery : qAsConst(observer.deliveries)) {
        if (delivery.key == d0.stringKey())
            delivered.append(delivery.data);
    }
    EXPECT_EQ(delivered, QList<QByteArray>({bytes({1, 0}), bytes({10, 0}), bytes({11, 0})}));
}

TEST_F(LinkValueCacheTest, WriteBackOfABitPatchesTheCachedBlock)
{
    t.link.setBlockCommandDatas(blockData());
    t.link.readdataUpdateCachedValue(lane, false, bytes({1, 0, 2, 0, 3, 0, 0, 0}));
    deliver();
    observer.deliveries.clear();

    t.link.updateBlockBuffer(m5, true);
    deliver();
    EXPECT_EQ(t.link.readFromBuffer(lane), bytes({1, 0, 2, 0, 3, 0, 0, 0x08}));
    ASSERT_EQ(observer.keys(), QStringList({m5.stringKey()}));
    EXPECT_TRUE(observer.deliveries.at(0).bit);
}

TEST_F(LinkValueCacheTest, WriteBackOfAWordPatchesTheCachedBlock)
{
    t.link.setBlockCommandDatas(blockData());
    t.link.readdataUpdateCachedValue(lane, false, bytes({1, 0, 2, 0, 3, 0, 0, 0}));
    deliver();
    observer.deliveries.clear();

    t.link.updateBlockBuffer(d1, bytes({6, 1}));
    deliver();
    EXPECT_EQ(t.link.readFromBuffer(lane), bytes({1, 0, 6, 1, 3, 0, 0, 0}));
    EXPECT_EQ(observer.keys(), QStringList({d1.stringKey()}));
}

TEST_F(LinkValueCacheTest, WrittenBytesArePublishedOnlyWhenTheyChangeTheValue)
{
    t.link.writeToBuffer(a, bytes({5, 0}));
    t.link.writeUpdateCachedValue(a, bytes({5, 0}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(observer.deliveries.isEmpty());

    t.link.writeUpdateCachedValue(a, bytes({6, 0}));
    QCoreApplication::processEvents(); // the update delivers by itself
    EXPECT_EQ(observer.lastData(a.stringKey()), bytes({6, 0}));
    EXPECT_EQ(t.link.readFromBuffer(a), bytes({6, 0}));
}

TEST_F(LinkValueCacheTest, WrittenBytesOfABlockLaneAreNotCached)
{
    t.link.setBlockCommandDatas(blockData());
    t.link.writeUpdateCachedValue(lane, bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(t.link.doseBufferHaveData(lane));
    EXPECT_EQ(observer.keys(), QStringList({lane.stringKey()}));
}

TEST(LinkValueCacheHeads, CommonPrefixDecides)
{
    const struct
    {
        QByteArray a;
        QByteArray b;
        bool equal;
    } cases[] = {{"", "", false},     {"ab", "", false},  {"ab", "ab", true},
                 {"ab", "abc", true}, {"abc", "ab", true}, {"ab", "ac", false}};
    for (const auto &c : cases)
        EXPECT_EQ(Communicator::compareByteArrayHead(c.a, c.b), c.equal) << c.a.constData() << "/" << c.b.constData();
}
