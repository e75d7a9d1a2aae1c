#ifndef RECIPESERVICEINTERFACEFORWIDGET_H
#define RECIPESERVICEINTERFACEFORWIDGET_H

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>

// The recipe data as screen controls see it: groups, their recipes and
// fields, and the values stored for them. The recipe service implements it;
// controls reach it through AbstractServiceFactory, or are handed the
// service object and cast it.
class RecipeServiceInterfaceForWidget
{
public:
    virtual ~RecipeServiceInterfaceForWidget() = default;

    // The ids of all recipe groups, in the service's order.
    virtual QList<int> getRecipeGroupIDList() = 0;
    // Group id to the group's display name in `language`.
    virtual QMap<int, QString> getRecipeGroupDisplayNameMapDataCache(int language) = 0;
    // The recipe item ids of a group, in row order.
    virtual QList<int> getRecipeItemIDList(int group) = 0;
    // The names of a group's recipes in `language`, in row order.
    virtual QStringList getRecipeItemListDataCache(int language, int group) = 0;
    // Field id (ascending) to the field's attributes: 0 its recipe element
    // tag, 3 the tag bound to it, 4 its stored value bytes.
    virtual QMap<int, QMap<int, QVariant>> getRecipeFieldDataMapDataCache(int group) = 0;
    // Fills `values` with the texts of `fieldCount` fields from `firstField`
    // on, recipe by recipe, for `recipeCount` recipes from `recipePosition`.
    virtual void getRecipeValue(int groupPosition, int recipePosition, int firstField, QList<QByteArray> &values,
                                int dataSize, int fieldCount, int recipeCount) = 0;
    // Stores `fieldCount` value texts from `firstField` on in one recipe.
    virtual void setRecipeValue(int groupPosition, int recipePosition, int firstField,
                                const QList<QByteArray> &values, int fieldCount) = 0;
    // Font data of the recipe texts; the panel's service has none.
    virtual QMap<QString, QString> outputfontMap(int languageCount, QFont font) = 0;
};

#define RecipeServiceInterfaceForWidget_iid "zqeditor.services.RecipeServiceInterfaceForWidget"
Q_DECLARE_INTERFACE(RecipeServiceInterfaceForWidget, RecipeServiceInterfaceForWidget_iid)

#endif // RECIPESERVICEINTERFACEFORWIDGET_H
