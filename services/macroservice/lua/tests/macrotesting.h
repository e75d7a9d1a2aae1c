#ifndef MACROTESTING_H
#define MACROTESTING_H

#include "fakemacroservice.h"
#include "luahost.h"

#include <gtest/gtest.h>

#include <lua.hpp>

// Compiles `source` as the macro "test" (no trial run) and runs it on
// `lua`; the error texts the back end was given, joined by "|".
inline QString runMacroText(kmacro::Lua &lua, FakeMacroService &service, const QByteArray &source)
{
    QByteArray chunk;
    QString error;
    if (kmacro::Lua::compileLua(source, chunk, error, {}, QStringLiteral("test"), true) != 0)
        return QStringLiteral("compile error: ") + error;
    service.reported.clear();
    lua.runLuaBytecode(chunk, "test");
    return service.reported.join(QLatin1Char('|'));
}

// The value of `expression` in a macro run on `lua`: a number as a double,
// a string as bytes, invalid for nil. A failing macro fails the test.
inline QVariant evaluateMacroExpression(kmacro::Lua &lua, FakeMacroService &service, const QByteArray &expression)
{
    const QString reported = runMacroText(lua, service, "result = " + expression);
    EXPECT_TRUE(reported.isEmpty()) << expression.constData() << ": " << qPrintable(reported);
    lua_State *L = lua.lua_get_buffer();
    lua_getglobal(L, "result");
    QVariant value;
    if (lua_type(L, -1) == LUA_TNUMBER) {
        value = double(lua_tonumberx(L, -1, nullptr));
    } else if (lua_type(L, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char *text = lua_tolstring(L, -1, &length);
        value = QByteArray(text, int(length));
    }
    lua_pop(L, 1);
    return value;
}

// A run-time Lua state with a back end the test plays.
class MacroFunctionTest : public ::testing::Test
{
protected:
    void SetUp() override { lua.setRegistry(kmacro::Lua::ServiceKey, static_cast<MacroServiceInterface *>(&service)); }

    QString run(const QByteArray &source) { return runMacroText(lua, service, source); }
    QVariant evaluate(const QByteArray &expression) { return evaluateMacroExpression(lua, service, expression); }

    FakeMacroService service;
    kmacro::Lua lua;
};

#endif // MACROTESTING_H
