// Eight threads read and write recipe values at once, as poll threads, the
// PLC transfer worker and macro runners do: each on its own connection,
// the caches under the cache's lock. Nothing may be lost.
#include "recipedatacache.h"
#include "recipeschema.h"
#include "recipetesting.h"
#include "tempappdir.h"

#include <QAtomicInt>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace RecipeTesting;

namespace {

// Also the number of groups: thread t writes to group t alone, so the final content of each group
// can be predicted.
const int Threads = 8;
// Must stay a multiple of Recipes, because the check at the end works out the last round that
// wrote each recipe from it.
const int Rounds = 60;
const int Recipes = 4;

// Names the writer and the round, so a wrong cell shows whose write it holds: thread 3 in round 17
// gives "3:17".
QByteArray cellValue(int thread, int round)
{
    return QByteArray::number(thread) + ':' + QByteArray::number(round);
}

class RecipeStorageThreadsTest : public ::testing::Test
{
protected:
    // Groups 1 to 8, each with fields 1 and 2 and recipes 1 to 4, in a
    // compiled run-time file: fields, recipes and values load on first use.
    void SetUp() override
    {
        ASSERT_TRUE(m_app.isValid());
        // Local to SetUp, so the connection that builds the file is gone before the threads open
        // theirs.
        EditingDatabase file(m_app.filePath(QStringLiteral("reserve/Recipe/recipe.db")), QStringLiteral("compile"));
        for (int group = 1; group <= Threads; ++group) {
            ASSERT_TRUE(file.addGroup(group, {QStringLiteral("G%1").arg(group)}));
            ASSERT_TRUE(file.addField(group, 1, {QStringLiteral("A")}, 11, QByteArray()));
            ASSERT_TRUE(file.addField(group, 2, {QStringLiteral("B")}, 12, QByteArray()));
            ASSERT_TRUE(file.exec(QStringLiteral("CREATE TABLE Value_%1 (rcpID NUMERIC PRIMARY KEY,'1' BLOB ,'2' BLOB )")
                                      .arg(group)));
            for (int recipe = 1; recipe <= Recipes; ++recipe) {
                ASSERT_TRUE(file.addRecipe(group, recipe, {QStringLiteral("R%1").arg(recipe)}));
                // The second cell holds the recipe's number and is never updated, so the end of
                // the test can tell whether a write touched its neighbour.
                ASSERT_TRUE(file.addValues(group, recipe, {QByteArray("start"), QByteArray::number(recipe)}));
            }
        }
        // Filled after the last group is in place, since the static data written below are
        // exported from what this cache has read.
        RecipeDataCache editing;
        loadEditing(editing, file.connectionName());
        ASSERT_TRUE(writeStaticData(editing, file.db()));
    }

