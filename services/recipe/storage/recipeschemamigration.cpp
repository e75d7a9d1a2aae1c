// The conversions of older recipe databases: the layout before version 46
// to the version-1 layout, and that to the current one.
#include "recipeversioncontroller.h"

#include "i18nstring.h"
#include "i18nstringlite.h"
#include "kdatastream.h"
#include "recipestream.h"
#include "recipetext.h"
#include "tagsystem.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace {

constexpr int FirstRecipeTag = 30000;

const QString VersionTable = QStringLiteral("CREATE TABLE if not exists rcp_ver (version NUMERIC,data BLOB)");
const QString GroupTableV1 = QStringLiteral(
    "CREATE TABLE if not exists recipeGroup (rcpGrpID NUMERIC PRIMARY KEY,rcpGrpIDName TEXT,rcpTagID NUMERIC,"
    "rcpGrpI18String TEXT,recipeBlockCommands BLOB,hasBlockCommands NUMERIC,rcpIndexTagID NUMERIC default -1,"
    "useBlockCommands NUMERIC default 0,other BLOB)");
const QString GroupTableCurrent = QStringLiteral(
    "CREATE TABLE if not exists tmp_recipeGroup (rcpGrpID NUMERIC PRIMARY KEY,rcpTagID NUMERIC,rcpGrpI18String TEXT,"
    "recipeBlockCommands BLOB,hasBlockCommands NUMERIC,rcpIndexTagID NUMERIC default -1,"
    "useBlockCommands NUMERIC default 0,other BLOB)");
const QString GroupColumnsCurrent =
    QStringLiteral("rcpGrpID,rcpTagID,rcpGrpI18String,recipeBlockCommands,hasBlockCommands,rcpIndexTagID,"
                   "useBlockCommands,other");
const QString FieldColumnsV1 = QStringLiteral(
    "(rcpTagID NUMERIC, fieldID NUMERIC ,fieldIDName TEXT,fieldI18NString BLOB,tagID NUMERIC default -1,"
    "defaultValue TEXT,other BLOB)");
const QString FieldColumnsCurrent = QStringLiteral(
    "(rcpTagID NUMERIC, fieldID NUMERIC ,fieldI18NString BLOB,tagID NUMERIC default -1,defaultValue BLOB,other BLOB)");
const QString FieldCopiedColumns = QStringLiteral("rcpTagID,fieldID,fieldI18NString,tagID,defaultValue,other");

