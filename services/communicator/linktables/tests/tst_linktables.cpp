/*
 * Checks three tables keyed by strings: one scales raw integer bytes, one maps a block command to
 * its pieces, and one pairs a command with another. The stream tests build the wanted bytes by
 * hand with expected() and putCommand(), compare them with what written() gives, then load the
 * same bytes into a second table with readInto(). A change of field order, key order or counts
 * therefore fails here, even when writer and reader still agree with each other.
 */
#include "commandstreamtesting.h"
#include "continueblockcommandtable.h"
#include "paircommandtable.h"
#include "tagscaletable.h"

#include <gtest/gtest.h>

using namespace StreamTesting;

// ---- tag scale table ----

TEST(TagScaleTable, IdentityIsNeverStored)
{
    TagScaleTable table;
    // The arguments are key, data type, factor and offset. Factor 1 with offset 0 changes no
    // value, so no item is kept for it.
    table.addIntItem("k", 3, 1, 0);
    EXPECT_FALSE(table.needScale("k"));
    table.addIntItem("k", 3, 10, 5);
    EXPECT_TRUE(table.needScale("k"));
    // Adding under a key already present replaces the whole item, data type included, so the size
    // stays 1.
    table.addIntItem("k", 1, 2, 1);
    ASSERT_EQ(table.items().size(), 1);
    EXPECT_EQ(table.items().value("k").factor, 2);
    EXPECT_EQ(table.items().value("k").offset, 1);
    EXPECT_EQ(table.items().value("k").dataType, 1);
}

// Bytes are little-endian and the result is value * factor + offset, cut to the width of the type.
// In the first row ff00 is 255, and 255 * 10 + 5 = 2555 = 0x09fb, stored as fb09. In the second,
// 128 * 2 + 1 = 257 needs nine bits, so only the low byte 01 is left.
TEST(TagScaleTable, ScalesAtTheWidthOfTheType)
{
    const struct
    {
        int dataType;
        int factor;
        int offset;
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {3, 10, 5, QByteArray::fromHex("ff00"), QByteArray::fromHex("fb09")},
        {1, 2, 1, QByteArray::fromHex("80"), QByteArray::fromHex("01")},
        {2, -1, 0, QByteArray::fromHex("05"), QByteArray::fromHex("fb")},
        {4, 3, -1, QByteArray::fromHex("0100"), QByteArray::fromHex("0200")},
        {5, 2, 0, QByteArray::fromHex("ffffff7f"), QByteArray::fromHex("feffffff")}, // wraps in 32 bits
        {6, 1, 0x100, QByteArray::fromHex("01000000"), QByteArray::fromHex("01010000")},
        // Only the first bytes of the width take part.
        {3, 2, 0, QByteArray::fromHex("0102aa"), QByteArray::fromHex("0204")},
    };
    // Each row gets a fresh table, because they all use the key "t".
    for (const auto &c : cases) {
        TagScaleTable table;
        table.addIntItem("t", c.dataType, c.factor, c.offset);
        EXPECT_EQ(table.scale("t", c.in).toHex(), c.out.toHex()) << c.dataType << " " << c.in.toHex().data();
    }
}

// Three inputs come back as they were: a key without an item, a data type the table does not
// scale, and data shorter than the type, here one byte for a two-byte word.
TEST(TagScaleTable, DataItCannotScaleComesBackUnchanged)
{
    TagScaleTable table;
    table.addIntItem("float", 7, 2, 0);
    table.addIntItem("word", 3, 2, 0);
    const QByteArray bytes = QByteArray::fromHex("0102030405060708");
    EXPECT_EQ(table.scale("absent", bytes), bytes);
    EXPECT_EQ(table.scale("float", bytes), bytes);
    EXPECT_EQ(table.scale("word", QByteArray::fromHex("01")), QByteArray::fromHex("01"));
}

TEST(TagScaleTable, StreamFormIsAscendingKeys)
{
    TagScaleTable table;
    table.addIntItem("b", 3, 10, 5);
    table.addIntItem("a", 5, -2, 7);
    // The stream order differs from the argument order: type 5, factor -2, offset 7 are written as
    // -2, 7, 5.
    const QByteArray want = expected([](QDataStream &s) {
        s << qint32(2) << QString("a") << qint32(-2) << qint32(7) << qint32(5) << QString("b") << qint32(10)
          << qint32(5) << qint32(3);
    });
    EXPECT_EQ(written(table).toHex(), want.toHex());

    TagScaleTable back;
    EXPECT_EQ(readInto(want, back), QDataStream::Ok);
    EXPECT_EQ(written(back), want);
    // Scaling with the reread table shows that factor, offset and type landed in the right fields:
    // 255 again gives 2555.
    EXPECT_EQ(back.scale("b", QByteArray::fromHex("ff00")), QByteArray::fromHex("fb09"));
}

