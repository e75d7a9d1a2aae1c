// The recipe texts of the editing form: every group, field and recipe name
// as one multi-language text, found by its id and written back to its row.
#include "recipeservice.h"

#include "recipeschema.h"
#include "recipetext.h"

#include <QSqlQuery>

namespace {

// Appends the text of column 1 of every row; the ids of column 0 when asked.
void appendTexts(const QSqlDatabase &db, const QString &statement, QList<I18nStringLite> &texts,
                 QList<int> *ids = nullptr)
{
    // A statement that fails adds nothing to either list, so a group whose table cannot be read
    // does not stop the loading of the others.
    QSqlQuery query(db);
    if (!query.exec(statement))
        return;
    while (query.next()) {
        if (ids)
            ids->append(query.value(0).toInt());
        texts.append(RecipeText::read(query.value(1).toByteArray()));
    }
}

} // namespace

// Rebuilds the list from the database. The groups are read first because their ids name the field
// and recipe tables read after them.
void RecipeService::setAllRecipeI18NStringIDList()
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    m_texts.clear();
    const QSqlDatabase db = getRecipeDatabase();
    QList<int> groups;
    appendTexts(db, QStringLiteral("select rcpGrpID,rcpGrpI18String from recipeGroup"), m_texts, &groups);
    for (int group : qAsConst(groups)) {
        appendTexts(db, QStringLiteral("select fieldID,fieldI18NString from %1").arg(RecipeTables::fieldTable(group)), m_texts);
        appendTexts(db, QStringLiteral("select rcpID,rcpI18NString from %1").arg(RecipeTables::itemTable(group)), m_texts);
    }
}

// Reloads the list before it collects the ids, so changes made with setI18nString and not yet
// saved are replaced by the stored texts.
QVector<int> RecipeService::getI18nStringIds()
{
    setAllRecipeI18NStringIDList();
    const RecipeDataCache::Lock lock = m_cache->lock();
    QVector<int> ids;
    for (const I18nStringLite &text : qAsConst(m_texts))
        ids.append(text.getId());
    return ids;
}

// Answers a copy of the first text with this id, or a newly made text when none is listed.
I18nStringLite RecipeService::getI18nString(int id)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    for (const I18nStringLite &text : qAsConst(m_texts)) {
        if (text.getId() == id)
            return text;
    }
    return I18nStringLite();
}

// Changes the listed text in memory only; saveI18nString writes it to its row. Language -1 means
// the current language, and an unknown id changes nothing.
void RecipeService::setI18nString(int id, int language, QString &text)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    const int slot = language == -1 ? RecipeDataCache::getLanguageID() : language;
    for (I18nStringLite &listed : m_texts) {
        if (listed.getId() == id) {
            listed.setString(slot, text);
            return;
        }
    }
}

// The owner is the group, then the recipe or field, whose id is the text's.
void RecipeService::saveI18nString(int id)
{
    // getI18nString takes the same lock again while it is held here, so the lock has to stay
    // re-entrant.
    const RecipeDataCache::Lock lock = m_cache->lock();
    QByteArray bytes = RecipeText::write(getI18nString(id));
    const QList<int> groups = getRecipeGroupIDList();
    if (groups.lastIndexOf(id) >= 0) {
        QVariant value(bytes);
        updateRecipeGroupData(id, QStringLiteral("rcpGrpI18String"), value);
        return;
    }
    for (int group : groups) {
        if (getRecipeItemIDList(group).contains(id)) {
            updateRecipeItemEditor(group, id, bytes);
            return;
        }
        // Only the ids matter here, the keys of the map, so the names of language 0 are enough.
        if (m_cache->getRecipeFieldDisplayNameMapDataCache(0, group).contains(id)) {
            updateRecipeFieldRow(group, id, strFieldI18NString, bytes);
            return;
        }
    }
}

// Strings are stored by their index as language. At run time no text is listed and the byte array
// is left alone; only the id of a fresh text comes back.
int RecipeService::insertNewRecipeI18NString(QStringList strings, QByteArray &text)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    I18nStringLite created;
    if (m_runtime)
        return created.getId();
    for (int slot = 0; slot < strings.size(); ++slot)
        created.setString(slot, strings.at(slot));
    m_texts.append(created);
    text = RecipeText::write(created);
    return created.getId();
}

// With 3 languages and allLanguages set, "Mix" becomes [Mix, Mix, Mix]; without it only language 0
// gets the name.
int RecipeService::insertNewRecipeI18NString(QString name, int languageCount, bool allLanguages, QByteArray &text)
{
    QStringList strings(name);
    for (int slot = 1; allLanguages && slot < languageCount; ++slot)
        strings.append(name);
    return insertNewRecipeI18NString(strings, text);
}

// False means the statement failed. A recipe without a row answers true and leaves the text as it
// was, so the caller cannot tell the two apart by the result.
bool RecipeService::getRecipeItemI18nString(const int &group, const int &recipe, I18nStringLite &text)
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    QSqlQuery query(getRecipeDatabase());
    if (!query.exec(QStringLiteral("SELECT rcpI18NString FROM %1 WHERE rcpID=%2").arg(RecipeTables::itemTable(group)).arg(recipe)))
        return false;
    if (query.next())
        text = RecipeText::read(query.value(0).toByteArray());
    return true;
}
