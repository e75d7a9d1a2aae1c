// The value tables: one row per recipe, one BLOB column per field holding
// the field's raw device bytes. Every change runs its statement, then (on
// success only) the cache edit, then at run time tells the listener.
#include "recipeservice.h"

#include "recipechangelistener.h"
#include "recipeschema.h"
#include "recipestatements.h"
#include "tagsystem.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The same name must appear in SAVEPOINT, ROLLBACK TO and RELEASE, or SQLite does not find the
// savepoint.
const QString InsertSavepoint = QStringLiteral("recipe_value_insert");

// Columns are named by field id, and a bare number is no valid SQL name, hence the brackets in the
// callers' patterns. Fields 3 and 7 with "[%1] = ?" give "[3] = ? , [7] = ?".
QString fieldColumns(const QList<int> &fields, const QString &pattern)
{
    QStringList columns;
    for (int field : fields)
        columns.append(pattern.arg(field));
    return columns.join(QStringLiteral(" , "));
}

// A count of 3 gives "?,?,?".
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

// The columns after rcpID, as stored.
QList<QVariant> storedValues(const QSqlRecord &record)
{
    QList<QVariant> values;
    for (int column = 1; column < record.count(); ++column)
        values.append(record.value(column));
    return values;
}

} // namespace

// The bytes a field holds when nothing else is known. They are empty while there is no tag system.
// For data type 8 the scale is the length, so a scale of 8 gives eight zero bytes; the other types
// let the tag system convert the number 0.
QByteArray RecipeService::zeroBytes(int tagId)
{
    QByteArray bytes;
    const TagSystem *tags = TagSystem::instance();
    if (!tags)
        return bytes;
    if (tags->getDataTypeByID(tagId) == 8)
        return QByteArray(tags->getScaleByID(tagId), '\0');
    tags->var2ByteArray(tagId, QVariant(0), bytes);
    return bytes;
}

// The statement names no columns, so the values must be bound in table order, rcpID first. That is
// the reason for the extra placeholder: two fields give "VALUES (?,?,?)". Without fields the
// result is an empty string.
QString RecipeService::constructInsertAllRecipeValueTableSQL(const int &group, const QList<int> &fields)
{
    if (fields.isEmpty())
        return QString();
    return QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(RecipeTables::valueTable(group), placeholders(fields.size() + 1));
}

// The recipe id is written into the text, so only the field values remain to be bound, in the
// order of the list. Recipe 4 with fields 1 and 2 ends in "SET [1] = ? , [2] = ? WHERE rcpID=4".
QString RecipeService::constructUpdateRecipeValueTableSQL(const int &group, const int &recipe, const QList<int> &fields)
{
    if (fields.isEmpty())
        return QString();
    return QStringLiteral("UPDATE %1 SET ").arg(RecipeTables::valueTable(group))
           + fieldColumns(fields, QStringLiteral("[%1] = ?")) + QStringLiteral(" WHERE rcpID=%1").arg(recipe);
}

// Runs a statement the caller has built. Nothing here compares it with the other arguments, so the
// caller must make sure that it updates this group and recipe and that its placeholders match the
// values, which the cache takes from position firstField onwards.
bool RecipeService::updateRecipeValueBySQL(const int &group, const int &recipe, const int &firstField,
                                           const QList<QVariant> &values, const QString &statement,
                                           bool pushObservers)
{
    // Held over both the statement and the cache edit, so that no other holder of the lock sees
    // one without the other. The methods here call each other while holding it, so the same thread
    // must be able to take it again.
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    if (!createRecipeValueTableIfNotExist(db, group))
        return false;
    QSqlQuery query(db);
    if (!query.prepare(statement))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    // A recipe without a row ends here, before the cache or the listener hears of a change.
    if (!RecipeStatements::execUpdate(query))
        return false;
    m_cache->updateRecipeValueTableDataCache(group, recipe, firstField, values);
    // A field of -1 with an empty value stands for the whole row; updateRecipeFieldValue passes a
    // real position and value instead.
    notifyChange(group, recipe, -1, QVariant(), pushObservers);
    return true;
}