TEST(TagScaleTable, DuplicateKeyInStreamTheLastReadWins)
{
    // Both entries use the key "k", with factor 2 and then factor 3. The input 02 must give 06;
    // the first entry would give 04.
    const QByteArray bytes = expected([](QDataStream &s) {
        s << qint32(2) << QString("k") << qint32(2) << qint32(0) << qint32(1) << QString("k") << qint32(3)
          << qint32(0) << qint32(1);
    });
    TagScaleTable table;
    ASSERT_EQ(readInto(bytes, table), QDataStream::Ok);
    EXPECT_EQ(table.scale("k", QByteArray::fromHex("02")), QByteArray::fromHex("06"));
}

// ---- continue block-command table ----

TEST(ContinueBlockCommandTable, AddingMarksTheBlockCommandChained)
{
    ContinueBlockCommandTable table;
    CommunicatorCommand block = driverCommand("D100", CommunicatorCommand::WordType, 2);
    // Taken before the add, which changes the command passed in.
    const QString key = block.stringKey();

    // An empty chain is refused, and neither the command nor the table changes.
    EXPECT_FALSE(table.addContinueCommand({}, block));
    EXPECT_FALSE(block.chained);
    EXPECT_FALSE(table.isIndexExist(key));

    const QList<CommunicatorCommand> pieces = {driverCommand("D100", CommunicatorCommand::WordType),
                                               driverCommand("D101", CommunicatorCommand::WordType)};
    EXPECT_TRUE(table.addContinueCommand(pieces, block));
    EXPECT_TRUE(block.chained);
    // The key is left in extraText, so the chain can be looked up from the block command alone.
    EXPECT_EQ(block.extraText, key);
    EXPECT_EQ(table.getContinueBlockCommand(key), pieces);
    EXPECT_EQ(table.conuntCommandAtIndex(key), 2);
    EXPECT_TRUE(table.isIndexExist(key));
}

TEST(ContinueBlockCommandTable, EmptyKeyIsNeverFound)
{
    // The entry with the empty key comes in through the stream. Reading keeps it, so chains()
    // counts it, but the three lookups treat an empty key as absent.
    const QByteArray bytes = expected([](QDataStream &s) {
        s << qint32(1) << QString("") << qint32(1);
        putCommand(s, driverCommand("D1", CommunicatorCommand::WordType));
    });
    ContinueBlockCommandTable table;
    ASSERT_EQ(readInto(bytes, table), QDataStream::Ok);
    EXPECT_EQ(table.chains().size(), 1);
    EXPECT_EQ(table.conuntCommandAtIndex(""), 0);
    EXPECT_FALSE(table.isIndexExist(""));
    EXPECT_TRUE(table.getContinueBlockCommand("").isEmpty());
}

TEST(ContinueBlockCommandTable, MergeReplacesSharedKeysAndKeepsOthers)
{
    const CommunicatorCommand d1 = driverCommand("D1", CommunicatorCommand::WordType);
    const CommunicatorCommand d2 = driverCommand("D2", CommunicatorCommand::WordType);
    const CommunicatorCommand d3 = driverCommand("D3", CommunicatorCommand::WordType);
    CommunicatorCommand k = driverCommand("K", CommunicatorCommand::WordType, 3);
    CommunicatorCommand m = driverCommand("M", CommunicatorCommand::WordType, 2);

    ContinueBlockCommandTable mine;
    mine.addContinueCommand({d1, d2}, k);
    mine.addContinueCommand({d2, d3}, m);
    ContinueBlockCommandTable other;
    // The first add has already marked k as chained. The merge can replace its entry only if
    // stringKey() is unaffected by that mark and by extraText.
    other.addContinueCommand({d1, d2, d3}, k);

    // The chain of k grows from two pieces to three; m exists only in the receiving table and must
    // survive.
    mine.mergeContinueBlockCommandTable(other);
    EXPECT_EQ(mine.conuntCommandAtIndex(k.stringKey()), 3);
    EXPECT_EQ(mine.getContinueBlockCommand(m.stringKey()), QList<CommunicatorCommand>({d2, d3}));
}

