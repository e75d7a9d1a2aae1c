// Filing a link's commands against a fixture address dictionary.
#include "blockcommandcompiledata.h"
#include "drivercommand.h"
#include "fixtureproject.h"
#include "labeldatabase.h"
#include "labelinterface.h"
#include "messagecapture.h"
#include "tempappdir.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The order of the list is kept, so comparing two results also checks the order of the commands.
QStringList keys(const QList<CommunicatorCommand> &commands)
{
    QStringList result;
    for (const CommunicatorCommand &each : commands)
        result << each.stringKey();
    return result;
}

// A Modbus-like dictionary: register bits read as registers (type 0), coils
// that stay bits (type 1), holding registers that want optimizing (type 2)
// and input registers that do not (type 3).
class BlockCommandCompileDataTest : public ::testing::Test
{
protected:
    // Builds the fixture project on disk first and then creates the dictionary by its model name.
    // A failed ASSERT here ends the set-up, and the test body is then not run.
    void SetUp() override
    {
        // An entry's position in this array is the type index the tests expect: DO is 1, HR is 2
        // and IR is 3. Entries 2 and 3 differ in pattern, prefix and rule alone, yet HR items come
        // out with needOptimize set and IR items without it. Moving an entry changes the expected
        // numbers.
        const QJsonArray types{
            QJsonObject{{"pattern", "HR(\\d+\\.(?:1[0-5]|\\d))"}, {"type", 0}, {"start", "1"}, {"end", "65536"},
                        {"group", 1}, {"prefix", "HR"}, {"dataSize", 2}, {"rule", "dot-dec:r"}, {"blocksize", 125}},
            QJsonObject{{"pattern", "DO(\\d+)"}, {"type", 0}, {"start", "1"}, {"end", "65536"}, {"group", 1},
                        {"prefix", "DO"}, {"dataSize", 1}, {"rule", "union-dec:"}, {"blocksize", 2000}},
            QJsonObject{{"pattern", "HR(\\d+)"}, {"type", 2}, {"start", "1"}, {"end", "65536"}, {"group", 1},
                        {"prefix", "HR"}, {"dataSize", 2}, {"rule", "dot-dec:n"}, {"blocksize", 125}},
            QJsonObject{{"pattern", "IR(\\d+)"}, {"type", 2}, {"start", "1"}, {"end", "65536"}, {"group", 1},
                        {"prefix", "IR"}, {"dataSize", 2}, {"rule", "n"}, {"blocksize", 125}},
        };
        const QJsonObject project{
            {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000},
                                             {"driver", "mb_tcp_slave_drv"}, {"model", "Modbus TCP"}}}},
            {"dictionaries", QJsonArray{QJsonObject{{"model", "Modbus TCP"}, {"blockSize", 125},
                                                    {"bitBlockSize", 2008}, {"types", types}}}},
        };
        QString error;
        ASSERT_TRUE(FixtureProject::build(project, app.path(), &error)) << qPrintable(error);
        // Dictionaries are cached per model for the whole process: an earlier
        // test may have left another "Modbus TCP" there.
        label::freeLabels();
        dictionary = label::createLabel(QStringLiteral("Modbus TCP"), error);
        ASSERT_NE(dictionary, nullptr) << qPrintable(error);
        data.setLabel(dictionary);
    }

    // Runs before the fixture's members are destroyed, so the temporary directory still exists
    // while the labels are freed. The dictionary pointer must not be used after this.
    void TearDown() override { label::freeLabels(); }

    TempAppDir app;
    label::LabelInterface *dictionary = nullptr;
    BlockCommandCompileData data;
    // Filled by addCommunicatorCommand() with the station of each command; -1 stands for an
    // address without a station prefix.
    QSet<int> stations;
};

} // namespace

