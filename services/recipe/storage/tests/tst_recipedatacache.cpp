// The recipe data cache: the connection in both modes, the editing-mode
// loads, value rows and every lookup.
#include "kcompilefile.h"
#include "recipedatacache.h"
#include "recipeschema.h"
#include "recipetesting.h"
#include "recipevaluetableschema.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlTableModel>

#include <gtest/gtest.h>

using namespace RecipeTesting;

namespace {

// Group 4 "Bread"/"Brot" with fields 1 ("Flour", tag 11) and 2 ("Water",
// no tag), recipes 10, 20, 30; group 9 "Cake" in language 0 only, with
// the row-offset tag 20005 and no fields or recipes.
class RecipeDataCacheTest : public ::testing::Test
{
protected:
    // The database is complete before a test starts, but the cache is still empty, so a test can
    // add rows of its own before it calls load(). A failed assertion here keeps the test body from
    // running.
    void SetUp() override
    {
        ASSERT_TRUE(m_app.isValid());
        m_db = std::make_unique<EditingDatabase>(m_app.filePath(QStringLiteral("project.db")));
        ASSERT_TRUE(m_db->addGroup(4, {QStringLiteral("Bread"), QStringLiteral("Brot")}));
        // Group 9 has a name in language 0 alone, which lets the name tests see a fallback for a
        // language the cache does know.
        ASSERT_TRUE(m_db->addGroup(9, {QStringLiteral("Cake")}, rowOffsetBlob(20005)));
        // The length is passed because a QByteArray made from the bare literal would end at the
        // first zero byte and store an empty default.
        ASSERT_TRUE(m_db->addField(4, 1, {QStringLiteral("Flour"), QStringLiteral("Mehl")}, 11, QByteArray("\x00\x00", 2)));
        ASSERT_TRUE(m_db->addField(4, 2, {QStringLiteral("Water"), QStringLiteral("Wasser")}, -1, QByteArray()));
        ASSERT_TRUE(m_db->addRecipe(4, 10, {QStringLiteral("White"), QStringLiteral("Weiss")}));
        ASSERT_TRUE(m_db->addRecipe(4, 20, {QStringLiteral("Rye"), QStringLiteral("Roggen")}));
        ASSERT_TRUE(m_db->addRecipe(4, 30, {QStringLiteral("Spelt"), QStringLiteral("Dinkel")}));
        // The columns are named after the field ids, and a name that starts with a digit has to be
        // quoted. A NUMERIC primary key is not SQLite's row id, so the rows keep their insertion
        // order in the table: 30, 10, 20.
        ASSERT_TRUE(m_db->exec(QStringLiteral("CREATE TABLE Value_4 (rcpID NUMERIC PRIMARY KEY,'1' BLOB ,'2' BLOB )")));
        // Stored out of recipe order on purpose.
        ASSERT_TRUE(m_db->addValues(4, 30, {QByteArray("F30"), QByteArray("W30")}));
        ASSERT_TRUE(m_db->addValues(4, 10, {QByteArray("F10"), QByteArray("W10")}));
        ASSERT_TRUE(m_db->addValues(4, 20, {QByteArray("F20"), QByteArray("W20")}));
    }

    // Kept out of SetUp so that each test chooses the moment the tables are read. Changes made by
    // SQL afterwards reach the cache through a reload.
    void load() { loadEditing(m_cache, m_db->connectionName()); }

    // Answers a marker text when the recipe has no row, so a missing row can't pass for an empty
    // cell. The position counts from 0 in field order: in group 4, position 1 is field 2.
    QByteArray cell(int group, int recipe, int position)
    {
        QList<QVariant> row;
        if (!m_cache.getRecipeVariantList(group, recipe, row))
            return QByteArray("<no row>");
        return row.value(position).toByteArray();
    }

