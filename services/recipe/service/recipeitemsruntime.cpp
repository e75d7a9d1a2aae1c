// The run-time recipe lists: per group one record of rcp_item_field_setting
// with the recipe ids in row order and their names in every language, and
// the row-tag map.
#include "recipeservice.h"

#include "recipeschema.h"
#include "recipestatements.h"
#include "recipestream.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

using NamesByLanguage = QMap<int, QStringList>;  // language -> names of one group

// Wraps the names of one group in the nesting that the blob and the cache's map update take,
// language first and group second. For group 3, {0: [A, B], 1: [a, b]} becomes {0: {3: [A, B]}, 1:
// {3: [a, b]}}.
QMap<int, QMap<int, QStringList>> forGroup(int group, const NamesByLanguage &names)
{
    QMap<int, QMap<int, QStringList>> blobNames;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        blobNames[it.key()].insert(group, it.value());
    return blobNames;
}

} // namespace

// Reads both lists from the cache, so callers take the cache lock first and keep it until their
// edit is stored. Every language from 0 up to the count gets an entry, even an empty one, which
// lets the callers' loops over names reach them all.
void RecipeService::currentRecipeList(int group, QMap<int, QStringList> &names, QList<int> &ids)
{
    ids = getRecipeItemIDList(group);
    for (int language = 0; language < RecipeDataCache::getLocalCount(); ++language)
        names.insert(language, getRecipeItemListDataCache(language, group));
}

bool RecipeService::writeRecipeBlob(int group, const QMap<int, QMap<int, QStringList>> &names, const QList<int> &ids)
{
    return writeItemSetting(group, RecipeStream::recipeBlob(names, ids));
}

// This is an update and never an insert: a group without a record changes no row, the answer is
// false, and the callers return before they touch the cache.
bool RecipeService::writeItemSetting(int group, const QByteArray &setting)
{
    QSqlQuery query(getRecipeDatabase());
    query.prepare(QStringLiteral("update rcp_item_field_setting set rcp_item_setting = ? where rcpGrpID = %1").arg(group));
    query.addBindValue(setting);
    return RecipeStatements::execUpdate(query);
}

// Renames a known recipe or appends an unknown one, for one language or, with -1, for all. With
// ids [5, 7, 9], recipe 7 has position 1 and its name is replaced there; recipe 11 has position
// -1, so its id and name go to the end.
bool RecipeService::updateRecipeItemRuntime(const int &group, const int &recipe, const int &language,
                                            const QString &name)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    NamesByLanguage names;
    QList<int> ids;
    currentRecipeList(group, names, ids);
    const int position = ids.indexOf(recipe);
    if (position < 0)
        ids.append(recipe);
    // The languages changed are remembered because the cache is edited only after the blob has
    // been written.
    QList<int> renamed;
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (language != -1 && language != it.key())
            continue;
        if (position >= 0 && position < it->size())
            (*it)[position] = name;
        else
            it->append(name);
        renamed.append(it.key());
    }
    if (!writeRecipeBlob(group, forGroup(group, names), ids))
        return false;
    for (int concerned : qAsConst(renamed))
        m_cache->updateRecipeItemDataCache(group, recipe, concerned, name);
    return true;
}

bool RecipeService::appendRecipeItemRuntime(const int &group, const int &recipe, const QString &name)
{
    return updateRecipeItemRuntime(group, recipe, -1, name);
}

// The map goes from recipe id to the names of that recipe, indexed by language. With append the
// recipes follow the present ones, without it they replace the whole list.
bool RecipeService::updateRecipeItemMapRuntime(const int &group, const QMap<int, QStringList> &recipes,
                                               const bool &append)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    NamesByLanguage names;
    QList<int> ids;
    currentRecipeList(group, names, ids);
    if (!append)
        ids.clear();
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (!append)
            it->clear();
        // A recipe without a name for this language adds an empty string, so the list stays as
        // long as the id list. The loop runs in ascending id order, the same order in which keys()
        // returns the ids below.
        for (const QStringList &recipeNames : recipes)
            it->append(recipeNames.value(it.key()));
    }
    ids += recipes.keys();
    const auto blobNames = forGroup(group, names);
    if (!writeRecipeBlob(group, blobNames, ids))
        return false;
    m_cache->updateRecipeItemMapDataCache(group, blobNames, ids);
    return true;
}

