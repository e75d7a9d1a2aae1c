/*
 * Holds the recipe groups in a list, in the order they were added. The listing calls find a group
 * by its id, while the value calls take positions in that list, so the two kinds of number must
 * not be mixed. A recipe's row of values starts empty and grows as fields are written; reading
 * gives "0" for a field never stored.
 */
#include "fakerecipeservice.h"

void FakeRecipeService::addGroup(int id, const QString &name, const QStringList &recipes, int fieldCount)
{
    Group group{id, name, recipes, fieldCount, {}};
    // One empty row per recipe, since setValues() only replaces rows that exist.
    for (int i = 0; i < recipes.size(); ++i)
        group.values << QList<QByteArray>();
    m_groups << group;
}

QList<QByteArray> FakeRecipeService::values(int groupPosition, int recipePosition) const
{
    // A position out of range gives an empty list, the same as a recipe with nothing stored.
    return m_groups.value(groupPosition).values.value(recipePosition);
}

void FakeRecipeService::setValues(int groupPosition, int recipePosition, const QList<QByteArray> &values)
{
    // The group position is checked first because the recipe check indexes the list with it.
    // Values for an unknown position are dropped.
    if (groupPosition >= 0 && groupPosition < m_groups.size() && recipePosition >= 0
        && recipePosition < m_groups[groupPosition].values.size())
        m_groups[groupPosition].values[recipePosition] = values;
}

// The pointer goes into m_groups and holds only until that list changes. Of groups sharing an id,
// the first is found.
const FakeRecipeService::Group *FakeRecipeService::group(int id) const
{
    for (const Group &group : m_groups) {
        if (group.id == id)
            return &group;
    }
    return nullptr;
}

QList<int> FakeRecipeService::getRecipeGroupIDList()
{
    QList<int> ids;
    for (const Group &group : qAsConst(m_groups))
        ids << group.id;
    return ids;
}

QMap<int, QString> FakeRecipeService::getRecipeGroupDisplayNameMapDataCache(int)
{
    QMap<int, QString> names;
    // The map sorts by id, unlike the id list, and a repeated id keeps the last name.
    for (const Group &group : qAsConst(m_groups))
        names.insert(group.id, group.name);
    return names;
}

QList<int> FakeRecipeService::getRecipeItemIDList(int id)
{
    QList<int> ids;
    if (const Group *found = group(id)) {
        for (int row = 0; row < found->recipes.size(); ++row)
            ids << id * 100 + row;
    }
    return ids;
}

QStringList FakeRecipeService::getRecipeItemListDataCache(int, int id)
{
    const Group *found = group(id);
    return found ? found->recipes : QStringList();
}

QMap<int, QMap<int, QVariant>> FakeRecipeService::getRecipeFieldDataMapDataCache(int id)
{
    QMap<int, QMap<int, QVariant>> fields;
    if (const Group *found = group(id)) {
        for (int field = 0; field < found->fieldCount; ++field)
            fields.insert(field, {{0, -1}, {3, -1}});
    }
    return fields;
}

// Appends to `values` without clearing it, recipe after recipe: from field 1, two fields of two
// recipes give fields 1 and 2 of the first, then of the second.
void FakeRecipeService::getRecipeValue(int groupPosition, int recipePosition, int firstField,
                                       QList<QByteArray> &values, int, int fieldCount, int recipeCount)
{
    for (int recipe = recipePosition; recipe < recipePosition + recipeCount; ++recipe) {
        // The parameter `values` hides the method of that name, hence `this->`.
        const QList<QByteArray> stored = this->values(groupPosition, recipe);
        for (int field = firstField; field < firstField + fieldCount; ++field)
            values << stored.value(field, QByteArray("0"));
    }
}

void FakeRecipeService::setRecipeValue(int groupPosition, int recipePosition, int firstField,
                                       const QList<QByteArray> &values, int fieldCount)
{
    QList<QByteArray> stored = this->values(groupPosition, recipePosition);
    for (int i = 0; i < fieldCount && i < values.size(); ++i) {
        // Fills the gap before a field beyond the row's end: writing x to field 2 of an empty row
        // leaves "0", "0", x.
        while (stored.size() <= firstField + i)
            stored << QByteArray("0");
        stored[firstField + i] = values.at(i);
    }
    setValues(groupPosition, recipePosition, stored);
}

QMap<QString, QString> FakeRecipeService::outputfontMap(int languageCount, QFont font)
{
    return {{QStringLiteral("languages"), QString::number(languageCount)}, {QStringLiteral("family"), font.family()}};
}

// The service is not owned and must outlive its use through the registry.
FakeServiceFactory::FakeServiceFactory(RecipeServiceInterfaceForWidget *recipes)
    : m_recipes(recipes)
{
}

FakeServiceFactory::~FakeServiceFactory() = default;
