// The cache edits that follow the service's statements, and the snapshots
// that undo them.
#include "recipedatacache.h"
#include "recipeschema.h"
#include "recipetesting.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

using namespace RecipeTesting;

namespace {

// Group 4 with fields 1 and 2 and recipes 10, 20, 30 named in two
// languages, each recipe with the values "<recipe>a", "<recipe>b".
class RecipeCacheEditsTest : public ::testing::Test
{
protected:
    // The rows must be in the database before loadEditing reads them into the cache. Group 9 stays
    // without fields, recipes and values, so tests can use it as an empty starting point.
    void SetUp() override
    {
        ASSERT_TRUE(m_app.isValid());
        m_db = std::make_unique<EditingDatabase>(m_app.filePath(QStringLiteral("project.db")));
        ASSERT_TRUE(m_db->addGroup(4, {QStringLiteral("Bread")}));
        ASSERT_TRUE(m_db->addGroup(9, {QStringLiteral("Cake")}));
        // The explicit length matters: without it the constructor would stop at the zero byte and
        // give an empty array instead of one byte.
        ASSERT_TRUE(m_db->addField(4, 1, {QStringLiteral("Flour")}, 11, QByteArray("\x00", 1)));
        ASSERT_TRUE(m_db->addField(4, 2, {QStringLiteral("Water")}, 12, QByteArray("\x00", 1)));
        // addValues inserts by position, so this table has to exist first, with its columns in the
        // order of the cells: "10a" goes to field 1 and "10b" to field 2.
        ASSERT_TRUE(m_db->exec(QStringLiteral("CREATE TABLE Value_4 (rcpID NUMERIC PRIMARY KEY,'1' BLOB ,'2' BLOB )")));
        for (int recipe : {10, 20, 30}) {
            ASSERT_TRUE(m_db->addRecipe(4, recipe, {QStringLiteral("R%1").arg(recipe), QStringLiteral("S%1").arg(recipe)}));
            const QByteArray id = QByteArray::number(recipe);
            ASSERT_TRUE(m_db->addValues(4, recipe, {id + 'a', id + 'b'}));
        }
        loadEditing(m_cache, m_db->connectionName());
    }

    // The cached cells of one recipe by column position, not by field id: in group 4, index 0 is
    // field 1 and index 1 is field 2.
    QList<QVariant> row(int group, int recipe)
    {
        QList<QVariant> values;
        m_cache.getRecipeVariantList(group, recipe, values);
        return values;
    }

