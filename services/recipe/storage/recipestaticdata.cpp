// The static data: the blobs that carry the group, field and recipe
// definitions in the run-time recipe database, their export from an
// editing-mode cache and their loading at run time.
#include "recipedatacache.h"

#include "recipeschema.h"
#include "recipestream.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QtDebug>

#include <functional>

namespace {

// The names to write per language: only language 0 when every language
// names alike (readers fall back to language 0), else every language.
template<typename Names>
QMap<int, Names> languagesToWrite(int languageCount, const std::function<Names(int)> &namesOf)
{
    // Language 0 is read whatever languageCount is, so the result holds key 0 even for a count of
    // 0 or 1.
    const Names first = namesOf(0);
    bool alike = true;
    // The loop stops at the first language that differs. With three languages named A, A, B it
    // ends at language 2, and then all three are written, the equal ones too.
    for (int language = 1; language < languageCount && alike; ++language)
        alike = namesOf(language) == first;

    QMap<int, Names> result;
    if (alike) {
        result.insert(0, first);
        return result;
    }
    for (int language = 0; language < languageCount; ++language)
        result.insert(language, namesOf(language));
    return result;
}

} // namespace

void RecipeDataCache::initRecipeGroupStaticDataRuntime()
{
    const Locker locker(m_mutex);
    QSqlQuery query(getRecipeDatabase());
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // A failed vacuum is only logged, since it merely compacts the database file; the settings
    // below are loaded either way.
    const bool vacuumed = query.exec(QStringLiteral("vacuum"));
    qDebug() << "recipe vacuum=====================>" << vacuumed
             << ": spent time:" << QDateTime::currentMSecsSinceEpoch() - start;
    // Only the first row counts. When the query fails or finds no row, the cached group maps stay
    // as they were.
    if (query.exec(QStringLiteral("select setting from rcp_grp_setting")) && query.next())
        importRecipeStaticData(query.value(QStringLiteral("setting")).toByteArray());
    query.finish();
}

void RecipeDataCache::importRecipeStaticData(const QByteArray &bytes)
{
    const Locker locker(m_mutex);
    // The field maps are emptied too, although this blob carries nothing for them: they hold
    // entries per group, which importRecipeFieldStaticData fills in again one group at a time.
    m_groupNameMap.clear();
    m_groupIdList.clear();
    m_groupDataMap.clear();
    m_fieldDataMap.clear();
    m_fieldIdLists.clear();
    m_fieldNameMap.clear();

    // The containers must be read in the order exportRecipeGroupStaticData writes them. Damage in
    // the second one leaves the names in place but the ids and the group data empty.
    RecipeStream::Reader in(bytes);
    in >> m_groupNameMap >> m_groupIdList >> m_groupDataMap;
}

void RecipeDataCache::importRecipeFieldStaticData(int group)
{
    const Locker locker(m_mutex);
    if (fieldsCached(group) || !RecipeTables::isRuntimeMode())
        return;
    QSqlQuery query(getRecipeDatabase());
    if (!query.exec(QStringLiteral("select rcp_field_setting from rcp_item_field_setting where rcpGrpID=%1").arg(group))
        || !query.next())
        return;

    QMap<int, NamesByGroup> names;
    QList<int> ids;
    QMap<int, QMap<int, QVariant>> settings;
    RecipeStream::Reader in(query.value(QStringLiteral("rcp_field_setting")).toByteArray());
    in >> names >> ids >> settings;
    // The blob maps language to group to names. For group 7 an entry {0: {7: names}} lands in
    // m_fieldNameMap[0][7], beside the groups loaded before.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        m_fieldNameMap[it.key()].insert(group, it->value(group));
    m_fieldIdLists.insert(group, ids);
    m_fieldDataMap.insert(group, settings);
    query.finish();
}

void RecipeDataCache::initRecipeItemStaticData(const int &group)
{
    const Locker locker(m_mutex);
    if (!RecipeTables::isRuntimeMode())
        return;
    // Unlike the field import, this has no check for cached data, so each run-time call reads the
    // row again and replaces the group's ids.
    QSqlQuery query(getRecipeDatabase());
    if (!query.exec(
            QStringLiteral("select rcpGrpID,rcp_item_setting from rcp_item_field_setting where rcpGrpID=%1").arg(group))
        || !query.next())
        return;

    QMap<int, QMap<int, QStringList>> names;
    QList<int> ids;
    RecipeStream::Reader in(query.value(QStringLiteral("rcp_item_setting")).toByteArray());
    in >> names >> ids;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        m_recipeNameMap[it.key()].insert(group, it->value(group));
    m_recipeIdLists.insert(group, ids);
    query.finish();
}

QByteArray RecipeDataCache::exportRecipeGroupStaticData()
{
    const Locker locker(m_mutex);
    // A null byte array tells the caller that the cache holds no complete group data to export.
    if (m_groupNameMap.isEmpty() || m_groupIdList.isEmpty() || m_groupDataMap.isEmpty())
        return QByteArray();
    const auto names = languagesToWrite<QMap<int, QString>>(
        getLocalCount(), [this](int language) { return m_groupNameMap.value(language); });

    RecipeStream::Writer out;
    out << names << m_groupIdList << m_groupDataMap;
    return out.bytes();
}

QMap<int, QByteArray> RecipeDataCache::exportRecipeFieldStaticData(const int &languageCount)
{
    const Locker locker(m_mutex);
    QMap<int, QByteArray> result;
    if (m_fieldDataMap.isEmpty() || m_fieldIdLists.isEmpty() || m_fieldNameMap.isEmpty())
        return result;
    for (int group : qAsConst(m_groupIdList)) {
        // The names are wrapped in a map with just this group, because the import looks them up by
        // group id. Languages are therefore compared group by group: one group may be stored under
        // language 0 alone while another gets every language.
        const auto names = languagesToWrite<NamesByGroup>(languageCount, [this, group](int language) {
            NamesByGroup entry;
            entry.insert(group, m_fieldNameMap.value(language).value(group));
            return entry;
        });
        RecipeStream::Writer out;
        out << names << m_fieldIdLists.value(group) << m_fieldDataMap.value(group);
        result.insert(group, out.bytes());
    }
    return result;
}

QMap<int, QByteArray> RecipeDataCache::exportRecipeItemStaticData(const int &languageCount)
{
    const Locker locker(m_mutex);
    QMap<int, QByteArray> result;
    if (m_recipeNameMap.isEmpty())
        return result;
    for (int group : qAsConst(m_groupIdList)) {
        QMap<int, QMap<int, QStringList>> names;
        // Recipe names are not folded into language 0. Two languages and group 7 give {0: {7:
        // names}, 1: {7: names}}, even when both lists are equal.
        for (int language = 0; language < languageCount; ++language)
            names[language].insert(group, m_recipeNameMap.value(language).value(group));
        result.insert(group, RecipeStream::recipeBlob(names, m_recipeIdLists.value(group)));
    }
    return result;
}