    // Members are destroyed in reverse order: the cache first, then the database, then the folder
    // that holds its file, and m_connections last.
    SqlConnections m_connections;
    TempAppDir m_app;
    std::unique_ptr<EditingDatabase> m_db;
    RecipeDataCache m_cache;
};

TEST_F(RecipeDataCacheTest, EditingLoadReadsGroupsFieldsRecipesAndValues)
{
    load();
    EXPECT_EQ(m_cache.getRecipeGroupIDList(), (QList<int>{4, 9}));
    const QMap<int, QMap<int, QVariant>> groups = m_cache.getRecipeGroupDataMapDataCache();
    EXPECT_EQ(groups.value(4).value(RcpGrpTagIDIndex).toInt(), 30004);
    // A key missing from the map would convert to 0, so -1 shows that the load stores an entry
    // even for a setting the group doesn't have.
    EXPECT_EQ(groups.value(4).value(RcpIndexTagIDIndex).toInt(), -1);
    EXPECT_EQ(groups.value(4).value(RcpRowOffsetTagIDIndex).toInt(), -1);
    EXPECT_EQ(groups.value(9).value(RcpRowOffsetTagIDIndex).toInt(), 20005);
    // Tested with contains(), since value() would give an invalid variant for a missing key and
    // hide whether the entry exists.
    EXPECT_FALSE(groups.value(4).contains(RecipeBlockCommandsIndex));

    EXPECT_EQ(m_cache.getFieldIDList(4), (QList<int>{1, 2}));
    // The second argument is a position, not an id: position 1 holds field 2, and position 2 is
    // past the end and gives -1.
    EXPECT_EQ(m_cache.getRecipeFieldID(4, 1), 2);
    EXPECT_EQ(m_cache.getRecipeFieldID(4, 2), -1);
    const QMap<int, QMap<int, QVariant>> fields = m_cache.getRecipeFieldDataMapDataCache(4);
    EXPECT_EQ(fields.value(1).value(RcpTagIDIndex).toInt(), 31001);
    EXPECT_EQ(fields.value(1).value(TagIDIndex).toInt(), 11);
    // Both zero bytes must come back, so the default is handled as binary data and not as text.
    EXPECT_EQ(fields.value(1).value(DefaultValueIndex).toByteArray(), QByteArray("\x00\x00", 2));

    EXPECT_EQ(m_cache.getRecipeItemIDList(4), (QList<int>{10, 20, 30}));
    EXPECT_TRUE(m_cache.getRecipeItemIDList(9).isEmpty());
    // Each stored row lands on the recipe its rcpID names.
    EXPECT_EQ(cell(4, 10, 0), QByteArray("F10"));
    EXPECT_EQ(cell(4, 20, 1), QByteArray("W20"));
    EXPECT_EQ(cell(4, 30, 0), QByteArray("F30"));
}

TEST_F(RecipeDataCacheTest, NamesFallBackToTheFirstLanguageExceptRecipeNames)
{
    load();
    // Language 2 has no text in any blob: group and field names answer
    // language 0's text, and recipe names too, from the stored text.
    EXPECT_EQ(m_cache.getRecipeGroupDisplayNameDataCache(1, 4), QStringLiteral("Brot"));
    // Language 1 is known but group 9 has no text in it, so the text of language 0 answers.
    EXPECT_EQ(m_cache.getRecipeGroupDisplayNameDataCache(1, 9), QStringLiteral("Cake"));
    EXPECT_EQ(m_cache.getRecipeFieldDisplayNameDataCache(1, 4, 1), QStringLiteral("Mehl"));
    EXPECT_EQ(m_cache.getRecipeFieldDisplayNameListDataCache(0, 4), (QStringList{"Flour", "Water"}));
    EXPECT_EQ(m_cache.getRecipeItemListDataCache(1, 4), (QStringList{"Weiss", "Roggen", "Dinkel"}));

    // A language the cache holds no entry for: groups and fields fall back
    // to language 0, recipes do not.
    EXPECT_EQ(m_cache.getRecipeGroupDisplayNameDataCache(7, 4), QStringLiteral("Bread"));
    EXPECT_EQ(m_cache.getRecipeFieldDisplayNameDataCache(7, 4, 2), QStringLiteral("Water"));
    // The list is empty, not three blank names, so a caller can't index it by recipe row without
    // checking its size.
    EXPECT_TRUE(m_cache.getRecipeItemListDataCache(7, 4).isEmpty());
    // The recipe comes before the group here, unlike in the field lookups, where the group follows
    // the language. Swapped, the call would ask for recipe 4 of group 20.
    EXPECT_EQ(m_cache.getRecipeDisplayNameDataCache(7, 20, 4), QString());
    // -1 is the current language, the first one here.
    EXPECT_EQ(m_cache.getRecipeDisplayNameDataCache(-1, 20, 4), QStringLiteral("Rye"));
}

TEST_F(RecipeDataCacheTest, RecipeRowsAndIdsConvert)
{
    load();
    struct Case
    {
        int row;
        int id;
    };
    // Rows count from 0 over the id list 10, 20, 30, so row 2 is recipe 30. The rows just outside,
    // -1 and 3, give -1.
    for (const Case &c : {Case{0, 10}, Case{2, 30}, Case{-1, -1}, Case{3, -1}})
        EXPECT_EQ(m_cache.gerRecipeIDByRecipeRowID(4, c.row), c.id) << c.row;
    EXPECT_EQ(m_cache.gerRecipeRowIDByRecipeID(4, 20), 1);
    // An unknown recipe in a known group and an unknown group both give -1, so the result must be
    // checked before it is used as a row.
    EXPECT_EQ(m_cache.gerRecipeRowIDByRecipeID(4, 21), -1);
    EXPECT_EQ(m_cache.gerRecipeRowIDByRecipeID(77, 20), -1);

    // No lookup answers -5, so a position left alone can be told from one set to 0 or -1.
    int position = -5;
    EXPECT_TRUE(m_cache.isRecipeItemListExist(4, {QStringLiteral("x"), QStringLiteral("Dinkel")}, position));
    // The position is the recipe's row, not the index in the list passed in: "Dinkel" is entry 1
    // there but names recipe 30, which is row 2.
    EXPECT_EQ(position, 2);
    position = -5;
    EXPECT_FALSE(m_cache.isRecipeItemListExist(4, {QStringLiteral("dinkel")}, position));
    // A miss leaves the caller's variable as it was, so the return value has to be checked first.
    EXPECT_EQ(position, -5);
}

TEST_F(RecipeDataCacheTest, ConnectedTagsOfFieldsAreKeptOnceBuilt)
{
    load();
    // A field loaded without a tag has -1.
    EXPECT_EQ(m_cache.getRecipeConnectTagIDList(4), (QList<int>{11, -1}));
    m_cache.insertRecipeFieldDataCache(4, 31003, 3, -1);
    // The first request built and kept the list for group 4, so field 3, inserted since then,
    // doesn't appear in it.
    EXPECT_EQ(m_cache.getRecipeConnectTagIDList(4), (QList<int>{11, -1}));

    // A field added without a tag has no tag setting, hence 0.
    m_cache.insertRecipeFieldDataCache(9, 31004, 4, -1);
    // Group 9 was not asked for before the insert, so its list is built here and does include the
    // new field.
    EXPECT_EQ(m_cache.getRecipeConnectTagIDList(9), (QList<int>{0}));
}

TEST_F(RecipeDataCacheTest, InsertsAndDeletesThenReloadKeepEachValueOnItsRecipe)
{
    load();
    // A recipe deleted in the middle, one inserted with a low id, one
    // appended: a select returns the rows in neither the id list's order
    // nor the order they were stored.
    ASSERT_TRUE(m_db->exec(QStringLiteral("DELETE FROM Value_4 WHERE rcpID=20")));
    // Both tables have to change: RecipeItem_4 supplies the recipe ids and Value_4 the cells.
    // These statements bypass the cache, which still holds recipe 20 until the reloads below.
    ASSERT_TRUE(m_db->exec(QStringLiteral("DELETE FROM RecipeItem_4 WHERE rcpID=20")));
    ASSERT_TRUE(m_db->addRecipe(4, 5, {QStringLiteral("Oat")}));
    // The rows now lie in the table as 30, 10, 5 and, after the next insert, 40, while the ids in
    // order are 5, 10, 30, 40.
    ASSERT_TRUE(m_db->addValues(4, 5, {QByteArray("F5"), QByteArray("W5")}));
    ASSERT_TRUE(m_db->addRecipe(4, 40, {QStringLiteral("Corn")}));
    ASSERT_TRUE(m_db->addValues(4, 40, {QByteArray("F40"), QByteArray("W40")}));
    m_cache.initRecipeItemDataCache();
    // The first load already cached rows for this group, so the reload has to be forced with true.
    m_cache.setRecipeValueDataCache(4, true);

    for (int recipe : {5, 10, 30, 40}) {
        // Each cell carries its recipe's id, which exposes rows paired by order: the first stored
        // row would give recipe 5 the value F30.
        EXPECT_EQ(cell(4, recipe, 0), QByteArray("F") + QByteArray::number(recipe)) << recipe;
        EXPECT_EQ(cell(4, recipe, 1), QByteArray("W") + QByteArray::number(recipe)) << recipe;
    }
    EXPECT_EQ(cell(4, 20, 0), QByteArray("<no row>"));
    // The count catches a leftover row for recipe 20 that a lookup by recipe might not reveal.
    EXPECT_EQ(m_cache.getRecipeValueCacheMap(4)->size(), 4);
}

TEST_F(RecipeDataCacheTest, ValueRowsReloadOnlyWhenAsked)
{
    load();
    // The brackets make 1 a column name; bare, it would be a number and the statement would fail.
    ASSERT_TRUE(m_db->exec(QStringLiteral("UPDATE Value_4 SET [1]=x'01' WHERE rcpID=10")));
    // With false, rows already in the cache stay, so the update in the file remains unseen until
    // the forced reload below.
    m_cache.setRecipeValueDataCache(4, false);
    EXPECT_EQ(cell(4, 10, 0), QByteArray("F10"));
    m_cache.setRecipeValueDataCache(4, true);
    EXPECT_EQ(cell(4, 10, 0), QByteArray("\x01"));
}

TEST_F(RecipeDataCacheTest, GroupLoadReadsEveryRowOfALargeTable)
{
    // A Qt SQL model fetches SQLite rows in batches of 256, so 300 more groups reach past the
    // first batch. With groups 4 and 9 that makes 302.
    for (int group = 100; group < 400; ++group)
        ASSERT_TRUE(m_db->addGroup(group, {QStringLiteral("G%1").arg(group)}));
    load();
    EXPECT_EQ(m_cache.getRecipeGroupIDList().size(), 302);
    // Group 399 was added last, so its name shows that the rows after the first batch were read
    // too.
    EXPECT_EQ(m_cache.getRecipeGroupDisplayNameDataCache(0, 399), QStringLiteral("G399"));
}

TEST_F(RecipeDataCacheTest, TableModelsShowTheTables)
{
    load();
    ASSERT_TRUE(m_db->exec(QStringLiteral("CREATE TABLE Value_9 (rcpID NUMERIC PRIMARY KEY)")));
    // 600 rows need three batches of 256, so the row count below is right only if the model was
    // fetched to its end.
    for (int recipe = 1; recipe <= 600; ++recipe)
        ASSERT_TRUE(m_db->exec(QStringLiteral("INSERT INTO Value_9 VALUES (%1)").arg(recipe)));

    // The test takes ownership of the value, field and recipe models. The group model further down
    // is a plain pointer because the cache hands out the same object again.
    std::unique_ptr<QSqlTableModel> values(m_cache.getRecipeValueTableModel(9));
    EXPECT_EQ(values->rowCount(), 600);
    std::unique_ptr<QSqlTableModel> fields(m_cache.getRecipeFieldTableModel(4));
    EXPECT_EQ(fields->rowCount(), 2);
    // Edits stay in the model until they are submitted explicitly.
    EXPECT_EQ(fields->editStrategy(), QSqlTableModel::OnManualSubmit);
    std::unique_ptr<QSqlTableModel> items(m_cache.getRecipeItemTableModel(4));
    EXPECT_EQ(items->rowCount(), 3);
    QSqlTableModel *groups = m_cache.getRecipeGroupTableModel();
    EXPECT_EQ(groups->rowCount(), 2);
    ASSERT_TRUE(m_db->addGroup(12, {QStringLiteral("New")}));
    // The second request returns the same object and selects its rows again. A model doesn't
    // notice inserts made by SQL, so this call has to come before the count of 3.
    EXPECT_EQ(m_cache.getRecipeGroupTableModel(), groups);
    EXPECT_EQ(groups->rowCount(), 3);
}

// Run time: the file "recipe.db" in the application's reserve/Recipe folder.
class RecipeRuntimeDatabaseTest : public ::testing::Test
{
protected:
    QString recipeFolder() const { return m_app.filePath(QStringLiteral("reserve/Recipe")); }

