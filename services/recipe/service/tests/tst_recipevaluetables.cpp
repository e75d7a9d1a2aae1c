// Reading and writing recipe values, in the editing form and at run time;
// after each change the cache is compared with what the file holds.
#include "recipeschema.h"
#include "recipeservice.h"
#include "recipeservicetesting.h"
#include "recipetesting.h"

#include <QAtomicInt>
#include <QThread>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using RecipeTesting::sqlite3;

namespace {

// Group 1 over D100 and D101, the text tag and the float; recipes 0 to 4
// (ids are also row positions, as run-time insertion wants).
QJsonArray bakery()
{
    QList<QJsonArray> values;
    // Each recipe gets values that show where they belong: recipe 3 holds 30, 31, "t3" and 3.5.
    for (int recipe = 0; recipe < 5; ++recipe)
        values.append(QJsonArray{recipe * 10, recipe * 10 + 1, QStringLiteral("t%1").arg(recipe), recipe + 0.5});
    // Group 2 has the same fields and no recipes, which makes it a target for copying the values
    // of group 1.
    return {recipeGroup(1, QStringLiteral("Bread"), {"d100", "d101", "text8", "f120"}, {0, 1, 2, 3, 4}, values),
            recipeGroup(2, QStringLiteral("Copy"), {"d100", "d101", "text8", "f120"}, {}, {})};
}

// Gives the two bytes of a 16-bit value as stored, low byte first: 777 is 0x0309 and becomes 09
// 03. Higher bits are dropped, so values have to stay below 65536.
QByteArray u16(int value)
{
    return QByteArray(1, char(value & 0xff)) + char(value >> 8);
}

// Runs each test twice, with false for the editing form and true for run time. Both start from the
// same compiled recipes, and the editing form works on a copy of them in the project database.
// Tests change values through the service and then compare its cache with the file, because a
// write has to reach both.
class RecipeValueTablesTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_project.isValid()) << qPrintable(m_project.error());
        // The copy has to be finished before instance(), which loads the editing form's recipes
        // when it starts.
        if (!GetParam())
            copyIntoTheProject();
        m_service = RecipeService::instance();
        ASSERT_TRUE(RecipeService::isInit());
        // Set after the start, so the recorded calls come only from what a test does.
        m_service->setChangeListener(&m_listener);
    }

    // The editing form of the same recipes, in the project database.
    void copyIntoTheProject()
    {
        RecipeTesting::EditingDatabase project(m_project.projectDatabase(), QStringLiteral("seed"));
        const QString file = m_project.recipeFile();
        // Attaching the compiled file lets one statement copy a whole table from one database into
        // the other.
        ASSERT_TRUE(project.exec(QStringLiteral("ATTACH DATABASE '%1' AS compiled").arg(file)));
        for (const QString &table : {QStringLiteral("Value_1"), QStringLiteral("Value_2")}) {
            ASSERT_TRUE(project.exec(
                QStringLiteral("CREATE TABLE %1 (rcpID NUMERIC PRIMARY KEY,'1' BLOB ,'2' BLOB ,'3' BLOB ,'4' BLOB )").arg(table)));
            // SELECT * copies by column position, so the table created above needs the compiled
            // table's column order: the recipe id, then fields 1 to 4.
            ASSERT_TRUE(project.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM compiled.%1").arg(table)));
        }
        ASSERT_TRUE(project.exec(QStringLiteral("DETACH DATABASE compiled")));
        for (int group : {1, 2}) {
            ASSERT_TRUE(project.addGroup(group, {QStringLiteral("G%1").arg(group)}));
            const QList<int> tags{RecipeTags::D100, RecipeTags::D101, RecipeTags::Text, RecipeTags::Float};
            // Field ids start at 1 and the list of tags at 0, hence field - 1.
            for (int field = 1; field <= 4; ++field)
                ASSERT_TRUE(project.addField(group, field, {QStringLiteral("F%1").arg(field)}, tags.at(field - 1),
                                             QByteArray()));
        }
        // Only group 1 gets recipes; group 2 has to stay empty for the cache and copy tests.
        for (int recipe = 0; recipe < 5; ++recipe)
            ASSERT_TRUE(project.addRecipe(1, recipe, {QStringLiteral("R%1").arg(recipe)}));
    }

    bool runtime() const { return GetParam(); }
    // Reads the database itself and not the service's cache, which makes it an independent check
    // of what was written.
    QString sql(const QString &statement) const { return sqlite3(m_project.recipeDatabase(), statement); }
    // Drops the success flag; for a recipe that is not there the list stays empty.
    QList<QVariant> values(int group, int recipe)
    {
        QList<QVariant> list;
        m_service->getRecipeVariantList(group, recipe, list);
        return list;
    }

    RecipeServiceProject m_project{GetParam(), bakery()};
    RecipeService *m_service = nullptr;
    RecordingListener m_listener;
};

