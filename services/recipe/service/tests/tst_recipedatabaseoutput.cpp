// The run-time "recipe.db" made from the editing database: what it keeps,
// what it adds, and that the runtime starts on it.
#include "recipeservice.h"
#include "recipeservicetesting.h"
#include "recipetesting.h"
#include "tagsystem.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using RecipeTesting::sqlite3;
using RecipeTesting::textBlob;

namespace {

// Works on the editing database: the base gets `runtime` false, so getRecipeDatabase() is the
// source and `m_output` the target. The target is not the project's own recipe file, so the
// runtime test has to copy it into place.
class RecipeDatabaseOutputTest : public RecipeServiceTest
{
protected:
    RecipeDatabaseOutputTest()
        : RecipeServiceTest(false)
    {
    }

    void SetUp() override
    {
        // The base set-up comes first because it fills `m_service`. The macro is needed since a
        // fatal failure inside a called function ends only that function.
        ASSERT_NO_FATAL_FAILURE(RecipeServiceTest::SetUp());
        m_output = m_project.app().filePath(QStringLiteral("out/recipe.db"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_output).path()));
    }

    // Builds a complete group through the service: its row, its fields, the value table, then the
    // recipes. Fields are numbered from 1 in the order of `tags`.
    void addGroup(int group, const QList<int> &tags, const QList<int> &recipes)
    {
        QByteArray text = textBlob({QStringLiteral("Group %1").arg(group)});
        ASSERT_TRUE(m_service->insertRecipeGroupRow(group, text));
        for (int i = 0; i < tags.size(); ++i) {
            QByteArray field = textBlob({QStringLiteral("F%1").arg(i + 1)}, i + 1);
            // The id is asked for anew for each field, because each inserted row raises the
            // highest one: group 30000, then fields 30001 and 30002.
            ASSERT_TRUE(m_service->insertRecipeFieldRow(group, m_service->getUniqueMaxRcpTagID(), i + 1, field, tags.at(i)));
        }
        // The call gets no field list, so the fields have to be stored before the value table is
        // made.
        ASSERT_TRUE(m_service->createDynamicRecipeValueDataTable(group, m_error)) << qPrintable(m_error);
        for (int recipe : recipes) {
            QByteArray name;
            // `recipe` only makes the name, "R1" for 1. The id is the one the service returns,
            // which is why the runtime test looks it up.
            const int id = m_service->insertNewRecipeI18NString(QStringLiteral("R%1").arg(recipe), 1, true, name);
            ASSERT_TRUE(m_service->appendRecipeItemEditor(group, id, name));
            ASSERT_TRUE(m_service->appendRecipeValueTableRow(group, id, true, false));
            // Index 0 is the first field, column "1" of the value table. The bytes 2a 00 are 42 as
            // a 16-bit number, low byte first.
            ASSERT_TRUE(m_service->updateRecipeFieldValue(group, id, 0, QByteArray::fromHex("2a00"), false));
        }
    }

    bool output() { return m_service->outputRecipeDataToFile(m_service->getRecipeDatabase(), m_error, m_output); }

    QString m_output;
    QString m_error;
};

