#ifndef RECIPEMACROSOURCE_H
#define RECIPEMACROSOURCE_H

#include <QByteArray>
#include <QList>

// The recipe groups as the recipe runtime's macro wrapper numbers them; the
// ZUD-Oviv driver keeps its serial-port commands there. The recipe runtime
// sits above the drivers, so it installs its wrapper at start-up; until then
// an inert source answers that no group has recipes or fields.
//
// Every copy of this code has its own installed source: the runtime's (the
// built-in driver uses it) and the one inside the ipp_link_drv plug-in.
// Link control hands a plug-in the runtime's forwarder() through the
// plug-in's SetRecipeMacroSource export, so both ask the wrapper that the
// recipe runtime installed in the runtime.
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
    // Answers with whatever current() is at the time of each call, in this
    // copy; lives as long as the process.
    static RecipeMacroSource *forwarder();
};

// The optional export of a driver plug-in that carries its own copy.
#define RecipeMacroSourceExport "SetRecipeMacroSource"
typedef void (*SetRecipeMacroSourceFunction)(RecipeMacroSource *source);

#endif // RECIPEMACROSOURCE_H