TEST_P(RecipeValueTablesTest, ReadsAValueListAndOneField)
{
    const QList<QVariant> row = values(1, 3);
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row.at(0).toByteArray(), u16(30));
    // The text is padded with zero bytes to the tag's 8. The length is given because the literal
    // would otherwise end at its first zero byte.
    EXPECT_EQ(row.at(2).toByteArray(), QByteArray("t3\0\0\0\0\0\0", 8));
    QVariant field;
    // The third argument is a position counted from 0, so 1 means the second field, holding 31.
    // Position 4 below is therefore just past the last field.
    ASSERT_TRUE(m_service->getRecipeFieldValue(1, 3, 1, field));
    EXPECT_EQ(field.toByteArray(), u16(31));
    EXPECT_FALSE(m_service->getRecipeFieldValue(1, 3, 4, field));
    QList<QVariant> none;
    EXPECT_FALSE(m_service->getRecipeVariantList(1, 99, none));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(m_listener.calls.isEmpty());
}

TEST_P(RecipeValueTablesTest, WritingAFieldChangesFileAndCache)
{
    ASSERT_TRUE(m_service->updateRecipeFieldValue(1, 2, 1, u16(777), true));
    // Position 1 is column [2], since columns are named by field ids that start at 1.
    EXPECT_EQ(sql(QStringLiteral("select hex([2]) from Value_1 where rcpID=2;")), QStringLiteral("0903"));
    EXPECT_EQ(values(1, 2).at(1).toByteArray(), u16(777));
    expectCacheMatchesFile(m_service);
    // The listener hears of a write in a fixed order: dirty, changed, then the observers with the
    // new bytes. The editing form reports nothing.
    if (runtime())
        EXPECT_EQ(m_listener.calls, (QStringList{"dirty 1 2 1", "changed 1 2 1", "observers 1 2 1 0903"}));
    else
        EXPECT_TRUE(m_listener.calls.isEmpty());

    // The same value again writes nothing and tells nobody.
    m_listener.calls.clear();
    // An unchanged value still counts as success, so true does not mean that something was
    // written.
    EXPECT_TRUE(m_service->updateRecipeFieldValue(1, 2, 1, u16(777), true));
    EXPECT_TRUE(m_listener.calls.isEmpty());

    // A recipe without a row: the update changes nothing and says so.
    EXPECT_FALSE(m_service->updateRecipeFieldValue(1, 99, 1, u16(5), true));
    EXPECT_TRUE(m_listener.calls.isEmpty());
    QList<QVariant> none;
    EXPECT_FALSE(m_service->getRecipeVariantList(1, 99, none));
}