    SqlConnections m_connections;
    TempAppDir m_app;
};

TEST_F(RecipeStorageThreadsTest, EightThreadsReadingAndWritingLoseNothing)
{
    RuntimeMode runtime;
    RecipeDataCache cache;
    // Loads the group list before any thread exists; the rest is left to load while the threads
    // compete.
    cache.initRecipeGroupStaticDataRuntime();
    ASSERT_EQ(cache.getRecipeGroupIDList().size(), Threads);

    QAtomicInt failures;
    QMutex namesMutex;
    QSet<QString> connectionNames;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 1; t <= Threads; ++t) {
        // t is captured by value because the loop changes it while the lambdas still need their
        // own number.
        threads.emplace_back(QThread::create([&, t] {
            const int group = t;
            // The next group in a ring: thread 3 reads group 4 and thread 8 wraps around to group
            // 1.
            const int neighbour = t % Threads + 1;
            for (int round = 0; round < Rounds; ++round) {
                // Values load on first use, from whichever thread comes first.
                cache.getFieldIDList(group);
                // Passing true would read the file again each round and hide an update that never
                // reached the cache.
                cache.setRecipeValueDataCache(group, false);
                // Cycles through the starting recipes: rounds 0 to 3 give 1 to 4, and round 4
                // gives 1 again.
                const int recipe = round % Recipes + 1;
                // Ids from 100 to 159 are used once each and stay clear of recipes 1 to 4, so no
                // insert breaks the primary key.
                const int added = 100 + round;
                {
                    // Held from the statements to the cache updates, so no other thread can load
                    // or read the group between the two. The scope releases it, also on continue.
                    const RecipeDataCache::Lock lock = cache.lock();
                    // Fetched inside the thread because Qt allows a connection to be used only
                    // from the thread that created it.
                    QSqlDatabase db = cache.getRecipeDatabase();
                    QSqlQuery update(db);
                    update.prepare(QStringLiteral("UPDATE Value_%1 SET [1]=? WHERE rcpID=?").arg(group));
                    update.addBindValue(cellValue(t, round));
                    update.addBindValue(recipe);
                    QSqlQuery insert(db);
                    insert.prepare(QStringLiteral("INSERT INTO Value_%1 VALUES (?,?,?)").arg(group));
                    insert.addBindValue(added);
                    insert.addBindValue(cellValue(t, round));
                    insert.addBindValue(QByteArray("new"));
                    // A failed update skips the insert, and a round counts as one failure either
                    // way. The cache is then left alone.
                    if (!update.exec() || !insert.exec()) {
                        failures.fetchAndAddRelaxed(1);
                        continue;
                    }
                    // The 0 is the position of field 1, the column [1] updated above.
                    cache.updateRecipeFieldValueDataCache(group, recipe, 0, cellValue(t, round));
                    cache.setRecipeVariantList(group, added, {cellValue(t, round), QByteArray("new")});
                    // Taken while the cache lock is held and nowhere in the opposite order, so the
                    // two locks can't block each other.
                    QMutexLocker names(&namesMutex);
                    connectionNames.insert(db.connectionName());
                }
                // Reads of another group, which that group's thread changes meanwhile.
                QList<QVariant> row;
                cache.getRecipeVariantList(neighbour, recipe, row);
                cache.getRecipeItemListDataCache(0, neighbour);
                cache.getRecipeFieldDataMapDataCache(neighbour);
                // Rows count from 0, so recipe 1 is row 0. The results of these reads are not
                // compared, since the neighbour may be changing them.
                cache.gerRecipeIDByRecipeRowID(neighbour, recipe - 1);
            }
        }));
    }
    // Started after all threads are built, so that their rounds overlap as much as possible.
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait(60000));

    EXPECT_EQ(failures.loadRelaxed(), 0);
    // Every worker had a connection of its own.
    EXPECT_EQ(connectionNames.size(), Threads);
    EXPECT_FALSE(connectionNames.contains(RecipeDatabaseFileName));

    // The file holds every write, and a fresh cache reads what the live one holds.
    RecipeDataCache reread;
    reread.initRecipeGroupStaticDataRuntime();
    for (int group = 1; group <= Threads; ++group) {
        reread.getFieldIDList(group);
        // Forces the rows to come from the file, the side the live cache is compared with.
        reread.setRecipeValueDataCache(group, true);
        // The rows are reached through pointers into the live cache, so its lock is held while
        // they are read.
        const RecipeDataCache::Lock lock = cache.lock();
        const RecipeDataCache::ValueRows *live = cache.getRecipeValueCacheMap(group);
        const RecipeDataCache::ValueRows *stored = reread.getRecipeValueCacheMap(group);
        ASSERT_TRUE(live && stored);
        // Four starting recipes and one insert per round: 4 + 60 = 64 rows.
        ASSERT_EQ(stored->size(), Recipes + Rounds) << group;
        // Equal keys are required before the loop, which dereferences the row of each recipe in
        // both caches.
        ASSERT_EQ(live->keys(), stored->keys()) << group;
        for (int recipe : stored->keys())
            EXPECT_EQ(*live->value(recipe), *stored->value(recipe)) << group << " " << recipe;
        for (int recipe = 1; recipe <= Recipes; ++recipe) {
            // The last round that wrote the recipe: 60 - 4 + 1 - 1 = 56 for recipe 1, and 56 % 4 +
            // 1 is 1 again. Recipe 4 gets round 59.
            const int lastRound = Rounds - Recipes + recipe - 1;
            EXPECT_EQ(stored->value(recipe)->value(0).toByteArray(), cellValue(group, lastRound));
            EXPECT_EQ(stored->value(recipe)->value(1).toByteArray(), QByteArray::number(recipe));
        }
    }
}

} // namespace
