// The recipe definitions in the editing form: groups, fields and recipes
// with their names, recipe tag ids, new names and the block-command check.
#include "recipeservice.h"

#include "recipeschema.h"
#include "recipestatements.h"
#include "recipetext.h"
#include "tagsystem.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace {

// The first id of the recipe tag range.
constexpr int FirstRecipeTagId = 30000;

} // namespace

bool RecipeService::insertRecipeGroupRow(int group, QByteArray &text)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    QSqlQuery query(getRecipeDatabase());
    query.prepare(QStringLiteral("INSERT INTO recipeGroup (rcpTagID,rcpGrpID,rcpGrpI18String) "
                                 "VALUES (:rcpTagID,:rcpGrpID,:rcpGrpI18String)"));
    query.bindValue(QStringLiteral(":rcpTagID"), getUniqueMaxRcpTagID());
    query.bindValue(QStringLiteral(":rcpGrpID"), group);
    query.bindValue(QStringLiteral(":rcpGrpI18String"), text);
    const bool ok = query.exec();
    query.finish();
    if (ok)
        m_cache->initRecipeGroupDataCache();
    return ok;
}

bool RecipeService::updateRecipeGroupData(int group, const QString &column, QVariant &value)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    QSqlQuery query(getRecipeDatabase());
    query.prepare(QStringLiteral("UPDATE recipeGroup SET %1 = :var where rcpGrpID=:rcpGrpID")
                      .arg(RecipeTables::quoted(column)));
    query.bindValue(QStringLiteral(":var"), value);
    query.bindValue(QStringLiteral(":rcpGrpID"), group);
    if (!RecipeStatements::execUpdate(query))
        return false;
    m_cache->initRecipeGroupDataCache();
    return true;
}

bool RecipeService::deleteRecipeGroupRow(int group)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    if (!RecipeStatements::exec(getRecipeDatabase(), QStringLiteral("DELETE FROM recipeGroup WHERE rcpGrpID=%1").arg(group)))
        return false;
    m_cache->initRecipeGroupDataCache();
    return true;
}

void RecipeService::dropRecipeGroup(const int &group)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    for (const QString &table :
         {RecipeTables::fieldTable(group), RecipeTables::valueTable(group), RecipeTables::itemTable(group)})
        RecipeStatements::exec(db, QStringLiteral("DROP TABLE %1").arg(table));
    const int languages = RecipeDataCache::getLocalCount();
    m_cache->removeRecipeGroupDataCache(group, languages);
    m_cache->removeRecipeItemDataCache(group, languages);
    m_cache->removeRecipeFieldDataCache(group, languages);
}

void RecipeService::dropRecipeValueGroupTableModel(const int &group)
{
    m_schema.dropRecipeValueGroupTableModel(group);
}

// Table names come from the database: they enter the statement quoted.
void RecipeService::dropAllRecipeData(QSqlDatabase &db)
{
    const QStringList kept = getRecipeTableNameList(db);
    for (const QString &table : db.tables(QSql::Tables)) {
        if (kept.contains(table))
            RecipeStatements::exec(db, QStringLiteral("DROP TABLE %1 ;").arg(RecipeTables::quoted(table)));
    }
}

// When the statement cannot run, the highest recipe tag the cache knows
// stands in, so that the id is still free and in range.
int RecipeService::getUniqueMaxRcpTagID()
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    const QStringList tables = db.tables(QSql::Tables);
    QStringList parts;
    for (int group : getRecipeGroupIDList()) {
        if (tables.contains(RecipeTables::fieldTable(group)))
            parts.append(QStringLiteral(" select rcpTagID from %1  ").arg(RecipeTables::fieldTable(group)));
    }
    parts.append(QStringLiteral(" select rcpTagID from recipeGroup "));

    int highest = 0;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT MAX(rcpTagID) FROM (%1) A").arg(parts.join(QStringLiteral(" UNION "))))
        && query.next()) {
        highest = query.value(0).toInt();
    } else {
        const QMap<int, QMap<int, QVariant>> groups = getRecipeGroupDataMapDataCache();
        for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
            highest = qMax(highest, group->value(RcpGrpTagIDIndex).toInt());
            for (const QMap<int, QVariant> &field : getRecipeFieldDataMapDataCache(group.key()))
                highest = qMax(highest, field.value(RcpTagIDIndex).toInt());
        }
    }
    return highest < FirstRecipeTagId ? FirstRecipeTagId : highest + 1;
}

