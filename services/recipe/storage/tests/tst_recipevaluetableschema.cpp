// The value tables of the recipe database: made from a group's fields and
// rebuilt when the fields change, checked with the sqlite3 program.
#include "recipedatacache.h"
#include "recipeschema.h"
#include "recipetesting.h"
#include "recipevaluetableschema.h"
#include "tempappdir.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace RecipeTesting;

namespace {

const int Group = 7;

class RecipeValueTableSchemaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.isValid());
        m_db = std::make_unique<EditingDatabase>(m_app.filePath(QStringLiteral("project.db")));
        ASSERT_TRUE(m_db->addGroup(Group, {QStringLiteral("Mix")}));
    }

    // Field f's default is the one byte f.
    void addField(int field, int tagId = 100)
    {
        ASSERT_TRUE(m_db->addField(Group, field, {QStringLiteral("F%1").arg(field)}, tagId, QByteArray(1, char(field))));
    }

    void load() { loadEditing(m_cache, m_db->connectionName()); }

    bool rebuild(QString *errorText = nullptr)
    {
        QString text = QStringLiteral("earlier");
        QSqlDatabase db = m_db->db();
        const bool ok = m_schema.createDynamicRecipeValueDataTable(db, Group, text);
        if (errorText)
            *errorText = text;
        return ok;
    }

    QString sql(const QString &statement) const { return sqlite3(m_db->path(), statement); }

    SqlConnections m_connections;
    TempAppDir m_app;
    std::unique_ptr<EditingDatabase> m_db;
    RecipeDataCache m_cache;
    RecipeValueTableSchema m_schema{&m_cache};
};

TEST_F(RecipeValueTableSchemaTest, FieldColumnsAreQuotedFieldIdsOfTypeBlob)
{
    addField(3);
    addField(5);
    load();
    EXPECT_EQ(m_schema.getRecipeFieldSchemaString(Group, true), QStringLiteral("'3' BLOB ,'5' BLOB "));
    EXPECT_EQ(m_schema.getRecipeFieldSchemaString(Group, false), QStringLiteral("'3','5'"));
    EXPECT_EQ(m_schema.getRecipeFieldSchemaString(99, true), QString());
    EXPECT_EQ(m_schema.getOldFieldList(Group), QString());
}

TEST_F(RecipeValueTableSchemaTest, NewValueTableHasTheRecipeIdAndOneBlobColumnPerField)
{
    addField(3);
    addField(5);
    load();
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(sql(QStringLiteral("PRAGMA table_info(Value_7);")),
              QStringLiteral("0|rcpID|NUMERIC|0||1\n1|3|BLOB|0||0\n2|5|BLOB|0||0"));
    EXPECT_EQ(m_schema.getOldFieldList(Group), QStringLiteral("[3],[5]"));
    // The first build makes no recipe table.
    EXPECT_EQ(sql(QStringLiteral("select count(*) from sqlite_master where name='RecipeItem_7';")), QStringLiteral("0"));
}

// Each case starts from fields 3 and 5 with values for recipes 10 and 20,
// changes the fields, rebuilds and reads every cell back in hex.
struct RebuildCase
{
    const char *name;
    QList<int> removed;
    QList<int> added;
    QString columns;  // the table's columns after the rebuild
    QString cells;    // rcpID and every field cell, per recipe
};

void PrintTo(const RebuildCase &c, std::ostream *out)
{
    *out << c.name;
}

class RecipeValueTableRebuild : public RecipeValueTableSchemaTest, public ::testing::WithParamInterface<RebuildCase>
{
};