// One identifier of SQL, whatever the name holds.
QString quoted(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The declared types and defaults an old value table may carry into a new
// one: plain SQL types, numbers, quoted texts and NULL, nothing else.
bool isPlainType(const QString &type)
{
    static const QRegularExpression plain(
        QStringLiteral("^(|INTEGER|INT|NUMERIC|REAL|TEXT|BLOB|DOUBLE|FLOAT|BOOLEAN|(VAR)?CHAR\\(\\d{1,5}\\))$"),
        QRegularExpression::CaseInsensitiveOption);
    return plain.match(type.trimmed()).hasMatch();
}

bool isPlainDefault(const QString &value)
{
    static const QRegularExpression literal(
        QStringLiteral("^(NULL|[+-]?\\d+(\\.\\d+)?([eE][+-]?\\d+)?|'([^']|'')*')$"),
        QRegularExpression::CaseInsensitiveOption);
    return literal.match(value.trimmed()).hasMatch();
}

// An old multi-language text (the full I18nString form) cut to its first
// `languages` texts in the light form, with its id; `rename` rewrites a
// text that begins with its key.
I18nStringLite lightText(const QByteArray &bytes, int languages, const QPair<QString, QString> &rename = {})
{
    I18nString old;
    if (!bytes.isEmpty()) {
        KDataStream in(bytes);
        in >> old;
    }
    I18nStringLite text;
    text.setId(old.getId());
    for (int language = 0; language < languages; ++language) {
        QString string = old.string(language);
        if (!rename.first.isEmpty() && string.startsWith(rename.first))
            string.replace(rename.first, rename.second);
        text.setString(language, string);
    }
    return text;
}

// The number of texts before the first empty one.
int languageCount(const QByteArray &bytes)
{
    I18nString old;
    if (!bytes.isEmpty()) {
        KDataStream in(bytes);
        in >> old;
    }
    int count = 0;
    while (count < I18nString::cellSize() && !old.string(count).isEmpty())
        ++count;
    return count;
}

QByteArray tagBytes(int tagId, const QVariant &value)
{
    QByteArray bytes;
    if (TagSystem *tags = TagSystem::instance())
        tags->var2ByteArray(tagId, value, bytes);
    return bytes;
}

struct Column
{
    QString name;
    QString type;
    QVariant defaultValue;
};

// The statements of one conversion on its database, in one transaction. A
// failing statement keeps its error text; failing rolls everything back.
class Conversion
{
public:
    Conversion(QSqlDatabase &db, QString &errorText)
        : m_db(db)
        , m_errorText(errorText)
    {
    }

    bool begin() { return m_db.transaction() || stop(m_db.lastError().text()); }
    bool commit() { return m_db.commit() || stop(m_db.lastError().text()); }
    // Rolls back; false, for `return fail(...)`.
    bool stop(const QString &reason)
    {
        m_errorText = reason;
        m_db.rollback();
        return false;
    }
    bool hasTable(const QString &name) const { return m_db.tables().contains(name); }

    bool exec(const QString &statement, const QVariantList &values = {})
    {
        QSqlQuery query(m_db);
        if (!query.prepare(statement))
            return remember(query);
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec() || remember(query);
    }
    // Every row of the result, each as its columns' values.
    bool select(const QString &statement, QList<QSqlRecord> &rows)
    {
        QSqlQuery query(m_db);
        if (!query.exec(statement))
            return remember(query);
        rows.clear();
        while (query.next())
            rows.append(query.record());
        return true;
    }
    // The columns of a table, in order.
    bool columns(const QString &table, QList<Column> &found)
    {
        QList<QSqlRecord> rows;
        if (!select(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)), rows))
            return false;
        found.clear();
        for (const QSqlRecord &row : qAsConst(rows))
            found.append({row.value(QStringLiteral("name")).toString(), row.value(QStringLiteral("type")).toString(),
                          row.value(QStringLiteral("dflt_value"))});
        return true;
    }
    // False for a type or default that is not plain: it would enter SQL.
    bool plain(const QString &table, const QList<Column> &columns)
    {
        for (const Column &column : columns) {
            if (!isPlainType(column.type))
                return failWith(QStringLiteral("column %1 of %2 has the type \"%3\", which is not converted")
                                    .arg(column.name, table, column.type));
            if (!column.defaultValue.isNull() && !isPlainDefault(column.defaultValue.toString()))
                return failWith(QStringLiteral("column %1 of %2 has the default \"%3\", which is not converted")
                                    .arg(column.name, table, column.defaultValue.toString()));
        }
        return true;
    }
    bool failWith(const QString &reason)
    {
        m_reason = reason;
        return false;
    }
    // After a failing step: rolls back with the step's reason.
    bool fail() { return stop(m_reason); }

private:
    bool remember(const QSqlQuery &query) { return failWith(query.lastError().text()); }

    QSqlDatabase &m_db;
    QString &m_errorText;
    QString m_reason;
};

bool hasRows(QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("select count(*) from %1").arg(table)) && query.next() && query.value(0).toInt() > 0;
}

// The version mark, -1 when there is none.
int versionMark(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!db.tables().contains(QStringLiteral("rcp_ver")) || !query.exec(QStringLiteral("select version from rcp_ver"))
        || !query.next())
        return -1;
    return query.value(0).toInt();
}

bool writeVersionMark(Conversion &conversion, int version, const QVariantList &data)
{
    return conversion.exec(VersionTable) && conversion.exec(QStringLiteral("delete from rcp_ver"))
           && conversion.exec(data.isEmpty() ? QStringLiteral("insert into rcp_ver ('version') values (%1)").arg(version)
                                             : QStringLiteral("insert into rcp_ver ('version','data') values (%1,?)")
                                                   .arg(version),
                              data);
}

} // namespace

