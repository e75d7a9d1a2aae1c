/*
 * Keeps the registered recipe access in an atomic pointer, so a thread that loads it also sees
 * what was written before it was stored.
 */
#include "recipetagaccess.h"

#include <QAtomicPointer>

namespace {
QAtomicPointer<RecipeTagAccess> registeredAccess;
}

RecipeTagAccess::~RecipeTagAccess() = default;

RecipeTagAccess *RecipeTagAccess::instance()
{
    return registeredAccess.loadAcquire();
}

void RecipeTagAccess::setInstance(RecipeTagAccess *access)
{
    registeredAccess.storeRelease(access);
}

bool RecipeTagAccess::isRecipeAddress(const QString &address)
{
    return address.startsWith(QLatin1String("R>"), Qt::CaseInsensitive);
}
