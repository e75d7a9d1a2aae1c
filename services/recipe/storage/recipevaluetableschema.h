#ifndef RECIPEVALUETABLESCHEMA_H
#define RECIPEVALUETABLESCHEMA_H

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class RecipeDataCache;

// The per-group tables of the recipe database that follow the group's
// fields: Value_<g>, one BLOB column per field named by the field id, and
// RecipeItem_<g>. A rebuild after the fields changed keeps every value of a
// field that still exists, fills the columns of new fields with their
// default bytes and drops the columns of removed ones, all in one
// transaction: a failure leaves the old table as it was.
//
// Field ids and settings come from the cache, which is brought up to date
// after each change.
class RecipeValueTableSchema
{
public:
    explicit RecipeValueTableSchema(RecipeDataCache *cache);

    // "'3' BLOB ,'5' BLOB " for fields 3 and 5 (without types "'3','5'");
    // empty for a group without fields. The last flag has no effect.
    QString getRecipeFieldSchemaString(int group, bool withType, bool unused = true) const;
    // "[3],[5]": the columns of the existing value table that are still fields.
    QString getOldFieldList(int group) const;

    // Creates the group's value table, or rebuilds it for the current
    // fields; a group without fields loses its value and recipe tables.
    // A failure puts the database's message and a line break in front of
    // `errorText`.
    bool createDynamicRecipeValueDataTable(QSqlDatabase &db, const int &group, QString &errorText);
    bool createDynamicRecipeValueDataTable(const int &group, QString &errorText);
    // True at run time; in editing mode creates the value table when missing.
    bool createRecipeValueTableIfNotExist(const QSqlDatabase &db, const int &group);
    bool createRecipeItemDataTable(QSqlDatabase &db, int group);
    bool createRecipeItemDataTable(int group);
    // Drops the group's value and recipe tables and their caches; the
    // fields stay. Failed drops are ignored.
    void dropRecipeValueGroupTableModel(const int &group);

    // The tables a run-time recipe database keeps (see RecipeDataCache).
    static QStringList getRecipeTableNameList(const QSqlDatabase &db);

private:
    // The field ids of the group that are columns of its value table on `db`.
    QList<int> survivingFields(const QSqlDatabase &db, int group) const;
    bool createValueTable(QSqlDatabase &db, int group, QString &errorText);
    bool rebuildValueTable(QSqlDatabase &db, int group, QString &errorText);

    RecipeDataCache *m_cache;
};

#endif // RECIPEVALUETABLESCHEMA_H
