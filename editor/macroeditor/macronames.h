#ifndef MACRONAMES_H
#define MACRONAMES_H

#include <QString>

namespace kmacro {
class CustomMacroFunction;
class FunctionPool;
} // namespace kmacro

// The naming rule every macro editor applies to a renamed custom macro:
// a word of letters, digits and "_" that no other custom macro has.
namespace MacroNames {

enum class Verdict { Accepted, Unchanged, NotAWord, Duplicate };

Verdict check(const kmacro::FunctionPool &pool, const QString &oldName, const QString &newName);

// Files `macro`, filed under its name, anew under `newName`.
void rename(kmacro::FunctionPool &pool, kmacro::CustomMacroFunction *macro, const QString &newName);

} // namespace MacroNames

#endif // MACRONAMES_H