TEST_P(RecipeValueTablesTest, WritingARunOfFields)
{
    const QList<int> fields = m_service->getFieldIDList(1);
    // A call without values is refused, even though it names fields.
    EXPECT_FALSE(m_service->updateRecipeValueTable(1, 1, {}, fields, false));
    ASSERT_TRUE(m_service->updateRecipeValueTable(1, 1, {u16(5), u16(6)}, fields.mid(0, 2), false));
    // mid(2, 1) picks field 3 alone. The check below finds fields 1 and 2 as the first call left
    // them, so only the named columns are written.
    ASSERT_TRUE(m_service->updateRecipeValueTable(1, 1, {QByteArray("hello\0\0\0", 8)}, fields.mid(2, 1), false));
    EXPECT_EQ(sql(QStringLiteral("select hex([1]), hex([2]), hex([3]) from Value_1 where rcpID=1;")),
              QStringLiteral("0500|0600|68656C6C6F000000"));
    expectCacheMatchesFile(m_service);

    const QString statement = m_service->constructUpdateRecipeValueTableSQL(1, 4, fields.mid(1, 2));
    EXPECT_EQ(statement, QStringLiteral("UPDATE Value_1 SET [2] = ? , [3] = ? WHERE rcpID=4"));
    // The third argument is the position of the first field in the statement. It has to match the
    // columns, here 1 for [2], so that the cache changes the same fields as the file.
    ASSERT_TRUE(m_service->updateRecipeValueBySQL(1, 4, 1, {u16(8), QByteArray("x\0\0\0\0\0\0\0", 8)}, statement, true));
    EXPECT_EQ(values(1, 4).at(1).toByteArray(), u16(8));
    expectCacheMatchesFile(m_service);
    if (runtime()) {
        // A run of fields is reported to the observers once, with -1 in place of a position and no
        // bytes.
        EXPECT_EQ(m_listener.calls.constLast(), QStringLiteral("observers 1 4 -1 "));
    }
    EXPECT_FALSE(m_service->updateRecipeValueBySQL(1, 99, 1, {u16(8), QByteArray(8, 'y')},
                                                   m_service->constructUpdateRecipeValueTableSQL(1, 99, fields.mid(1, 2)), true));

    // Without fields there is no statement to build, and the result is a null string.
    EXPECT_TRUE(m_service->constructUpdateRecipeValueTableSQL(1, 4, {}).isNull());
    EXPECT_TRUE(m_service->constructInsertAllRecipeValueTableSQL(1, {}).isNull());
    // Five placeholders for four fields, because the recipe id comes first.
    EXPECT_EQ(m_service->constructInsertAllRecipeValueTableSQL(1, fields), QStringLiteral("INSERT INTO Value_1 VALUES (?,?,?,?,?)"));
}

TEST_P(RecipeValueTablesTest, AnEmptyStoredValueReadsAsItsTagsZeroAndIsWrittenBack)
{
    // Changes the file behind the service's back, one field to an empty blob and one to NULL, as
    // both have to be read as zero.
    ASSERT_TRUE(RecipeTesting::EditingDatabase(m_project.recipeDatabase(), QStringLiteral("edit"))
                    .exec(QStringLiteral("UPDATE Value_1 SET [3]=x'', [4]=NULL WHERE rcpID=0")));
    // This read is also what writes the zeros back, so it must come before the file is checked.
    const QList<QVariant> row = values(1, 0);
    // The zero is as long as the tag: 8 bytes for the text and 4 for the float.
    EXPECT_EQ(row.at(2).toByteArray(), QByteArray(8, '\0'));
    EXPECT_EQ(row.at(3).toByteArray(), QByteArray(4, '\0'));
    EXPECT_EQ(sql(QStringLiteral("select hex([3]), hex([4]) from Value_1 where rcpID=0;")),
              QStringLiteral("0000000000000000|00000000"));
    expectCacheMatchesFile(m_service);
}

TEST_P(RecipeValueTablesTest, AppendInsertAndDeleteRows)
{
    values(1, 0);  // at run time the group's rows are cached from the first read on
    ASSERT_TRUE(m_service->appendRecipeValueTableRow(1, 7, true, false));
    EXPECT_EQ(sql(QStringLiteral("select hex([1]), hex([3]) from Value_1 where rcpID=7;")),
              QStringLiteral("0000|0000000000000000"));
    // With false in place of true the row is made without values, and the cache holds an empty
    // list for recipe 8.
    ASSERT_TRUE(m_service->appendRecipeValueTableRow(1, 8, false, false));
    {
        // The cache map is reached through a pointer into shared data, so the lock is held while
        // it is used. The block ends the lock before the next change.
        const RecipeDataCache::Lock lock = m_service->dataCache()->lock();
        ASSERT_NE(m_service->dataCache()->getRecipeValueCacheMap(1), nullptr);
        ASSERT_TRUE(m_service->dataCache()->getRecipeValueCacheMap(1)->value(8));
        EXPECT_TRUE(m_service->dataCache()->getRecipeValueCacheMap(1)->value(8)->isEmpty());
    }
    EXPECT_FALSE(m_service->appendRecipeValueTableRow(1, 8, false, false));  // the id is taken
    ASSERT_TRUE(m_service->deleteRecipeValueTableRows(1, {7, 8}));
    // Deleting no rows counts as success.
    ASSERT_TRUE(m_service->deleteRecipeValueTableRows(1, {}));

    ASSERT_TRUE(m_service->deleteRecipeValueTableRow(1, 2));
    QList<QVariant> deleted;
    EXPECT_FALSE(m_service->getRecipeVariantList(1, 2, deleted));
    expectCacheMatchesFile(m_service);
    ASSERT_TRUE(m_service->deleteAllRecipeValue(1));
    // The rows are gone but the table stays, or this count would fail.
    EXPECT_EQ(sql(QStringLiteral("select count(*) from Value_1;")), QStringLiteral("0"));
    expectCacheMatchesFile(m_service);
}

