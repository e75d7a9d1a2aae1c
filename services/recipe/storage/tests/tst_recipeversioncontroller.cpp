// The group name map of converted older projects, kept per database.
#include "recipestream.h"
#include "recipetesting.h"
#include "recipeversioncontroller.h"
#include "tempappdir.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace RecipeTesting;

namespace {

using NameMap = QMap<QString, int>;

// The map is stored as the bytes RecipeStream::Writer makes of it. A failed CREATE is not checked
// here; without the table the insert fails too, and the false result stops the calling test at its
// ASSERT_TRUE.
bool addVersionRow(const EditingDatabase &db, int version, const NameMap &names)
{
    db.exec(QStringLiteral("CREATE TABLE if not exists rcp_ver (version NUMERIC,data BLOB)"));
    RecipeStream::Writer out;
    out << names;
    QSqlQuery query(db.db());
    query.prepare(QStringLiteral("INSERT INTO rcp_ver (version, data) VALUES (?, ?)"));
    query.addBindValue(version);
    query.addBindValue(out.bytes());
    return query.exec();
}

class RecipeVersionControllerTest : public ::testing::Test
{
protected:
    SqlConnections m_connections;
    TempAppDir m_app;
};

TEST_F(RecipeVersionControllerTest, MapIsReadOnceAVersionTwoRowExists)
{
    EditingDatabase project(m_app.filePath(QStringLiteral("a.db")), QStringLiteral("a"));
    QSqlDatabase db = project.db();
    // The lookup has to cope with a database that has no rcp_ver table and give an empty map.
    EXPECT_TRUE(RecipeVersionController::getRecipeOldDataVersion2(db).isEmpty());  // no table
    ASSERT_TRUE(addVersionRow(project, 1, {{QStringLiteral("ignored"), 1}}));
    // A version 1 row yields nothing even though its blob holds an entry. This empty answer must
    // not be kept either, or the version 2 row added below would never be seen.
    EXPECT_TRUE(RecipeVersionController::getRecipeOldDataVersion2(db).isEmpty());

    const NameMap names{{QStringLiteral("Bread"), 4}, {QStringLiteral("Cake"), 9}};
    ASSERT_TRUE(project.exec(QStringLiteral("delete from rcp_ver")));
    ASSERT_TRUE(addVersionRow(project, 2, names));
    EXPECT_EQ(RecipeVersionController::getRecipeOldDataVersion2(db), names);

    // Kept: a later change of the row is not read again.
    ASSERT_TRUE(project.exec(QStringLiteral("delete from rcp_ver")));
    EXPECT_EQ(RecipeVersionController::getRecipeOldDataVersion2(db), names);
}

TEST_F(RecipeVersionControllerTest, EachDatabaseHasItsOwnMap)
{
    EditingDatabase first(m_app.filePath(QStringLiteral("first.db")), QStringLiteral("project"));
    ASSERT_TRUE(addVersionRow(first, 2, {{QStringLiteral("Bread"), 4}}));
    QSqlDatabase db = first.db();
    EXPECT_EQ(RecipeVersionController::getRecipeOldDataVersion2(db).value(QStringLiteral("Bread")), 4);

    // The editor opens another project under another connection, then a
    // third one under the first one's name.
    EditingDatabase second(m_app.filePath(QStringLiteral("second.db")), QStringLiteral("other"));
    ASSERT_TRUE(addVersionRow(second, 2, {{QStringLiteral("Bread"), 7}}));
    QSqlDatabase other = second.db();
    EXPECT_EQ(RecipeVersionController::getRecipeOldDataVersion2(other).value(QStringLiteral("Bread")), 7);

    // QSqlDatabase is a handle to a shared connection, so this closes the one that first uses as
    // well. The name can only change while the connection is closed.
    db.close();
    db.setDatabaseName(m_app.filePath(QStringLiteral("third.db")));
    ASSERT_TRUE(db.open());
    // SQLite creates third.db empty on opening. A map kept by connection name alone would still
    // answer Bread = 4 here.
    EXPECT_TRUE(RecipeVersionController::getRecipeOldDataVersion2(db).isEmpty());
}

} // namespace
