/*
 * Publishes the registered observers through an atomic pointer: release on store, acquire on load,
 * without owning the object.
 */
#include "recipetagobservers.h"

#include <QAtomicPointer>

namespace {
QAtomicPointer<RecipeTagObservers> registeredObservers;
}

RecipeTagObservers::~RecipeTagObservers() = default;

RecipeTagObservers *RecipeTagObservers::instance()
{
    return registeredObservers.loadAcquire();
}

void RecipeTagObservers::setInstance(RecipeTagObservers *observers)
{
    registeredObservers.storeRelease(observers);
}
