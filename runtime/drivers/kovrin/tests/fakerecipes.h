#ifndef FAKERECIPES_H
#define FAKERECIPES_H

#include "driverrecipeaccess.h"

#include <QHash>
#include <QList>
#include <QObject>

// Recipe groups as the host's recipe runtime serves them to drivers,
// registered while it lives. A group's field count is that of its first
// recipe unless set; it may also claim more recipes than it holds, whose
// reads then leave the list as passed, as the runtime does.
class FakeRecipes : public QObject, public DriverRecipeAccess
{
    Q_OBJECT
    Q_INTERFACES(DriverRecipeAccess)

public:
    using Recipe = QList<QByteArray>;

    FakeRecipes() { DriverRecipeAccess::setInstance(this); }
    ~FakeRecipes() override { DriverRecipeAccess::setInstance(nullptr); }

    void setGroup(int group, const QList<Recipe> &recipes, int claimedCount = -1, int fieldCount = -1)
    {
        m_groups[group] = recipes;
        m_counts[group] = claimedCount < 0 ? recipes.size() : claimedCount;
        m_fields[group] = fieldCount < 0 ? (recipes.isEmpty() ? 0 : recipes.first().size()) : fieldCount;
    }

    int getRecipeItemNum(int group) override { return m_counts.value(group); }
    int getRecipeFieldNum(int group) override { return m_fields.value(group); }
    void getRecipeValue(int group, int firstRow, int firstField, QList<QByteArray> &values, int elementSize,
                        int fieldCount, int recipeCount) override
    {
        const QList<Recipe> recipes = m_groups.value(group);
        if (firstRow < 0 || firstRow + recipeCount > recipes.size())
            return;
        values.clear();
        for (int row = firstRow; row < firstRow + recipeCount; ++row) {
            for (int field = firstField; field < firstField + fieldCount && field < recipes.at(row).size(); ++field) {
                QByteArray value = recipes.at(row).at(field);
                if (elementSize > 0)
                    value.resize(elementSize);
                values.append(value);
            }
        }
    }

private:
    QHash<int, QList<Recipe>> m_groups;
    QHash<int, int> m_counts;
    QHash<int, int> m_fields;
};

// One byte per field.
inline FakeRecipes::Recipe recipe(std::initializer_list<int> fields)
{
    FakeRecipes::Recipe out;
    for (const int field : fields)
        out.append(QByteArray(1, char(field)));
    return out;
}

#endif // FAKERECIPES_H
