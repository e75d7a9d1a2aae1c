/*
 * Checks how TagSystem turns a tag id into the command that reads it, and the lookups around that:
 * link, station, bit type, read-once flag and search by address. Apart from two tests of static
 * helpers, each test runs twice, once with the tag cache and once with the tag table, on a project
 * the fixture opens. User tags are answered from that project, system tags under their names, and
 * recipe tags by following links set through setRecipeTags() and setRecipeRowTags() to another
 * tag. The withCache() branches mark where the two sources are allowed to differ.
 */
#include "commandtesting.h"
#include "tagdbproject.h"
#include "tagsystem.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

constexpr int FloatTag = 8;
constexpr int AsciiTag = 9; // scale 4
constexpr int InternalTag = 20; // link 0, scan_time 0
constexpr int StationTag = 41; // "3-HR41"
constexpr int UnknownTag = 999;

TEST(TagCommandDataType, EveryTagDataTypeHasItsCommandDataType)
{
    // The index is the tag data type and the value the command data type. Several tag types share
    // one command type, for example 5, 6 and 7 all give 3, so the mapping cannot be reversed.
    const int expected[] = {0, 1, 1, 2, 2, 3, 3, 3, 5, 4, 4, 4};
    for (int type = 0; type < 12; ++type)
        EXPECT_EQ(TagSystem::getCommunicatorCommandDataType(type), expected[type]) << type;
    // Both neighbours of the valid range 0 to 11 are tried, because a table lookup without a range
    // check would read outside its array.
    for (int other : {-1, 12, 100})
        EXPECT_EQ(TagSystem::getCommunicatorCommandDataType(other), 9) << other;
}

struct StationCase
{
    const char *address;
    const char *station;
};

// No separator is needed after the digits: "4096" gives "409", and "1234-D1" gives "123" although
// its number goes on. An address that does not start with a digit has an empty station.
TEST(TagStation, TheStationIsUpToThreeLeadingDigits)
{
    const StationCase cases[] = {{"12-D100", "12"}, {"3-HR41", "3"}, {"4096", "409"}, {"-D5", ""},
                                 {"D100", ""},      {"", ""},        {"1234-D1", "123"}};
    for (const StationCase &c : cases)
        EXPECT_EQ(TagSystem::getStationID(c.address), QString(c.station)) << c.address;
    // The address comes back unchanged, outer blanks included, so a stored address with blanks
    // differs from one without.
    EXPECT_EQ(TagSystem::normalizedAddress(" 3-HR1 "), QString(" 3-HR1 "));
}

// The command lookups behave alike with the tag cache of the panel runtime
// and with the tag table of the editor, except where a test says otherwise.
class TagCommands : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp() keeps the test body from running, so the tests can use tags
        // without a null check.
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        tags = TagSystem::instance(TagDbProject::key());
        ASSERT_NE(tags, nullptr);
    }

    bool withCache() const { return GetParam(); }

    CommunicatorCommand commandOf(int id, bool expectedOk)
    {
        // Starts as the opposite of what is expected, so a lookup that returns without setting ok
        // fails the check below.
        bool ok = !expectedOk;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(id, ok);
        EXPECT_EQ(ok, expectedOk) << "id " << id;
        return command;
    }

    // Built with the fixture, before SetUp() runs, and kept until the test is over; tags is a
    // plain pointer obtained with this project's key.
    TagDbProject project{GetParam()};
    TagSystem *tags = nullptr;
};

TEST_P(TagCommands, EveryTagTypeGivesItsCommand)
{
    // Only data type 8, the text tag, becomes a block, and its length is the tag's scale of 4. The
    // other types are read as one element.
    struct Expected
    {
        int dataType;
        int length;
    };
    // Ids 1 to 12 hold the tag data types 0 to 11 at "HR<id>".
    const Expected expected[] = {{0, 1}, {1, 1}, {1, 1}, {2, 1}, {2, 1}, {3, 1},
                                 {3, 1}, {3, 1}, {5, 4}, {4, 1}, {4, 1}, {4, 1}};
    for (int type = 0; type < 12; ++type) {
        const int id = type + 1;
        const CommunicatorCommand command = commandOf(id, true);
        EXPECT_EQ(command.address, QStringLiteral("HR%1").arg(id)) << "type " << type;
        EXPECT_EQ(int(command.dataType), expected[type].dataType) << "type " << type;
        EXPECT_EQ(command.length, expected[type].length) << "type " << type;
        EXPECT_EQ(command.scanTime, 1) << "type " << type;
        EXPECT_EQ(command.auxValue, 0);
        EXPECT_TRUE(command.extraText.isEmpty());
        EXPECT_FALSE(command.chained);
        // Types 1 and 2 share a command type but are not bits; type 0 alone counts as a bit.
        EXPECT_EQ(tags->isBitType(id), type == 0) << "type " << type;
    }
    EXPECT_EQ(commandOf(StationTag, true).address, QString("3-HR41"));
}

