/*
 * Builds recipe databases for the tests and turns them into caches and run-time tables. An
 * EditingDatabase opens a file and creates the group table, its add methods insert rows whose
 * names pass through textBlob, and loadEditing fills a cache over the same connection name.
 * writeStaticData then goes the other way, exporting such a cache into the static tables. Two
 * things are shared by the whole process: Qt's registry of named connections and the application's
 * "wxr_env" property, so the objects that set them also clear them in their destructors.
 */
#include "recipetesting.h"

#include "kdatastream.h"
#include "recipedatacache.h"
#include "recipeschema.h"
#include "recipetext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <QtDebug>

namespace RecipeTesting {

QString sqlite3(const QString &file, const QString &sql)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")), {file, sql});
    // Also false when the program could not be started, so a machine without sqlite3 gives this
    // same text.
    if (!process.waitForFinished(10000))
        return QStringLiteral("<sqlite3 did not finish>");
    // Error output is appended, so a rejected statement shows up in the compared string instead of
    // looking like an empty result.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

QByteArray textBlob(const QStringList &names, int id)
{
    I18nStringLite text;
    text.setStringList(names);
    text.setId(id);
    return RecipeText::write(text);
}

QByteArray rowOffsetBlob(int tag)
{
    QByteArray bytes;
    KDataStream out(&bytes, KDataStream::Write);
    out << tag;
    return bytes;
}

RuntimeMode::RuntimeMode()
{
    // Needs an existing application object. The property holds for the whole process, not just for
    // the test's own objects.
    QCoreApplication::instance()->setProperty("wxr_env", 1);
}

RuntimeMode::~RuntimeMode()
{
    // An invalid QVariant removes the dynamic property. These objects do not nest: the first one
    // to go ends the mode.
    QCoreApplication::instance()->setProperty("wxr_env", QVariant());
}

SqlConnections::~SqlConnections()
{
    // connectionNames() returns a copy of the list, so removing entries inside the loop does not
    // disturb it.
    for (const QString &name : QSqlDatabase::connectionNames())
        QSqlDatabase::removeDatabase(name);
}

EditingDatabase::EditingDatabase(const QString &path, const QString &connectionName)
    : m_path(path)
    , m_name(connectionName)
{
    // SQLite creates the file but not its directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (!db.open())
        qWarning() << "cannot open" << path << db.lastError().text();
    // A failed open does not stop the constructor; this statement then fails too and logs its own
    // warning.
    exec(strCreateRecipeGroupTableSQL_V2);
}

EditingDatabase::~EditingDatabase()
{
    // The temporary handle is gone at the end of this statement, so it does not keep the
    // connection in use while the next one removes it. The false keeps Qt from reopening a closed
    // connection.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase EditingDatabase::db() const
{
    return QSqlDatabase::database(m_name, false);
}

bool EditingDatabase::exec(const QString &statement) const
{
    QSqlQuery query(db());
    if (query.exec(statement))
        return true;
    qWarning() << statement << query.lastError().text();
    return false;
}

bool EditingDatabase::addGroup(int group, const QStringList &names, const QByteArray &other) const
{
    QSqlQuery query(db());
    query.prepare(QStringLiteral("INSERT INTO recipeGroup (rcpGrpID,rcpTagID,rcpGrpI18String,other) "
                                 "VALUES (:group,:tag,:names,:other)"));
    query.bindValue(QStringLiteral(":group"), group);
    // Group 4 gets tag 30004.
    query.bindValue(QStringLiteral(":tag"), 30000 + group);
    query.bindValue(QStringLiteral(":names"), textBlob(names, group));
    query.bindValue(QStringLiteral(":other"), other);
    return query.exec();
}

bool EditingDatabase::addField(int group, int field, const QStringList &names, int tagId,
                               const QByteArray &defaultValue) const
{
    const QString table = RecipeTables::fieldTable(group);
    // Tables are created on demand. The result is not checked here, because without the table the
    // insert below fails and the method returns false.
    if (!db().tables().contains(table))
        exec(QStringLiteral("CREATE TABLE %1 %2").arg(table, recipeFieldTableSchema_V1));
    QSqlQuery query(db());
    query.prepare(QStringLiteral("INSERT INTO %1 (rcpTagID,fieldID,fieldI18NString,tagID,defaultValue) "
                                 "VALUES (:tag,:field,:names,:tagId,:default)")
                      .arg(table));
    // Field 5 gets tag 31005 in whichever group it is added to. The group's value table is not
    // touched; the caller creates it with a matching column.
    query.bindValue(QStringLiteral(":tag"), 31000 + field);
    query.bindValue(QStringLiteral(":field"), field);
    query.bindValue(QStringLiteral(":names"), textBlob(names, field));
    query.bindValue(QStringLiteral(":tagId"), tagId);
    query.bindValue(QStringLiteral(":default"), defaultValue);
    return query.exec();
}

bool EditingDatabase::addRecipe(int group, int recipe, const QStringList &names) const
{
    const QString table = RecipeTables::itemTable(group);
    if (!db().tables().contains(table))
        exec(QStringLiteral("CREATE TABLE %1 %2").arg(table, recipeItemTableSchema_V1));
    QSqlQuery query(db());
    query.prepare(QStringLiteral("INSERT INTO %1 (rcpID,rcpI18NString) VALUES (:recipe,:names)").arg(table));
    query.bindValue(QStringLiteral(":recipe"), recipe);
    query.bindValue(QStringLiteral(":names"), textBlob(names, recipe));
    return query.exec();
}

bool EditingDatabase::addValues(int group, int recipe, const QList<QByteArray> &cells) const
{
    // One mark for rcpID and one per cell: two cells give "?,?,?". The INSERT names no columns, so
    // the number of cells must equal the number of field columns or SQLite refuses the row. The
    // value table must already exist.
    QStringList marks(QStringLiteral("?"));
    for (int i = 0; i < cells.size(); ++i)
        marks.append(QStringLiteral("?"));
    QSqlQuery query(db());
    query.prepare(
        QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(RecipeTables::valueTable(group), marks.join(QLatin1Char(','))));
    query.addBindValue(recipe);
    for (const QByteArray &cell : cells)
        query.addBindValue(cell);
    return query.exec();
}

void loadEditing(RecipeDataCache &cache, const QString &connectionName)
{
    cache.setDatabaseConnectionName(connectionName);
    cache.initRecipeGroupDataCache();
    cache.initRecipeFieldDataCache();
    cache.initRecipeItemDataCache();
    cache.initAllRecipeValueDataCache();
}

bool writeStaticData(RecipeDataCache &editing, const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(strCreateRecipeGroupSettingTableSQL) || !query.exec(strCreateRecipeItemFieldSettingTableSQL))
        return false;
    query.prepare(QStringLiteral("INSERT INTO rcp_grp_setting (setting) VALUES (?)"));
    query.addBindValue(editing.exportRecipeGroupStaticData());
    if (!query.exec())
        return false;
    const int languages = RecipeDataCache::getLocalCount();
    const QMap<int, QByteArray> fields = editing.exportRecipeFieldStaticData(languages);
    const QMap<int, QByteArray> recipes = editing.exportRecipeItemStaticData(languages);
    for (int group : editing.getRecipeGroupIDList()) {
        query.prepare(QStringLiteral("INSERT INTO rcp_item_field_setting VALUES (?,?,?)"));
        // The values go in by position, recipes before fields. A group missing from either export
        // still gets its row, with the null byte array that value() returns. Rows written before a
        // failure are not undone here.
        query.addBindValue(group);
        query.addBindValue(recipes.value(group));
        query.addBindValue(fields.value(group));
        if (!query.exec())
            return false;
    }
    return true;
}

} // namespace RecipeTesting
