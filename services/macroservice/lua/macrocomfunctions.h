#ifndef MACROCOMFUNCTIONS_H
#define MACROCOMFUNCTIONS_H

struct lua_State;

// The COM port functions of the catalogue ("_COMOPEN" ... "_COMCINQUE"),
// which compiled macros call for COMOPEN and the other COM pseudo
// functions. They reach the ports through the back end's MacroComService;
// soft failures push 0 (or -1 for "_COMERR"), the others raise
// "<NAME> error(<error number>)" and end the macro.
namespace kmacro {

int lua_extern_comopen(lua_State *L);
int lua_extern_comclose(lua_State *L);
int lua_extern_comerr(lua_State *L);
int lua_extern_comto(lua_State *L);
int lua_extern_comcfg(lua_State *L);
int lua_extern_comclr(lua_State *L);
int lua_extern_comcinque(lua_State *L);
int lua_extern_comwr(lua_State *L);
int lua_extern_comwr2(lua_State *L);
int lua_extern_comrd(lua_State *L);
int lua_extern_comrd2(lua_State *L);
int lua_extern_comrd3(lua_State *L);

} // namespace kmacro

#endif // MACROCOMFUNCTIONS_H