TEST(ContinueBlockCommandTable, StreamFormIsAscendingKeysWithCountedChains)
{
    // Not const, because addContinueCommand() writes to the block command.
    CommunicatorCommand a = driverCommand("A", CommunicatorCommand::WordType, 2);
    CommunicatorCommand b = driverCommand("B", CommunicatorCommand::ByteType, 4);
    const QList<CommunicatorCommand> chainA = {driverCommand("A", CommunicatorCommand::WordType),
                                               driverCommand("A1", CommunicatorCommand::WordType)};
    const QList<CommunicatorCommand> chainB = {driverCommand("B", CommunicatorCommand::ByteType, 2),
                                               driverCommand("B2", CommunicatorCommand::ByteType, 2)};
    ContinueBlockCommandTable table;
    // Added in descending order, so that ascending output cannot come from the order of insertion.
    table.addContinueCommand(chainB, b);
    table.addContinueCommand(chainA, a);

    const QByteArray want = expected([&](QDataStream &s) {
        // The first count is the number of keys; each key is then followed by the length of its
        // own chain.
        s << qint32(2) << a.stringKey() << qint32(2);
        putCommand(s, chainA.at(0));
        putCommand(s, chainA.at(1));
        s << b.stringKey() << qint32(2);
        putCommand(s, chainB.at(0));
        putCommand(s, chainB.at(1));
    });
    EXPECT_EQ(written(table).toHex(), want.toHex());

    ContinueBlockCommandTable back;
    EXPECT_EQ(readInto(want, back), QDataStream::Ok);
    EXPECT_EQ(back.getContinueBlockCommand(b.stringKey()), chainB);
    EXPECT_EQ(written(back), want);
}

// ---- pair command table ----

TEST(PairCommandTable, EntriesAndLookups)
{
    const CommunicatorCommand written1 = driverCommand("D10", CommunicatorCommand::WordType);
    CommunicatorCommand readBack = driverCommand("D11", CommunicatorCommand::WordType);
    // Set so that the lookup below shows the whole command is stored, not just its address.
    readBack.scanTime = 0;
    readBack.extraText = "x";

    PairCommandTable table;
    // A missing key yields a command with this address rather than an error, so callers must test
    // the address or call contains().
    EXPECT_EQ(table.value(written1.stringKey()).address, "S>NULL");

    // This pairing is overwritten by the next line: the key keeps one partner, the one added last.
    table.addPairCommand(written1, driverCommand("D99", CommunicatorCommand::WordType));
    table.addPairCommand(written1, readBack);
    const CommunicatorCommand got = table.value(written1.stringKey());
    EXPECT_EQ(got.address, "D11");
    EXPECT_EQ(got.scanTime, 0);
    EXPECT_EQ(got.extraText, "x");
    EXPECT_EQ(table.pairs().size(), 1);

    table.removePairCommand("absent");
    EXPECT_TRUE(table.contains(written1.stringKey()));
    table.removePairCommand(written1.stringKey());
    EXPECT_FALSE(table.contains(written1.stringKey()));
}

TEST(PairCommandTable, WriteOnlyEntryHoldsTheNoReadCommand)
{
    const CommunicatorCommand target = driverCommand("M5", CommunicatorCommand::BitType);
    PairCommandTable table;
    // A real partner comes first, to show that the write-only entry replaces it.
    table.addPairCommand(target, driverCommand("M6", CommunicatorCommand::BitType));
    table.addWriteOnlyCommand(target);
    const CommunicatorCommand got = table.value(target.stringKey());
    EXPECT_EQ(got.address, "noreading");
    // The stored command does not take its type from the target, which is a BitType command.
    EXPECT_EQ(got.dataType, CommunicatorCommand::DWordType);
    EXPECT_EQ(got.length, 1);
    EXPECT_EQ(got.scanTime, 1);
    EXPECT_EQ(got.extraText, "");
    EXPECT_FALSE(got.chained);
}

TEST(PairCommandTable, StreamFormIsAscendingKeys)
{
    const CommunicatorCommand w1 = driverCommand("W1", CommunicatorCommand::WordType);
    const CommunicatorCommand w2 = driverCommand("W2", CommunicatorCommand::WordType);
    CommunicatorCommand r1 = driverCommand("R1", CommunicatorCommand::DWordType, 2);
    // Set to show that the flag survives the stream, which is checked on the reread table below.
    r1.chained = true;
    PairCommandTable table;
    // W2 goes in before W1, yet W1 must come first in the stream.
    table.addWriteOnlyCommand(w2);
    table.addPairCommand(w1, r1);

    const QByteArray want = expected([&](QDataStream &s) {
        s << qint32(2) << w1.stringKey();
        putCommand(s, r1);
        s << w2.stringKey();
        putCommand(s, CommunicatorCommand::noReadCommand());
    });
    EXPECT_EQ(written(table).toHex(), want.toHex());

    PairCommandTable back;
    EXPECT_EQ(readInto(want, back), QDataStream::Ok);
    EXPECT_TRUE(back.value(w1.stringKey()).chained);
    EXPECT_EQ(written(back), want);
}
