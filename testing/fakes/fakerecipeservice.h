#ifndef FAKERECIPESERVICE_H
#define FAKERECIPESERVICE_H

#include "emptyserviceregistry.h"
#include "recipeserviceinterfaceforwidget.h"

#include <QObject>

// A recipe service held in memory: groups of named recipes, each recipe a
// row of field value texts. Recipe item ids are group id × 100 + row.
class FakeRecipeService : public QObject, public RecipeServiceInterfaceForWidget
{
    Q_OBJECT
    Q_INTERFACES(RecipeServiceInterfaceForWidget)

public:
    using QObject::QObject;

    void addGroup(int id, const QString &name, const QStringList &recipes, int fieldCount = 0);
    // The stored texts of a recipe, by the group's and the recipe's positions.
    QList<QByteArray> values(int groupPosition, int recipePosition) const;
    void setValues(int groupPosition, int recipePosition, const QList<QByteArray> &values);

    QList<int> getRecipeGroupIDList() override;
    QMap<int, QString> getRecipeGroupDisplayNameMapDataCache(int language) override;
    QList<int> getRecipeItemIDList(int group) override;
    QStringList getRecipeItemListDataCache(int language, int group) override;
    QMap<int, QMap<int, QVariant>> getRecipeFieldDataMapDataCache(int group) override;
    void getRecipeValue(int groupPosition, int recipePosition, int firstField, QList<QByteArray> &values,
                        int dataSize, int fieldCount, int recipeCount) override;
    void setRecipeValue(int groupPosition, int recipePosition, int firstField, const QList<QByteArray> &values,
                        int fieldCount) override;
    QMap<QString, QString> outputfontMap(int languageCount, QFont font) override;

private:
    struct Group
    {
        int id;
        QString name;
        QStringList recipes;
        int fieldCount;
        QList<QList<QByteArray>> values;  // per recipe, per field
    };
    const Group *group(int id) const;

    QList<Group> m_groups;
};

// The process-wide service registry for a test: it offers `recipes` (none
// when null) and nothing else, and unregisters when it goes.
class FakeServiceFactory : public EmptyServiceRegistry
{
public:
    explicit FakeServiceFactory(RecipeServiceInterfaceForWidget *recipes);
    ~FakeServiceFactory();

    RecipeServiceInterfaceForWidget *recipeServiceInterfaceForWidget() override { return m_recipes; }

private:
    RecipeServiceInterfaceForWidget *m_recipes;
};

#endif // FAKERECIPESERVICE_H
