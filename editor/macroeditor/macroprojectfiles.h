#ifndef MACROPROJECTFILES_H
#define MACROPROJECTFILES_H

#include "macrocompilesession.h"

#include <QString>

class MacroTagDirectory;

// Files custom macros, compiled, in a compiled project's macro folder (its
// "pool" and "mapping"), where the panel's macro runners take them by name.
namespace MacroProjectFiles {

// Compiles every macro of `customMacros` against `tags` (null: the current
// project's tag database) and files it under its name: a name the mapping
// holds keeps its id, a new one gets the next. The macros already filed
// stay. Nothing is written when a macro does not compile: false, with the
// macro and the compiler's message in `error`.
bool compileInto(const QString &macrosFolder, const MacroCompileSession::CustomMacros &customMacros,
                 const MacroTagDirectory *tags, QString *error);

} // namespace MacroProjectFiles

#endif // MACROPROJECTFILES_H
