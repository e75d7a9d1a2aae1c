#ifndef INTERNALMEMORYMETAMETHODS_H
#define INTERNALMEMORYMETAMETHODS_H

struct lua_State;

namespace kmacro {

// The metamethods of the "int" table: argument 1 the table, 2 the key
// text, 3 the value assigned. At run time they reach the internal memory's
// words (InternalMemoryAccess); at edit time they remember values.
namespace InternalMemoryMetamethods {

int runtime_read(lua_State *L);
int runtime_write(lua_State *L);
int compiletime_read(lua_State *L);
int compiletime_write(lua_State *L);

} // namespace InternalMemoryMetamethods

} // namespace kmacro

#endif // INTERNALMEMORYMETAMETHODS_H