bool RecipeService::updateRecipeValueTable(const int &group, const int &recipe, const QList<QVariant> &values,
                                           const QList<int> &fields, bool pushObservers)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    if (!createRecipeValueTableIfNotExist(db, group) || values.isEmpty() || fields.isEmpty()
        || values.size() < fields.size())
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE %1 SET ").arg(RecipeTables::valueTable(group))
                  + fieldColumns(fields, QStringLiteral(" [%1] = ?")) + QStringLiteral(" WHERE rcpID=%1").arg(recipe));
    // Surplus values are cut off, so that the number bound equals the number of placeholders.
    const QList<QVariant> written = values.mid(0, fields.size());
    for (const QVariant &value : written)
        query.addBindValue(value);
    if (!RecipeStatements::execUpdate(query))
        return false;

    // The cache works by field position, not id. With field order 1, 2, 3, writing all three
    // replaces the row, while writing 2 and 3 replaces two values from position 1. Only the first
    // field is looked up, so the fields passed must follow each other in field order.
    const QList<int> order = getFieldIDList(group);
    const int first = order.indexOf(fields.first());
    if (first == 0 && written.size() == order.size())
        m_cache->updateRecipeValueTableDataCache(group, recipe, written);
    else if (first >= 0)
        m_cache->updateRecipeValueTableDataCache(group, recipe, first, written);
    else
        m_cache->deleteRecipeValueTableRowDataCache(group, recipe);  // read again on next use
    notifyChange(group, recipe, -1, QVariant(), pushObservers);
    return true;
}

bool RecipeService::updateRecipeFieldValue(const int &group, const int &recipe, const int &field,
                                           const QVariant &value, bool pushObservers)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    // An unchanged value counts as success, without a write or a notification. When the current
    // value cannot be read, the update is still tried.
    QVariant current;
    if (getRecipeFieldValue(group, recipe, field, current) && current == value)
        return true;
    // The field argument is a position in the row, while the table column is named by the field
    // id. The cache edit below takes the position again.
    const int fieldId = m_cache->getRecipeFieldID(group, field);
    const QSqlDatabase db = getRecipeDatabase();
    if (fieldId < 0 || !createRecipeValueTableIfNotExist(db, group))
        return false;
    QSqlQuery query(db);
    // Both uses of %2 get the field id, so id 7 gives "[7] = :7", and bindValue must use that same
    // name.
    query.prepare(QStringLiteral("UPDATE %1 SET [%2] = :%2 WHERE rcpID=%3")
                      .arg(RecipeTables::valueTable(group))
                      .arg(fieldId)
                      .arg(recipe));
    query.bindValue(QStringLiteral(":%1").arg(fieldId), value);
    if (!RecipeStatements::execUpdate(query))
        return false;
    m_cache->updateRecipeFieldValueDataCache(group, recipe, field, value);
    notifyChange(group, recipe, field, value, pushObservers);
    return true;
}

// A field stored without bytes reads as its tag's zero, and the corrected
// row is written back at once.
bool RecipeService::getRecipeVariantList(const int &group, int recipe, QList<QVariant> &values)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    if (!createRecipeValueTableIfNotExist(db, group))
        return false;
    // Only the runtime answers from the cache; the editor reads the row from the table on each
    // call.
    if (m_runtime && m_cache->getRecipeVariantList(group, recipe, values))
        return true;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select * from %1 where rcpID=%2").arg(RecipeTables::valueTable(group)).arg(recipe))
        || !query.next())
        return false;
    // The tag list has no entry for rcpID, which is column 0 of the record, so column 1 belongs to
    // tag 0 of the list.
    const QList<int> tags = getRecipeConnectTagIDList(group);
    const QSqlRecord record = query.record();
    // The record is a copy and stays usable. Finishing the select releases the table before the
    // write-back below updates the same row.
    query.finish();
    bool corrected = false;
    values.clear();
    for (int column = 1; column < record.count(); ++column) {
        QByteArray bytes = record.value(column).toByteArray();
        if (bytes.isEmpty()) {
            bytes = zeroBytes(tags.value(column - 1));
            corrected = true;
        }
        values.append(bytes);
    }
    // The result is not looked at: the caller gets the corrected values even when the write-back
    // fails. Observers are not pushed, since this is a read.
    if (corrected)
        updateRecipeValueTable(group, recipe, values, getFieldIDList(group), false);
    if (m_runtime)
        m_cache->setRecipeVariantList(group, recipe, values);
    return true;
}

// The field is a position counted from 0. On failure the caller's value is left as it was.
bool RecipeService::getRecipeFieldValue(const int &group, const int &recipe, const int &field, QVariant &value)
{
    QList<QVariant> values;
    if (!getRecipeVariantList(group, recipe, values) || field < 0 || field >= values.size())
        return false;
    value = values.at(field);
    return true;
}

