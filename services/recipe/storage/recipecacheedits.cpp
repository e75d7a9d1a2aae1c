// The edits that keep the caches in step with the service's statements,
// and the snapshots that let a dialog undo them.
#include "recipedatacache.h"

#include "recipeschema.h"
#include "recipetext.h"

namespace {

// Translates a field table column into the key under which the cache keeps its value; another
// column gives -1.
int fieldSettingKey(const QString &column)
{
    if (column == strRcpTagID)
        return RcpTagIDIndex;
    if (column == strTagID)
        return TagIDIndex;
    if (column == strDefaultValue)
        return DefaultValueIndex;
    return -1;
}

} // namespace

// Creates the group's settings if there are none, but does not add the group to the id list, which
// the loops over groups use.
void RecipeDataCache::setRecipeGroupDataMapDataCache(const int &group, const int &index, QVariant value)
{
    const Locker locker(m_mutex);
    m_groupDataMap[group].insert(index, value);
}

// Clears the group's id, settings and names. Its fields, recipes and value rows live in other maps
// and have their own remove methods.
void RecipeDataCache::removeRecipeGroupDataCache(int group, int languageCount)
{
    const Locker locker(m_mutex);
    m_groupIdList.removeOne(group);
    m_groupDataMap.remove(group);
    for (int language = 0; language < languageCount; ++language)
        m_groupNameMap[language].remove(group);
}

// Adds the field at the end of the id list, so its position is the previous number of fields. The
// default value starts as one zero byte. A `tagId` of -1 means no connected tag: the key is left
// out, and getRecipeConnectTagIDList then reports 0 for the field.
void RecipeDataCache::insertRecipeFieldDataCache(const int &group, const int &recipeTag, const int &field,
                                                 const int &tagId)
{
    const Locker locker(m_mutex);
    QMap<int, QVariant> settings;
    settings.insert(RcpTagIDIndex, recipeTag);
    settings.insert(DefaultValueIndex, QByteArray(1, '\0'));
    if (tagId != -1)
        settings.insert(TagIDIndex, tagId);
    m_fieldDataMap[group].insert(field, settings);
    m_fieldIdLists[group].append(field);
}

void RecipeDataCache::updateRecipeFieldDataCache(const int &group, const int &field, const QString &column,
                                                 const QVariant &value)
{
    const Locker locker(m_mutex);
    m_fieldDataMap[group][field].insert(fieldSettingKey(column), value);
}

// Takes the field out of the id list and the settings but leaves its display names, which
// deleteRecipeFieldDisplayNameDataCache removes.
void RecipeDataCache::deleteRecipeFieldDataCache(int group, int field)
{
    const Locker locker(m_mutex);
    // A group that is not loaded stays so: at run time it still loads its fields.
    auto ids = m_fieldIdLists.find(group);
    if (ids != m_fieldIdLists.end())
        ids->removeOne(field);
    auto settings = m_fieldDataMap.find(group);
    if (settings != m_fieldDataMap.end())
        settings->remove(field);
}

void RecipeDataCache::removeAllRecipeFieldDataCache(int group)
{
    const Locker locker(m_mutex);
    m_fieldDataMap.remove(group);
    m_fieldIdLists.remove(group);
}

// Takes the lock around both removals so that no other thread sees a group with names but no
// fields. The called methods lock m_mutex again, so the mutex has to be recursive.
void RecipeDataCache::removeRecipeFieldDataCache(int group, int languageCount)
{
    const Locker locker(m_mutex);
    removeAllRecipeFieldDataCache(group);
    deleteAllRecipeFieldDisplayNameDataCache(languageCount, group);
}

void RecipeDataCache::updateRecipeFieldDisplayNameDataCache(int language, const int &group, const int &field,
                                                            const QString &name)
{
    const Locker locker(m_mutex);
    // A language of -1 stands for the current one. Missing language and group entries are created
    // on the way.
    m_fieldNameMap[languageOrCurrent(language)][group].insert(field, name);
}

void RecipeDataCache::insertRecipeFieldDisplayNameDataCache(int language, const int &group, const int &field,
                                                            const QString &name)
{
    // The map's insert replaces an existing name, so adding and renaming are the same operation.
    updateRecipeFieldDisplayNameDataCache(language, group, field, name);
}

