// The run-time recipe lists: renaming, adding, inserting, copying and
// deleting recipes rewrites the group's record; the row-tag map.
#include "recipeschema.h"
#include "recipeservice.h"
#include "recipeservicetesting.h"
#include "recipestream.h"
#include "recipetesting.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using RecipeTesting::sqlite3;

namespace {

// Both groups exist in the file before each test: group 1 holds recipes 10, 20 and 30, group 2
// holds none and so can take a copy. The tests change the lists through the service, look at what
// it returns and then call expectCacheMatchesFile, so a change that reached only one side is
// noticed.
class RecipeItemsRuntimeTest : public RecipeServiceTest
{
protected:
    RecipeItemsRuntimeTest()
        : RecipeServiceTest(true, {recipeGroup(1, QStringLiteral("Bread"), {"d100"}, {10, 20, 30}, {}),
                                   recipeGroup(2, QStringLiteral("Cake"), {"d100"}, {}, {})})
    {
    }

    // Languages count from 0, and the tests use 0, 1 and 2. The names come in the same order as
    // the ids from ids(), so row n of both lists is the same recipe.
    QStringList names(int language, int group = 1) { return m_service->getRecipeItemListDataCache(language, group); }
    QList<int> ids(int group = 1) { return m_service->getRecipeItemIDList(group); }
};

TEST_F(RecipeItemsRuntimeTest, DeletingARecipeMovesTheOnesAfterItUp)
{
    // Rows count from 0. Recipe 30 was at row 2 of {10, 20, 30} and must answer row 1 once 20 is
    // gone.
    ASSERT_TRUE(m_service->deleteRecipeItemRuntime(1, 20));
    EXPECT_EQ(ids(), (QList<int>{10, 30}));
    EXPECT_EQ(m_service->getRecipeRowIDByRecipeID(1, 30), 1);
    EXPECT_EQ(names(2), (QStringList{"R10", "R30"}));
    expectCacheMatchesFile(m_service);

    // An id the group does not hold: the record is written unchanged.
    ASSERT_TRUE(m_service->deleteRecipeItemRuntime(1, 99));
    EXPECT_EQ(ids(), (QList<int>{10, 30}));
    expectCacheMatchesFile(m_service);
}

TEST_F(RecipeItemsRuntimeTest, DeletingSeveralInAnyOrder)
{
    // The ids are out of row order, 30 is named twice and 99 is unknown. The result must still be
    // that of deleting 10 and 30 once each, which leaves 20.
    ASSERT_TRUE(m_service->deleteRecipeItemsRuntime(1, {30, 99, 10, 30}));
    EXPECT_EQ(ids(), QList<int>{20});
    EXPECT_EQ(names(0), QStringList{"R20"});
    expectCacheMatchesFile(m_service);
}

TEST_F(RecipeItemsRuntimeTest, RenamingInOneLanguageOrAll)
{
    ASSERT_TRUE(m_service->updateRecipeItemRuntime(1, 20, 1, QStringLiteral("Roggen")));
    EXPECT_EQ(names(0), (QStringList{"R10", "R20", "R30"}));
    EXPECT_EQ(names(1), (QStringList{"R10", "Roggen", "R30"}));
    expectCacheMatchesFile(m_service);
    // Language -1 renames the recipe in all the languages, so it also replaces the "Roggen" set
    // for language 1 just before.
    ASSERT_TRUE(m_service->updateRecipeItemRuntime(1, 20, -1, QStringLiteral("Rye")));
    for (int language : {0, 1, 2})
        EXPECT_EQ(names(language).at(1), QStringLiteral("Rye"));
    expectCacheMatchesFile(m_service);
}

TEST_F(RecipeItemsRuntimeTest, AppendingAndInserting)
{
    // The single name given is stored for each of the three languages.
    ASSERT_TRUE(m_service->appendRecipeItemRuntime(1, 40, QStringLiteral("Oat")));
    EXPECT_EQ(ids(), (QList<int>{10, 20, 30, 40}));
    for (int language : {0, 1, 2})
        EXPECT_EQ(names(language).constLast(), QStringLiteral("Oat"));
    expectCacheMatchesFile(m_service);

    int position = 1;
    // The call takes the complete id order as it is after the insertion, along with the row. Id 50
    // stands at row 1 of that order, so "Corn" must land at row 1 of the names too.
    ASSERT_TRUE(m_service->insertRecipeItemRuntime(1, position, {10, 50, 20, 30, 40}, QStringLiteral("Corn")));
    EXPECT_EQ(ids(), (QList<int>{10, 50, 20, 30, 40}));
    EXPECT_EQ(names(2), (QStringList{"R10", "Corn", "R20", "R30", "Oat"}));
    expectCacheMatchesFile(m_service);

    // Each id brings one name per language. The entries are added in ascending id order, so 60
    // comes before 70 although 70 is written first.
    ASSERT_TRUE(m_service->updateRecipeItemMapRuntime(
        1, {{70, {"Seven", "Sieben", "Sept"}}, {60, {"Six", "Sechs", "Six"}}}, true));
    EXPECT_EQ(ids(), (QList<int>{10, 50, 20, 30, 40, 60, 70}));
    // The first five names were there before, so mid(5) leaves just the two added ones, here in
    // language 1.
    EXPECT_EQ(names(1).mid(5), (QStringList{"Sechs", "Sieben"}));
    expectCacheMatchesFile(m_service);
}

TEST_F(RecipeItemsRuntimeTest, CopyingAndDeletingAll)
{
    ASSERT_TRUE(m_service->copyRecipeItemRuntime(1, 2));
    EXPECT_EQ(ids(2), (QList<int>{10, 20, 30}));
    EXPECT_EQ(names(1, 2), (QStringList{"R10", "R20", "R30"}));
    expectCacheMatchesFile(m_service);

    ASSERT_TRUE(m_service->deleteAllRecipeItemRuntime(1));
    EXPECT_TRUE(ids().isEmpty());
    expectCacheMatchesFile(m_service);
    // The record holds the empty name lists and no id list at all.
    QSqlQuery query(m_service->getRecipeDatabase());
    ASSERT_TRUE(query.exec(QStringLiteral("select rcp_item_setting from rcp_item_field_setting where rcpGrpID=1"))
                && query.next());
    QMap<int, QMap<int, QStringList>> stored;
    RecipeStream::Writer expected;
    // Each of the three languages maps group 1 to an empty name list. Nothing is written after
    // that, so even an empty id list in the stored record would make the bytes differ.
    expected << QMap<int, QMap<int, QStringList>>{{0, {{1, {}}}}, {1, {{1, {}}}}, {2, {{1, {}}}}};
    EXPECT_EQ(query.value(0).toByteArray().toHex(), expected.bytes().toHex());
}

TEST_F(RecipeItemsRuntimeTest, AGroupWithoutARecordIsNotChanged)
{
    // Group 5 is not in the file: the update changes no row.
    EXPECT_FALSE(m_service->appendRecipeItemRuntime(5, 1, QStringLiteral("x")));
    EXPECT_FALSE(m_service->deleteAllRecipeItemRuntime(5));
    EXPECT_TRUE(ids(5).isEmpty());
    EXPECT_TRUE(names(0, 5).isEmpty());
}

TEST_F(RecipeItemsRuntimeTest, RowTagMapIsMadeWhenMissingThenStored)
{
    // The table is dropped through a second connection, behind the service's back. The temporary
    // object is destroyed at the end of the statement, before the service is called.
    ASSERT_TRUE(RecipeTesting::EditingDatabase(m_project.recipeFile(), QStringLiteral("edit"))
                    .exec(QStringLiteral("DROP TABLE recipeRowTagMap")));
    // The map is filled beforehand to show whether the call writes to it: "kept" survives the call
    // that has to make the table, and is cleared by the next one, which finds a row.
    QMap<int, QString> names{{1, QStringLiteral("kept")}};
    QMap<int, int> connections;
    m_service->setRecipeRowTagMap(names, connections);
    EXPECT_EQ(names.value(1), QStringLiteral("kept"));
    // The new row holds an empty value and not NULL, since the length of NULL would print as
    // nothing after the bar.
    EXPECT_EQ(sqlite3(m_project.recipeFile(), QStringLiteral("select rowid, length(rcpRowTagMap) from recipeRowTagMap;")),
              QStringLiteral("1|0"));
    // An empty row reads as two empty maps.
    m_service->setRecipeRowTagMap(names, connections);
    EXPECT_TRUE(names.isEmpty());

    m_service->modifyRecipeRowTagMap({{50001, QStringLiteral("R>0_0I3")}}, {{50001, 1}});
    // Fresh maps are used, so what they hold afterwards can only come from the read.
    QMap<int, QString> readNames;
    QMap<int, int> readConnections;
    m_service->setRecipeRowTagMap(readNames, readConnections);
    EXPECT_EQ(readNames, (QMap<int, QString>{{50001, QStringLiteral("R>0_0I3")}}));
    EXPECT_EQ(readConnections, (QMap<int, int>{{50001, 1}}));
}

} // namespace
