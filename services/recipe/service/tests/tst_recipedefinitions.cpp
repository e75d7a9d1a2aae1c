// Editing the recipe definitions in the project database: groups, fields
// and recipes, recipe tag ids, new names and the block-command check. Each
// change is read back from the file.
#include "recipeschema.h"
#include "recipeservice.h"
#include "recipeservicetesting.h"
#include "recipetesting.h"

#include <gtest/gtest.h>

using RecipeTesting::sqlite3;
using RecipeTesting::textBlob;

namespace {

// Works on the project database in editing mode. Tests change it through the service, then compare
// the file, read by sqlite3, with what the service's cache answers.
class RecipeDefinitionsTest : public RecipeServiceTest
{
protected:
    RecipeDefinitionsTest()
        : RecipeServiceTest(false)
    {
    }

    // Gives the group a single name. The result is returned unasserted, so the calling test stops
    // at its own ASSERT_TRUE.
    bool addGroup(int group, const QString &name)
    {
        QByteArray text = textBlob({name});
        return m_service->insertRecipeGroupRow(group, text);
    }

    // `names` holds one name per language, and a `tagId` of -1 makes a field without a tag. The
    // recipe tag id is the next free one.
    bool addField(int group, int field, int tagId, const QStringList &names = {QStringLiteral("F")})
    {
        QByteArray text = textBlob(names, field);
        return m_service->insertRecipeFieldRow(group, m_service->getUniqueMaxRcpTagID(), field, text, tagId);
    }

