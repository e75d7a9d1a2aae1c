#include "recipeservice.h"

#include "recipeschema.h"
#include "recipetagmanager.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString OutputConnectionName = QStringLiteral("RecipeData");

// The static data of the run-time form, taken from the editing caches.
struct StaticData
{
    QByteArray groups;
    QByteArray tagMap;
    QMap<int, QByteArray> fields;
    QMap<int, QByteArray> recipes;
};

bool insertBlob(QSqlQuery &query, const QString &table, const QByteArray &blob)
{
    query.prepare(QStringLiteral("insert into %1 (setting)  VALUES (:setting)").arg(RecipeTables::quoted(table)));
    query.bindValue(QStringLiteral(":setting"), blob);
    return query.exec();
}

// Drops what the runtime does not read and adds the static data, all or
// nothing: a statement that fails undoes the others.
bool writeStaticData(QSqlDatabase &db, const QStringList &kept, const QList<int> &groups, const StaticData &data,
                     QString &errorText)
{
    if (!db.transaction()) {
        errorText = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    bool ok = true;
    for (const QString &table : db.tables(QSql::Tables)) {
        if (!kept.contains(table))
            ok = ok && query.exec(QStringLiteral("DROP TABLE %1 ;").arg(RecipeTables::quoted(table)));
    }
    const QString settingTable = QStringLiteral("CREATE TABLE %1 (setting BLOB)");
    ok = ok && query.exec(settingTable.arg(RecipeTables::quoted(QStringLiteral("rcp_grp_setting"))))
         && insertBlob(query, QStringLiteral("rcp_grp_setting"), data.groups)
         && query.exec(settingTable.arg(RecipeTables::quoted(QStringLiteral("rcp_tag_map_setting"))))
         && insertBlob(query, QStringLiteral("rcp_tag_map_setting"), data.tagMap)
         && query.exec(QStringLiteral("CREATE TABLE %1 (rcpGrpID INTEGER PRIMARY KEY,rcp_item_setting BLOB,"
                                       "rcp_field_setting BLOB)")
                            .arg(RecipeTables::quoted(QStringLiteral("rcp_item_field_setting"))));
    for (int i = 0; ok && i < groups.size(); ++i) {
        const int group = groups.at(i);
        query.prepare(QStringLiteral("insert into rcp_item_field_setting  VALUES (?,?,?)"));
        query.addBindValue(group);
        query.addBindValue(data.recipes.value(group, QByteArray("")));
        query.addBindValue(data.fields.value(group, QByteArray("")));
        ok = query.exec();
    }
    if (!ok) {
        errorText = query.lastError().text();
        query.finish();
        db.rollback();
        return false;
    }
    query.finish();
    if (!db.commit()) {
        errorText = db.lastError().text();
        return false;
    }
    return true;
}

} // namespace

// `db` is the editing database; its file is copied to `fileName` and the
// copy turned into the run-time form. A failure after the copy removes the
// half-made file, so that the runtime never starts on it.
bool RecipeService::outputRecipeDataToFile(const QSqlDatabase &db, QString &errorText, const QString &fileName)
{
    const QList<int> groups = getRecipeGroupIDList();
    if (groups.isEmpty()) {
        if (QFile::exists(fileName))
            QFile::remove(fileName);
        return true;
    }

    StaticData data;
    const int languages = RecipeDataCache::getLocalCount();
    data.groups = m_cache->exportRecipeGroupStaticData();
    data.fields = m_cache->exportRecipeFieldStaticData(languages);
    data.recipes = m_cache->exportRecipeItemStaticData(languages);
    // The names follow the definitions as they are now, not as they were
    // when the map was last built.
    QMap<int, QString> tagNames;
    QMap<int, int> tagConnections;
    recipeTagManager()->setRecipeTagMap(true, tagNames, tagConnections);
    data.tagMap = recipeTagManager()->exportRecipeTagMap();

    if (QFile::exists(fileName) && !QFile::remove(fileName)) {
        errorText = QStringLiteral("There is an error in removing the file! ");
        return false;
    }
    QFile source(db.databaseName());
    if (!source.copy(fileName)) {
        errorText = source.errorString();
        return false;
    }

    bool written = false;
    {
        QSqlDatabase output = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), OutputConnectionName);
        output.setDatabaseName(fileName);
        if (!output.open()) {
            errorText = QObject::tr("There is an error in creating the recipe data file! ");
        } else {
            written = writeStaticData(output, getRecipeTableNameList(output), groups, data, errorText);
            if (written) {
                QSqlQuery vacuum(output);
                vacuum.exec(QStringLiteral("vacuum;"));
                vacuum.finish();
            }
            output.close();
        }
    }
    QSqlDatabase::removeDatabase(OutputConnectionName);
    if (!written)
        QFile::remove(fileName);
    return written;
}
