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

MacroCompileSession::MacroCompileSession(const CustomMacros &customMacros)
    : m_lock(&compileStateMutex())
{
    MacroCompileTools::s_customMacros = customMacros;
}

MacroCompileSession::MacroCompileSession(const kmacro::FunctionPool &pool)
    : m_lock(&compileStateMutex())
{
    MacroCompileTools::s_customMacros = customMacrosOf(pool);
}

MacroCompileSession::~MacroCompileSession()
{
    MacroCompileTools::s_customMacros.clear();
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
