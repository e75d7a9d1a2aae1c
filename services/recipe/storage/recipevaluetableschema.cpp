/*
 * Creates, rebuilds and drops the per-group SQLite tables that hold one column per field id.
 * createDynamicRecipeValueDataTable takes the cache lock, checks the field count and then either
 * creates the value table or rebuilds it around the columns that survive. The columns come from
 * the cache's field list, so the cache must hold the new definitions before the call. A group
 * without fields has its tables dropped instead. Statements run through StatementRun, whose
 * message is put in front of the caller's error text.
 */
#include "recipevaluetableschema.h"

#include "recipedatacache.h"
#include "recipeschema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString RebuildSavepoint = QStringLiteral("recipe_value_table");

// There is no IF NOT EXISTS here, so the statement fails when the item table is already present.
QString createItemTableStatement(int group)
{
    return QStringLiteral("CREATE TABLE %1 %2").arg(RecipeTables::itemTable(group), recipeItemTableSchema_V1);
}

// Runs statements on one query and keeps the first failure's message.
class StatementRun
{
public:
    explicit StatementRun(const QSqlDatabase &db)
        : m_query(db)
    {
    }

    bool exec(const QString &statement)
    {
        if (!m_query.exec(statement))
            return fail();
        // Finishing releases the statement's hold on the table; SQLite can refuse a later DROP
        // TABLE while a statement is still active.
        m_query.finish();
        return true;
    }

    bool execWithBlob(const QString &statement, const QByteArray &bytes)
    {
        if (!m_query.prepare(statement))
            return fail();
        // The statement passed in has to name its single placeholder :para.
        m_query.bindValue(QStringLiteral(":para"), bytes);
        if (!m_query.exec())
            return fail();
        m_query.finish();
        return true;
    }

    // The message goes in front of what the caller's text held.
    void prependError(QString &errorText) const { errorText = m_error + QLatin1Char('\n') + errorText; }

private:
    bool fail()
    {
        // The text is taken before finish(), which can reset the query's last error.
        m_error = m_query.lastError().text();
        m_query.finish();
        return false;
    }

    QSqlQuery m_query;
    QString m_error;
};

} // namespace

RecipeValueTableSchema::RecipeValueTableSchema(RecipeDataCache *cache)
    : m_cache(cache)
{
}

// Fields 3 and 5 give '3','5' or, with types, '3' BLOB ,'5' BLOB. A group without fields gives an
// empty string, which the create and rebuild steps take as the sign to drop the tables.
QString RecipeValueTableSchema::getRecipeFieldSchemaString(int group, bool withType, bool) const
{
    QStringList columns;
    for (int field : m_cache->getFieldIDList(group))
        columns.append(QStringLiteral("'%1'").arg(field) + (withType ? QStringLiteral(" BLOB ") : QString()));
    return columns.join(QLatin1Char(','));
}

QString RecipeValueTableSchema::getOldFieldList(int group) const
{
    QStringList columns;
    // Brackets make SQLite read the number as a column name and not as a literal.
    for (int field : survivingFields(m_cache->getRecipeDatabase(), group))
        columns.append(QStringLiteral("[%1]").arg(field));
    return columns.join(QLatin1Char(','));
}

// Column names are compared as the decimal text of a field id, so that no
// other column of the table passes for a field.
QList<int> RecipeValueTableSchema::survivingFields(const QSqlDatabase &db, int group) const
{
    const QList<int> fields = m_cache->getFieldIDList(group);
    QList<int> surviving;
    QSqlQuery query(db);
    // A failed query and a missing table both give an empty list. With columns rcpID, 3, 5, 9 and
    // cached fields 5, 9, 12 the result is 5, 9, in the table's column order.
    if (!query.exec(QStringLiteral("PRAGMA TABLE_INFO (%1) ;").arg(RecipeTables::valueTable(group))))
        return surviving;
    while (query.next()) {
        const QString name = query.value(QStringLiteral("name")).toString();
        for (int field : fields) {
            if (name == QString::number(field))
                surviving.append(field);
        }
    }
    return surviving;
}

bool RecipeValueTableSchema::createDynamicRecipeValueDataTable(QSqlDatabase &db, const int &group,
                                                               QString &errorText)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const int fields = m_cache->getFieldIDList(group).size();
    // The limit is checked before any table is touched, so a refused group keeps its old table. A
    // count equal to the limit still passes.
    if (fields > RecipeTables::MaxFieldsPerGroup) {
        errorText = RecipeTables::tooManyFieldsText(group, fields) + QLatin1Char('\n') + errorText;
        return false;
    }
    if (!db.tables(QSql::Tables).contains(RecipeTables::valueTable(group)))
        return createValueTable(db, group, errorText);
    return rebuildValueTable(db, group, errorText);
}

bool RecipeValueTableSchema::createDynamicRecipeValueDataTable(const int &group, QString &errorText)
{
    QSqlDatabase db = m_cache->getRecipeDatabase();
    return createDynamicRecipeValueDataTable(db, group, errorText);
}

bool RecipeValueTableSchema::createValueTable(QSqlDatabase &db, int group, QString &errorText)
{
    const QString schema = getRecipeFieldSchemaString(group, true);
    if (schema.isEmpty()) {
        dropRecipeValueGroupTableModel(group);
        return true;
    }
    StatementRun run(db);
    if (!run.exec(QStringLiteral("CREATE TABLE %1 (rcpID NUMERIC PRIMARY KEY,%2)")
                      .arg(RecipeTables::valueTable(group), schema))) {
        run.prependError(errorText);
        return false;
    }
    m_cache->setRecipeValueDataCache(group, true);
    return true;
}

