// The recipe service's start in both modes, its lifetime and the thread it
// is made on.
#include "recipeservice.h"
#include "recipeservicetesting.h"
#include "recipetesting.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Starts the service on temporary projects and checks what a start leaves behind: the loaded
// groups, the group table and the files already there. Each test builds its project first and only
// then calls RecipeService::instance(), since the first request starts the service from what it
// finds. drop() ends that service, and the next request loads everything again. The definition
// here serves the run-time tests: group 1 with two fields and the recipes 10 and 20, holding 1, 2
// and 3, 4.
const QJsonArray Paints{recipeGroup(1, QStringLiteral("Paints"), {"d100", "d101"}, {10, 20},
                                    {QJsonArray{1, 2}, QJsonArray{3, 4}})};

TEST(RecipeService, RunTimeWithoutARecipeFileIsNotInitialisedAndKeepsTheFolder)
{
    // No groups are passed, so this project has no recipe file for the service to open.
    RecipeServiceProject project(true);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // Written before the service starts, so that a start which cleared the folder would be
    // noticed.
    ASSERT_TRUE(project.app().writeFile(QStringLiteral("reserve/Recipe/RcpValidate.txt"), "kept"));
    RecipeService *service = RecipeService::instance();
    // The object exists even when the start found nothing. Callers have to ask isInit(), as a
    // non-null pointer does not mean that recipes are loaded.
    ASSERT_NE(service, nullptr);
    EXPECT_FALSE(RecipeService::isInit());
    EXPECT_TRUE(service->getRecipeGroupIDList().isEmpty());
    EXPECT_EQ(service->getRecipeFieldNum(1), 0);
    EXPECT_TRUE(QFile::exists(project.app().filePath(QStringLiteral("reserve/Recipe/RcpValidate.txt"))));
}

TEST(RecipeService, RunTimeStartLoadsTheGroupsOfTheCompiledFile)
{
    RecipeServiceProject project(true, Paints);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    RecipeService *service = RecipeService::instance();
    ASSERT_TRUE(RecipeService::isInit());
    EXPECT_EQ(service->objectName(), QStringLiteral("RecipeService"));
    EXPECT_EQ(service->getRecipeGroupIDList(), QList<int>{1});
    EXPECT_EQ(service->getRecipeGroupDisplayNameDataCache(0, 1), QStringLiteral("Paints"));
    EXPECT_EQ(service->getRecipeFieldNum(1), 2);
    EXPECT_EQ(service->getRecipeItemNum(1), 2);
    // The names come from the recipe ids: 10 gives "R10" and 20 gives "R20".
    EXPECT_EQ(service->getRecipeItemListDataCache(0, 1), (QStringList{"R10", "R20"}));
    // The service gives the run-time file its (empty) group table.
    EXPECT_EQ(RecipeTesting::sqlite3(project.recipeFile(), QStringLiteral("select count(*) from recipeGroup;")),
              QStringLiteral("0"));
    EXPECT_TRUE(service->outputfontMap(3, QFont()).isEmpty());
    // qobject_cast finds an interface only if the class announces it to the meta-object system, so
    // plain C++ inheritance would not pass here.
    EXPECT_EQ(qobject_cast<RecipeServiceInterfaceForWidget *>(service), service);
}

TEST(RecipeService, EditingStartGivesTheProjectItsGroupTable)
{
    RecipeServiceProject project(false);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // Called for its effect on the project database, which is read below.
    RecipeService::instance();
    EXPECT_TRUE(RecipeService::isInit());
    // SQLite keeps the statement's text, so this compares column order, defaults and spacing too,
    // not just the set of columns.
    EXPECT_EQ(RecipeTesting::sqlite3(project.projectDatabase(),
                                     QStringLiteral("select sql from sqlite_master where name='recipeGroup';")),
              QStringLiteral("CREATE TABLE recipeGroup (rcpGrpID NUMERIC PRIMARY KEY,rcpTagID NUMERIC,rcpGrpI18String "
                             "TEXT,recipeBlockCommands BLOB,hasBlockCommands NUMERIC,rcpIndexTagID NUMERIC default "
                             "-1,useBlockCommands NUMERIC default 0,other BLOB)"));
}

TEST(RecipeService, DropEndsTheServiceAndTheNextRequestStartsAFreshOne)
{
    RecipeServiceProject project(true, Paints);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    RecipeService *first = RecipeService::instance();
    EXPECT_EQ(RecipeService::instance(), first);
    RecipeService::drop();
    EXPECT_TRUE(RecipeService::isDrop());
    RecipeService *second = RecipeService::instance();
    // The two pointers are not compared, as a new object may get the old one's address. The loaded
    // group list shows that the start ran again.
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(RecipeService::isInit());
    EXPECT_EQ(second->getRecipeGroupIDList(), QList<int>{1});
}

TEST(RecipeService, IsNeverFirstMadeFromAnotherThread)
{
    RecipeServiceProject project(true, Paints);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // A value that is neither null nor a real object, so that the null found later must have come
    // from the thread. It is never dereferenced.
    RecipeService *fromPollThread = reinterpret_cast<RecipeService *>(1);
    std::unique_ptr<QThread> poll(QThread::create([&] { fromPollThread = RecipeService::instance(); }));
    poll->start();
    ASSERT_TRUE(poll->wait(10000));
    EXPECT_EQ(fromPollThread, nullptr);

    // Made on the GUI thread, the same service serves every thread.
    RecipeService *service = RecipeService::instance();
    QList<int> groups;
    // Starts at -1 because 0 is what the service answers when it has no such group.
    int fields = -1;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        fromPollThread = RecipeService::instance();
        groups = fromPollThread->getRecipeGroupIDList();
        fields = fromPollThread->getRecipeFieldNum(1);
    }));
    worker->start();
    // The lambda writes to locals by reference, so they are read only after the thread has ended.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_EQ(fromPollThread, service);
    EXPECT_EQ(groups, QList<int>{1});
    EXPECT_EQ(fields, 2);
}

} // namespace
