#include "luahost.h"
#include "boundedpatterns.h"
#include "internalmemorymetamethods.h"
#include "macroserviceinterface.h"
#include "mflua.h"

#include <QDebug>

#include <lua.hpp>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kmacro {

namespace {

enum class StateKind { RunTime, EditTime };

// A macro's memory is bounded: past the budget the allocation fails, which
// ends the macro with "not enough memory" instead of starving the panel.
struct MemoryBudget
{
    size_t used = 0;
};

void *budgetedAlloc(void *userData, void *block, size_t oldSize, size_t newSize)
{
    auto *budget = static_cast<MemoryBudget *>(userData);
    const size_t old = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        budget->used -= old;
        return nullptr;
    }
    if (newSize > old && budget->used + (newSize - old) > Lua::MemoryLimit)
        return nullptr;
    void *resized = std::realloc(block, newSize);
    if (resized)
        budget->used = budget->used - old + newSize;
    return resized;
}

lua_State *newBudgetedState()
{
    auto *budget = new MemoryBudget;
    lua_State *L = lua_newstate(budgetedAlloc, budget);
    if (!L)
        delete budget;
    return L;
}

void closeState(lua_State *L)
{
    void *budget = nullptr;
    lua_getallocf(L, &budget);
    lua_close(L);
    delete static_cast<MemoryBudget *>(budget);
}

void armStopHook(lua_State *L)
{
    lua_sethook(L, MFLua::lua_hook, LUA_MASKCOUNT, MFLua::HookInstructionCount);
}

// A trial run at compile time ends at its deadline: a macro that loops
// without end must not hold the compiler. Past it every hook call raises,
// so a macro that catches the error meets it again.
thread_local std::chrono::steady_clock::time_point trialDeadline;

void trialRunHook(lua_State *L, lua_Debug *debug)
{
    if (std::chrono::steady_clock::now() > trialDeadline) {
        lua_sethook(L, trialRunHook, LUA_MASKCOUNT, 1);
        luaL_error(L, "the trial run took longer than %d ms", Lua::TrialRunLimitMs);
    }
    MFLua::lua_hook(L, debug);
}

// load() of a macro takes source text only: a binary chunk could be
// crafted to break the interpreter, which does not check bytecode.
int textOnlyLoad(lua_State *L)
{
    const int given = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    if (given >= 2)
        lua_pushvalue(L, 2);
    else
        lua_pushnil(L);
    lua_pushliteral(L, "t");
    int arguments = 3;
    if (given >= 4) {
        lua_pushvalue(L, 4);
        ++arguments;
    }
    lua_call(L, arguments, LUA_MULTRET);
    return lua_gettop(L) - given;
}

// Of the collector's options only "collect" (the default) and "count": the
// others ("stop", "setpause" ...) would change it for every later macro.
int collectOrCount(lua_State *L)
{
    const char *option = luaL_optstring(L, 1, "collect");
    if (std::strcmp(option, "collect") != 0 && std::strcmp(option, "count") != 0)
        return luaL_error(L, "collectgarbage: option '%s' is not available to macros", option);
    const int given = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, given, LUA_MULTRET);
    return lua_gettop(L);
}

void openSandbox(lua_State *L)
{
    luaL_requiref(L, "_G", luaopen_base, 1);
    lua_pop(L, 1);
    for (const char *name : {"dofile", "loadfile", "loadstring"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_getglobal(L, "load");
    lua_pushcclosure(L, textOnlyLoad, 1);
    lua_setglobal(L, "load");
    lua_getglobal(L, "collectgarbage");
    lua_pushcclosure(L, collectOrCount, 1);
    lua_setglobal(L, "collectgarbage");

    luaL_requiref(L, "string", luaopen_string, 1);
    BoundedPatterns::install(L);
    luaL_requiref(L, "math", luaopen_math, 1);
    lua_pop(L, 2);

    // Of the operating system only the clocks.
    luaL_requiref(L, "os", luaopen_os, 0);
    lua_createtable(L, 0, 2);
    for (const char *name : {"time", "clock"}) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_setglobal(L, "os");
    lua_pop(L, 1);

    armStopHook(L);
}

void registerFunctions(lua_State *L, StateKind kind)
{
    MFLua::initFuncList();
    for (int i = 0; i < MFLua::luaFuncCount(); ++i) {
        const LuaFuncItem &item = MFLua::item(i);
        const QByteArray name = item.name.toLatin1();
        if (kind == StateKind::EditTime)
            lua_register(L, name.constData(), MFLua::dummy_pseudo);
        else if (item.function && item.functionType != LuaFuncItem::Pseudo)
            lua_register(L, name.constData(), item.function);
    }
}

void installTable(lua_State *L, const char *name, lua_CFunction read, lua_CFunction write)
{
    lua_createtable(L, 0, 0);
    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, read);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, write);
    lua_setfield(L, -2, "__newindex");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_setglobal(L, name);
}