TEST_F(RecipeDatabaseOutputTest, KeepsValueTablesAndAddsTheStaticData)
{
    addGroup(1, {RecipeTags::D100, RecipeTags::D101}, {1, 2});
    addGroup(2, {RecipeTags::D100}, {3});
    QMap<int, QString> rowNames;
    QMap<int, int> rowLinks;
    m_service->setRecipeRowTagMap(rowNames, rowLinks);  // makes recipeRowTagMap
    ASSERT_TRUE(output()) << qPrintable(m_error);

    // The whole list is compared, so an editing table such as recipeGroup or Field_1 left in the
    // output would fail here.
    EXPECT_EQ(sqlite3(m_output, "select group_concat(name, ' ') from (select name from sqlite_master "
                                "where type='table' order by name);"),
              QStringLiteral("Value_1 Value_2 rcp_grp_setting rcp_item_field_setting rcp_tag_map_setting recipeRowTagMap"));
    // The group and tag map settings take one row for both groups together, the item and field
    // settings one row per group.
    EXPECT_EQ(sqlite3(m_output, "select count(*) from rcp_grp_setting; select count(*) from rcp_tag_map_setting;"
                                "select group_concat(rcpGrpID) from rcp_item_field_setting;"),
              QStringLiteral("1\n1\n1,2"));
    EXPECT_EQ(sqlite3(m_output, "select count(*), hex(min(\"1\")) from Value_1;"), QStringLiteral("2|2A00"));
    EXPECT_EQ(sqlite3(m_output, "pragma integrity_check;"), QStringLiteral("ok"));
    // The source keeps its editing tables.
    EXPECT_EQ(sqlite3(m_project.projectDatabase(), "select count(*) from recipeGroup;"), QStringLiteral("2"));
}

// The runtime starts on the file: groups, names, values and recipe tags.
TEST_F(RecipeDatabaseOutputTest, TheRuntimeStartsOnTheOutput)
{
    addGroup(5, {RecipeTags::D100, RecipeTags::Text}, {1, 2});
    ASSERT_TRUE(output()) << qPrintable(m_error);

    // The editing service has to go before the file is replaced, and the runtime mode has to be
    // set before instance() starts the new service.
    RecipeService::drop();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_project.recipeFile()).path()));
    // QFile::copy does not overwrite, so an existing file is removed first. The result is not
    // checked, as there may be none.
    QFile::remove(m_project.recipeFile());
    ASSERT_TRUE(QFile::copy(m_output, m_project.recipeFile()));
    RecipeTesting::RuntimeMode runtime;
    RecipeService *service = RecipeService::instance();
    ASSERT_TRUE(RecipeService::isInit());
    EXPECT_EQ(service->getRecipeGroupIDList(), QList<int>{5});
    EXPECT_EQ(service->getRecipeGroupDisplayNameDataCache(0, 5), QStringLiteral("Group 5"));
    EXPECT_EQ(service->getRecipeItemListDataCache(0, 5), (QStringList{"R1", "R2"}));
    QList<QVariant> values;
    ASSERT_TRUE(service->getRecipeVariantList(5, service->getRecipeItemIDList(5).first(), values));
    EXPECT_EQ(values.value(0).toByteArray(), QByteArray::fromHex("2a00"));
    TagSystem *tags = TagSystem::instance();
    // Recipe tags are named by position, not by id: group 5 is at position 0, and "R>0_1" is its
    // second field, bound to Text.
    EXPECT_EQ(tags->getRecipeConnectedID(tags->getIdByTagName("R>0_1")), RecipeTags::Text);
    EXPECT_GE(tags->getIdByTagName("R>0"), 30000);
}

TEST_F(RecipeDatabaseOutputTest, NoGroupsRemovesTheTarget)
{
    // An old output has to exist, or the check that it is gone would prove nothing.
    QFile old(m_output);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    EXPECT_TRUE(output());
    EXPECT_FALSE(QFile::exists(m_output));
}

// A folder in the way stands for a file the panel may not remove (a
// read-only file would not do: the tests may run as root).
TEST_F(RecipeDatabaseOutputTest, ATargetThatCannotBeRemovedFails)
{
    addGroup(1, {RecipeTags::D100}, {1});
    // The target is now a folder that is not empty, which cannot be removed as a file. It must
    // survive the failed output.
    ASSERT_TRUE(QDir().mkpath(m_output + QStringLiteral("/inside")));
    EXPECT_FALSE(output());
    EXPECT_EQ(m_error, QStringLiteral("There is an error in removing the file! "));
    EXPECT_TRUE(QDir(m_output + QStringLiteral("/inside")).exists());
}

} // namespace
