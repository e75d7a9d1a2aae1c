/*
 * Turns JSON recipe groups into an SQLite recipe database and gives out the tag names and ids that
 * go with them. FixtureRecipes::write replaces the database file and runs a RecipeFileWriter
 * inside one transaction, so a failed write commits nothing. The writer looks up field tags in a
 * table filled by its constructor, stores each group's own row and value table as it goes, and
 * stores the blobs that span the groups last. recipeTags repeats the writer's numbering without a
 * database, so the two have to change together.
 */
#include "fixturerecipes.h"

#include "recipeblockcommands.h"
#include "recipedatacache.h"
#include "recipeschema.h"
#include "recipestream.h"
#include "tagsystem.h"
#include "tagvaluecodec.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Both RecipeFileWriter::write and recipeTags count from here; their ids agree only while both
// walk groups and fields in the same order.
constexpr int FirstRecipeTag = 30000;

// A tag of the description as the writer needs it. A default one, with id -1, stands for a name
// that was not found.
struct Tag
{
    int id = -1;
    int type = TagDataType::UInt16;
    // For an Ascii tag this is the length in bytes, as zeroBytes uses it.
    int scale = 1;
    int link = -1;
    QString address;
};

class RecipeFileWriter
{
public:
    RecipeFileWriter(const QJsonArray &tags, QString *error)
        : m_error(error)
    {
        for (const QJsonValue &value : tags) {
            const QJsonObject tag = value.toObject();
            m_tags.insert(tag.value("name").toString(),
                          Tag{tag.value("id").toInt(), tag.value("type").toInt(TagDataType::UInt16),
                              tag.value("scale").toInt(1), tag.value("link").toInt(-1), tag.value("address").toString()});
        }
    }