// Returns the cache's own map, not a copy. The lock taken here ends with the call, so a caller
// that walks the rows must hold the lock itself, as copyRecipeValueRuntime does. Null means that
// there is nothing to walk, for example in a group without recipes.
RecipeDataCache::ValueRows *RecipeService::getRecipeValueCacheMap(const int &group, const bool &loadAll)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    if (!createRecipeValueTableIfNotExist(db, group))
        return nullptr;
    const QList<int> recipes = getRecipeItemIDList(group);
    RecipeDataCache::ValueRows *rows = m_cache->getRecipeValueCacheMap(group);
    if (!rows) {
        // At run time, reading one recipe puts its row into the cache, so the map is asked for a
        // second time afterwards. It can still be null, which is why it is tested again.
        QList<QVariant> first;
        if (recipes.isEmpty() || !getRecipeVariantList(group, recipes.first(), first))
            return nullptr;
        rows = m_cache->getRecipeValueCacheMap(group);
        if (!rows)
            return nullptr;
    }
    // Equal counts are taken to mean that the rows are all cached. Otherwise only the missing ones
    // are read: with recipes 0, 1 and 2 and only 1 cached, the query excludes 1, so the cached row
    // is not overwritten.
    if (loadAll && rows->size() != recipes.size()) {
        QStringList cached;
        for (int recipe : rows->keys())
            cached.append(QString::number(recipe));
        QSqlQuery query(db);
        query.exec(QStringLiteral("select * from %1 where rcpID NOT IN (%2)")
                       .arg(RecipeTables::valueTable(group), cached.join(QLatin1Char(','))));
        while (query.next())
            m_cache->setRecipeVariantList(group, query.value(QStringLiteral("rcpID")).toInt(), storedValues(query.record()));
    }
    return rows;
}

bool RecipeService::appendRecipeValueTableRow(const int &group, int recipe, bool reload, bool pushObservers)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    if (!createRecipeValueTableIfNotExist(db, group))
        return false;
    // The map is ordered by field id, so the column names from its keys and the values bound in
    // the loop below line up. Without fields the row consists of rcpID alone.
    const QMap<int, QMap<int, QVariant>> fields = getRecipeFieldDataMapDataCache(group);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO %1 (rcpID%2) VALUES (%3)")
                      .arg(RecipeTables::valueTable(group),
                           fields.isEmpty() ? QString() : QStringLiteral(",") + fieldColumns(fields.keys(), QStringLiteral("[%1]")),
                           placeholders(fields.size() + 1)));
    query.addBindValue(recipe);
    for (const QMap<int, QVariant> &field : fields) {
        // The field's default value comes first; the connected tag's zero is used only when there
        // is no default.
        QByteArray bytes = field.value(DefaultValueIndex).toByteArray();
        if (bytes.isEmpty())
            bytes = zeroBytes(field.value(TagIDIndex).toInt());
        query.addBindValue(bytes);
    }
    if (!query.exec())
        return false;
    query.finish();
    // The row stays an empty list when no reload is asked for or the read finds nothing. Once the
    // cache accepts it, it must not be deleted here; only a refused row is.
    auto *row = new QList<QVariant>;
    if (reload) {
        QSqlQuery select(db);
        if (select.exec(QStringLiteral("select * from %1 where rcpID=%2").arg(RecipeTables::valueTable(group)).arg(recipe))
            && select.next())
            *row = storedValues(select.record());
    }
    if (!m_cache->insertRecipeValueTableRowDataCache(group, recipe, row))
        delete row;
    notifyChange(group, recipe, -1, QVariant(), pushObservers);
    return true;
}