// Run-time insertion treats ids as row positions: inserting at 2 into the
// ids 0 to 4 gives 0, 1, 2 (new), 3 to 5, and the shifted rows are read
// again from the file.
class RecipeRuntimeInsertTest : public RecipeValueTablesTest
{
};

TEST_P(RecipeRuntimeInsertTest, InsertingAtARowPositionShiftsTheRowsAfterIt)
{
    // Brings all five rows into the cache first, so that rows left under their old ids would be
    // found after the shift.
    for (int recipe = 0; recipe < 5; ++recipe)
        values(1, recipe);
    ASSERT_TRUE(m_service->insertRecipeValueTableRowForRuntimeRecipeManagement(1, 2, true));
    // The inner select sorts the rows because group_concat joins them in the order they arrive.
    // The old recipe 2 with 20 (1400) now has id 3, and the new row 2 holds zero.
    EXPECT_EQ(sql(QStringLiteral("select group_concat(rcpID || ':' || hex([1]), ' ') from (select * from Value_1 order by rcpID);")),
              QStringLiteral("0:0000 1:0A00 2:0000 3:1400 4:1E00 5:2800"));
    EXPECT_EQ(values(1, 3).at(0).toByteArray(), u16(20));
    EXPECT_EQ(values(1, 5).at(0).toByteArray(), u16(40));
    expectCacheMatchesFile(m_service);
    // A failed insert leaves the ids as they were.
    ASSERT_TRUE(RecipeTesting::EditingDatabase(m_project.recipeFile(), QStringLiteral("edit"))
                    .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Value_1 BEGIN SELECT RAISE(ABORT, 'no'); END")));
    // Inserting at 0 would move every row, and the trigger then refuses the new one. The ids must
    // read 0 to 5 afterwards, so a shift without its insert may not remain.
    EXPECT_FALSE(m_service->insertRecipeValueTableRowForRuntimeRecipeManagement(1, 0, true));
    EXPECT_EQ(sql(QStringLiteral("select group_concat(rcpID) from (select rcpID from Value_1 order by rcpID);")),
              QStringLiteral("0,1,2,3,4,5"));
}

TEST_P(RecipeValueTablesTest, CacheMapOfAGroup)
{
    // A group without recipes: at run time nothing is cached, in the
    // editor the load at start left an empty map.
    const RecipeDataCache::ValueRows *none = m_service->getRecipeValueCacheMap(2, true);
    if (runtime())
        EXPECT_EQ(none, nullptr);
    else
        EXPECT_TRUE(none && none->isEmpty());
    // Held to the end of the test because rows points into the cache, which other threads may also
    // use.
    const RecipeDataCache::Lock lock = m_service->dataCache()->lock();
    RecipeDataCache::ValueRows *rows = m_service->getRecipeValueCacheMap(1, true);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->keys(), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(rows->value(4)->at(0).toByteArray(), u16(40));
}

TEST_P(RecipeValueTablesTest, CopyingAGroupsValues)
{
    ASSERT_TRUE(m_service->copyRecipeValueRuntime(1, 2));
    EXPECT_EQ(sql(QStringLiteral("select count(*) from Value_2;")), QStringLiteral("5"));
    QList<QVariant> copied;
    // Asks the cache directly, which shows that the copy filled it along with the file.
    ASSERT_TRUE(m_service->dataCache()->getRecipeVariantList(2, 3, copied));
    EXPECT_EQ(copied, values(1, 3));
    if (runtime()) {
        // One call for each of the five copied recipes.
        EXPECT_EQ(m_listener.calls.size(), 5);
    }
    EXPECT_FALSE(m_service->copyRecipeValueRuntime(1, 2));  // the ids are taken now
}

// Macros and drivers reach values by group position and recipe row.
TEST_P(RecipeValueTablesTest, ValuesByPositionFromAnotherThread)
{
    QList<QByteArray> read;
    std::unique_ptr<QThread> macro(QThread::create([&] {
        // Group position 0 is group 1. This writes two fields of recipe row 1, starting at the
        // first field.
        m_service->setRecipeValue(0, 1, 0, {u16(100), u16(101)}, 2);
        // Reads 1 byte of each value for two fields of two recipes, recipe by recipe. The low
        // bytes are 0 and 1 for recipe 0, then 100 ('d') and 101 ('e') for recipe 1.
        m_service->getRecipeValue(0, 0, 0, read, 1, 2, 2);
    }));
    macro->start();
    ASSERT_TRUE(macro->wait(10000));
    EXPECT_EQ(read, (QList<QByteArray>{QByteArray(1, '\0'), QByteArray(1, '\x01'), QByteArray(1, 'd'), QByteArray(1, 'e')}));
    EXPECT_EQ(sql(QStringLiteral("select hex([1]) || hex([2]) from Value_1 where rcpID=1;")), QStringLiteral("64006500"));
    // Beyond the fields or the recipes nothing is read or written.
    m_service->getRecipeValue(0, 4, 0, read, 0, 1, 2);
    // Going past the last recipe leaves the four earlier entries in the list, whereas going past
    // the last field, below, empties it.
    EXPECT_EQ(read.size(), 4);
    m_service->getRecipeValue(0, 0, 3, read, 0, 2, 1);
    EXPECT_TRUE(read.isEmpty());
    // The second value would fall on position 4, past the last field, so the first is not written
    // either.
    m_service->setRecipeValue(0, 1, 3, {u16(1), u16(2)}, 2);
    expectCacheMatchesFile(m_service);
}

// Eight threads (poll threads, macro runners) add recipes, write their
// fields and read the others' at once; the file and the cache end with
// every write.
TEST_P(RecipeValueTablesTest, EightThreadsWritingAtOnceLoseNothing)
{
    constexpr int Threads = 8;
    constexpr int Rounds = 25;
    std::vector<std::unique_ptr<QThread>> threads;
    // The threads only count their failures; the test checks the sum once, after they have all
    // ended.
    QAtomicInt failures;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value because the loop changes it while threads are still being made.
        // The other locals outlive the threads that are waited for.
        threads.emplace_back(QThread::create([&, t] {
            // Each thread writes its own recipe, 100 to 107, so the final values are known
            // whatever order the threads run in.
            const int recipe = 100 + t;
            if (!m_service->appendRecipeValueTableRow(1, recipe, true, false))
                failures.fetchAndAddRelaxed(1);
            for (int round = 1; round <= Rounds; ++round) {
                // The first call takes a field position, 0, and the second a list of field ids, 2.
                // They write columns [1] and [2].
                if (!m_service->updateRecipeFieldValue(1, recipe, 0, u16(t * 100 + round), true)
                    || !m_service->updateRecipeValueTable(1, recipe, {u16(round)}, {2}, false))
                    failures.fetchAndAddRelaxed(1);
                QList<QVariant> other;
                // The neighbour's row may not exist yet, so the result is ignored. The read is
                // there to run alongside that thread's writes; thread 7 wraps round to recipe 100.
                m_service->getRecipeVariantList(1, 100 + (t + 1) % Threads, other);
                m_service->getRecipeVariantList(1, round % 5, other);
            }
        }));
    }
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait(60000));
    EXPECT_EQ(failures.loadRelaxed(), 0);
    QStringList expected;
    // Only the last round remains. For thread 7 that is 7 * 100 + 25 = 725, or 0x02D5, which gives
    // the line "107|D502|1900".
    for (int t = 0; t < Threads; ++t)
        expected.append(QStringLiteral("%1|%2|%3")
                            .arg(100 + t)
                            .arg(QString::fromLatin1(u16(t * 100 + Rounds).toHex().toUpper()))
                            .arg(QString::fromLatin1(u16(Rounds).toHex().toUpper())));
    EXPECT_EQ(sql(QStringLiteral("select rcpID, hex([1]), hex([2]) from Value_1 where rcpID >= 100 order by rcpID;")),
              expected.join(QLatin1Char('\n')));
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(values(1, 100 + t).at(0).toByteArray(), u16(t * 100 + Rounds));
    expectCacheMatchesFile(m_service);
}

// The generator names the two runs "Editing" and "RunTime" in the test output, where they would
// otherwise be numbered.
INSTANTIATE_TEST_SUITE_P(Modes, RecipeValueTablesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "RunTime" : "Editing");
                         });

// Only true is given, as insertion by row position belongs to run time. The derived fixture is a
// suite of its own and does not repeat the tests of its base.
INSTANTIATE_TEST_SUITE_P(RunTime, RecipeRuntimeInsertTest, ::testing::Values(true));

} // namespace