// The tables a macro may not change, each with the __newindex that guards
// it, in the registry under this key: rawset looks its table up there.
const char GuardedTablesKey[] = "hmi.guardedTables";

// A write to a name the runtime provides is an error the macro sees; a
// library (upvalue 2 true) takes no new names either.
int refuseProvidedName(lua_State *L)
{
    // (table, key, value); the provided names are upvalue 1.
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (!lua_isnil(L, -1)) {
        lua_pushvalue(L, 2);
        return luaL_error(L, "'%s' belongs to the runtime and cannot be replaced", luaL_tolstring(L, -1, nullptr));
    }
    if (lua_toboolean(L, lua_upvalueindex(2))) {
        lua_pushvalue(L, 2);
        return luaL_error(L, "'%s' cannot be added to a library of the runtime", luaL_tolstring(L, -1, nullptr));
    }
    lua_pop(L, 1);
    lua_rawset(L, 1);
    return 0;
}

// Pushes the guard of the provided names at `provided`, and keeps it as the
// guard of the table at `guarded`.
void pushGuard(lua_State *L, int provided, int guarded, bool library)
{
    provided = lua_absindex(L, provided);
    guarded = lua_absindex(L, guarded);
    lua_pushvalue(L, provided);
    lua_pushboolean(L, library);
    lua_pushcclosure(L, refuseProvidedName, 2);
    lua_getfield(L, LUA_REGISTRYINDEX, GuardedTablesKey);
    lua_pushvalue(L, guarded);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// rawset goes past __newindex: on a guarded table it asks the guard.
int guardedRawset(lua_State *L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    luaL_checkany(L, 3);
    lua_settop(L, 3);
    lua_getfield(L, LUA_REGISTRYINDEX, GuardedTablesKey);
    lua_pushvalue(L, 1);
    lua_rawget(L, -2);
    if (lua_isfunction(L, -1)) {
        for (int argument = 1; argument <= 3; ++argument)
            lua_pushvalue(L, argument);
        lua_call(L, 3, 0);
    } else {
        lua_settop(L, 3);
        lua_rawset(L, 1);
    }
    lua_settop(L, 1);
    return 1;
}

// A library table a macro reads but cannot change.
void replaceWithReadOnlyView(lua_State *L, int provided, const char *name)
{
    lua_getfield(L, provided, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_createtable(L, 0, 0);
    lua_createtable(L, 0, 3);
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "__index");
    pushGuard(L, -3, -2, true);
    lua_setfield(L, -2, "__newindex");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_setfield(L, provided, name);
    lua_pop(L, 1);
}

// Globals persist from one macro to the next on a runner, but what the
// runtime provides (the libraries, the macro functions, "tag" and "int")
// moves behind the globals table: a macro reads it as before, and can
// neither replace it nor change the libraries for the macros after it.
void protectProvidedNames(lua_State *L)
{
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, GuardedTablesKey);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    const int globals = lua_gettop(L);
    lua_createtable(L, 0, 256);
    const int provided = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, globals)) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, provided);
    }
    lua_pushnil(L);
    while (lua_next(L, provided)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, globals);
    }
    // The string methods of every string value go through the same view,
    // and no macro reaches the strings' metatable to change them.
    for (const char *name : {"string", "math", "os"})
        replaceWithReadOnlyView(L, provided, name);
    lua_pushliteral(L, "");
    if (lua_getmetatable(L, -1)) {
        lua_getfield(L, provided, "string");
        lua_setfield(L, -2, "__index");
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    lua_pushcfunction(L, guardedRawset);
    lua_setfield(L, provided, "rawset");

    lua_createtable(L, 0, 3);
    lua_pushvalue(L, provided);
    lua_setfield(L, -2, "__index");
    pushGuard(L, provided, globals, false);
    lua_setfield(L, -2, "__newindex");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, globals);
    lua_settop(L, globals - 1);
}

lua_State *newState(StateKind kind)
{
    lua_State *L = newBudgetedState();
    if (!L)
        return nullptr;
    openSandbox(L);
    registerFunctions(L, kind);
    if (kind == StateKind::RunTime) {
        installTable(L, "int", InternalMemoryMetamethods::runtime_read, InternalMemoryMetamethods::runtime_write);
        installTable(L, "tag", MFLua::lua_extern_comm_read, MFLua::lua_extern_comm_write);
    } else {
        installTable(L, "int", InternalMemoryMetamethods::compiletime_read,
                     InternalMemoryMetamethods::compiletime_write);
        installTable(L, "tag", MFLua::lua_local_comm_read, MFLua::lua_local_comm_write);
    }
    protectProvidedNames(L);
    return L;
}

