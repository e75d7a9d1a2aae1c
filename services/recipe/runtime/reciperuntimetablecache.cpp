/*
 * Keeps the recipe names of each group ready for table views and renews them when groups change.
 * initData() creates a group's entry in the map, recipeTableModel() hands out a pointer into that
 * map, and dataChanged() refreshes entries that already exist, so a group has to pass through
 * initData() first. New names are asked for in the locale that is current at the time of the call.
 */
#include "reciperuntimetablecache.h"

#include "abstracti18nengine.h"
#include "abstractservicefactory.h"
#include "recipeserviceinterfaceforwidget.h"

RecipeRuntimeTableCache::RecipeRuntimeTableCache()
    : m_heads{KTableModelInterface::tr("ID"), KTableModelInterface::tr("Name")}
{
}

RecipeRuntimeTableCache::RecipeRuntimeTableCache(const RecipeRuntimeTableCache &other)
    : KTableModelInterface()
    , m_names(other.m_names)
    , m_heads(other.m_heads)
{
}

RecipeRuntimeTableCache &RecipeRuntimeTableCache::operator=(const RecipeRuntimeTableCache &other)
{
    m_names = other.m_names;
    m_heads = other.m_heads;
    return *this;
}

bool RecipeRuntimeTableCache::updateContent(const QStringList &names)
{
    m_names = names;
    emit rowCountChanged();
    return true;
}

QString RecipeRuntimeTableCache::dataAt(int row, int column)
{
    // With three names, rows 0 to 2 pass and -1 or 3 give an empty string; at() needs a valid
    // index.
    if (row < 0 || row >= m_names.size())
        return QString();
    if (column == 0)
        return QString::number(row);
    return column == 1 ? m_names.at(row) : QString();
}

KTableModelInterface *RecipeRuntimeCache::recipeTableModel(int group)
{
    // A lookup with operator[] would insert an empty model for an unknown group.
    auto model = m_models.find(group);
    return model == m_models.end() ? nullptr : &model.value();
}

void RecipeRuntimeCache::initData(int group, const QStringList &names)
{
    auto model = m_models.find(group);
    if (model == m_models.end())
        model = m_models.insert(group, RecipeRuntimeTableCache());
    model->updateContent(names);
}

void RecipeRuntimeCache::dataChanged(const QList<int> &groups)
{
    AbstractServiceFactory *registry = AbstractServiceFactory::instance();
    RecipeServiceInterfaceForWidget *recipes = registry ? registry->recipeServiceInterfaceForWidget() : nullptr;
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    // The models keep the names they have when either source is absent.
    if (!recipes || !engine)
        return;
    const int language = engine->findLocaleIndex(engine->findCurrentLocaleName());
    for (int group : groups) {
        auto model = m_models.find(group);
        if (model == m_models.end())
            continue;
        const QStringList names = recipes->getRecipeItemListDataCache(language, group);
        if (!names.isEmpty())
            model->updateContent(names);
    }
}
