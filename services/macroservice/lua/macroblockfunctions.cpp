// The block moves and fills of macros, which name their tags by reference
// text and their blocks by info list, and the multi-move and function
// generator over lists of tags and constants; the back end does the work.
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

// The arguments of MMOV and FG: an even number, at least two, each a
// number or a tag reference text.
bool readOperands(lua_State *L, const char *name, QList<MacroOperand> &operands, ErrorText &error)
{
    const int count = lua_gettop(L);
    if (count < 2 || count % 2 != 0) {
        error.set("%s(): invalid number of argument", name);
        return false;
    }
    for (int index = 1; index <= count; ++index) {
        MacroOperand operand;
        if (lua_type(L, index) == LUA_TNUMBER)
            operand.constant = double(lua_tonumberx(L, index, nullptr));
        else if (lua_type(L, index) == LUA_TSTRING)
            operand.tagId = tagAt(L, index);
        if (lua_type(L, index) != LUA_TNUMBER && !operand.isTag()) {
            error.set("%s(): invalid argument#%d", name, index);
            return false;
        }
        operands.append(operand);
    }
    return true;
}

bool multiMove(lua_State *L, ErrorText &error)
{
    QList<MacroOperand> operands;
    MacroServiceInterface *service = requireService(L, error);
    if (!service || !readOperands(L, "MMOV", operands, error))
        return false;
    if (!service->multiMov(operands))
        error.set("MMOV error(%d)", service->errNo());
    return !error.isSet();
}

bool generate(lua_State *L, double &y, ErrorText &error)
{
    QList<MacroOperand> operands;
    MacroServiceInterface *service = requireService(L, error);
    if (!service || !readOperands(L, "FG", operands, error))
        return false;
    y = service->functionGenerator(operands);
    return true;
}

} // namespace

int MFLua::lua_extern_mmov(lua_State *L)
{
    ErrorText error;
    multiMove(L, error);
    return raiseIfSet(L, error, 0);
}

int MFLua::lua_extern_fg(lua_State *L)
{
    ErrorText error;
    double y = 0;
    if (!generate(L, y, error))
        return raiseIfSet(L, error, 0);
    lua_pushnumber(L, y);
    return 1;
}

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