// Every step runs inside one savepoint (which also nests in a transaction a
// dialog holds), so a failed step, the rename included, undoes them all.
bool RecipeValueTableSchema::rebuildValueTable(QSqlDatabase &db, int group, QString &errorText)
{
    // This must be read while the old table still exists, as it decides which columns are copied
    // and which get a default.
    const QList<int> kept = survivingFields(db, group);
    const QString schema = getRecipeFieldSchemaString(group, true);
    if (schema.isEmpty()) {
        dropRecipeValueGroupTableModel(group);
        return true;
    }
    // Each name brings its own leading comma, so the text can follow rcpID directly: fields 3 and
    // 5 give rcpID,[3],[5], and no surviving field leaves plain rcpID.
    QString old;
    for (int field : kept)
        old += QStringLiteral(",[%1]").arg(field);
    const QString table = RecipeTables::valueTable(group);
    const QMap<int, QMap<int, QVariant>> settings = m_cache->getRecipeFieldDataMapDataCache(group);

    StatementRun run(db);
    if (!run.exec(QStringLiteral("SAVEPOINT %1").arg(RebuildSavepoint))) {
        run.prependError(errorText);
        return false;
    }
    // The rows pass through a temporary table into tmp_, which has the full new schema; the old
    // table is dropped only after that. The && chain stops at the first failure, so run still
    // holds its message.
    bool ok = run.exec(QStringLiteral("CREATE TEMPORARY TABLE TEMP_TABLE (rcpID%1);").arg(old))
              && run.exec(QStringLiteral("INSERT INTO TEMP_TABLE SELECT rcpID%1 FROM %2 ;").arg(old, table))
              && run.exec(QStringLiteral("CREATE TABLE tmp_%1 (rcpID NUMERIC PRIMARY KEY,%2);").arg(table, schema))
              && run.exec(QStringLiteral("INSERT INTO tmp_%1 (rcpID%2) SELECT rcpID%2 FROM TEMP_TABLE;").arg(table, old))
              && run.exec(QStringLiteral("DROP TABLE TEMP_TABLE;"));
    // Only columns new to the table get their default, written to every copied row. With 5 and 9
    // kept out of 5, 9, 12, just [12] is updated.
    for (int field : m_cache->getFieldIDList(group)) {
        if (ok && !kept.contains(field)) {
            ok = run.execWithBlob(QStringLiteral("update tmp_%1 set [%2]=:para;").arg(table).arg(field),
                                  settings.value(field).value(DefaultValueIndex).toByteArray());
        }
    }
    ok = ok && run.exec(QStringLiteral("DROP TABLE %1 ;").arg(table))
         && run.exec(QStringLiteral("ALTER TABLE tmp_%1 RENAME TO %1;").arg(table));
    // The item table is created inside the savepoint as well, so its failure also brings the old
    // value table back.
    if (ok && !db.tables(QSql::Tables).contains(RecipeTables::itemTable(group)))
        ok = run.exec(createItemTableStatement(group));

    if (!ok) {
        run.prependError(errorText);
        StatementRun undo(db);
        // ROLLBACK TO undoes the changes but leaves the savepoint open; without the RELEASE after
        // it the transaction would go on.
        undo.exec(QStringLiteral("ROLLBACK TO %1").arg(RebuildSavepoint));
        undo.exec(QStringLiteral("RELEASE %1").arg(RebuildSavepoint));
        return false;
    }
    // With no outer transaction this release is the commit and can itself fail, so the cache is
    // updated only after it succeeds.
    if (!run.exec(QStringLiteral("RELEASE %1").arg(RebuildSavepoint))) {
        run.prependError(errorText);
        return false;
    }
    m_cache->setRecipeValueDataCache(group, true);
    return true;
}

bool RecipeValueTableSchema::createRecipeValueTableIfNotExist(const QSqlDatabase &db, const int &group)
{
    // In run-time mode the answer is true without a look at the tables, and nothing is created.
    if (RecipeTables::isRuntimeMode() || db.tables(QSql::Tables).contains(RecipeTables::valueTable(group)))
        return true;
    QString errorText;
    return createDynamicRecipeValueDataTable(group, errorText);
}

bool RecipeValueTableSchema::createRecipeItemDataTable(QSqlDatabase &db, int group)
{
    return StatementRun(db).exec(createItemTableStatement(group));
}

bool RecipeValueTableSchema::createRecipeItemDataTable(int group)
{
    QSqlDatabase db = m_cache->getRecipeDatabase();
    return createRecipeItemDataTable(db, group);
}

void RecipeValueTableSchema::dropRecipeValueGroupTableModel(const int &group)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const int languages = RecipeDataCache::getLocalCount();
    StatementRun run(m_cache->getRecipeDatabase());
    // Both results are ignored on purpose of flow: a table that does not exist makes its DROP
    // fail, yet the other drop and the cache removal must still run.
    run.exec(QStringLiteral("DROP TABLE %1").arg(RecipeTables::valueTable(group)));
    run.exec(QStringLiteral("DROP TABLE %1").arg(RecipeTables::itemTable(group)));
    m_cache->removeRecipeItemDataCache(group, languages);
    m_cache->deleteAllRecipeValueDataCache(group);
}

QStringList RecipeValueTableSchema::getRecipeTableNameList(const QSqlDatabase &db)
{
    return RecipeDataCache::getRuntimeRecipeTableNameList(db);
}