bool RecipeService::insertRecipeFieldRow(const int &group, const int &recipeTag, const int &field, QByteArray &text,
                                         const int &tagId)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const QSqlDatabase db = getRecipeDatabase();
    const QString table = RecipeTables::fieldTable(group);
    if (!db.tables(QSql::Tables).contains(table))
        RecipeStatements::exec(db, QStringLiteral("CREATE TABLE %1 %2").arg(table, recipeFieldTableSchema_V1));

    QByteArray defaultValue;
    QSqlQuery query(db);
    if (tagId == -1) {
        query.prepare(QStringLiteral("INSERT INTO %1 (rcpTagID,fieldID,fieldI18NString) "
                                     "VALUES (:rcpTagID,:fieldID,:fieldI18NString)")
                          .arg(table));
    } else {
        query.prepare(QStringLiteral("INSERT INTO %1 (rcpTagID,fieldID,fieldI18NString,tagID,defaultValue) "
                                     "VALUES (:rcpTagID,:fieldID,:fieldI18NString,:tagID,:defaultValue)")
                          .arg(table));
        if (const TagSystem *tags = TagSystem::instance())
            tags->var2ByteArray(tagId, QVariant(), defaultValue);
        query.bindValue(QStringLiteral(":tagID"), tagId);
        query.bindValue(QStringLiteral(":defaultValue"), defaultValue);
    }
    query.bindValue(QStringLiteral(":rcpTagID"), recipeTag);
    query.bindValue(QStringLiteral(":fieldID"), field);
    query.bindValue(QStringLiteral(":fieldI18NString"), text);
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return false;
    }
    query.finish();
    m_cache->insertRecipeFieldDataCache(group, recipeTag, field, tagId);
    m_cache->updateRecipeFieldDataCache(group, field, strDefaultValue, defaultValue);
    const I18nStringLite names = RecipeText::read(text);
    for (int language = 0; language < RecipeDataCache::getLocalCount(); ++language)
        m_cache->insertRecipeFieldDisplayNameDataCache(language, group, field, names.string(language));
    return true;
}

bool RecipeService::updateRecipeFieldRow(const int &group, const int &field, const QString &column,
                                         const QVariant &value)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    QSqlQuery query(getRecipeDatabase());
    query.prepare(QStringLiteral("UPDATE %1 SET %2 = :var WHERE fieldID=%3")
                      .arg(RecipeTables::fieldTable(group), RecipeTables::quoted(column))
                      .arg(field));
    query.bindValue(QStringLiteral(":var"), value);
    if (!RecipeStatements::execUpdate(query))
        return false;
    if (column != strFieldI18NString) {
        m_cache->updateRecipeFieldDataCache(group, field, column, value);
        return true;
    }
    const I18nStringLite names = RecipeText::read(value.toByteArray());
    for (int language = 0; language < RecipeDataCache::getLocalCount(); ++language)
        m_cache->updateRecipeFieldDisplayNameDataCache(language, group, field, names.string(language));
    return true;
}

bool RecipeService::deleteFieldTableRow(int group, int field)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    if (!RecipeStatements::exec(getRecipeDatabase(), QStringLiteral("DELETE FROM %1 WHERE fieldID=%2")
                                                         .arg(RecipeTables::fieldTable(group))
                                                         .arg(field)))
        return false;
    m_cache->deleteRecipeFieldDataCache(group, field);
    m_cache->deleteRecipeFieldDisplayNameDataCache(RecipeDataCache::getLocalCount(), group, field);
    return true;
}

bool RecipeService::deleteFieldTableAllRow(int group)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    if (!RecipeStatements::exec(getRecipeDatabase(), QStringLiteral("DELETE FROM %1").arg(RecipeTables::fieldTable(group))))
        return false;
    m_cache->removeAllRecipeFieldDataCache(group);
    m_cache->deleteAllRecipeFieldDisplayNameDataCache(RecipeDataCache::getLocalCount(), group);
    return true;
}