    // Expects an open database without these tables. Returns false at the first failure and leaves
    // undoing the earlier statements to the caller's transaction.
    bool write(const QJsonArray &groups, QSqlDatabase &db)
    {
        m_query = QSqlQuery(db);
        if (!exec(strCreateRecipeGroupTableSQL_V2) || !exec(strCreateRecipeGroupSettingTableSQL)
            || !exec(strCreateRecipeTagMapSettingTableSQL) || !exec(strCreateRecipeItemFieldSettingTableSQL)
            || !exec(strCreateRecipeRowTagMapTableSQL) || !insert(update_rcp_row_tag_map_init, {QByteArray("")}))
            return false;

        QMap<int, QMap<int, QString>> groupNames;
        // Keeps the groups in description order, which the maps beside it lose because QMap sorts
        // by key.
        QList<int> groupIds;
        QMap<int, QMap<int, QVariant>> groupSettings;
        QMap<int, QString> tagNames;
        QMap<int, int> tagConnections;
        int nextTag = FirstRecipeTag;
        for (const QJsonValue &value : groups) {
            const QJsonObject group = value.toObject();
            const int id = group.value("id").toInt();
            // Taken before the append, so the first group has position 0. Tag names are made from
            // this position, not from the group's id.
            const int position = groupIds.size();
            groupIds.append(id);
            groupNames[0].insert(id, group.value("name").toString());
            const int groupTag = nextTag++;
            tagNames.insert(groupTag, QStringLiteral("R>%1").arg(position));
            // A reference into groupSettings, so the block entries added further down reach the
            // blob written after the loop.
            QMap<int, QVariant> &settings = groupSettings[id];
            settings = {{RcpGrpTagIDIndex, groupTag},
                        {RcpIndexTagIDIndex, tagOf(group.value("indexTag").toString()).id},
                        {RcpRowOffsetTagIDIndex, -1},
                        {UseBlockCommandsIndex, 0},
                        {HasBlockCommandsIndex, 0}};

            QMap<int, QString> fieldNames;
            QList<int> fieldIds;
            QMap<int, QMap<int, QVariant>> fieldSettings;
            // Runs parallel to fieldIds: the same index means the same field in both, and in each
            // recipe's "values".
            QList<Tag> fieldTags;
            for (const QJsonValue &fieldValue : group.value("fields").toArray()) {
                const QJsonObject field = fieldValue.toObject();
                const int fieldId = field.value("id").toInt();
                const Tag tag = tagOf(field.value("tag").toString());
                if (tag.id < 0)
                    return fail(QStringLiteral("recipe field %1 names no tag of the project").arg(fieldId));
                const int fieldTag = nextTag++;
                fieldIds.append(fieldId);
                fieldTags.append(tag);
                fieldNames.insert(fieldId, field.value("name").toString());
                fieldSettings.insert(fieldId, {{RcpTagIDIndex, fieldTag}, {TagIDIndex, tag.id}, {DefaultValueIndex, zeroBytes(tag)}});
                // The field's id is already appended, hence the minus one: the second field of the
                // first group is "R>0_1".
                tagNames.insert(fieldTag, QStringLiteral("R>%1_%2").arg(position).arg(fieldIds.size() - 1));
                // Links the recipe tag to the project tag behind the field. The group's own tag
                // gets no such entry.
                tagConnections.insert(fieldTag, tag.id);
            }

            if (group.contains("blocks")) {
                // An empty result stands for a length below 1, a block that starts past the last
                // field, or an empty "blocks" array.
                const RecipeBlockCommands blocks = blockCommands(group.value("blocks").toArray(), fieldTags);
                if (blocks.commands.isEmpty())
                    return fail(QStringLiteral("the blocks of recipe group %1 start past its fields").arg(id));
                settings.insert(UseBlockCommandsIndex, 1);
                settings.insert(HasBlockCommandsIndex, 1);
                settings.insert(RecipeBlockCommandsIndex, blocks.toBytes());
            }

            QList<int> recipeIds;
            QStringList recipeNames;
            QList<QList<QVariant>> rows;
            for (const QJsonValue &recipeValue : group.value("recipes").toArray()) {
                const QJsonObject recipe = recipeValue.toObject();
                recipeIds.append(recipe.value("id").toInt());
                recipeNames.append(recipe.value("name").toString());
                const QJsonArray values = recipe.value("values").toArray();
                // The recipe id comes first because rcpID is the first column of the value table.
                QList<QVariant> row{recipeIds.constLast()};
                // Runs over the fields, not the values, so a row always has as many entries as the
                // table has columns; surplus values are ignored.
                for (int i = 0; i < fieldTags.size(); ++i)
                    row.append(TagValueCodec::encode(fieldTags.at(i).type, values.at(i).toVariant(), fieldTags.at(i).scale));
                rows.append(row);
            }
            QMap<int, QMap<int, QStringList>> perLanguage;
            // The description has one name per recipe, so the same list is stored for every
            // language.
            for (int language = 0; language < RecipeDataCache::getLocalCount(); ++language)
                perLanguage[language].insert(id, recipeNames);

            RecipeStream::Writer fieldBlob;
            // Names, ids, settings: the group blob below is streamed in the same order. The stream
            // order is part of the stored format.
            fieldBlob << QMap<int, QMap<int, QMap<int, QString>>>{{0, {{id, fieldNames}}}} << fieldIds << fieldSettings;
            if (!insert(QStringLiteral("INSERT INTO rcp_item_field_setting VALUES (?,?,?)"),
                        {id, RecipeStream::recipeBlob(perLanguage, recipeIds), fieldBlob.bytes()})
                || !writeValueTable(id, fieldIds, rows))
                return false;
        }
        RecipeStream::Writer groupBlob;
        groupBlob << groupNames << groupIds << groupSettings;
        RecipeStream::Writer tagMap;
        tagMap << tagNames << tagConnections;
        return insert(QStringLiteral("INSERT INTO rcp_grp_setting VALUES (?)"), {groupBlob.bytes()})
               && insert(QStringLiteral("INSERT INTO rcp_tag_map_setting VALUES (?)"), {tagMap.bytes()});
    }

private:
    // An unknown name gives a default Tag, so callers test for an id below 0.
    Tag tagOf(const QString &name) const { return m_tags.value(name); }

    // One command per block, from the tag of the block's first field, as
    // long as the block; the fields are taken to lie at consecutive
    // addresses of one link, as the editor checks before it makes blocks.
    // A last block may reach past the fields, as in a record that no longer
    // fits its group.
    static RecipeBlockCommands blockCommands(const QJsonArray &lengths, const QList<Tag> &fieldTags)
    {
        RecipeBlockCommands blocks;
        int field = 0;
        for (const QJsonValue &length : lengths) {
            // Only the start of a block is checked. With lengths 2, 3, 2 the blocks start at
            // fields 0, 2 and 5, so six fields are enough although the last block reaches one past
            // them.
            if (length.toInt() < 1 || field >= fieldTags.size())
                return RecipeBlockCommands();
            const Tag &first = fieldTags.at(field);
            // The command is made for a single tag first and then stretched to the block's length.
            CommunicatorCommand command = TagSystem::userTagCommand(first.type, first.address, first.scale, 1);
            command.length = length.toInt();
            blocks.commands.append(command);
            blocks.linkId = first.link;
            field += length.toInt();
        }
        return blocks;
    }