    SqlConnections m_connections;
    TempAppDir m_app;
    // Declared before the cache, so run-time mode is already on when the cache is constructed and
    // still on when it is destroyed.
    RuntimeMode m_runtime;
    RecipeDataCache m_cache;
};

TEST_F(RecipeRuntimeDatabaseTest, MissingFileIsNotInitialisedAndTheFolderStays)
{
    ASSERT_TRUE(m_app.writeFile(QStringLiteral("reserve/Recipe/RcpValidate.txt"), "kept"));
    const QSqlDatabase db = m_cache.getRecipeDatabase();
    // Opening a missing SQLite file would create an empty one, so the absence has to be reported
    // as an invalid database.
    EXPECT_FALSE(db.isValid());
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(QFile::exists(recipeFolder() + QStringLiteral("/RcpValidate.txt")));

    // Loads find nothing, and nothing breaks.
    m_cache.initRecipeGroupStaticDataRuntime();
    EXPECT_TRUE(m_cache.getRecipeGroupIDList().isEmpty());
    EXPECT_TRUE(m_cache.getFieldIDList(4).isEmpty());
}

TEST_F(RecipeRuntimeDatabaseTest, FileIsCheckedOnEveryCall)
{
    {
        // The inner scope ends the writer's connection before the cache opens the same file.
        EditingDatabase file(recipeFolder() + QStringLiteral("/recipe.db"), QStringLiteral("writer"));
        ASSERT_TRUE(file.exec(QStringLiteral("CREATE TABLE marker (x)")));
    }
    m_cache.setDatabaseConnectionName(QStringLiteral("project key"));
    QSqlDatabase db = m_cache.getRecipeDatabase();
    ASSERT_TRUE(db.isOpen());
    // The connection name set above has no effect at run time; the cache uses its fixed name.
    EXPECT_EQ(db.connectionName(), RecipeDatabaseFileName);
    EXPECT_TRUE(db.tables().contains(QStringLiteral("marker")));
    db.close();
    // Copies of a QSqlDatabase share one connection, so closing db closed the cache's as well, and
    // the next request has to reopen it.
    EXPECT_TRUE(m_cache.getRecipeDatabase().isOpen());

    db = QSqlDatabase();
    // The file is closed before it is removed because some platforms refuse to delete an open
    // file. Passing false fetches the connection without opening it again.
    QSqlDatabase::database(RecipeDatabaseFileName, false).close();
    ASSERT_TRUE(QFile::remove(recipeFolder() + QStringLiteral("/recipe.db")));
    // The connection is still registered under its name, so the answer must come from looking at
    // the file.
    EXPECT_FALSE(m_cache.getRecipeDatabase().isValid());
    EXPECT_TRUE(QDir(recipeFolder()).exists());
}

TEST_F(RecipeRuntimeDatabaseTest, AConnectionLeftFromAnotherFolderFollowsTheFile)
{
    const QString path = recipeFolder() + QStringLiteral("/recipe.db");
    {
        EditingDatabase file(path, QStringLiteral("writer"));
        ASSERT_TRUE(file.exec(QStringLiteral("CREATE TABLE marker (x)")));
    }
    // Takes the name the cache uses and points it at another file, as an earlier run with a
    // different folder could.
    QSqlDatabase stale = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), RecipeDatabaseFileName);
    stale.setDatabaseName(m_app.filePath(QStringLiteral("elsewhere.db")));
    // The local copy is dropped because Qt warns about a connection still in use if it is removed
    // while a copy exists.
    stale = QSqlDatabase();
    const QSqlDatabase db = m_cache.getRecipeDatabase();
    EXPECT_EQ(db.databaseName(), path);
    // The marker table shows that the connection really reads this file and doesn't just carry its
    // path.
    EXPECT_TRUE(db.tables().contains(QStringLiteral("marker")));
}

} // namespace