void RecipeDataCache::deleteRecipeFieldDisplayNameDataCache(const int &languageCount, const int &group,
                                                            const int &field)
{
    const Locker locker(m_mutex);
    // Walks the languages that exist rather than counting up to `languageCount` with operator[],
    // which would create an empty entry for each missing language. Languages outside the range
    // keep their names.
    for (auto it = m_fieldNameMap.begin(); it != m_fieldNameMap.end(); ++it) {
        if (it.key() >= 0 && it.key() < languageCount)
            (*it)[group].remove(field);
    }
}

void RecipeDataCache::deleteAllRecipeFieldDisplayNameDataCache(const int &languageCount, const int &group)
{
    const Locker locker(m_mutex);
    for (auto it = m_fieldNameMap.begin(); it != m_fieldNameMap.end(); ++it) {
        if (it.key() >= 0 && it.key() < languageCount)
            it->remove(group);
    }
}

// A language whose list does not reach a renamed recipe's position is
// padded with empty names, so that its names stay parallel to the ids.
void RecipeDataCache::insertRecipeItemDataCache(int group, int recipe, int languageCount, QByteArray &text)
{
    const Locker locker(m_mutex);
    QList<int> ids = m_recipeIdLists.value(group);
    const I18nStringLite name = RecipeText::read(text);
    // The position is looked up before the id is appended; -1 marks a new recipe and selects
    // appending in the loop for each language.
    const int position = ids.indexOf(recipe);
    // A language without names starts from language 0's as they were before
    // this edit, not as the first round of the loop left them.
    const QMap<int, QStringList> firstLanguage = m_recipeNameMap.value(0);
    for (int language = 0; language < languageCount; ++language) {
        // An entry holds the names of all groups of one language, so a language seen for the first
        // time takes over language 0's names for the other groups as well.
        QMap<int, QStringList> entry = m_recipeNameMap.contains(language) ? m_recipeNameMap.value(language)
                                                                          : firstLanguage;
        QStringList names = entry.value(group);
        if (position < 0) {
            names.append(name.string(language));
        } else {
            // With ids 4, 7, 9 and a language that knows only "A", renaming recipe 7 (position 1)
            // first gives "A" and an empty name, then sets the second.
            while (names.size() <= position)
                names.append(QString());
            names[position] = name.string(language);
        }
        entry.insert(group, names);
        m_recipeNameMap.insert(language, entry);
    }
    // Appended once, after the loop, since the id list is shared by the languages.
    if (position < 0)
        ids.append(recipe);
    m_recipeIdLists.insert(group, ids);
}

void RecipeDataCache::updateRecipeItemDataCache(int group, int recipe, int languageCount, QByteArray &text)
{
    insertRecipeItemDataCache(group, recipe, languageCount, text);
}

void RecipeDataCache::updateRecipeItemDataCache(const int &group, const int &recipe, const int &language,
                                                const QString &name)
{
    const Locker locker(m_mutex);
    // A group whose recipes are not loaded is left alone: creating its list here would make it
    // count as loaded with just this one recipe.
    if (!m_recipeIdLists.contains(group))
        return;
    QList<int> &ids = m_recipeIdLists[group];
    QStringList &names = m_recipeNameMap[language][group];
    // Adding a recipe may take one call per language. With ids 4 and 7, adding 9 for language 0
    // appends both id and name; the call for language 1 then finds 9 at position 2 while that
    // language has two names, and appends the name alone.
    const int position = ids.indexOf(recipe);
    if (position < 0) {
        names.append(name);
        ids.append(recipe);
    } else if (position < names.size()) {
        names[position] = name;
    } else {
        names.append(name);
    }
}

// Replaces the id list of one group and its names in the languages given. Other groups in `names`
// are ignored, and a language missing from it keeps its old names, so the caller should pass each
// language in use to keep names parallel to `ids`.
void RecipeDataCache::updateRecipeItemMapDataCache(int group, const QMap<int, QMap<int, QStringList>> &names,
                                                   const QList<int> &ids)
{
    const Locker locker(m_mutex);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        m_recipeNameMap[it.key()].insert(group, it->value(group));
    m_recipeIdLists.insert(group, ids);
}