    // The default value of a field: an Ascii tag of scale 8 gives eight zero bytes, other types
    // the encoded number 0.
    static QByteArray zeroBytes(const Tag &tag)
    {
        if (tag.type == TagDataType::Ascii)
            return QByteArray(tag.scale, '\0');
        return TagValueCodec::encode(tag.type, 0, tag.scale);
    }

    bool writeValueTable(int group, const QList<int> &fields, const QList<QList<QVariant>> &rows)
    {
        // A group without fields gets no value table, and its recipes are left with their names
        // and ids only.
        if (fields.isEmpty())
            return true;
        if (fields.size() > RecipeTables::MaxFieldsPerGroup)
            return fail(RecipeTables::tooManyFieldsText(group, fields.size()));
        QStringList columns;
        QStringList marks(QStringLiteral("?"));
        for (int field : fields) {
            // The column name is the field's id, quoted because a bare number is no valid SQL
            // name. Fields 1 and 2 give the columns '1' and '2' after rcpID, and three
            // placeholders. A repeated field id makes CREATE TABLE fail.
            columns.append(QStringLiteral("'%1' BLOB ").arg(field));
            marks.append(QStringLiteral("?"));
        }
        if (!exec(QStringLiteral("CREATE TABLE %1 (rcpID NUMERIC PRIMARY KEY,%2)")
                      .arg(RecipeTables::valueTable(group), columns.join(QLatin1Char(',')))))
            return false;
        // rcpID is the primary key, so two recipes with the same id in one group end the write
        // with an error.
        for (const QList<QVariant> &row : rows) {
            if (!insert(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                            .arg(RecipeTables::valueTable(group), marks.join(QLatin1Char(','))),
                        row))
                return false;
        }
        return true;
    }

    bool exec(const QString &statement)
    {
        return m_query.exec(statement) || fail(m_query.lastError().text());
    }

    // Binds by position: the values must come in the order of the statement's question marks.
    bool insert(const QString &statement, const QList<QVariant> &values)
    {
        m_query.prepare(statement);
        for (const QVariant &value : values)
            m_query.addBindValue(value);
        return m_query.exec() || fail(m_query.lastError().text());
    }

    // Always returns false, so that callers can report and leave in one expression.
    bool fail(const QString &text)
    {
        if (m_error)
            *m_error = QStringLiteral("recipes: %1").arg(text);
        return false;
    }

    QHash<QString, Tag> m_tags;
    QSqlQuery m_query;
    // Owned by the caller and may be null.
    QString *m_error;
};

} // namespace

bool FixtureRecipes::write(const QJsonArray &groups, const QJsonArray &tags, const QString &recipeFolder,
                           QString *error)
{
    // Gives each call its own connection name, since adding a connection under a name in use would
    // replace the existing one.
    static QAtomicInt serial;
    const QDir folder(recipeFolder);
    const QString path = folder.filePath(RecipeDatabaseFileName);
    // The old file has to go because the tables are created anew. The exists test comes first
    // since removing a missing file counts as a failure.
    if (!folder.mkpath(QStringLiteral(".")) || (QFile::exists(path) && !QFile::remove(path))) {
        if (error)
            *error = QStringLiteral("cannot replace %1").arg(path);
        return false;
    }
    const QString connection = QStringLiteral("fixture-recipes-%1").arg(serial.fetchAndAddRelaxed(1));
    bool written = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // The order matters: each step runs only if the one before succeeded, and the commit comes
        // only after a complete write.
        written = db.open() && db.transaction() && RecipeFileWriter(tags, error).write(groups, db) && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return written;
}

QJsonArray FixtureRecipes::recipeTags(const QJsonArray &groups)
{
    QJsonArray tags;
    int nextTag = FirstRecipeTag;
    for (int position = 0; position < groups.size(); ++position) {
        // Two groups with two fields and one give 30000 for "R>0", 30001 and 30002 for its fields,
        // 30003 for "R>1" and 30004 for "R>1_0".
        tags.append(QJsonObject{{"name", QStringLiteral("R>%1").arg(position)}, {"id", nextTag++}});
        const QJsonArray fields = groups.at(position).toObject().value("fields").toArray();
        for (int field = 0; field < fields.size(); ++field)
            tags.append(QJsonObject{{"name", QStringLiteral("R>%1_%2").arg(position).arg(field)}, {"id", nextTag++}});
    }
    return tags;
}