bool RecipeVersionController::checkHasOldRecipeDataTable45_46(QSqlDatabase &db)
{
    return db.tables().contains(QStringLiteral("recipe")) && versionMark(db) <= 0 && hasRows(db, QStringLiteral("recipe"));
}

bool RecipeVersionController::checkHasOldRecipeDataTable66_67(QSqlDatabase &db)
{
    return versionMark(db) <= 1 && db.tables().contains(QStringLiteral("recipeGroup"))
           && hasRows(db, QStringLiteral("recipeGroup"));
}

bool RecipeVersionController::transferOLDSchemaToNewSchema45_46(QSqlDatabase &db, QString &errorText)
{
    if (!db.tables().contains(QStringLiteral("recipe")))
        return true;
    Conversion conversion(db, errorText);
    QList<QSqlRecord> groups;
    if (!conversion.begin())
        return false;
    if (!conversion.select(QStringLiteral("select recipeIDName from recipe"), groups))
        return conversion.fail();
    if (groups.isEmpty())
        return (conversion.exec(QStringLiteral("DROP TABLE recipe;")) || conversion.fail()) && conversion.commit();

    int maxTag = 0;
    for (const QSqlRecord &group : qAsConst(groups)) {
        const QString name = group.value(0).toString();
        const QString items = quoted(name + QStringLiteral("_RecipeItem"));
        if (!conversion.exec(QStringLiteral("CREATE TABLE if not exists %1 (rcpID NUMERIC PRIMARY KEY,rcpI18NString BLOB)")
                                 .arg(items)))
            return conversion.fail();
        if (conversion.hasTable(name + QStringLiteral("_Group"))) {
            const QString old = quoted(name + QStringLiteral("_Group"));
            if (!conversion.exec(QStringLiteral("INSERT INTO %1 (rcpID,rcpI18NString) SELECT groupID,groupI18NString FROM %2")
                                     .arg(items, old))
                || !conversion.exec(QStringLiteral("DROP TABLE %1").arg(old)))
                return conversion.fail();
        }

        const QString fields = quoted(name + QStringLiteral("_Field"));
        if (!conversion.exec(QStringLiteral("CREATE TABLE if not exists %1 %2").arg(fields, FieldColumnsV1)))
            return conversion.fail();
        if (conversion.hasTable(name + QStringLiteral("_Schema"))) {
            const QString old = quoted(name + QStringLiteral("_Schema"));
            const QString copied = QStringLiteral("rcpTagID,fieldID,fieldIDName,fieldI18NString,tagID,defaultValue");
            QList<QSqlRecord> highest;
            if (!conversion.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(fields, copied, old))
                || !conversion.exec(QStringLiteral("DROP TABLE %1").arg(old))
                || !conversion.exec(QStringLiteral("update %1 set rcpTagID = rcpTagID + %2").arg(fields).arg(FirstRecipeTag))
                || !conversion.select(QStringLiteral("select max(rcpTagID) from %1").arg(fields), highest))
                return conversion.fail();
            if (!highest.isEmpty() && !highest.first().isNull(0))
                maxTag = qMax(maxTag, highest.first().value(0).toInt());
        }

        if (conversion.hasTable(name + QStringLiteral("_Value"))) {
            const QString values = quoted(name + QStringLiteral("_Value"));
            const QString old = quoted(QStringLiteral("tmp_") + name + QStringLiteral("_Value"));
            QList<Column> columns;
            if (!conversion.columns(name + QStringLiteral("_Value"), columns)
                || !conversion.plain(name + QStringLiteral("_Value"), columns))
                return conversion.fail();
            QStringList definitions(QStringLiteral("rcpID NUMERIC PRIMARY KEY"));
            QStringList names;
            for (const Column &column : qAsConst(columns)) {
                QString definition = quoted(column.name) + QLatin1Char(' ') + column.type;
                if (!column.defaultValue.isNull())
                    definition += QStringLiteral(" DEFAULT ") + column.defaultValue.toString();
                definitions.append(definition);
                names.append(quoted(column.name));
            }
            if (!conversion.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(values, old))
                || !conversion.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(values, definitions.join(QLatin1Char(','))))
                || !conversion.exec(QStringLiteral("INSERT INTO %1 SELECT rowid,%2 FROM %3")
                                        .arg(values, names.join(QLatin1Char(',')), old))
                || !conversion.exec(QStringLiteral("DROP TABLE %1").arg(old)))
                return conversion.fail();
        }
    }

    QList<QSqlRecord> groupIds;
    if (!conversion.exec(GroupTableV1)
        || !conversion.exec(QStringLiteral("INSERT INTO recipeGroup (rcpGrpID,rcpGrpIDName,rcpGrpI18String) "
                                           "SELECT recipeID,recipeIDName,recipeI18String FROM recipe;"))
        || !conversion.exec(QStringLiteral("DROP TABLE recipe;"))
        || !conversion.select(QStringLiteral("select rcpGrpID from recipeGroup"), groupIds))
        return conversion.fail();
    // Group tags follow the highest field tag of the whole database.
    for (const QSqlRecord &group : qAsConst(groupIds)) {
        if (!conversion.exec(QStringLiteral("update recipeGroup set rcpTagID = %1 where rcpGrpID = %2 ")
                                 .arg(++maxTag)
                                 .arg(group.value(0).toLongLong())))
            return conversion.fail();
    }
    if (!writeVersionMark(conversion, 1, {}))
        return conversion.fail();
    return conversion.commit();
}

