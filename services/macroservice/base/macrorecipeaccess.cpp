/*
 * Keeps the registered pointer in an atomic, so threads can fetch it while another replaces it.
 */
#include "macrorecipeaccess.h"

#include <atomic>

namespace {

std::atomic<MacroRecipeAccess *> s_access{nullptr};

} // namespace

MacroRecipeAccess *MacroRecipeAccess::instance()
{
    return s_access.load();
}

void MacroRecipeAccess::setInstance(MacroRecipeAccess *access)
{
    s_access = access;
}