    QString sql(const QString &statement) const { return sqlite3(m_project.projectDatabase(), statement); }
};

TEST_F(RecipeDefinitionsTest, RecipeTagIdsStartAt30000AndFollowTheHighest)
{
    // With no groups or fields yet, the numbering starts at its base value.
    EXPECT_EQ(m_service->getUniqueMaxRcpTagID(), 30000);
    ASSERT_TRUE(addGroup(4, QStringLiteral("Bread")));
    EXPECT_EQ(sql(QStringLiteral("select rcpTagID from recipeGroup;")), QStringLiteral("30000"));
    // Groups and fields draw on one range: the group took 30000, so its fields get 30001 and
    // 30002.
    ASSERT_TRUE(addField(4, 1, RecipeTags::D100));
    ASSERT_TRUE(addField(4, 2, RecipeTags::D101));
    EXPECT_EQ(sql(QStringLiteral("select group_concat(rcpTagID) from Field_4;")), QStringLiteral("30001,30002"));
    // A field table holding 30007 makes the next group 30008.
    QByteArray text = textBlob({QStringLiteral("X")});
    // The id is passed in directly to leave a gap after 30002. The next one is the highest plus
    // one, so 30003 to 30006 stay unused.
    ASSERT_TRUE(m_service->insertRecipeFieldRow(4, 30007, 3, text, RecipeTags::D102));
    ASSERT_TRUE(addGroup(9, QStringLiteral("Cake")));
    EXPECT_EQ(sql(QStringLiteral("select rcpTagID from recipeGroup where rcpGrpID=9;")), QStringLiteral("30008"));
    expectCacheMatchesFile(m_service);
}

TEST_F(RecipeDefinitionsTest, FieldsWithAndWithoutATag)
{
    ASSERT_TRUE(addGroup(4, QStringLiteral("Bread")));
    ASSERT_TRUE(addField(4, 1, -1));
    ASSERT_TRUE(addField(4, 2, RecipeTags::D100, {QStringLiteral("Flour"), QStringLiteral("Mehl")}));
    // A field without a tag has no default value. One bound to D100 gets as many zero bytes as the
    // tag is wide, two for 16 bits.
    EXPECT_EQ(sql(QStringLiteral("select fieldID, tagID, quote(defaultValue) from Field_4;")),
              QStringLiteral("1|-1|NULL\n2|1|X'0000'"));
    const QMap<int, QMap<int, QVariant>> fields = m_service->getRecipeFieldDataMapDataCache(4);
    // The NULL in the file reads as an empty byte array, which tells a field without a tag from
    // one whose default is zero.
    EXPECT_EQ(fields.value(1).value(DefaultValueIndex).toByteArray(), QByteArray());
    EXPECT_EQ(fields.value(2).value(DefaultValueIndex).toByteArray(), QByteArray(2, '\0'));
    EXPECT_EQ(m_service->getRecipeFieldDisplayNameDataCache(1, 4, 2), QStringLiteral("Mehl"));
    // The second argument is a field id, not a position: 1 removes field 1 and leaves field 2.
    ASSERT_TRUE(m_service->deleteFieldTableRow(4, 1));
    EXPECT_EQ(m_service->getFieldIDList(4), QList<int>{2});

    // A new name changes the names in every language, not the settings.
    QByteArray names = textBlob({QStringLiteral("Rye flour"), QStringLiteral("Roggenmehl")}, 2);
    ASSERT_TRUE(m_service->updateRecipeFieldRow(4, 2, strFieldI18NString, names));
    EXPECT_EQ(m_service->getRecipeFieldDisplayNameDataCache(1, 4, 2), QStringLiteral("Roggenmehl"));
    // `fields` was read before the renaming, so it still holds the old settings to compare with.
    EXPECT_EQ(m_service->getRecipeFieldDataMapDataCache(4).value(2), fields.value(2));
    ASSERT_TRUE(m_service->updateRecipeFieldRow(4, 2, strTagID, RecipeTags::D101));
    expectCacheMatchesFile(m_service);

    // An update of a field that does not exist changes no row: it fails
    // and the cache stays as it was.
    EXPECT_FALSE(m_service->updateRecipeFieldRow(4, 77, strTagID, RecipeTags::D102));
    EXPECT_FALSE(m_service->getRecipeFieldDataMapDataCache(4).contains(77));
    // A column name enters the statement as a quoted name only.
    EXPECT_FALSE(m_service->updateRecipeFieldRow(4, 2, QStringLiteral("tagID = 5, defaultValue"), 1));
    // The 2 is D101 from the update above. Had the text been taken as SQL, the tag would now be 5.
    EXPECT_EQ(sql(QStringLiteral("select tagID from Field_4 where fieldID=2;")), QStringLiteral("2"));

    ASSERT_TRUE(m_service->deleteFieldTableAllRow(4));
    EXPECT_TRUE(m_service->getFieldIDList(4).isEmpty());
}

TEST_F(RecipeDefinitionsTest, GroupRowsAndGroupTables)
{
    ASSERT_TRUE(addGroup(4, QStringLiteral("Bread")));
    ASSERT_TRUE(addField(4, 1, RecipeTags::D100));
    QString error;
    // The value table is made by its own call, so that all three tables of the group exist for the
    // checks below.
    ASSERT_TRUE(m_service->createDynamicRecipeValueDataTable(4, error)) << qPrintable(error);
    QByteArray recipe = textBlob({QStringLiteral("White")}, 10);
    ASSERT_TRUE(m_service->appendRecipeItemEditor(4, 10, recipe));

    QVariant indexTag(RecipeTags::D103Int16);
    ASSERT_TRUE(m_service->updateRecipeGroupData(4, QStringLiteral("rcpIndexTagID"), indexTag));
    EXPECT_EQ(m_service->getRecipeGroupDataMapDataCache().value(4).value(RcpIndexTagIDIndex).toInt(), RecipeTags::D103Int16);
    EXPECT_FALSE(m_service->updateRecipeGroupData(5, QStringLiteral("rcpIndexTagID"), indexTag));
    // The list holds the index tag just set, then -1 for an entry this test leaves unset.
    EXPECT_EQ(m_service->getRecipeTagIDs(), (QList<int>{RecipeTags::D103Int16, -1}));
    expectCacheMatchesFile(m_service);

    // The row goes, the group's tables stay.
    ASSERT_TRUE(m_service->deleteRecipeGroupRow(4));
    EXPECT_TRUE(m_service->getRecipeGroupIDList().isEmpty());
    EXPECT_EQ(sql(QStringLiteral("select name from sqlite_master where name in ('Field_4','RecipeItem_4','Value_4') "
                                 "order by name;")),
              QStringLiteral("Field_4\nRecipeItem_4\nValue_4"));
    // Dropping the group takes its tables and caches.
    m_service->dropRecipeGroup(4);
    // Counting gives a row even when no table matches, so an empty answer cannot pass for success.
    EXPECT_EQ(sql(QStringLiteral("select count(*) from sqlite_master where name in ('Field_4','RecipeItem_4','Value_4');")),
              QStringLiteral("0"));
    EXPECT_TRUE(m_service->getFieldIDList(4).isEmpty());
    EXPECT_TRUE(m_service->getRecipeItemIDList(4).isEmpty());
}

TEST_F(RecipeDefinitionsTest, RecipesInTheEditingForm)
{
    ASSERT_TRUE(addGroup(4, QStringLiteral("Bread")));
    for (int recipe : {10, 20, 30}) {
        // Each recipe gets two names that differ, R10 and S10, so a read of the wrong language
        // shows.
        QByteArray text = textBlob({QStringLiteral("R%1").arg(recipe), QStringLiteral("S%1").arg(recipe)}, recipe);
        ASSERT_TRUE(m_service->appendRecipeItemEditor(4, recipe, text));
    }
    QByteArray renamed = textBlob({QStringLiteral("Rye"), QStringLiteral("Roggen")}, 20);
    ASSERT_TRUE(m_service->updateRecipeItemEditor(4, 20, renamed));
    // An unknown recipe id changes no row and counts as a failure, as with fields and groups.
    EXPECT_FALSE(m_service->updateRecipeItemEditor(4, 99, renamed));
    EXPECT_EQ(m_service->getRecipeItemIDList(4), (QList<int>{10, 20, 30}));
    // Language 1 gives the second names. The renamed recipe keeps its place between the other two.
    EXPECT_EQ(m_service->getRecipeItemListDataCache(1, 4), (QStringList{"S10", "Roggen", "S30"}));
    expectCacheMatchesFile(m_service);

    // An empty list succeeds and deletes nothing. It must not mean all recipes, or 20 would be
    // missing after the next call.
    ASSERT_TRUE(m_service->deleteRecipeItemsEditor(4, {}));
    // The ids need not be in ascending order.
    ASSERT_TRUE(m_service->deleteRecipeItemsEditor(4, {30, 10}));
    EXPECT_EQ(m_service->getRecipeItemIDList(4), QList<int>{20});
    expectCacheMatchesFile(m_service);
    ASSERT_TRUE(m_service->deleteRecipeItemEditor(4, 20));
    EXPECT_TRUE(m_service->getRecipeItemIDList(4).isEmpty());
    // Deleting all recipes of a group that has none left is still a success.
    ASSERT_TRUE(m_service->deleteAllRecipeItemEditor(4));
    expectCacheMatchesFile(m_service);
}

// The names already taken and the new name wanted for base "R" with four digits. An empty
// `expected` means that no name can be made.
struct NewNameCase
{
    QStringList names;
    QString expected;
};

TEST_F(RecipeDefinitionsTest, NewNamesAreNumberedTo9999)
{
    // None of these names has the form "R_" and a number, so their count decides: 9999 names would
    // make the next number 10000, past the limit.
    QStringList full;
    for (int number = 1; number <= 9999; ++number)
        full.append(QStringLiteral("X%1").arg(number));
    QStringList taken;
    for (int number = 3; number <= 9999; ++number)
        taken.append(QStringLiteral("R_%1").arg(number, 4, 10, QLatin1Char('0')));
    taken.append(QStringLiteral("R_x"));
    // Where names of the form "R_" and a number exist, the highest number plus one is expected: 1
    // and 3 give 4, and a bare "R_" counts as 0 and gives 1. Where there are none, the count of
    // names plus one is expected, so "Speed" alone gives 2.
    const QList<NewNameCase> cases{
        {{}, QStringLiteral("R_0001")},
        {{QStringLiteral("R_0001"), QStringLiteral("R_0003")}, QStringLiteral("R_0004")},
        {{QStringLiteral("Speed")}, QStringLiteral("R_0002")},
        {{QStringLiteral("R_")}, QStringLiteral("R_0001")},
        {{QStringLiteral("R_0009"), QStringLiteral("R_0010")}, QStringLiteral("R_0011")},
        {{QStringLiteral("R.0005")}, QStringLiteral("R_0002")},  // the base is not a pattern
        {full, QString()},
    };
    for (const NewNameCase &c : cases)
        EXPECT_EQ(RecipeService::getNewName(QStringLiteral("R"), c.names, 4), c.expected) << qPrintable(c.names.join(','));
    // The existing name need not be padded: "Mix_7" counts as 7, and the new number is padded to
    // the two digits asked for.
    EXPECT_EQ(RecipeService::getNewName(QStringLiteral("Mix"), {QStringLiteral("Mix_7")}, 2), QStringLiteral("Mix_08"));
}

TEST_F(RecipeDefinitionsTest, ConsistentTypesOfARunOfFields)
{
    // Three fields of one type are followed by a signed one, so the answer depends on whether a
    // run reaches index 3.
    ASSERT_TRUE(addGroup(4, QStringLiteral("Bread")));
    ASSERT_TRUE(addField(4, 1, RecipeTags::D100));
    ASSERT_TRUE(addField(4, 2, RecipeTags::D101));
    ASSERT_TRUE(addField(4, 3, RecipeTags::D102));
    ASSERT_TRUE(addField(4, 4, RecipeTags::D103Int16));
    // `position` is the group's place in the list, not its id 4, and `start` is a field index
    // counted from 0.
    struct Case
    {
        int position, start, count;
        bool consistent;
    };
    // Start 2 with count 2 covers indexes 2 and 3, where the type changes. Start 3 with count 2
    // runs past the last field. An empty run is consistent. Positions 1 and -1 name no group, as
    // there is just one.
    for (const Case &c : {Case{0, 1, 2, true}, Case{0, 0, 3, true}, Case{0, 2, 2, false}, Case{0, 1, 0, true},
                          Case{0, 3, 2, false}, Case{1, 0, 1, false}, Case{-1, 0, 1, false}})
        EXPECT_EQ(m_service->isConsistentType(c.position, c.start, c.count), c.consistent)
            << c.position << " " << c.start << " " << c.count;
    // The call by name goes through Qt's meta-object system, so it works only while the method is
    // registered there with these argument types. `invoked` starts false, so a true has to come
    // from the method.
    bool invoked = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(m_service, "isConsistentType", Q_RETURN_ARG(bool, invoked),
                                          Q_ARG(int, 0), Q_ARG(int, 0), Q_ARG(int, 3)));
    EXPECT_TRUE(invoked);
}