bool RecipeVersionController::transferOLDSchemaToNewSchema66_67(QSqlDatabase &db, QString &errorText,
                                                                 QList<ScreenData *> &screens)
{
    Q_UNUSED(screens)
    if (!db.tables().contains(QStringLiteral("recipeGroup")) || !hasRows(db, QStringLiteral("recipeGroup")))
        return true;
    Conversion conversion(db, errorText);
    QList<QSqlRecord> groups;
    if (!conversion.begin())
        return false;
    if (!conversion.select(QStringLiteral("select rcpGrpID,rcpGrpIDName,rcpGrpI18String from recipeGroup"), groups))
        return conversion.fail();

    // The last group's name gives the number of languages of every text.
    int languages = 0;
    for (const QSqlRecord &group : qAsConst(groups)) {
        const QByteArray bytes = group.value(2).toByteArray();
        languages = languageCount(bytes);
        if (!conversion.exec(QStringLiteral("update recipeGroup set rcpGrpI18String = ? where rcpGrpIDName = ?"),
                             {RecipeText::write(lightText(bytes, languages)), group.value(1)}))
            return conversion.fail();
    }

    QMap<QString, int> groupNames;
    QMap<QString, int> fieldNames;  // of every group so far
    for (const QSqlRecord &group : qAsConst(groups)) {
        const int id = group.value(0).toInt();
        const QString name = group.value(1).toString();
        groupNames.insert(name, id);
        QList<int> fieldTags;

        if (conversion.hasTable(name + QStringLiteral("_Field"))) {
            const QString old = QStringLiteral("tmp_%1_Field").arg(id);
            QList<QSqlRecord> fields;
            if (!conversion.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(name + QStringLiteral("_Field")), old))
                || !conversion.exec(QStringLiteral("CREATE TABLE if not exists Field_%1 %2").arg(id).arg(FieldColumnsCurrent))
                || !conversion.exec(QStringLiteral("INSERT INTO Field_%1 (%2) SELECT %2 from %3")
                                        .arg(id)
                                        .arg(FieldCopiedColumns, old))
                || !conversion.select(QStringLiteral("select tagID,defaultValue,rcpTagID,fieldI18NString,fieldIDName,"
                                                     "fieldID from %1")
                                          .arg(old),
                                      fields))
                return conversion.fail();
            for (const QSqlRecord &field : qAsConst(fields)) {
                const int tag = field.value(0).toInt();
                fieldNames.insert(field.value(4).toString(), field.value(5).toInt());
                fieldTags.append(tag);
                const I18nStringLite text = lightText(field.value(3).toByteArray(), languages,
                                                      {QStringLiteral("RecipeField_"), QStringLiteral("RF_")});
                if (!conversion.exec(QStringLiteral("update Field_%1 set defaultValue = ?,fieldI18NString = ? "
                                                    "where rcpTagID = %2")
                                         .arg(id)
                                         .arg(field.value(2).toLongLong()),
                                     {tagBytes(tag, field.value(1)), RecipeText::write(text)}))
                    return conversion.fail();
            }
            if (!conversion.exec(QStringLiteral("DROP TABLE %1;").arg(old)))
                return conversion.fail();
        }

        if (conversion.hasTable(name + QStringLiteral("_RecipeItem"))) {
            const QString items = QStringLiteral("RecipeItem_%1").arg(id);
            QList<QSqlRecord> recipes;
            if (!conversion.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(name + QStringLiteral("_RecipeItem")), items))
                || !conversion.select(QStringLiteral("select * from %1").arg(items), recipes))
                return conversion.fail();
            for (const QSqlRecord &recipe : qAsConst(recipes)) {
                const I18nStringLite text = lightText(recipe.value(1).toByteArray(), languages,
                                                      {QStringLiteral("Recipe_"), QStringLiteral("R_")});
                if (!conversion.exec(QStringLiteral("update %1 set rcpI18NString = ? where rcpID = ?").arg(items),
                                     {RecipeText::write(text), recipe.value(0).toInt()}))
                    return conversion.fail();
            }
        }

        if (conversion.hasTable(name + QStringLiteral("_Value"))) {
            const QString old = QStringLiteral("tmp_%1_Value").arg(id);
            QList<Column> columns;
            if (!conversion.columns(name + QStringLiteral("_Value"), columns))
                return conversion.fail();
            QStringList definitions;
            for (const Column &column : qAsConst(columns)) {
                if (column.name != QLatin1String("rcpID"))
                    definitions.append(QStringLiteral("'%1' BLOB").arg(fieldNames.value(column.name, 0)));
            }
            // A value without a field has no tag to give it its bytes.
            if (definitions.size() > fieldTags.size())
                return conversion.stop(QStringLiteral("%1_Value has %2 value columns for %3 fields")
                                           .arg(name)
                                           .arg(definitions.size())
                                           .arg(fieldTags.size()));
            QList<QSqlRecord> rows;
            if (!conversion.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(name + QStringLiteral("_Value")), old))
                || !conversion.exec(QStringLiteral("CREATE TABLE Value_%1 (rcpID NUMERIC PRIMARY KEY,%2);")
                                        .arg(id)
                                        .arg(definitions.join(QLatin1Char(','))))
                || !conversion.select(QStringLiteral("select * from %1").arg(old), rows))
                return conversion.fail();
            const QString marks = QStringLiteral("?,").repeated(columns.size()).chopped(1);
            const QString insert = QStringLiteral("insert into Value_%1 values (%2)").arg(id).arg(marks);
            for (const QSqlRecord &row : qAsConst(rows)) {
                QVariantList cells{row.value(0)};
                for (int column = 1; column < row.count(); ++column)
                    cells.append(tagBytes(fieldTags.value(column - 1), row.value(column)));
                if (!conversion.exec(insert, cells))
                    return conversion.fail();
            }
            if (!conversion.exec(QStringLiteral("DROP TABLE %1;").arg(old)))
                return conversion.fail();
        }
    }

    RecipeStream::Writer nameMap;
    nameMap << groupNames;
    if (!conversion.exec(GroupTableCurrent)
        || !conversion.exec(QStringLiteral("INSERT INTO tmp_recipeGroup (%1) SELECT %1 FROM recipeGroup;").arg(GroupColumnsCurrent))
        || !conversion.exec(QStringLiteral("DROP TABLE recipeGroup ;"))
        || !conversion.exec(QStringLiteral("ALTER TABLE tmp_recipeGroup RENAME TO recipeGroup;"))
        || !writeVersionMark(conversion, 2, {nameMap.bytes()}))
        return conversion.fail();
    return conversion.commit();
}
