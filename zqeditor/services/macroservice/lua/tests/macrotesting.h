#ifndef MACROTESTING_H
#define MACROTESTING_H

#include "fakemacroservice.h"
#include "luahost.h"

// Compiles `source` as the macro "test" (no trial run) and runs it on
// `lua`; the error texts the back end was given, joined by "|".
inline QString runMacroText(kmacro::Lua &lua, FakeMacroService &service, const QByteArray &source)
{
    QByteArray bytecode;
    QString error;
    if (kmacro::Lua::compileLua(source, bytecode, error, {}, QStringLiteral("test"), true) != 0)
        return QStringLiteral("compile error: ") + error;
    service.reported.clear();
    lua.runLuaBytecode(bytecode);
    return service.reported.join(QLatin1Char('|'));
}

#endif // MACROTESTING_H