TEST_P(TagCommands, OnlyTheTagTableKnowsTagsThatAreReadOnce)
{
    const CommunicatorCommand command = commandOf(InternalTag, true);
    EXPECT_EQ(command.address, QString("@0"));
    EXPECT_EQ(command.dataType, CommunicatorCommand::WordType);
    // The cache keeps no scan time: every cached tag is read cyclically.
    EXPECT_EQ(command.scanTime, withCache() ? 1 : 0);
    // Follows from the scan time above: 0 means read once, and as the cache answers 1, the same
    // tag counts as cyclic there.
    EXPECT_EQ(tags->isReadOnce(InternalTag), !withCache());
    EXPECT_FALSE(tags->isReadOnce(1));
}

TEST_P(TagCommands, UnknownIdsHaveNoCommand)
{
    // Callers must go by ok, which is false in both modes. The command itself differs: the cache
    // gives an invalid one without an address, the table gives the default command, which looks
    // usable.
    for (int id : {UnknownTag, 0, -3}) {
        const CommunicatorCommand command = commandOf(id, false);
        if (withCache()) {
            EXPECT_TRUE(command.address.isEmpty()) << id;
            EXPECT_EQ(command.dataType, CommunicatorCommand::InvalidType) << id;
            EXPECT_EQ(command.scanTime, -1) << id;
            EXPECT_EQ(command.length, 1) << id;
        } else {
            // The key is built from address, data type and length, as in "HR6_3_1", so the scan
            // time needs a check of its own.
            EXPECT_EQ(command.stringKey(), CommunicatorCommand::defaultCommand().stringKey()) << id;
            EXPECT_EQ(command.scanTime, 1) << id;
        }
        EXPECT_FALSE(tags->isBitType(id));
        EXPECT_FALSE(tags->isReadOnce(id));
    }
}

// An id in the system range is answered with ok set even if no such tag is registered, so ok does
// not prove that the tag exists.
TEST_P(TagCommands, SystemTagsAreReadUnderTheirNames)
{
    struct SystemCase
    {
        int id;
        const char *address;
    };
    // The record's own data type (text, Unix time) does not change the command.
    const SystemCase cases[] = {{CURRENT_SCREEN, "S>Current_screen"},
                                {CURRENT_SCREEN_NAME, "S>Current_screen_name"},
                                {TIMESTAMP_UNIX, "S>R_Timestamp_Unix"},
                                {SYSTEMTAG_NULL_ID, "S>NULL"},
                                {20500, "S>NULL"}, // not registered: the default command
                                {20000, "S>NULL"}};
    for (const SystemCase &c : cases) {
        const CommunicatorCommand command = commandOf(c.id, true);
        EXPECT_EQ(command.address, QString(c.address)) << c.id;
        EXPECT_EQ(command.dataType, CommunicatorCommand::DWordType) << c.id;
        EXPECT_EQ(command.length, 1) << c.id;
        EXPECT_EQ(command.scanTime, 1) << c.id;
        EXPECT_EQ(command.auxValue, 0) << c.id;
        EXPECT_EQ(tags->getCommunicatorID(c.id), 0) << c.id;
    }
}