// Recipe ids are row positions here. The shift and the insert run in one
// savepoint: a failed insert leaves the ids as they were.
bool RecipeService::insertRecipeValueTableRowForRuntimeRecipeManagement(const int &group, int position, bool reload)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    if (!createRecipeValueTableIfNotExist(db, group)
        || !RecipeStatements::exec(db, QStringLiteral("SAVEPOINT %1").arg(InsertSavepoint)))
        return false;
    const QString table = RecipeTables::valueTable(group);
    // Moves the ids from the position onwards up by one, in two steps, so that no row is given an
    // id its neighbour still holds. With position 2, ids 2, 3 and 4 become 10003, 10004 and 10005,
    // then 3, 4 and 5. The second step catches any id above 10000, so ordinary ids must stay at or
    // below that.
    RecipeStatements::exec(db, QStringLiteral("update %1 set rcpID =  (rcpID+10001) where rcpID >= %2").arg(table).arg(position));
    RecipeStatements::exec(db, QStringLiteral("update %1 set rcpID =  (rcpID-10000) where rcpID > 10000").arg(table));

    const QMap<int, QMap<int, QVariant>> fields = getRecipeFieldDataMapDataCache(group);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO %1 (rcpID%2) VALUES (%3)")
                      .arg(table,
                           fields.isEmpty() ? QString() : QStringLiteral(",") + fieldColumns(fields.keys(), QStringLiteral("[%1]")),
                           placeholders(fields.size() + 1)));
    query.addBindValue(position);
    for (const QMap<int, QVariant> &field : fields)
        query.addBindValue(field.value(DefaultValueIndex).toByteArray());
    const bool inserted = query.exec();
    query.finish();
    if (!inserted) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE after it
        // closes it.
        RecipeStatements::exec(db, QStringLiteral("ROLLBACK TO %1").arg(InsertSavepoint));
        RecipeStatements::exec(db, QStringLiteral("RELEASE %1").arg(InsertSavepoint));
        return false;
    }
    if (!RecipeStatements::exec(db, QStringLiteral("RELEASE %1").arg(InsertSavepoint)))
        return false;

    auto *row = new QList<QVariant>;
    if (reload) {
        QSqlQuery select(db);
        if (select.exec(QStringLiteral("select * from %1 where rcpID=%2").arg(table).arg(position)) && select.next())
            *row = storedValues(select.record());
    }
    if (!m_cache->insertRecipeValueTableRowDataCache(group, position, row))
        delete row;
    // The ids after the position now belong to other recipes, so their cached rows are dropped.
    // With a count of 5 and position 2 these are 3 and 4.
    const int count = getRecipeItemIDList(group).size();
    for (int recipe = position + 1; recipe < count; ++recipe)
        m_cache->deleteRecipeValueTableRowDataCache(group, recipe);
    return true;
}

// Deleting a recipe that has no row also succeeds, unlike an update, because the number of
// affected rows is not asked for.
bool RecipeService::deleteRecipeValueTableRow(const int &group, int recipe)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    if (!createRecipeValueTableIfNotExist(db, group)
        || !RecipeStatements::exec(db, QStringLiteral("DELETE FROM %1 WHERE rcpID=%2").arg(RecipeTables::valueTable(group)).arg(recipe)))
        return false;
    m_cache->deleteRecipeValueTableRowDataCache(group, recipe);
    return true;
}

bool RecipeService::deleteRecipeValueTableRows(const int &group, const QList<int> &recipes)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    // One statement removes all the rows, so they go together or not at all. An empty list gives
    // "IN ()", which SQLite accepts and which matches nothing.
    QStringList ids;
    for (int recipe : recipes)
        ids.append(QString::number(recipe));
    if (!createRecipeValueTableIfNotExist(db, group)
        || !RecipeStatements::exec(db, QStringLiteral("DELETE FROM %1 WHERE rcpID IN (%2)")
                                           .arg(RecipeTables::valueTable(group), ids.join(QLatin1Char(',')))))
        return false;
    for (int recipe : recipes)
        m_cache->deleteRecipeValueTableRowDataCache(group, recipe);
    return true;
}

bool RecipeService::deleteAllRecipeValue(const int &group)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    if (!createRecipeValueTableIfNotExist(db, group)
        || !RecipeStatements::exec(db, QStringLiteral("DELETE FROM %1").arg(RecipeTables::valueTable(group))))
        return false;
    m_cache->deleteAllRecipeValueDataCache(group);
    return true;
}

bool RecipeService::copyRecipeValueRuntime(const int &source, const int &target)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    // Copies by column position, so both tables must exist with the same number of columns.
    if (!RecipeStatements::exec(getRecipeDatabase(), QStringLiteral("insert into %1 select * from %2")
                                                         .arg(RecipeTables::valueTable(target), RecipeTables::valueTable(source))))
        return false;
    // The lock taken above protects this pointer during the loop. Without cached rows the copy in
    // the table already stands, so the result is still true.
    const RecipeDataCache::ValueRows *rows = getRecipeValueCacheMap(source, true);
    if (!rows)
        return true;
    for (auto it = rows->cbegin(); it != rows->cend(); ++it) {
        // The row is passed by value, so the source keeps its own list. The listener is told only
        // that each copied recipe is dirty, not that values changed.
        m_cache->setRecipeVariantList(target, it.key(), *it.value());
        if (m_runtime && m_listener)
            m_listener->setDirty(target, it.key(), true);
    }
    return true;
}
