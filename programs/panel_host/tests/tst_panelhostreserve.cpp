// A second project arriving on the panel (built into the project folder as
// a download): the recipe values edited on the panel and the "$" words stay
// when the project's reserve data setting keeps them, and are replaced and
// zeroed when it does not.
#include "hostrun.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Speed (field 1) of the recipe "Slow" in the panel's recipe database, as hex.
QString slowSpeed(const QString &appDir, const QString &update = QString())
{
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "reserve-recipes");
        db.setDatabaseName(QDir(appDir).filePath("reserve/Recipe/recipe.db"));
        if (db.open()) {
            QSqlQuery query(db);
            if (!update.isEmpty())
                query.exec(update);
            if (query.exec("SELECT hex([1]) FROM Value_1 WHERE rcpID = 10") && query.next())
                value = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase("reserve-recipes");
    return value;
}

} // namespace

TEST(PanelHostReserveData, ANewProjectKeepsTheRecipesAndDollarWordsOnlyWhenItsSettingSaysSo)
{
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        SampleProject project(SampleProject::NoDevice);  // the Modbus link stays down
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        // The operator sets the "$" word and edits a recipe value.
        HostRun run = runHost({"--project", project.path(), "--write", "im_nv=77", "--duration", "1"});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
        ASSERT_EQ(slowSpeed(project.path(), "UPDATE Value_1 SET [1] = X'6300' WHERE rcpID = 10"), "6300");

        const QJsonArray kept = keep ? QJsonArray{"InternalMemory", "Recipe"} : QJsonArray{};
        ASSERT_TRUE(project.arriveAgain({{"download", true}, {"reserveData", kept}})) << qPrintable(project.error());
        ASSERT_TRUE(QFileInfo::exists(QDir(project.path()).filePath("compile/reserve/Recipe/recipe.db")));

        run = runHost({"--project", project.path(), "--watch", "im_nv", "--duration", "1"});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
        EXPECT_EQ(run.values("im_nv"), QStringList{keep ? "77" : "0"});
        EXPECT_EQ(slowSpeed(project.path()), keep ? "6300" : "1400");
        EXPECT_FALSE(QFileInfo::exists(QDir(project.path()).filePath("compile/reserve")));
    }
}