TEST_P(TagCommands, RecipeTagsBorrowTheirConnectedTagsCommand)
{
    // The first map gives each recipe tag its name, the second the id of the tag it is connected
    // to. Data type and length come from the connected tag, the address is the recipe name: 30001
    // is linked to the FLOAT tag and is read as one double word at "R>1_1".
    tags->setRecipeTags({{30001, "R>1_1"}, {30002, "R>1_2"}, {30003, "R>1_3"}},
                        {{30001, FloatTag}, {30002, AsciiTag}, {30003, StationTag}});
    tags->setRecipeRowTags({{50002, "R>1_2I7"}}, {{50002, AsciiTag}});

    const CommunicatorCommand field = commandOf(30001, true);
    EXPECT_EQ(field.address, QString("R>1_1"));
    EXPECT_EQ(field.dataType, CommunicatorCommand::DWordType);
    EXPECT_EQ(field.length, 1);
    EXPECT_EQ(field.scanTime, 1);
    // Field tags carry -1 here and row tags 0, which is how their commands can be told apart.
    EXPECT_EQ(field.auxValue, -1);

    const CommunicatorCommand text = commandOf(30002, true);
    EXPECT_EQ(text.address, QString("R>1_2"));
    EXPECT_EQ(text.dataType, CommunicatorCommand::BlockType);
    EXPECT_EQ(text.length, 4);
    EXPECT_EQ(text.auxValue, -1);

    EXPECT_EQ(commandOf(30003, true).address, QString("R>1_3"));

    // A row tag borrows the same way but keeps the run-time int.
    const CommunicatorCommand row = commandOf(50002, true);
    EXPECT_EQ(row.address, QString("R>1_2I7"));
    EXPECT_EQ(row.dataType, CommunicatorCommand::BlockType);
    EXPECT_EQ(row.length, 4);
    EXPECT_EQ(row.auxValue, 0);

    // Recipe tags report link 0, even though the tags they borrow from are on other links.
    EXPECT_EQ(tags->getCommunicatorID(30001), 0);
    EXPECT_EQ(tags->getCommunicatorID(50002), 0);
}

TEST_P(TagCommands, RecipeTagsWithoutAUsableConnectionStillAnswer)
{
    // The link leads to an id that no user tag has, so the chain ends in a failed lookup.
    tags->setRecipeTags({{30010, "R>2_1"}}, {{30010, UnknownTag}});

    // In neither map: the default command.
    const CommunicatorCommand unknown = commandOf(30500, true);
    EXPECT_EQ(unknown.stringKey(), CommunicatorCommand::defaultCommand().stringKey());
    // Checked apart from the key, which does not include this value. The default command keeps 0,
    // where a connected field tag has -1.
    EXPECT_EQ(unknown.auxValue, 0);

    // Connected to a tag that does not exist: that tag's answer under the recipe name.
    const CommunicatorCommand dangling = commandOf(30010, true);
    EXPECT_EQ(dangling.address, QString("R>2_1"));
    EXPECT_EQ(dangling.auxValue, -1);
    // Only the address and the auxiliary value are replaced, so the difference between cache and
    // table for unknown ids shows through: type 9 and scan time -1 against a double word read
    // every cycle.
    EXPECT_EQ(int(dangling.dataType), withCache() ? 9 : 3);
    EXPECT_EQ(dangling.scanTime, withCache() ? -1 : 1);
}

TEST_P(TagCommands, RecipeTagsReachTheirValueThroughOtherRecipeTags)
{
    // A field tag linked to a row tag linked to the FLOAT tag.
    tags->setRecipeTags({{30020, "R>3_1"}}, {{30020, 50020}});
    tags->setRecipeRowTags({{50020, "R>3_1I1"}}, {{50020, FloatTag}});

    const CommunicatorCommand field = commandOf(30020, true);
    EXPECT_EQ(field.address, QString("R>3_1"));
    EXPECT_EQ(field.dataType, CommunicatorCommand::DWordType);
    // The value belongs to the tag that was asked for, here a field tag, and not to the row tag on
    // the way, which would have 0.
    EXPECT_EQ(field.auxValue, -1);
    EXPECT_EQ(tags->getDataTypeByID(30020), TagDataType::Float);
}

