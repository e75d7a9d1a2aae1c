// The block moves and fills of macros: they name their tags by reference
// text and their blocks by info list, and leave the work to the back end.
#include "luafunctionsupport.h"
#include "mflua.h"

namespace kmacro {

namespace {

int tagAt(lua_State *L, int index)
{
    return argumentToTagid(lua_tostring(L, index));
}

// Raises "<name> error(n)" when the back end's operation failed.
template<typename Operation>
int blockOperation(lua_State *L, int arguments, const char *name, Operation operation)
{
    if (lua_gettop(L) != arguments)
        return 0;
    ErrorText error;
    if (MacroServiceInterface *service = requireService(L, error)) {
        if (!operation(*service))
            error.set("%s error(%d)", name, service->errNo());
    }
    return raiseIfSet(L, error, 0);
}

} // namespace

int MFLua::lua_extern_bmov(lua_State *L)
{
    return blockOperation(L, 4, "BMOV", [L](MacroServiceInterface &service) {
        return service.bmov(tagAt(L, 1), intArg(L, 2), tagAt(L, 3), intArg(L, 4));
    });
}

int MFLua::lua_extern_fill(lua_State *L)
{
    return blockOperation(L, 3, "FILL", [L](MacroServiceInterface &service) {
        return service.fill(tagAt(L, 1), tagAt(L, 2), intArg(L, 3));
    });
}

int MFLua::lua_extern_cfill(lua_State *L)
{
    return blockOperation(L, 3, "FILL", [L](MacroServiceInterface &service) {
        return service.constFill(double(lua_tonumberx(L, 1, nullptr)), tagAt(L, 2), intArg(L, 3));
    });
}

} // namespace kmacro
