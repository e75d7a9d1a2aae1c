/*
 * Bridges Lua's __index and __newindex calls to InternalMemoryAccess: the entry points take key
 * and value from the Lua stack, and only the run-time pair also passes the back end.
 */
#include "internalmemorymetamethods.h"
#include "internalmemoryaccess.h"
#include "luahost.h"
#include "macroserviceinterface.h"

#include <lua.hpp>

namespace kmacro {

namespace InternalMemoryMetamethods {

namespace {

QByteArray keyText(lua_State *L)
{
    // The explicit length keeps zero bytes inside a key; a key that is neither string nor number
    // gives an empty array.
    size_t length = 0;
    const char *text = lua_tolstring(L, 2, &length);
    return text ? QByteArray(text, int(length)) : QByteArray();
}

MacroServiceInterface *service(lua_State *L)
{
    return static_cast<MacroServiceInterface *>(Lua::getRegistry(L, Lua::ServiceKey));
}

} // namespace

int runtime_read(lua_State *L)
{
    const InternalMemoryAccess::Value value = InternalMemoryAccess::runtimeRead(keyText(L), service(L));
    if (value.isNumber)
        lua_pushnumber(L, value.number);
    else
        lua_pushinteger(L, lua_Integer(value.integer));
    return 1;
}

int runtime_write(lua_State *L)
{
    // The value goes over in both forms: "12" arrives as 12 and 12.0, nil as 0 and 0.0.
    InternalMemoryAccess::runtimeWrite(keyText(L), qint64(lua_tointegerx(L, 3, nullptr)), lua_tonumberx(L, 3, nullptr),
                                       service(L));
    return 0;
}

int compiletime_read(lua_State *L)
{
    lua_pushinteger(L, InternalMemoryAccess::compiletimeRead(keyText(L)));
    return 1;
}

int compiletime_write(lua_State *L)
{
    // Only the integer form is passed here, narrowed to int.
    InternalMemoryAccess::compiletimeWrite(keyText(L), int(lua_tointegerx(L, 3, nullptr)));
    return 0;
}

} // namespace InternalMemoryMetamethods

} // namespace kmacro