// The ids given are the complete new id list, with the new recipe already at its place; they are
// stored as they come. The current ids are read only because currentRecipeList fills both lists.
bool RecipeService::insertRecipeItemRuntime(const int &group, int &position, const QList<int> &ids,
                                            const QString &name)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    NamesByLanguage names;
    QList<int> currentIds;
    currentRecipeList(group, names, currentIds);
    // The position is clamped to each language's own list: in a list of 4 names, 9 appends at 4
    // and -1 inserts at 0.
    for (auto it = names.begin(); it != names.end(); ++it)
        it->insert(qBound(0, position, it->size()), name);
    const auto blobNames = forGroup(group, names);
    if (!writeRecipeBlob(group, blobNames, ids))
        return false;
    m_cache->updateRecipeItemMapDataCache(group, blobNames, ids);
    return true;
}

// The target's record is overwritten with the names and the ids of the source, so both groups then
// list the same recipe ids.
bool RecipeService::copyRecipeItemRuntime(const int &source, const int &target)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    NamesByLanguage names;
    QList<int> ids;
    currentRecipeList(source, names, ids);
    if (!writeRecipeBlob(target, forGroup(target, names), ids))
        return false;
    m_cache->initRecipeItemStaticData(target);
    return true;
}

bool RecipeService::deleteRecipeItemRuntime(int group, int recipe)
{
    return deleteRecipeItemsRuntime(group, {recipe});
}

bool RecipeService::deleteRecipeItemsRuntime(int group, const QList<int> &recipes)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    NamesByLanguage names;
    QList<int> ids;
    currentRecipeList(group, names, ids);
    // Ids that are not in the list and ids given twice are left out, so each position is removed
    // once.
    QList<int> positions;
    for (int recipe : recipes) {
        const int position = ids.indexOf(recipe);
        if (position >= 0 && !positions.contains(position))
            positions.append(position);
    }
    // Highest position first, since a removal shifts all that follows. To remove 5 and 7 from [4,
    // 5, 6, 7], positions 3 and then 1 go; with 1 first, 7 would have moved to 2.
    std::sort(positions.begin(), positions.end(), std::greater<int>());
    for (int position : qAsConst(positions)) {
        for (QStringList &languageNames : names) {
            if (position < languageNames.size())
                languageNames.removeAt(position);
        }
        ids.removeAt(position);
    }
    if (!writeRecipeBlob(group, forGroup(group, names), ids))
        return false;
    for (int recipe : recipes)
        m_cache->removeOneRecipeItemDataCache(group, recipe, RecipeDataCache::getLocalCount());
    return true;
}

// The record then holds only empty name lists and no id list.
bool RecipeService::deleteAllRecipeItemRuntime(int group)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const int languages = RecipeDataCache::getLocalCount();
    QMap<int, QMap<int, QStringList>> empty;
    for (int language = 0; language < languages; ++language)
        empty[language].insert(group, QStringList());
    RecipeStream::Writer blob;
    blob << empty;
    if (!writeItemSetting(group, blob.bytes()))
        return false;
    m_cache->removeRecipeItemDataCache(group, languages);
    return true;
}

// Fills both maps from the stored blob. When the table does not exist yet it is created and given
// its initial content, and the maps stay as the caller passed them.
void RecipeService::setRecipeRowTagMap(QMap<int, QString> &names, QMap<int, int> &connections)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    if (!db.tables(QSql::Tables).contains(QStringLiteral("recipeRowTagMap"))) {
        RecipeStatements::exec(db, strCreateRecipeRowTagMapTableSQL);
        QSqlQuery insert(db);
        insert.prepare(update_rcp_row_tag_map_init);
        insert.bindValue(QStringLiteral(":rcpRowTagMap"), QByteArray(""));
        insert.exec();
        return;
    }
    QSqlQuery query(db);
    if (query.exec(select_rcp_row_tag_map) && query.next()) {
        RecipeStream::Reader in(query.value(QStringLiteral("rcpRowTagMap")).toByteArray());
        in >> names >> connections;
    }
}

// The names are written before the connections, the order in which setRecipeRowTagMap reads them
// back; change both together.
void RecipeService::modifyRecipeRowTagMap(const QMap<int, QString> &names, const QMap<int, int> &connections)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    RecipeStream::Writer blob;
    blob << names << connections;
    QSqlQuery query(getRecipeDatabase());
    query.prepare(update_rcp_row_tag_map);
    query.bindValue(QStringLiteral(":rcpRowTagMap"), blob.bytes());
    query.exec();
}