// The fields of one group by their tags, in field order, and whether block commands can serve
// them. `name` becomes part of the test name, so it may hold only letters, digits and underscores.
struct BlockCase
{
    const char *name;
    QList<int> tags;  // -1: no tag
    bool block;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of BlockCase.
// Without it a failing case is printed as raw bytes.
void PrintTo(const BlockCase &c, std::ostream *out)
{
    *out << c.name;
}

// Adds the parameter to the definitions fixture, so the cases can use its addGroup() and
// addField().
class RecipeBlockCommands : public RecipeDefinitionsTest, public ::testing::WithParamInterface<BlockCase>
{
};

TEST_P(RecipeBlockCommands, AGroupIsOneRunOfConsecutiveAddresses)
{
    ASSERT_TRUE(addGroup(4, QStringLiteral("Bread")));
    // Field ids follow the order of the tags, so the order in a case is the order the check sees.
    for (int i = 0; i < GetParam().tags.size(); ++i)
        ASSERT_TRUE(addField(4, i + 1, GetParam().tags.at(i)));
    EXPECT_EQ(m_service->isCanBlockCommand(4), GetParam().block);
}

using namespace RecipeTags;
// "Gap" has the same three tags as "Consecutive" in another order: the addresses must rise in
// field order, not just form a run once sorted. The other refusals are a field without a tag, a
// second link, a change of type and a group without fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecipeBlockCommands,
    ::testing::Values(BlockCase{"Consecutive", {D100, D101, D102}, true},
                      BlockCase{"Gap", {D100, D102, D101}, false},
                      BlockCase{"FieldWithoutTag", {D100, -1, D102}, false},
                      BlockCase{"TwoLinks", {D100, OtherLinkD100}, false},
                      BlockCase{"TwoTypes", {D102, D103Int16}, false},
                      BlockCase{"NoFields", {}, false}),
    [](const ::testing::TestParamInfo<BlockCase> &info) { return std::string(info.param.name); });

