#ifndef RECIPETESTING_H
#define RECIPETESTING_H

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class RecipeDataCache;

namespace RecipeTesting {

// What the sqlite3 program prints for `sql` on the file: an independent
// reader of what Qt wrote.
QString sqlite3(const QString &file, const QString &sql);

// A multi-language text as the editing tables store it.
QByteArray textBlob(const QStringList &names, int id = 1);
// The row-offset tag as recipeGroup's "other" column stores it.
QByteArray rowOffsetBlob(int tag);

// The application runs as the panel runtime (property "wxr_env") while
// this lives.
class RuntimeMode
{
public:
    RuntimeMode();
    ~RuntimeMode();
};

// Removes every named SQL connection when it goes. Declare it before
// anything that holds a connection.
class SqlConnections
{
public:
    SqlConnections() = default;
    ~SqlConnections();
};

// An editing-form recipe database in a file, open under its own
// connection name as the editor's project database would be.
class EditingDatabase
{
public:
    EditingDatabase(const QString &path, const QString &connectionName = QStringLiteral("recipe-project"));
    ~EditingDatabase();
    EditingDatabase(const EditingDatabase &) = delete;
    EditingDatabase &operator=(const EditingDatabase &) = delete;

    QString connectionName() const { return m_name; }
    QString path() const { return m_path; }
    QSqlDatabase db() const;
    bool exec(const QString &statement) const;

    // Group g with recipe tag 30000 + g.
    bool addGroup(int group, const QStringList &names, const QByteArray &other = QByteArray()) const;
    // Creates Field_<g> with the first field.
    bool addField(int group, int field, const QStringList &names, int tagId, const QByteArray &defaultValue) const;
    // Creates RecipeItem_<g> with the first recipe.
    bool addRecipe(int group, int recipe, const QStringList &names) const;
    // One value row; every field column gets `cells` in order.
    bool addValues(int group, int recipe, const QList<QByteArray> &cells) const;

private:
    QString m_path;
    QString m_name;
};

// Loads an editing cache in the calling order of the service's start.
void loadEditing(RecipeDataCache &cache, const QString &connectionName);

// Adds the static data tables of the run-time form to `db`, from an
// editing cache, as the compile step writes them.
bool writeStaticData(RecipeDataCache &editing, const QSqlDatabase &db);

} // namespace RecipeTesting

#endif // RECIPETESTING_H