struct StateCloser
{
    void operator()(lua_State *L) const { closeState(L); }
};

QString messageOnTop(lua_State *L)
{
    const char *message = lua_tostring(L, -1);
    return message ? QString::fromUtf8(message) : QStringLiteral("(error object is not a string)");
}

// A decimal integer right after `prefix`, as sscanf's "%d" reads it.
int numberAfter(const char *text, const char *prefix)
{
    const size_t length = std::strlen(prefix);
    if (std::strncmp(text, prefix, length) != 0)
        return -1;
    const char *start = text + length;
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return -1;
    return int(value);
}

} // namespace

Lua::Lua()
    : m_state(newState(StateKind::RunTime))
{
    if (!m_state)
        qWarning() << "macro: no Lua state; this runner runs no macro";
}

Lua::~Lua()
{
    if (m_state)
        closeState(m_state);
}

void Lua::setRegistry(const char *key, void *pointer)
{
    if (!m_state)
        return;
    lua_pushstring(m_state, key);
    lua_pushlightuserdata(m_state, pointer);
    lua_settable(m_state, LUA_REGISTRYINDEX);
}

bool Lua::containsRegistry(const char *key) const
{
    if (!m_state)
        return false;
    lua_pushstring(m_state, key);
    lua_gettable(m_state, LUA_REGISTRYINDEX);
    const bool found = lua_type(m_state, -1) == LUA_TLIGHTUSERDATA;
    lua_pop(m_state, 1);
    return found;
}

void *Lua::getRegistry(lua_State *L, const char *key)
{
    if (!L)
        return nullptr;
    lua_pushstring(L, key);
    lua_gettable(L, LUA_REGISTRYINDEX);
    void *pointer = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
    lua_pop(L, 1);
    return pointer;
}

int Lua::compileLua(const QByteArray &source, QByteArray &chunk, QString &error, const QList<QVariant> &tagIds,
                    const QString &chunkName, bool skipTrialRun)
{
    std::unique_ptr<lua_State, StateCloser> state(newState(StateKind::EditTime));
    lua_State *L = state.get();
    if (!L) {
        qDebug() << "allocate lua_state failed";
        return -1;
    }
    MFLua::clearMap();
    const QByteArray name = chunkName.toLatin1();
    if (luaL_loadbufferx(L, source.constData(), size_t(source.size()), name.constData(), "t") != LUA_OK) {
        error = messageOnTop(L);
        return -1;
    }
    for (const QVariant &tagId : tagIds) {
        lua_pushinteger(L, 0);
        lua_setglobal(L, QByteArray("__tag__" + QByteArray::number(tagId.toInt())).constData());
    }
    MFLua::lua_clear_exit();
    if (!skipTrialRun) {
        trialDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TrialRunLimitMs);
        lua_sethook(L, trialRunHook, LUA_MASKCOUNT, MFLua::HookInstructionCount);
        if (lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
            error = messageOnTop(L);
            return -1;
        }
    }
    chunk = source;
    return 0;
}

bool Lua::isSourceText(const QByteArray &chunk)
{
    // What Lua itself takes for a binary chunk: its signature's first byte.
    return !chunk.startsWith(LUA_SIGNATURE[0]);
}

int Lua::runLuaBytecode(const QByteArray &chunk, const QByteArray &chunkName)
{
    lua_State *L = m_state;
    if (!L)
        return 0;
    MFLua::clearMap();
    const int top = lua_gettop(L);
    auto *service = static_cast<MacroServiceInterface *>(getRegistry(L, ServiceKey));
    const char *name = chunkName.isEmpty() ? nullptr : chunkName.constData();
    if (luaL_loadbufferx(L, chunk.constData(), size_t(chunk.size()), name, "t") != LUA_OK) {
        // Lua does not verify bytecode: a chunk that is not text (a damaged
        // pool, or code from elsewhere) could break the interpreter.
        const QString message = QStringLiteral("macro code refused: ") + messageOnTop(L);
        qWarning().noquote() << message;
        if (service)
            service->reportErr(message);
    } else if (service) {
        service->clearExit();
        armStopHook(L);
        if (lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
            const QString message = messageOnTop(L);
            if (!service->reportErr(message))
                qDebug() << message;
        }
    } else {
        MFLua::lua_clear_exit();
        armStopHook(L);
        lua_pcall(L, 0, LUA_MULTRET, 0);
    }
    lua_settop(L, top);
    return 0;
}

int argumentToTagid(const char *text)
{
    if (!text)
        return -1;
    if (std::strncmp(text, "tag", 3) == 0)
        return numberAfter(text, "tag.__tag__");
    if (std::strncmp(text, "int", 3) == 0)
        return numberAfter(text, "int.__");
    return -1;
}

} // namespace kmacro