// Recipe tags whose links come back to themselves answer as a recipe tag
// that no map holds, and every lookup returns.
TEST_P(TagCommands, RecipeTagsLinkedInACircleAnswerAsUnknownOnes)
{
    // The last shape matters most: from 30001 the chain goes to 30002, 30003 and back to 30002
    // without meeting 30001 again. A check against the starting id alone would follow it forever.
    const struct
    {
        const char *shape;
        QMap<int, int> fieldLinks;
        QMap<int, int> rowLinks;
    } cases[] = {
        {"field to itself", {{30001, 30001}}, {}},
        {"row to itself", {}, {{50001, 50001}}},
        {"field to field", {{30001, 30002}, {30002, 30001}}, {}},
        {"field to row to field", {{30001, 50001}, {30002, 30001}}, {{50001, 30002}}},
        {"into a circle further on", {{30001, 30002}, {30002, 30003}, {30003, 30002}}, {}},
    };
    const QMap<int, QString> fieldNames{{30001, "R>1_1"}, {30002, "R>1_2"}, {30003, "R>1_3"}};
    const QMap<int, QString> rowNames{{50001, "R>1_1I1"}};
    const QString unknownKey = CommunicatorCommand::defaultCommand().stringKey();
    for (const auto &c : cases) {
        // Both maps are set in each round, an empty one too, so that links of the previous shape
        // do not remain.
        tags->setRecipeTags(fieldNames, c.fieldLinks);
        tags->setRecipeRowTags(rowNames, c.rowLinks);
        // Each shape with field links has one for 30001; the shape without any starts at the row
        // tag.
        const int id = c.fieldLinks.isEmpty() ? 50001 : 30001;
        EXPECT_EQ(commandOf(id, true).stringKey(), unknownKey) << c.shape;
        // 30500 is in neither map, so its answers serve as the reference instead of fixed numbers.
        EXPECT_EQ(tags->getDataTypeByID(id), tags->getDataTypeByID(30500)) << c.shape;
        EXPECT_EQ(tags->getScaleByID(id), tags->getScaleByID(30500)) << c.shape;
        EXPECT_FALSE(tags->isBitType(id)) << c.shape;
        // 258 does not fit in one byte, so a conversion to a different width than that of the
        // unknown tag would show.
        EXPECT_EQ(tags->varToByteArrayThreadSafe(id, 258), tags->varToByteArrayThreadSafe(30500, 258)) << c.shape;
    }
}

TEST_P(TagCommands, TheLinkOfATag)
{
    EXPECT_EQ(tags->getCommunicatorID(-5), -1);
    EXPECT_EQ(tags->getCommunicatorID(1), 2);
    EXPECT_EQ(tags->getLinkID(12), 2);
    EXPECT_EQ(tags->getCommunicatorID(InternalTag), 0);
    EXPECT_EQ(tags->getCommunicatorID(UnknownTag), -1);
    EXPECT_EQ(tags->getCommunicatorID(20012), 0);
    // No map in this test names this recipe id, yet the link is 0 and not the -1 of an unknown
    // user tag.
    EXPECT_EQ(tags->getCommunicatorID(45000), 0);

    // These overloads read the tag id from a property of the object. A missing property or a null
    // object gives -1, the same as an unknown tag.
    QObject widget;
    widget.setProperty("tagId", 1);
    widget.setProperty("internalId", InternalTag);
    EXPECT_EQ(tags->getCommunicatorID(&widget, "tagId"), 2);
    EXPECT_EQ(tags->getLinkID(&widget, "internalId"), 0);
    EXPECT_EQ(tags->getCommunicatorID(&widget, "noSuchProperty"), -1);
    EXPECT_EQ(tags->getCommunicatorID(nullptr, "tagId"), -1);
}

TEST_P(TagCommands, StationsAreCheckedOnTheTagsLink)
{
    // Link 2 has stations 1 and 3; link 1 station 0.
    EXPECT_TRUE(tags->isValidStationID(StationTag, 3));
    // The tag only selects the link whose stations are searched. "HR1" names no station itself,
    // and station 1 is still valid for it because link 2 has that node.
    EXPECT_TRUE(tags->isValidStationID(1, 1));
    EXPECT_FALSE(tags->isValidStationID(1, 2));
    EXPECT_FALSE(tags->isValidStationID(InternalTag, 0)); // link 0 has no nodes
    EXPECT_FALSE(tags->isValidStationID(UnknownTag, 3));
}

TEST_P(TagCommands, TagsAreFoundByTheirStoredAddress)
{
    // Link and address must both match, and the case of the letters counts. A station prefix is
    // part of the stored address, so tag 41 is found as "3-HR41".
    EXPECT_EQ(tags->getTagIDsByAddress(2, "HR5"), QList<int>({5}));
    EXPECT_EQ(tags->getTagIDsByAddress(2, "3-HR41"), QList<int>({StationTag}));
    EXPECT_EQ(tags->getTagIDsByAddress(0, "@0"), QList<int>({InternalTag}));
    EXPECT_TRUE(tags->getTagIDsByAddress(1, "HR5").isEmpty());
    EXPECT_TRUE(tags->getTagIDsByAddress(2, "hr5").isEmpty());
    // The address is a value, never part of the statement.
    EXPECT_TRUE(tags->getTagIDsByAddress(2, "HR5' or '1'='1").isEmpty());
}

// The parameter is true for the cache and false for the table; cacheOrTable supplies the names of
// the two runs.
INSTANTIATE_TEST_SUITE_P(CacheAndTable, TagCommands, ::testing::Values(true, false), cacheOrTable);

} // namespace