TEST_F(BlockCommandCompileDataTest, RegisterCommandIsFiledWithItsNormalizedCommands)
{
    // The prefix "2-" gives station 2. HR10 has no dot and digit, so it misses the bit pattern of
    // entry 0 and falls to entry 2; the equal station and type index are a coincidence.
    const CommunicatorCommand dword = driverCommand(QStringLiteral("2-HR10"), CommunicatorCommand::DWordType);
    ASSERT_TRUE(data.addCommunicatorCommand(dword, stations));
    EXPECT_EQ(stations, QSet<int>{2});
    ASSERT_EQ(data.items().size(), 1);
    const BlockCommandCompileItem &item = data.items().first();
    // The cast narrows the item to its command part, so the fields that filing adds are left out
    // of the comparison.
    EXPECT_EQ(static_cast<const CommunicatorCommand &>(item), dword);
    EXPECT_EQ(item.stationId, 2);
    EXPECT_EQ(item.typeIndex, 2);
    EXPECT_TRUE(item.needOptimize);
    EXPECT_FALSE(item.extraFlag);
    // Two words of the dictionary's register size read the double word.
    EXPECT_EQ(keys(item.normalizedCommands), keys(dictionary->normalizeCommand(2, dword)));
    EXPECT_EQ(item.normalizedCommands.size(), 2);
    EXPECT_EQ(item.headNormalizedCommand(), item.normalizedCommands.first());
}

TEST_F(BlockCommandCompileDataTest, BitOfARegisterIsFiledUnderTheRegister)
{
    // Entry 0 of the dictionary describes this address, but the item gets the index of the word
    // registers: bit 3 of HR5 becomes the word HR5 with type index 2. The item itself still holds
    // the bit command as it was given.
    const CommunicatorCommand bit = driverCommand(QStringLiteral("HR5.3"), CommunicatorCommand::BitType);
    ASSERT_TRUE(data.addCommunicatorCommand(bit, stations));
    EXPECT_EQ(stations, QSet<int>{-1});
    ASSERT_EQ(data.items().size(), 1);
    const BlockCommandCompileItem &item = data.items().first();
    EXPECT_EQ(static_cast<const CommunicatorCommand &>(item), bit);
    EXPECT_EQ(item.typeIndex, 2);
    EXPECT_TRUE(item.needOptimize);
    EXPECT_EQ(item.stationId, -1);
    ASSERT_EQ(item.normalizedCommands.size(), 1);
    EXPECT_EQ(item.headNormalizedCommand().address, QStringLiteral("HR5"));
    EXPECT_EQ(item.headNormalizedCommand().dataType, CommunicatorCommand::WordType);
}

TEST_F(BlockCommandCompileDataTest, BitThatStaysABitIsItsOwnNormalizedCommand)
{
    const CommunicatorCommand coil = driverCommand(QStringLiteral("3-DO7"), CommunicatorCommand::BitType);
    // Called directly with type index 1, so the set of stations takes no part and the item's
    // station 3 comes from the address prefix.
    ASSERT_TRUE(data.addBitTypeCommand(1, coil));
    ASSERT_EQ(data.items().size(), 1);
    const BlockCommandCompileItem &item = data.items().first();
    EXPECT_EQ(item.normalizedCommands, QList<CommunicatorCommand>{coil});
    EXPECT_EQ(item.typeIndex, 1);
    EXPECT_EQ(item.stationId, 3);
    EXPECT_FALSE(item.needOptimize);
    EXPECT_FALSE(item.extraFlag);
}

TEST_F(BlockCommandCompileDataTest, AddressTheDictionaryDoesNotKnowFilesNothing)
{
    // Has to exist before the call, since it collects the messages logged from here on.
    MessageCapture messages;
    const CommunicatorCommand unknown = driverCommand(QStringLiteral("7-XY1"), CommunicatorCommand::WordType);
    EXPECT_FALSE(data.addCommunicatorCommand(unknown, stations));
    EXPECT_TRUE(data.items().isEmpty());
    // The station counts all the same.
    EXPECT_EQ(stations, QSet<int>{7});
    // Matched literally, so the expected text must stay exactly as it is logged. The quoted key is
    // the address followed by data type 2, a word, and length 1.
    EXPECT_TRUE(messages.contains(QStringLiteral(
        "Compiler writeCommunicationCommands() error! ype index (address validation error). \"7-XY1_2_1\"")))
        << qPrintable(messages.lines().join('\n'));
}

TEST_F(BlockCommandCompileDataTest, RegisterCommandWithoutNormalFormFilesNothing)
{
    MessageCapture messages;
    // Index 99 lies beyond the four fixture types, so even HR1, which other tests file without
    // trouble, gets no normalized command.
    EXPECT_FALSE(data.addRegisterTypeCommand(99, driverCommand(QStringLiteral("HR1"), CommunicatorCommand::WordType)));
    EXPECT_TRUE(data.items().isEmpty());
    EXPECT_TRUE(
        messages.contains(QStringLiteral("BlockCommandCompileData::addRegisterTypeCommand empty normalized commands list!!")));
}