void RecipeDataCache::removeRecipeItemDataCache(int group, int languageCount)
{
    const Locker locker(m_mutex);
    if (!m_recipeIdLists.contains(group))
        return;
    for (int language = 0; language < languageCount; ++language)
        m_recipeNameMap[language].remove(group);
    // Without an id list the group counts as not loaded, so the next ensureRecipesLoaded loads it
    // again.
    m_recipeIdLists.remove(group);
}

void RecipeDataCache::removeOneRecipeItemDataCache(int group, int recipe, int languageCount)
{
    const Locker locker(m_mutex);
    // Ids and names are tied by position alone, so the same index leaves each list. Removing 7
    // from 4, 7, 9 moves 9 and its names to position 1 together. An unloaded group gives an empty
    // list, hence -1, and nothing changes.
    const int position = m_recipeIdLists.value(group).indexOf(recipe);
    if (position < 0)
        return;
    for (int language = 0; language < languageCount; ++language) {
        QStringList &names = m_recipeNameMap[language][group];
        if (position < names.size())
            names.removeAt(position);
    }
    m_recipeIdLists[group].removeAt(position);
}

void RecipeDataCache::setRecipeVariantList(const int &group, const int &recipe, const QList<QVariant> &values)
{
    const Locker locker(m_mutex);
    ValueRows *rows = valueRows(group);
    // Creates the group's rows on demand, but not for empty values, as an entry in m_valueCache
    // makes the group count as loaded.
    if (!rows) {
        if (values.isEmpty())
            return;
        rows = new ValueRows;
        m_valueCache.insert(group, rows);
    }
    // Overwrites an existing row in place, so pointers to it from getRecipeValueCacheMap stay
    // valid.
    if (ValueRow *row = rows->value(recipe))
        *row = values;
    else
        rows->insert(recipe, new ValueRow(values));
}

// Changes a row that is already cached and adds none, unlike setRecipeVariantList.
void RecipeDataCache::updateRecipeValueTableDataCache(const int &group, const int &recipe,
                                                      const QList<QVariant> &values)
{
    const Locker locker(m_mutex);
    const ValueRows *rows = valueRows(group);
    if (ValueRow *row = rows ? rows->value(recipe) : nullptr)
        *row = values;
}

// Values beyond the row's end extend it, so that no value is dropped.
void RecipeDataCache::updateRecipeValueTableDataCache(const int &group, const int &recipe, const int &start,
                                                      const QList<QVariant> &values)
{
    const Locker locker(m_mutex);
    const ValueRows *rows = valueRows(group);
    ValueRow *row = rows ? rows->value(recipe) : nullptr;
    if (!row || start < 0)
        return;
    // An empty row first gets one zero per field, so that it has full length even if the values
    // end earlier. With 5 fields, start 2 and the values 8 and 9, the row becomes 0, 0, 8, 9, 0.
    if (row->isEmpty()) {
        for (int i = m_fieldIdLists.value(group).size(); i > 0; --i)
            row->append(QVariant(0));
    }
    for (int k = 0; k < values.size(); ++k) {
        while (row->size() <= start + k)
            row->append(QVariant(0));
        (*row)[start + k] = values.at(k);
    }
}

// A position outside the row changes nothing.
void RecipeDataCache::updateRecipeFieldValueDataCache(const int &group, const int &recipe, const int &position,
                                                      const QVariant &value)
{
    const Locker locker(m_mutex);
    const ValueRows *rows = valueRows(group);
    ValueRow *row = rows ? rows->value(recipe) : nullptr;
    if (row && position >= 0 && position < row->size())
        (*row)[position] = value;
}

// On true the cache owns `row` and will delete it; on false, when the group's values are not
// loaded, it still belongs to the caller.
bool RecipeDataCache::insertRecipeValueTableRowDataCache(const int &group, const int &recipe, QList<QVariant> *row)
{
    const Locker locker(m_mutex);
    ValueRows *rows = valueRows(group);
    if (!rows)
        return false;
    ValueRow *previous = rows->value(recipe);
    // Passing the row that is already stored must not delete it, or the map would keep a dangling
    // pointer.
    if (previous != row)
        delete previous;
    rows->insert(recipe, row);
    return true;
}

void RecipeDataCache::deleteRecipeValueTableRowDataCache(const int &group, const int &recipe)
{
    const Locker locker(m_mutex);
    // take() gives null for an unknown recipe, and deleting null does nothing.
    if (ValueRows *rows = valueRows(group))
        delete rows->take(recipe);
}

