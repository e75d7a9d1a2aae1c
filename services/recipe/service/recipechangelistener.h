#ifndef RECIPECHANGELISTENER_H
#define RECIPECHANGELISTENER_H

#include <QVariant>

// What the recipe runtime is told when the service has changed recipe
// values in the panel runtime, always in this order: the recipe is marked
// changed, the change is announced, and, when the caller asks, the screens
// showing the recipe are given the new value. A field of -1 means any
// field of the recipe (the value is then invalid).
class RecipeChangeListener
{
public:
    virtual ~RecipeChangeListener() = default;

    virtual void setDirty(int group, int recipe, bool dirty) = 0;
    virtual void notifyUpdateRecipeData(const int &group, const int &recipe, const int &field) = 0;
    virtual void updateObserver(const int &group, const int &recipe, const int &field, QVariant value) = 0;
    // The group's recipes came anew (an import): its selectors and every
    // control bound to its recipes show them again.
    virtual void refreshGroup(int group) { Q_UNUSED(group) }
};

#endif // RECIPECHANGELISTENER_H