TEST_F(RecipeDefinitionsTest, BlockCommandResults)
{
    ASSERT_TRUE(addGroup(4, QStringLiteral("Bread")));
    QVariant use(1);
    ASSERT_TRUE(m_service->updateRecipeGroupData(4, QStringLiteral("useBlockCommands"), use));
    EXPECT_FALSE(m_service->hasBlockCommands(4));  // used, but none saved

    // The length is given because the data starts with zero bytes. Built from the pointer alone,
    // the array would end at the first one and be empty.
    const QByteArray result("\x00\x00\x00\x01", 4);
    ASSERT_TRUE(m_service->saveNormalizeCommandsResult(m_service->getRecipeDatabase(), 4, result, true));
    EXPECT_TRUE(m_service->hasBlockCommands(4));
    QByteArray read;
    m_service->getNormalizeCommandsResult(4, read);
    EXPECT_EQ(read, result);
    expectCacheMatchesFile(m_service);

    // A group without a row: nothing is saved, the cache is left alone.
    EXPECT_FALSE(m_service->saveNormalizeCommandsResult(m_service->getRecipeDatabase(), 5, result, true));
    EXPECT_FALSE(m_service->getRecipeGroupDataMapDataCache().contains(5));
    // The result comes back through the argument, so a known text put there first shows that an
    // unknown group leaves it alone.
    read = "untouched";
    m_service->getNormalizeCommandsResult(5, read);
    EXPECT_EQ(read, QByteArray("untouched"));
}

TEST_F(RecipeDefinitionsTest, ConnectedTagsOfAllGroups)
{
    ASSERT_TRUE(addGroup(4, QStringLiteral("Bread")));
    ASSERT_TRUE(addGroup(9, QStringLiteral("Cake")));
    // Field 2 is stored before field 1, yet the expected list follows the field ids. Group 9 has
    // no fields and still gets an entry, an empty list.
    ASSERT_TRUE(addField(4, 2, RecipeTags::D101));
    ASSERT_TRUE(addField(4, 1, RecipeTags::D100));
    EXPECT_EQ(m_service->getAllRcpFieldConnectedTags(),
              (QMap<int, QList<int>>{{4, {RecipeTags::D100, RecipeTags::D101}}, {9, {}}}));
}

} // namespace