QMap<int, QList<int>> RecipeService::getAllRcpFieldConnectedTags()
{
    QMap<int, QList<int>> result;
    for (int group : getRecipeGroupIDList()) {
        QList<int> tags;
        for (const QMap<int, QVariant> &field : getRecipeFieldDataMapDataCache(group))
            tags.append(field.value(TagIDIndex, 0).toInt());
        result.insert(group, tags);
    }
    return result;
}

QList<int> RecipeService::getRecipeTagIDs()
{
    QList<int> tags;
    for (const QMap<int, QVariant> &group : getRecipeGroupDataMapDataCache())
        tags << group.value(RcpIndexTagIDIndex, 0).toInt() << group.value(RcpRowOffsetTagIDIndex, 0).toInt();
    return tags;
}

bool RecipeService::isConsistentType(int rcpGrpRowID, int startIndex, int count)
{
    const QList<int> groups = getRecipeGroupIDList();
    if (rcpGrpRowID < 0 || rcpGrpRowID >= groups.size())
        return false;
    const QMap<int, QMap<int, QVariant>> fields = getRecipeFieldDataMapDataCache(groups.at(rcpGrpRowID));
    if (fields.isEmpty() || startIndex < 0 || startIndex + count > fields.size())
        return false;
    const TagSystem *tags = TagSystem::instance();
    if (!tags)
        return false;
    const QList<QMap<int, QVariant>> settings = fields.values();
    int previousType = -1;
    for (int i = startIndex; i < startIndex + count; ++i) {
        const int type = tags->getDataTypeByID(settings.at(i).value(TagIDIndex).toInt());
        if (i > startIndex && type != previousType)
            return false;
        previousType = type;
    }
    return true;
}

bool RecipeService::appendRecipeItemEditor(int group, int recipe, QByteArray &text)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    QSqlDatabase db = getRecipeDatabase();
    if (!db.tables(QSql::Tables).contains(RecipeTables::itemTable(group)) && !createRecipeItemDataTable(db, group))
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO %1 (rcpID,rcpI18NString) VALUES (:rcpID,:rcpI18NString)")
                      .arg(RecipeTables::itemTable(group)));
    query.bindValue(QStringLiteral(":rcpID"), recipe);
    query.bindValue(QStringLiteral(":rcpI18NString"), text);
    const bool ok = query.exec();
    query.finish();
    if (ok)
        m_cache->insertRecipeItemDataCache(group, recipe, RecipeDataCache::getLocalCount(), text);
    return ok;
}

bool RecipeService::updateRecipeItemEditor(int group, int recipe, QByteArray &text)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    QSqlQuery query(getRecipeDatabase());
    query.prepare(QStringLiteral("UPDATE %1 SET rcpI18NString = :rcpI18NString WHERE rcpID=%2")
                      .arg(RecipeTables::itemTable(group))
                      .arg(recipe));
    query.bindValue(QStringLiteral(":rcpI18NString"), text);
    if (!RecipeStatements::execUpdate(query))
        return false;
    m_cache->updateRecipeItemDataCache(group, recipe, RecipeDataCache::getLocalCount(), text);
    return true;
}

bool RecipeService::deleteRecipeItemEditor(int group, int recipe)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    if (!RecipeStatements::exec(getRecipeDatabase(), QStringLiteral("DELETE FROM %1 WHERE rcpID=%2")
                                                         .arg(RecipeTables::itemTable(group))
                                                         .arg(recipe)))
        return false;
    m_cache->removeOneRecipeItemDataCache(group, recipe, RecipeDataCache::getLocalCount());
    return true;
}

bool RecipeService::deleteRecipeItemsEditor(const int &group, const QList<int> &recipes)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    QStringList ids;
    for (int recipe : recipes)
        ids.append(QString::number(recipe));
    if (!RecipeStatements::exec(getRecipeDatabase(), QStringLiteral("DELETE FROM %1 WHERE rcpID IN (%2)")
                                                         .arg(RecipeTables::itemTable(group), ids.join(QLatin1Char(',')))))
        return false;
    for (int recipe : recipes)
        m_cache->removeOneRecipeItemDataCache(group, recipe, RecipeDataCache::getLocalCount());
    return true;
}

