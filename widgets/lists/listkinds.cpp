/*
 * Hands both selector classes to the kind registration under their class names.
 */
#include "listkinds.h"

#include "kindregistration.h"
#include "klist.h"
#include "krecipeselector.h"

void ListKinds::registerMissingKinds()
{
    registerMissingKind<KList>("KList");
    registerMissingKind<KRecipeSelector>("KRecipeSelector");
}
