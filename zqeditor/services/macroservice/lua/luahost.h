#ifndef LUAHOST_H
#define LUAHOST_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

struct lua_State;

namespace kmacro {

// The host of one Lua 5.2 state that runs macros. A macro sees a sandbox:
// the base library without dofile, loadfile and loadstring and with a load
// that takes source text only, the string and math libraries, and of os
// only time and clock. Beside them the state holds the macro functions of
// the catalogue, the tables "tag" (tags, field "__tag__ID") and "int"
// (internal-memory words, field "__ID_TYPE_CELL_BIT_SPARE"), and a count
// hook that ends a macro within 10 instructions once its stop is asked.
//
// The run-time state (this object) belongs to one macro back end, which
// stores itself in the registry under ServiceKey; the edit-time states of
// compileLua live for one compilation, with placeholder functions and
// tables that only remember values.
//
// A state's memory is bounded by MemoryLimit. One thread at a time per
// object.
class Lua
{
public:
    static constexpr const char *ServiceKey = "MacroServiceInterface";
    // The memory one state may take; past it a macro fails with "not enough memory".
    static constexpr size_t MemoryLimit = 32 * 1024 * 1024;

    Lua();
    ~Lua();

    Lua(const Lua &) = delete;
    Lua &operator=(const Lua &) = delete;

    // Null when the state could not be made; nothing then runs.
    lua_State *lua_get_buffer() const { return m_state; }

    // Light user data in the registry; null for a key never set or a value
    // of another kind. The stack is left as it was.
    void setRegistry(const char *key, void *pointer);
    bool containsRegistry(const char *key) const;
    void *getRegistry(const char *key) const { return getRegistry(m_state, key); }
    static void *getRegistry(lua_State *L, const char *key);

    // Compiles macro source text into bytecode after a trial run of it in
    // an edit-time state (unless skipped), with every tag global of
    // `tagIds` set to 0. 0 on success; -1 with the Lua message in `error`,
    // `bytecode` untouched.
    static int compileLua(const QByteArray &source, QByteArray &bytecode, QString &error,
                          const QList<QVariant> &tagIds, const QString &chunkName, bool skipTrialRun);

    // Runs one compiled macro to its end. A Lua error ends it; its message
    // goes to the back end's reportErr. Always 0.
    int runLuaBytecode(const QByteArray &bytecode);

private:
    lua_State *m_state = nullptr;
};

// The tag id of a tag reference text ("tag.__tag__ID", or "int.__ID_..."
// for an internal-memory word); -1 for any other text.
int argumentToTagid(const char *text);

} // namespace kmacro

#endif // LUAHOST_H