TEST_P(RecipeValueTableRebuild, KeepsTheValuesOfFieldsThatSurvive)
{
    const RebuildCase &c = GetParam();
    addField(3);
    addField(5);
    load();
    ASSERT_TRUE(rebuild());
    ASSERT_TRUE(m_db->addValues(Group, 20, {QByteArray("\x20\x03", 2), QByteArray("\x20\x05", 2)}));
    ASSERT_TRUE(m_db->addValues(Group, 10, {QByteArray("\x10\x03", 2), QByteArray("\x10\x05", 2)}));

    for (int field : c.removed)
        ASSERT_TRUE(m_db->exec(QStringLiteral("DELETE FROM Field_7 WHERE fieldID=%1").arg(field)));
    for (int field : c.added)
        addField(field);
    // Retyping binds a field to a tag of another type: same column, values kept.
    ASSERT_TRUE(m_db->exec(QStringLiteral("UPDATE Field_7 SET tagID=200, defaultValue=x'FFFF' WHERE fieldID=3")));
    load();
    QString errorText;
    ASSERT_TRUE(rebuild(&errorText)) << qPrintable(errorText);

    EXPECT_EQ(sql(QStringLiteral("select group_concat(name) from pragma_table_info('Value_7');")), c.columns);
    EXPECT_EQ(sql(QStringLiteral("select rcpID, %1 from Value_7 order by rcpID;")
                      .arg(m_schema.getOldFieldList(Group).replace(QStringLiteral("["), QStringLiteral("hex(["))
                               .replace(QStringLiteral("]"), QStringLiteral("])")))),
              c.cells);
    EXPECT_EQ(sql(QStringLiteral("select count(*) from sqlite_master where name like '%TEMP_TABLE' or name like 'tmp_%';")),
              QStringLiteral("0"));
    // A rebuild makes the recipe table when it is missing.
    EXPECT_EQ(sql(QStringLiteral("select count(*) from sqlite_master where name='RecipeItem_7';")), QStringLiteral("1"));

    // The cache holds what the file holds, keyed by recipe.
    QList<QVariant> row;
    ASSERT_TRUE(m_cache.getRecipeVariantList(Group, 10, row));
    QStringList hex;
    for (const QVariant &cell : row)
        hex.append(QString::fromLatin1(cell.toByteArray().toHex().toUpper()));
    EXPECT_EQ(QStringLiteral("10|") + hex.join(QLatin1Char('|')), c.cells.section(QLatin1Char('\n'), 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecipeValueTableRebuild,
    ::testing::Values(
        RebuildCase{"AddField", {}, {8}, QStringLiteral("rcpID,3,5,8"), QStringLiteral("10|1003|1005|08\n20|2003|2005|08")},
        RebuildCase{"RemoveField", {5}, {}, QStringLiteral("rcpID,3"), QStringLiteral("10|1003\n20|2003")},
        RebuildCase{"RemoveOneAddOne", {5}, {8}, QStringLiteral("rcpID,3,8"), QStringLiteral("10|1003|08\n20|2003|08")},
        RebuildCase{"RetypeOnly", {}, {}, QStringLiteral("rcpID,3,5"), QStringLiteral("10|1003|1005\n20|2003|2005")}),
    [](const ::testing::TestParamInfo<RebuildCase> &info) { return std::string(info.param.name); });

TEST_F(RecipeValueTableSchemaTest, GroupWithoutFieldsLosesItsValueAndRecipeTables)
{
    addField(3);
    load();
    ASSERT_TRUE(rebuild());
    ASSERT_TRUE(m_db->addRecipe(Group, 10, {QStringLiteral("R10")}));
    ASSERT_TRUE(m_db->addValues(Group, 10, {QByteArray("\x01")}));
    load();
    ASSERT_EQ(m_cache.getRecipeItemIDList(Group), QList<int>{10});

    ASSERT_TRUE(m_db->exec(QStringLiteral("DELETE FROM Field_7")));
    load();
    EXPECT_TRUE(rebuild());
    EXPECT_EQ(sql(QStringLiteral("select group_concat(name) from sqlite_master where name like '%_7';")),
              QStringLiteral("Field_7"));
    EXPECT_TRUE(m_cache.getRecipeItemIDList(Group).isEmpty());
    ASSERT_NE(m_cache.getRecipeValueCacheMap(Group), nullptr);
    EXPECT_TRUE(m_cache.getRecipeValueCacheMap(Group)->isEmpty());
}

// A failure anywhere in the rebuild undoes all of it: the old table stays
// with every value, no half-made table is left, and the error text starts
// with the database's message.
struct FailureCase
{
    const char *name;
    QString sabotage;  // run on the rebuild's connection before it
    QString message;   // the start of the database's message
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class RecipeValueTableRebuildFailure : public RecipeValueTableSchemaTest,
                                       public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(RecipeValueTableRebuildFailure, LeavesTheOldTableWhole)
{
    addField(3);
    load();
    ASSERT_TRUE(rebuild());
    ASSERT_TRUE(m_db->addValues(Group, 10, {QByteArray("\x10\x03", 2)}));
    addField(5);
    load();
    ASSERT_TRUE(m_db->exec(GetParam().sabotage));

    QString errorText;
    EXPECT_FALSE(rebuild(&errorText));
    EXPECT_TRUE(errorText.startsWith(GetParam().message)) << qPrintable(errorText);
    EXPECT_TRUE(errorText.endsWith(QStringLiteral("\nearlier"))) << qPrintable(errorText);
    EXPECT_EQ(sql(QStringLiteral("select rcpID, hex([3]) from Value_7;")), QStringLiteral("10|1003"));
    EXPECT_EQ(sql(QStringLiteral("select group_concat(name) from pragma_table_info('Value_7');")), QStringLiteral("rcpID,3"));
    EXPECT_EQ(sql(QStringLiteral("select count(*) from sqlite_master where name like 'tmp_%';")), QStringLiteral("0"));
    // The connection is usable again: no savepoint is left open.
    ASSERT_TRUE(m_db->exec(QStringLiteral("DROP VIEW IF EXISTS broken")));
    ASSERT_TRUE(m_db->exec(QStringLiteral("DROP TABLE IF EXISTS TEMP_TABLE")));
    EXPECT_TRUE(rebuild());
    EXPECT_EQ(sql(QStringLiteral("select rcpID, hex([3]), hex([5]) from Value_7;")), QStringLiteral("10|1003|05"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecipeValueTableRebuildFailure,
    ::testing::Values(
        // The temporary copy cannot be made: a table of that name exists.
        FailureCase{"TemporaryCopy", QStringLiteral("CREATE TEMPORARY TABLE TEMP_TABLE (x)"),
                    QStringLiteral("table TEMP_TABLE already exists")},
        // The rename fails after the old table was dropped: a view names it.
        FailureCase{"Rename", QStringLiteral("CREATE VIEW broken AS SELECT * FROM Value_7"),
                    QStringLiteral("error in view broken")}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(RecipeValueTableSchemaTest, RebuildNestsInATransactionTheCallerHolds)
{
    addField(3);
    load();
    ASSERT_TRUE(rebuild());
    addField(5);
    load();
    QSqlDatabase db = m_db->db();
    ASSERT_TRUE(db.transaction());
    EXPECT_TRUE(rebuild());
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(sql(QStringLiteral("select group_concat(name) from pragma_table_info('Value_7');")), QStringLiteral("rcpID,3"));
}

TEST_F(RecipeValueTableSchemaTest, OnDemandCreationOnlyInEditingMode)
{
    addField(3);
    load();
    {
        RuntimeMode runtime;
        EXPECT_TRUE(m_schema.createRecipeValueTableIfNotExist(m_db->db(), Group));
        EXPECT_FALSE(m_db->db().tables().contains(QStringLiteral("Value_7")));
    }
    EXPECT_TRUE(m_schema.createRecipeValueTableIfNotExist(m_db->db(), Group));
    EXPECT_EQ(sql(QStringLiteral("select group_concat(name) from pragma_table_info('Value_7');")), QStringLiteral("rcpID,3"));
}

TEST_F(RecipeValueTableSchemaTest, RunTimeTableListNamesExistingValueTablesThenTheKeptTables)
{
    ASSERT_TRUE(m_db->addGroup(9, {QStringLiteral("Other")}));
    ASSERT_TRUE(m_db->exec(QStringLiteral("CREATE TABLE Value_9 (rcpID NUMERIC PRIMARY KEY)")));
    EXPECT_EQ(RecipeValueTableSchema::getRecipeTableNameList(m_db->db()),
              (QStringList{QStringLiteral("Value_9"), QStringLiteral("rcp_ver"), QStringLiteral("recipeRowTagMap")}));
}

} // namespace

// SQLite holds 2,000 columns in a table: a group of 1,999 fields gets its
// value table, one more is refused with the limit, before any statement.
TEST_F(RecipeValueTableSchemaTest, AGroupPastTheColumnLimitIsRefusedWithTheLimit)
{
    for (int field = 1; field <= RecipeTables::MaxFieldsPerGroup; ++field)
        addField(field);
    load();
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(sql(QStringLiteral("select count(*) from pragma_table_info('Value_7');")), QStringLiteral("2000"));

    addField(RecipeTables::MaxFieldsPerGroup + 1);
    load();
    QString text;
    EXPECT_FALSE(rebuild(&text));
    EXPECT_TRUE(text.startsWith(QStringLiteral("recipe group 7 has 2000 fields: a group holds at most 1999")))
        << qPrintable(text);
    EXPECT_EQ(sql(QStringLiteral("select count(*) from pragma_table_info('Value_7');")), QStringLiteral("2000"));
}
