#ifndef RECIPEMACROSOURCE_H
#define RECIPEMACROSOURCE_H

#include <QByteArray>
#include <QList>

// The recipe groups as the recipe runtime's macro wrapper numbers them; the
// ZUD-Oviv driver keeps its serial-port commands there. The recipe runtime
// sits above the drivers, so it installs its wrapper at start-up; until then
// an inert source answers that no group has recipes or fields.
class RecipeMacroSource
{
public:
    virtual ~RecipeMacroSource();

    // Recipes of the group at position `group`.
    virtual int getRecipeItemNum(int group) = 0;
    // Fields of that group.
    virtual int getRecipeFieldNum(int group) = 0;
    // One value per field, for `recipeCount` recipes from `firstRecipe` and
    // `fieldCount` fields each from `firstField`; each value resized to
    // `size` bytes when `size` is above 0.
    virtual void getRecipeValue(int group, int firstRecipe, int firstField, QList<QByteArray> &values, int size,
                                int fieldCount, int recipeCount) = 0;

    // The installed source, or the inert one; never null.
    static RecipeMacroSource *current();
    // The caller keeps ownership; null puts the inert source back.
    static void install(RecipeMacroSource *source);
};

#endif // RECIPEMACROSOURCE_H