TEST_F(BlockCommandCompileDataTest, SameCommandTwiceIsTwoItemsOfOneType)
{
    const CommunicatorCommand word = driverCommand(QStringLiteral("IR4"), CommunicatorCommand::WordType);
    ASSERT_TRUE(data.addCommunicatorCommand(word, stations));
    ASSERT_TRUE(data.addCommunicatorCommand(word, stations));
    ASSERT_TRUE(
        data.addCommunicatorCommand(driverCommand(QStringLiteral("HR4"), CommunicatorCommand::WordType), stations));
    // Equal commands are not merged: IR4 twice and HR4 once make three items, while
    // getAllTypeIndex() names each type once.
    EXPECT_EQ(data.items().size(), 3);
    EXPECT_FALSE(data.items().at(0).needOptimize);
    QList<int> types = data.getAllTypeIndex();
    // Sorted before the comparison, so the test does not depend on the order in which the types
    // come back.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, QList<int>({2, 3}));
}

TEST_F(BlockCommandCompileDataTest, SystemTagsNeedNoDictionary)
{
    // A separate object on which setLabel() is not called, unlike the fixture's own data.
    BlockCommandCompileData withoutDictionary;
    const CommunicatorCommand systemTag = driverCommand(QStringLiteral("S>Year"), CommunicatorCommand::WordType);
    EXPECT_TRUE(withoutDictionary.addSystemTagCommand(systemTag));
    ASSERT_EQ(withoutDictionary.items().size(), 1);
    const BlockCommandCompileItem &item = withoutDictionary.items().first();
    EXPECT_EQ(static_cast<const CommunicatorCommand &>(item), systemTag);
    // With no dictionary there is no normal form and no type, so the list stays empty and the
    // index is -1.
    EXPECT_TRUE(item.normalizedCommands.isEmpty());
    EXPECT_EQ(item.stationId, -1);
    EXPECT_EQ(item.typeIndex, -1);
    EXPECT_FALSE(item.needOptimize);
    // The -1 of a system tag is listed like a type, so a caller that uses these values as
    // dictionary positions has to expect it.
    EXPECT_EQ(withoutDictionary.getAllTypeIndex(), QList<int>{-1});

    MessageCapture messages;
    // With an empty list there is no head to return: the default command comes back and a message
    // is logged.
    EXPECT_EQ(item.headNormalizedCommand(), CommunicatorCommand::defaultCommand());
    EXPECT_TRUE(messages.contains(QStringLiteral("BlockCommandCompileItem had no normalized command.")));
}

TEST_F(BlockCommandCompileDataTest, FilingWithoutDictionaryFails)
{
    BlockCommandCompileData withoutDictionary;
    MessageCapture messages;
    // The null is reported and the object stays without a dictionary, so the filing that follows
    // returns false and adds no item.
    withoutDictionary.setLabel(nullptr);
    EXPECT_TRUE(messages.contains(QStringLiteral("BlockCommandCompileData::setLabel null label argument!!")));
    EXPECT_FALSE(withoutDictionary.addCommunicatorCommand(
        driverCommand(QStringLiteral("HR1"), CommunicatorCommand::WordType), stations));
    EXPECT_TRUE(withoutDictionary.items().isEmpty());

    // A null dictionary keeps the one already set.
    data.setLabel(nullptr);
    EXPECT_TRUE(
        data.addCommunicatorCommand(driverCommand(QStringLiteral("HR1"), CommunicatorCommand::WordType), stations));
}

TEST_F(BlockCommandCompileDataTest, ItemsAreAppendedAsGiven)
{
    // The station is not an argument here: the constructor takes 5 from the prefix "5-". The 2 is
    // the type index and true is needOptimize.
    BlockCommandCompileItem item(driverCommand(QStringLiteral("5-HR9"), CommunicatorCommand::WordType),
                                 {driverCommand(QStringLiteral("5-HR9"), CommunicatorCommand::WordType)}, 2, true);
    // Set by hand after construction, so finding 42 in the stored item shows that the append keeps
    // fields the constructor is not given.
    item.extraValue = 42;
    data.addBlockCommandCompileItem(item);
    ASSERT_EQ(data.items().size(), 1);
    EXPECT_EQ(data.items().first().stationId, 5);
    EXPECT_EQ(data.items().first().extraValue, 42);
    EXPECT_TRUE(data.items().first().needOptimize);
}
