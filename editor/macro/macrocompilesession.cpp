#include "macrocompilesession.h"
#include "custommacrofunction.h"
#include "functionpool.h"
#include "macrocompiletools.h"

#include <QMutex>

namespace {

QMutex &compileStateMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

MacroCompileSession::MacroCompileSession(const CustomMacros &customMacros, const MacroTagDirectory *tags)
    : m_lock(&compileStateMutex())
{
    MacroCompileTools::s_customMacros = customMacros;
    MacroCompileTools::s_tags = tags;
    // The project may have changed since the last compile: its recipe
    // service is looked up again.
    MacroCompileTools::recipe.clear();
}

MacroCompileSession::MacroCompileSession(const kmacro::FunctionPool &pool, const MacroTagDirectory *tags)
    : m_lock(&compileStateMutex())
{
    MacroCompileTools::s_customMacros = customMacrosOf(pool);
    MacroCompileTools::s_tags = tags;
    MacroCompileTools::recipe.clear();
}

MacroCompileSession::~MacroCompileSession()
{
    MacroCompileTools::s_customMacros.clear();
    MacroCompileTools::s_tags = nullptr;
}

MacroCompileSession::CustomMacros MacroCompileSession::customMacrosOf(const kmacro::FunctionPool &pool)
{
    CustomMacros macros;
    for (const QString &name : pool.getCustomFunctionNames()) {
        if (const kmacro::CustomMacroFunction *macro = pool.getCustomFunction(name))
            macros.insert(name, macro->body());
    }
    return macros;
}