    // Members are destroyed in reverse order: the cache goes first, then the database closes and
    // removes its connection, then the directory object goes, and last m_connections removes the
    // connections that are left over. Moving m_connections down would remove connections while the
    // cache or the database may still hold them.
    SqlConnections m_connections;
    TempAppDir m_app;
    std::unique_ptr<EditingDatabase> m_db;
    RecipeDataCache m_cache;
};

TEST_F(RecipeCacheEditsTest, FieldEdits)
{
    // A tag id of -1 means no tag: the setting is left out instead of being stored as -1. The
    // default value starts as one zero byte.
    m_cache.insertRecipeFieldDataCache(9, 31005, 5, -1);
    QMap<int, QVariant> settings = m_cache.getRecipeFieldDataMapDataCache(9).value(5);
    EXPECT_FALSE(settings.contains(TagIDIndex));
    EXPECT_EQ(settings.value(RcpTagIDIndex).toInt(), 31005);
    EXPECT_EQ(settings.value(DefaultValueIndex).toByteArray(), QByteArray(1, '\0'));

    // Inserting an id that is already there appends it to the id list again, while its settings
    // are replaced, here with tag 14.
    m_cache.insertRecipeFieldDataCache(9, 31005, 5, 14);
    EXPECT_EQ(m_cache.getFieldIDList(9), (QList<int>{5, 5}));
    EXPECT_EQ(m_cache.getRecipeFieldDataMapDataCache(9).value(5).value(TagIDIndex).toInt(), 14);

    // Settings are addressed by column name. "defaultValue" lands under its own index, while
    // "other" is found under the key -1.
    m_cache.updateRecipeFieldDataCache(9, 5, QStringLiteral("other"), QByteArray("x"));
    m_cache.updateRecipeFieldDataCache(9, 5, QStringLiteral("defaultValue"), QByteArray("\x07"));
    settings = m_cache.getRecipeFieldDataMapDataCache(9).value(5);
    EXPECT_EQ(settings.value(-1).toByteArray(), QByteArray("x"));
    EXPECT_EQ(settings.value(DefaultValueIndex).toByteArray(), QByteArray("\x07"));

    // One delete takes one of the two 5s out of the id list but removes the settings of the field
    // altogether, so the list and the map differ in size afterwards.
    m_cache.deleteRecipeFieldDataCache(9, 5);
    EXPECT_EQ(m_cache.getFieldIDList(9), QList<int>{5});
    EXPECT_TRUE(m_cache.getRecipeFieldDataMapDataCache(9).isEmpty());
}

TEST_F(RecipeCacheEditsTest, FieldNameEdits)
{
    // The arguments run language, group, field. This sets the name of field 1 in language 1.
    m_cache.insertRecipeFieldDisplayNameDataCache(1, 4, 1, QStringLiteral("Mehl"));
    // A language of -1 is not taken as an index: the new name is read back in language 0 below.
    m_cache.updateRecipeFieldDisplayNameDataCache(-1, 4, 2, QStringLiteral("Wasser"));
    EXPECT_EQ(m_cache.getRecipeFieldDisplayNameDataCache(1, 4, 1), QStringLiteral("Mehl"));
    EXPECT_EQ(m_cache.getRecipeFieldDisplayNameDataCache(0, 4, 2), QStringLiteral("Wasser"));

    // The leading 3 does not pick out one language: field 1 also loses its name in language 1,
    // where field 2 remains.
    m_cache.deleteRecipeFieldDisplayNameDataCache(3, 4, 1);
    EXPECT_EQ(m_cache.getRecipeFieldDisplayNameMapDataCache(1, 4).keys(), QList<int>{2});
    // Removing by group clears both the field ids and the names of group 4.
    m_cache.removeRecipeFieldDataCache(4, 3);
    EXPECT_TRUE(m_cache.getFieldIDList(4).isEmpty());
    EXPECT_TRUE(m_cache.getRecipeFieldDisplayNameMapDataCache(0, 4).isEmpty());
}

TEST_F(RecipeCacheEditsTest, RecipeEditsKeepNamesParallelToIds)
{
    // Rename in every language from a stored text, then add one.
    QByteArray text = textBlob({QStringLiteral("Rye"), QStringLiteral("Roggen")});
    // A name is found by the position of its recipe id. Recipe 20 is at index 1, so "S20" becomes
    // "Roggen" in language 1 and "R20" becomes "Rye" in language 0, while the neighbours keep
    // their places.
    m_cache.updateRecipeItemDataCache(4, 20, 2, text);
    EXPECT_EQ(m_cache.getRecipeItemListDataCache(1, 4), (QStringList{"S10", "Roggen", "S30"}));
    // A new recipe goes to the end of the ids and of each language's names, which keeps index 3
    // for recipe 40 in all of them.
    m_cache.insertRecipeItemDataCache(4, 40, 2, text);
    EXPECT_EQ(m_cache.getRecipeItemIDList(4), (QList<int>{10, 20, 30, 40}));
    EXPECT_EQ(m_cache.getRecipeItemListDataCache(0, 4), (QStringList{"R10", "Rye", "R30", "Rye"}));

    // A run-time rename of a new recipe, language by language, appends it
    // once to the ids and once to each language's names.
    for (int language = 0; language < 2; ++language)
        m_cache.updateRecipeItemDataCache(4, 50, language, QStringLiteral("N%1").arg(language));
    EXPECT_EQ(m_cache.getRecipeItemIDList(4), (QList<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(m_cache.getRecipeItemListDataCache(1, 4).constLast(), QStringLiteral("N1"));
    // No recipes cached for the group: nothing happens.
    m_cache.updateRecipeItemDataCache(77, 1, 0, QStringLiteral("x"));
    EXPECT_TRUE(m_cache.getRecipeItemIDList(77).isEmpty());
}

// The first insert has to create the lists and must not add its name a second time while doing so:
// two recipes give two names per language. The text holds two names but three languages are asked
// for, so language 2 falls back to the first name, "White".
TEST_F(RecipeCacheEditsTest, TheFirstRecipeOfAnEmptyCacheIsNamedOncePerLanguage)
{
    RecipeDataCache empty;
    QByteArray text = textBlob({QStringLiteral("White"), QStringLiteral("Weiss")});
    empty.insertRecipeItemDataCache(4, 10, 3, text);
    empty.insertRecipeItemDataCache(4, 20, 3, text);
    EXPECT_EQ(empty.getRecipeItemIDList(4), (QList<int>{10, 20}));
    EXPECT_EQ(empty.getRecipeItemListDataCache(0, 4), (QStringList{"White", "White"}));
    EXPECT_EQ(empty.getRecipeItemListDataCache(1, 4), (QStringList{"Weiss", "Weiss"}));
    EXPECT_EQ(empty.getRecipeItemListDataCache(2, 4), (QStringList{"White", "White"}));
}

TEST_F(RecipeCacheEditsTest, RemovingARecipeSkipsALanguageWhoseListIsShort)
{
    // Leaves language 1 with one name for three ids; language 0 keeps its three.
    m_cache.updateRecipeItemMapDataCache(4, {{1, {{4, {QStringLiteral("S10")}}}}}, {10, 20, 30});
    // Recipe 20 is at index 1. Language 0 drops "R20", but language 1 has nothing at that index
    // and must keep "S10" rather than lose a wrong name or be read past its end.
    m_cache.removeOneRecipeItemDataCache(4, 20, 2);
    EXPECT_EQ(m_cache.getRecipeItemIDList(4), (QList<int>{10, 30}));
    EXPECT_EQ(m_cache.getRecipeItemListDataCache(0, 4), (QStringList{"R10", "R30"}));
    EXPECT_EQ(m_cache.getRecipeItemListDataCache(1, 4), QStringList{"S10"});

    // An id that is not cached has no index, so neither the ids nor the names change.
    m_cache.removeOneRecipeItemDataCache(4, 99, 2);
    EXPECT_EQ(m_cache.getRecipeItemIDList(4), (QList<int>{10, 30}));
    m_cache.removeRecipeItemDataCache(4, 2);
    EXPECT_TRUE(m_cache.getRecipeItemListDataCache(0, 4).isEmpty());
}

TEST_F(RecipeCacheEditsTest, ValueRowEdits)
{
    m_cache.updateRecipeValueTableDataCache(4, 10, {QByteArray("x"), QByteArray("y")});
    EXPECT_EQ(row(4, 10), (QList<QVariant>{QByteArray("x"), QByteArray("y")}));
    // The third argument is a column position: 1 is the cell of field 2. Position 5 is past the
    // end of the two-cell row, and that edit is dropped without growing the row.
    m_cache.updateRecipeFieldValueDataCache(4, 10, 1, QByteArray("z"));
    m_cache.updateRecipeFieldValueDataCache(4, 10, 5, QByteArray("beyond"));
    EXPECT_EQ(row(4, 10), (QList<QVariant>{QByteArray("x"), QByteArray("z")}));

    // A row cached empty is first filled with one 0 per field.
    ASSERT_TRUE(m_cache.insertRecipeValueTableRowDataCache(4, 40, new QList<QVariant>));
    // With fields 1 and 2 the row first becomes {0, 0}; position 1 then takes "v", and the 0 in
    // front keeps the cell under its own field.
    m_cache.updateRecipeValueTableDataCache(4, 40, 1, {QByteArray("v")});
    EXPECT_EQ(row(4, 40), (QList<QVariant>{QVariant(0), QByteArray("v")}));

    // No group in the value cache: the row stays the caller's.
    QList<QVariant> mine{1};
    // `mine` is on the stack, so a cache that kept this pointer after returning false would end up
    // with memory it does not own. When the call returns true, as for recipe 40 above, the cache
    // has the list allocated for it.
    EXPECT_FALSE(m_cache.insertRecipeValueTableRowDataCache(77, 1, &mine));
    // An empty list does not create the group, so its map is still null; the call with one cell
    // creates both the group and the row.
    m_cache.setRecipeVariantList(77, 1, {});
    EXPECT_EQ(m_cache.getRecipeValueCacheMap(77), nullptr);
    m_cache.setRecipeVariantList(77, 1, {QByteArray("n")});
    EXPECT_EQ(row(77, 1), QList<QVariant>{QByteArray("n")});

    m_cache.deleteRecipeValueTableRowDataCache(4, 20);
    EXPECT_FALSE(m_cache.getRecipeValueCacheMap(4)->contains(20));
    // Clearing the rows keeps the group itself: its map is empty but not null, unlike that of a
    // group that was never cached.
    m_cache.deleteAllRecipeValueDataCache(4);
    ASSERT_NE(m_cache.getRecipeValueCacheMap(4), nullptr);
    EXPECT_TRUE(m_cache.getRecipeValueCacheMap(4)->isEmpty());
}

TEST_F(RecipeCacheEditsTest, SnapshotsRestoreAfterAFailedEdit)
{
    // The expected values are copied out before the edits, so the comparisons below do not depend
    // on the cache's live lists.
    const QList<int> groups = m_cache.getRecipeGroupIDList();
    const QStringList names = m_cache.getRecipeItemListDataCache(0, 4);
    const QList<int> fields = m_cache.getFieldIDList(4);
    const QList<QVariant> values = row(4, 10);

    m_cache.backupRecipeGroupDataCache();
    m_cache.backupRecipeItemDataCache();
    m_cache.backupRecipeFieldDataCache();
    // The value snapshot is taken per group, while the three calls above name no group.
    m_cache.backupRecipeValueDataCache(4);

    // A dialog's edits, then its statement fails and it cancels.
    m_cache.removeRecipeGroupDataCache(9, 3);
    m_cache.removeOneRecipeItemDataCache(4, 10, 3);
    m_cache.deleteRecipeFieldDataCache(4, 1);
    // A cell is changed before all rows are deleted, so the recovery has to bring back the content
    // of the rows as well as their number.
    m_cache.updateRecipeFieldValueDataCache(4, 10, 0, QByteArray("changed"));
    m_cache.deleteAllRecipeValueDataCache(4);

    // True restores the snapshot and false would discard it.
    m_cache.recoveryRecipeGroupDataCache(true);
    m_cache.recoveryRecipeItemDataCache(true);
    m_cache.recoveryRecipeFieldDataCache(true);
    m_cache.recoveryRecipeValueDataCache(true);
    EXPECT_EQ(m_cache.getRecipeGroupIDList(), groups);
    EXPECT_EQ(m_cache.getRecipeItemListDataCache(0, 4), names);
    EXPECT_EQ(m_cache.getRecipeItemIDList(4), (QList<int>{10, 20, 30}));
    EXPECT_EQ(m_cache.getFieldIDList(4), fields);
    EXPECT_EQ(row(4, 10), values);
    EXPECT_EQ(m_cache.getRecipeValueCacheMap(4)->size(), 3);

    // A second recovery has nothing left to restore.
    m_cache.removeRecipeGroupDataCache(9, 3);
    // The first recovery used the snapshot up, so group 9 stays removed this time.
    m_cache.recoveryRecipeGroupDataCache(true);
    EXPECT_EQ(m_cache.getRecipeGroupIDList(), QList<int>{4});
}

TEST_F(RecipeCacheEditsTest, DiscardedSnapshotsKeepTheEdits)
{
    m_cache.backupRecipeItemDataCache();
    m_cache.backupRecipeValueDataCache(4);
    m_cache.removeOneRecipeItemDataCache(4, 10, 3);
    m_cache.updateRecipeFieldValueDataCache(4, 20, 0, QByteArray("kept"));
    // False drops the snapshots and leaves the edits in place. The calls with true that follow
    // then find nothing to restore, so recipe 10 stays removed and "kept" stays in its cell.
    m_cache.recoveryRecipeItemDataCache(false);
    m_cache.recoveryRecipeValueDataCache(false);
    m_cache.recoveryRecipeItemDataCache(true);
    m_cache.recoveryRecipeValueDataCache(true);
    EXPECT_EQ(m_cache.getRecipeItemIDList(4), (QList<int>{20, 30}));
    EXPECT_EQ(row(4, 20).value(0).toByteArray(), QByteArray("kept"));
}

TEST_F(RecipeCacheEditsTest, ValueSnapshotKeepsTheFirstCopyOfAGroup)
{
    // Group 9 has no value table; this call gives it a row in the cache.
    m_cache.setRecipeVariantList(9, 1, {QByteArray("nine")});
    m_cache.backupRecipeValueDataCache(4);
    m_cache.updateRecipeFieldValueDataCache(4, 10, 0, QByteArray("first"));
    // The second backup must not replace the first copy, or the recovery would return "first"
    // instead of "10a".
    m_cache.backupRecipeValueDataCache(4);
    m_cache.updateRecipeFieldValueDataCache(4, 10, 0, QByteArray("second"));
    // Group 9 changes without a backup of its own.
    m_cache.updateRecipeFieldValueDataCache(9, 1, 0, QByteArray("nine changed"));

    // Recovery touches the groups that were backed up. Group 9 has no copy, so its edit survives.
    m_cache.recoveryRecipeValueDataCache(true);
    EXPECT_EQ(row(4, 10).value(0).toByteArray(), QByteArray("10a"));
    EXPECT_EQ(row(9, 1).value(0).toByteArray(), QByteArray("nine changed"));
}

// Two rounds of backup, edit and recovery on one cell. If the first recovery left the live row
// sharing its list with a snapshot, the edit to "again" would change that copy too and the second
// recovery would return "again" instead of "30b".
TEST_F(RecipeCacheEditsTest, RestoredValueSnapshotIsIndependentOfTheLiveRows)
{
    m_cache.backupAllRecipeValueDataCache();
    m_cache.updateRecipeFieldValueDataCache(4, 30, 1, QByteArray("live"));
    m_cache.recoveryRecipeValueDataCache(true);
    // The first snapshot is spent, so this one is a new copy of the restored rows, in which the
    // cell is "30b" again and not "live".
    m_cache.backupRecipeValueDataCache(4);
    m_cache.updateRecipeFieldValueDataCache(4, 30, 1, QByteArray("again"));
    m_cache.recoveryRecipeValueDataCache(true);
    EXPECT_EQ(row(4, 30).value(1).toByteArray(), QByteArray("30b"));
}

} // namespace