void RecipeDataCache::deleteAllRecipeValueDataCache(const int &group)
{
    const Locker locker(m_mutex);
    if (ValueRows *rows = valueRows(group)) {
        qDeleteAll(*rows);
        // The empty map stays in m_valueCache, so the group still counts as loaded and accepts new
        // rows through insertRecipeValueTableRowDataCache.
        rows->clear();
    }
}

void RecipeDataCache::backupRecipeGroupDataCache()
{
    const Locker locker(m_mutex);
    // Qt containers share their data until one side changes, so the snapshot costs little until
    // the first edit. A second backup replaces the first.
    m_groupSnapshot = GroupSnapshot{m_groupIdList, m_groupDataMap, m_groupNameMap};
}

// Ends the snapshot either way: true puts the saved state back, false keeps the edits. Without a
// backup, nothing changes.
void RecipeDataCache::recoveryRecipeGroupDataCache(bool restore)
{
    const Locker locker(m_mutex);
    if (m_groupSnapshot && restore) {
        m_groupIdList = m_groupSnapshot->ids;
        m_groupDataMap = m_groupSnapshot->data;
        m_groupNameMap = m_groupSnapshot->names;
    }
    m_groupSnapshot.reset();
}

void RecipeDataCache::backupRecipeItemDataCache()
{
    const Locker locker(m_mutex);
    // Ids and names are saved and restored together, since they match by position.
    m_recipeSnapshot = RecipeSnapshot{m_recipeIdLists, m_recipeNameMap};
}

void RecipeDataCache::recoveryRecipeItemDataCache(bool restore)
{
    const Locker locker(m_mutex);
    if (m_recipeSnapshot && restore) {
        m_recipeIdLists = m_recipeSnapshot->ids;
        m_recipeNameMap = m_recipeSnapshot->names;
    }
    m_recipeSnapshot.reset();
}

void RecipeDataCache::backupRecipeFieldDataCache()
{
    const Locker locker(m_mutex);
    // Names, settings and ids form one state; restoring just some of them would leave ids without
    // settings, or names of fields that are gone.
    m_fieldSnapshot = FieldSnapshot{m_fieldNameMap, m_fieldDataMap, m_fieldIdLists};
}

void RecipeDataCache::recoveryRecipeFieldDataCache(bool restore)
{
    const Locker locker(m_mutex);
    if (m_fieldSnapshot && restore) {
        m_fieldNameMap = m_fieldSnapshot->names;
        m_fieldDataMap = m_fieldSnapshot->data;
        m_fieldIdLists = m_fieldSnapshot->ids;
    }
    m_fieldSnapshot.reset();
}

void RecipeDataCache::backupRecipeValueDataCache(const int &group)
{
    const Locker locker(m_mutex);
    const ValueRows *rows = valueRows(group);
    // The first backup of a group wins until recoveryRecipeValueDataCache, so a repeated call
    // cannot replace the saved state with edited values. A group without loaded rows gets no
    // snapshot and is not touched by the recovery.
    if (!rows || m_valueSnapshot.contains(group))
        return;
    // The rows are held by pointer, so copying the map alone would share them and later edits
    // would change the snapshot too.
    m_valueSnapshot.insert(group, copyRows(*rows));
}

void RecipeDataCache::backupAllRecipeValueDataCache()
{
    const Locker locker(m_mutex);
    for (int group : qAsConst(m_groupIdList))
        backupRecipeValueDataCache(group);
}

void RecipeDataCache::recoveryRecipeValueDataCache(bool restore)
{
    const Locker locker(m_mutex);
    for (auto it = m_valueSnapshot.cbegin(); it != m_valueSnapshot.cend(); ++it) {
        if (restore) {
            // Frees the edited rows before the saved ones take their place. Pointers obtained
            // earlier from getRecipeValueCacheMap are invalid from here on.
            deleteRows(m_valueCache.value(it.key()));
            m_valueCache.insert(it.key(), it.value());
        } else {
            deleteRows(it.value());
        }
    }
    // Drops the pointers without deleting them: the rows now belong to m_valueCache or were freed
    // above.
    m_valueSnapshot.clear();
}
