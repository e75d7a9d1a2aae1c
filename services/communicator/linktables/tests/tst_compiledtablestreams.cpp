#include "blockcommandmemorymap.h"
#include "blockcommandwxndata.h"
#include "commandstreamtesting.h"
#include "continueblockcommandtable.h"
#include "paircommandtable.h"
#include "tagscaletable.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <type_traits>

#include <gtest/gtest.h>

using namespace StreamTesting;

// Every compiled table of a link must survive a round trip byte for byte,
// and damaged data (cut short, or with a corrupt count) must fail the
// stream without crashing, hanging or allocating by the count.

namespace {

BlockCommandMemoryMap sampleMap()
{
    BlockCommandMemoryMap map;
    map.setLinkID(2);
    CommunicatorCommand block = driverCommand("D100", CommunicatorCommand::WordType, 4);
    map.addLane(block, {driverCommand("D100", CommunicatorCommand::WordType, 2),
                        driverCommand("D102", CommunicatorCommand::WordType, 2)}, 7);
    map.addHotZoneToLane(block.stringKey(), driverCommand("D100", CommunicatorCommand::WordType), 0);
    map.addBitHotZoneToLane(block.stringKey(), driverCommand("D101.3", CommunicatorCommand::BitType), 2, 3);
    const CommunicatorCommand w10 = driverCommand("W10", CommunicatorCommand::WordType, 5);
    map.addLane(w10, 2);
    map.addHotZoneToLane(w10.stringKey(), driverCommand("W11", CommunicatorCommand::DWordType), 2);
    return map;
}

struct Samples
{
    static TagScaleTable make(TagScaleTable *)
    {
        TagScaleTable table;
        table.addIntItem("tag_a", 3, 10, 5);
        table.addIntItem("tag_b", 5, -1, 0);
        return table;
    }
    static ContinueBlockCommandTable make(ContinueBlockCommandTable *)
    {
        ContinueBlockCommandTable table;
        CommunicatorCommand block = driverCommand("D0", CommunicatorCommand::WordType, 3);
        table.addContinueCommand(
            {driverCommand("D0", CommunicatorCommand::WordType, 2), driverCommand("D2", CommunicatorCommand::WordType)},
            block);
        return table;
    }
    static PairCommandTable make(PairCommandTable *)
    {
        PairCommandTable table;
        table.addPairCommand(driverCommand("W1", CommunicatorCommand::WordType),
                             driverCommand("R1", CommunicatorCommand::WordType));
        table.addWriteOnlyCommand(driverCommand("W2", CommunicatorCommand::BitType));
        return table;
    }
    static BlockCommandMemoryMap make(BlockCommandMemoryMap *) { return sampleMap(); }
    static BlockCommandWXNData make(BlockCommandWXNData *)
    {
        BlockCommandWXNData data;
        data.leadingValue = 11;
        data.priorityGroups.insert(100, {driverCommand("P1", CommunicatorCommand::WordType)});
        data.priorityGroups.insert(500, {driverCommand("P2", CommunicatorCommand::BitType),
                                         driverCommand("P3", CommunicatorCommand::WordType)});
        data.commands = {driverCommand("C1", CommunicatorCommand::WordType)};
        data.blockMap = sampleMap();
        return data;
    }
};

// Whether a failed read leaves the value empty (the plain lookup tables do).
bool isEmpty(const TagScaleTable &t) { return t.items().isEmpty(); }
bool isEmpty(const ContinueBlockCommandTable &t) { return t.chains().isEmpty(); }
bool isEmpty(const PairCommandTable &t) { return t.pairs().isEmpty(); }

template<typename T>
constexpr bool emptiesOnFailure()
{
    return std::is_same<T, TagScaleTable>::value || std::is_same<T, ContinueBlockCommandTable>::value
           || std::is_same<T, PairCommandTable>::value;
}

constexpr int HeadSize = 4; // the version int

} // namespace

template<typename T>
class CompiledTableStream : public ::testing::Test
{
};

using TableTypes = ::testing::Types<TagScaleTable, ContinueBlockCommandTable, PairCommandTable,
                                    BlockCommandMemoryMap, BlockCommandWXNData>;
