/*
 * Decides whether a custom macro may take a new name and moves it to that name in the pool.
 */
#include "macronames.h"
#include "custommacrofunction.h"
#include "functionpool.h"

#include <QRegularExpression>

namespace MacroNames {

Verdict check(const kmacro::FunctionPool &pool, const QString &oldName, const QString &newName)
{
    static const QRegularExpression wordName(QStringLiteral("^\\w+$"));
    if (!wordName.match(newName).hasMatch())
        return Verdict::NotAWord;
    // Comes before the pool lookup, which would otherwise find the macro itself under its current
    // name and report a duplicate.
    if (newName == oldName)
        return Verdict::Unchanged;
    if (pool.getCustomFunction(newName))
        return Verdict::Duplicate;
    return Verdict::Accepted;
}

void rename(kmacro::FunctionPool &pool, kmacro::CustomMacroFunction *macro, const QString &newName)
{
    // The old key has to go while name() still returns it; after setName it could no longer be
    // looked up this way.
    pool.deleteCustomFunctionKeyOnly(macro->name());
    macro->setName(newName);
    pool.appendCustomFunction(macro);
}

} // namespace MacroNames
