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
// What the runtime provides cannot be replaced by a macro (a write to it is
// an error), nor changed for the macros after it: the libraries are read-only
// views, the collector answers only "collect" and "count", and the string
// library's pattern functions run on a step budget the stop reaches.
//
// A state's memory is bounded by MemoryLimit. One thread at a time per
// object.
class Lua
{
public:
    static constexpr const char *ServiceKey = "MacroServiceInterface";
    // The memory one state may take; past it a macro fails with "not enough memory".
    static constexpr size_t MemoryLimit = 32 * 1024 * 1024;
    static constexpr int TrialRunLimitMs = 2000;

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

    // Checks macro source text for the pool: it must load as Lua text and,
    // unless skipped, its trial run in an edit-time state (every tag global
    // of `tagIds` set to 0, at most TrialRunLimitMs) must end without an
    // error. The pool keeps the text itself: the run-time state takes text
    // only, since Lua does not verify bytecode. 0 on success with `chunk`
    // set; -1 with the Lua message in `error`, `chunk` untouched.
    static int compileLua(const QByteArray &source, QByteArray &chunk, QString &error,
                          const QList<QVariant> &tagIds, const QString &chunkName, bool skipTrialRun);

    // Whether the run-time state takes `chunk`: Lua text, never bytecode.
    static bool isSourceText(const QByteArray &chunk);

    // Runs one macro's chunk to its end; its error messages name the chunk
    // `chunkName` (the macro's name). A Lua error ends it; its message goes
    // to the back end's reportErr, as does the refusal of a chunk that is
    // not Lua text. Always 0.
    int runLuaBytecode(const QByteArray &chunk, const QByteArray &chunkName = QByteArray());

private:
    lua_State *m_state = nullptr;
};

// The tag id of a tag reference text ("tag.__tag__ID", or "int.__ID_..."
// for an internal-memory word); -1 for any other text.
int argumentToTagid(const char *text);

} // namespace kmacro

#endif // LUAHOST_H