bool RecipeService::deleteAllRecipeItemEditor(int group)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    if (!RecipeStatements::exec(getRecipeDatabase(), QStringLiteral("DELETE FROM %1").arg(RecipeTables::itemTable(group))))
        return false;
    m_cache->removeRecipeItemDataCache(group, RecipeDataCache::getLocalCount());
    return true;
}

// The base enters the pattern escaped: it is a name, not a pattern.
QString RecipeService::getNewName(const QString &base, const QStringList &names, const int &width)
{
    constexpr int HighestNumber = 9999;
    auto numbered = [&](int number) {
        return QStringLiteral("%1_%2").arg(base).arg(number, width, 10, QLatin1Char('0'));
    };
    QStringList sorted = names;
    sorted.sort();
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(%1_)(\\d*)").arg(QRegularExpression::escape(base))));
    const int last = sorted.lastIndexOf(pattern);
    if (last >= 0)
        return numbered(pattern.match(sorted.at(last)).captured(2).toInt() + 1);

    QString candidate;
    for (int number = names.size() + 1; number <= HighestNumber; ++number) {
        candidate = numbered(number);
        if (!sorted.contains(candidate))
            break;
    }
    return candidate;
}

bool RecipeService::isCanBlockCommand(int group)
{
    if (!getRecipeGroupIDList().contains(group))
        return false;
    const QMap<int, QMap<int, QVariant>> fields = getRecipeFieldDataMapDataCache(group);
    const TagSystem *tags = TagSystem::instance();
    if (fields.isEmpty() || !tags)
        return false;
    QStringList addresses;
    int firstTag = -1;
    for (const QMap<int, QVariant> &field : fields) {
        const int tag = field.value(TagIDIndex).toInt();
        bool ok = false;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tag, ok);
        if (!ok)
            return false;
        if (firstTag < 0) {
            firstTag = tag;
        } else if (tags->getLinkID(firstTag) != tags->getLinkID(tag)
                   || tags->getDataTypeByID(firstTag) != tags->getDataTypeByID(tag)) {
            return false;
        }
        addresses.append(command.address);
    }
    QStringList consecutive;
    for (const CommunicatorCommand &command : tags->getContinuousCommand(firstTag, fields.size()))
        consecutive.append(command.address);
    return addresses == consecutive;
}

// The cache follows only a written row.
bool RecipeService::saveNormalizeCommandsResult(const QSqlDatabase &db, int group, const QByteArray &result,
                                                const bool &has)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE recipeGroup SET recipeBlockCommands = :recipeBlockCommands ,"
                                 "hasBlockCommands = :hasBlockCommands  where rcpGrpID=:rcpGrpID"));
    query.bindValue(QStringLiteral(":hasBlockCommands"), has ? 1 : 0);
    query.bindValue(QStringLiteral(":recipeBlockCommands"), result);
    query.bindValue(QStringLiteral(":rcpGrpID"), group);
    if (!RecipeStatements::execUpdate(query))
        return false;
    m_cache->setRecipeGroupDataMapDataCache(group, HasBlockCommandsIndex, has ? 1 : 0);
    m_cache->setRecipeGroupDataMapDataCache(group, RecipeBlockCommandsIndex, result);
    return true;
}

void RecipeService::getNormalizeCommandsResult(const int &group, QByteArray &result)
{
    const QMap<int, QMap<int, QVariant>> groups = getRecipeGroupDataMapDataCache();
    if (groups.contains(group))
        result = groups.value(group).value(RecipeBlockCommandsIndex).toByteArray();
}

bool RecipeService::hasBlockCommands(const int &group)
{
    const QMap<int, QMap<int, QVariant>> groups = getRecipeGroupDataMapDataCache();
    if (!groups.contains(group))
        return false;
    const QMap<int, QVariant> settings = groups.value(group);
    return settings.value(UseBlockCommandsIndex).toBool() && settings.value(HasBlockCommandsIndex).toBool();
}