TYPED_TEST_SUITE(CompiledTableStream, TableTypes);

TYPED_TEST(CompiledTableStream, RoundTripsByteForByte)
{
    const QByteArray bytes = written(Samples::make(static_cast<TypeParam *>(nullptr)));
    TypeParam back;
    ASSERT_EQ(readInto(bytes, back), QDataStream::Ok);
    EXPECT_EQ(written(back).toHex(), bytes.toHex());
}

TYPED_TEST(CompiledTableStream, EveryShortenedStreamFails)
{
    const QByteArray bytes = written(Samples::make(static_cast<TypeParam *>(nullptr)));
    for (int size = HeadSize; size < bytes.size(); ++size) {
        TypeParam back = Samples::make(static_cast<TypeParam *>(nullptr));
        EXPECT_NE(readInto(bytes.left(size), back), QDataStream::Ok) << size;
        if constexpr (emptiesOnFailure<TypeParam>()) {
            EXPECT_TRUE(isEmpty(back)) << size;
        }
    }
}

TYPED_TEST(CompiledTableStream, CorruptLeadingCountFailsQuickly)
{
    const QByteArray good = written(Samples::make(static_cast<TypeParam *>(nullptr)));
    for (quint32 count : {0x7fffffffu, 0xffffffffu, 0x80000000u}) {
        QByteArray bytes = good;
        // The first count of every form but the block-command data stands
        // right after the head; that one starts with its leading value.
        const int at = std::is_same<TypeParam, BlockCommandWXNData>::value ? HeadSize + 4 : HeadSize;
        qToBigEndian(count, bytes.data() + at);
        QElapsedTimer timer;
        timer.start();
        TypeParam back;
        EXPECT_NE(readInto(bytes, back), QDataStream::Ok) << count;
        EXPECT_LT(timer.elapsed(), 2000) << count;
        if constexpr (emptiesOnFailure<TypeParam>()) {
            EXPECT_TRUE(isEmpty(back)) << count;
        }
    }
}

TYPED_TEST(CompiledTableStream, BadStatusBeforeReadIsKept)
{
    const QByteArray bytes = written(Samples::make(static_cast<TypeParam *>(nullptr)));
    KDataStream stream(bytes);
    stream.setStatus(QDataStream::ReadCorruptData);
    TypeParam back;
    stream >> back;
    EXPECT_EQ(stream.status(), QDataStream::ReadCorruptData);
}

TEST(CompiledTableStream, EmptyTablesReadFromCountZero)
{
    const QByteArray zero = expected([](QDataStream &s) { s << qint32(0); });
    TagScaleTable scale = Samples::make(static_cast<TagScaleTable *>(nullptr));
    ContinueBlockCommandTable chains = Samples::make(static_cast<ContinueBlockCommandTable *>(nullptr));
    PairCommandTable pairs = Samples::make(static_cast<PairCommandTable *>(nullptr));
    EXPECT_EQ(readInto(zero, scale), QDataStream::Ok);
    EXPECT_EQ(readInto(zero, chains), QDataStream::Ok);
    EXPECT_EQ(readInto(zero, pairs), QDataStream::Ok);
    EXPECT_TRUE(isEmpty(scale));
    EXPECT_TRUE(isEmpty(chains));
    EXPECT_TRUE(isEmpty(pairs));
}

TEST(CompiledTableStream, CorruptInnerCountOfAChainDoesNotAllocateByIt)
{
    // One chain that claims two billion commands but carries one.
    const QByteArray bytes = expected([](QDataStream &s) {
        s << qint32(1) << QString("K_2_3") << qint32(0x7fffffff);
        putCommand(s, driverCommand("D0", CommunicatorCommand::WordType));
    });
    ContinueBlockCommandTable table = Samples::make(static_cast<ContinueBlockCommandTable *>(nullptr));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(readInto(bytes, table), QDataStream::ReadPastEnd);
    EXPECT_LT(timer.elapsed(), 2000);
    // A chain with pieces missing is no chain at all.
    EXPECT_TRUE(isEmpty(table));
}
