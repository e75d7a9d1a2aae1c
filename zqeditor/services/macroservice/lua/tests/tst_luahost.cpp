// The Lua host: its sandbox, compiling, running, the stop hook and the
// registry, with a back end the test plays.
#include "luahost.h"
#include "macrotesting.h"
#include "messagecapture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <thread>

using kmacro::Lua;

namespace {

// Each test gets a new back end and a new Lua state, so no global, stop request or log entry
// passes from one test to another. The service is declared before the host and so destroyed after
// it; the registry's pointer to it stays valid for the whole life of the state.
class LuaHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // state without a null check.
        ASSERT_NE(lua.lua_get_buffer(), nullptr);
        // The registry keeps a bare void pointer, and stopFromInside casts it back to
        // MacroServiceInterface. It must therefore be stored as that same type; the address of the
        // derived object could differ from that of its interface part.
        lua.setRegistry(Lua::ServiceKey, static_cast<MacroServiceInterface *>(&service));
    }

    QString run(const QByteArray &source) { return runMacroText(lua, service, source); }

    FakeMacroService service;
    Lua lua;
};

// Sets the back end's stop request, as another thread would, from inside the macro.
int stopFromInside(lua_State *L)
{
    static_cast<MacroServiceInterface *>(Lua::getRegistry(L, Lua::ServiceKey))->forceExit();
    // No results for Lua. The macro goes on after this call until the count hook next looks at the
    // request.
    return 0;
}

} // namespace

TEST_F(LuaHostTest, MacrosSeeOnlyTheSandbox)
{
    // A macro's only output here is its error text, so the last two rows pass their results
    // through error(). The first gives 6 * 7 = 42; the second floors 2.5 to 2 and turns the two
    // clock checks into 1.
    const struct
    {
        const char *source;
        const char *reported;
    } cases[] = {
        {"os.execute('true')", "attempt to call field 'execute'"},
        {"os.remove('/tmp/x')", "attempt to call field 'remove'"},
        {"io.open('/etc/passwd')", "attempt to index global 'io'"},
        {"dofile('/etc/passwd')", "attempt to call global 'dofile'"},
        {"loadfile('/etc/passwd')", "attempt to call global 'loadfile'"},
        {"loadstring('return 1')", "attempt to call global 'loadstring'"},
        {"require('os')", "attempt to call global 'require'"},
        {"debug.getregistry()", "attempt to index global 'debug'"},
        {"local f, message = load(string.dump(function() return 1 end)) error(message)",
         "attempt to load a binary chunk (mode is 't')"},
        {"local f, message = load(string.dump(function() return 1 end), 'x', 'b') error(message)",
         "attempt to load a binary chunk (mode is 't')"},
        {"error('result ' .. load('return 6 * 7')())", "test\"]:1: result 42"},
        {"error(string.format('%d %d', math.floor(2.5), os.time() > 0 and os.clock() >= 0 and 1 or 0))",
         "test\"]:1: 2 1"},
    };
    // The second run() is evaluated only when the check fails, to show the whole text.
    for (const auto &c : cases)
        EXPECT_TRUE(run(c.source).contains(QString::fromLatin1(c.reported))) << c.source << ": "
                                                                             << qPrintable(run(c.source));
}

TEST_F(LuaHostTest, TheTrialRunFindsRunTimeErrorsUnlessSkipped)
{
    QByteArray bytecode("untouched");
    QString error;
    EXPECT_EQ(Lua::compileLua("undefined_function()", bytecode, error, {}, QStringLiteral("Mixer"), true), 0);
    // Escape followed by "Lua" is the signature that opens precompiled Lua code.
    EXPECT_TRUE(bytecode.startsWith("\x1bLua"));
    EXPECT_TRUE(error.isEmpty());

    bytecode = "untouched";
    // The same source fails now because calling an unknown global is an error only when the code
    // is executed, which the trial run does.
    EXPECT_EQ(Lua::compileLua("undefined_function()", bytecode, error, {}, QStringLiteral("Mixer"), false), -1);
    EXPECT_EQ(bytecode, QByteArray("untouched"));
    EXPECT_EQ(error, QStringLiteral("[string \"Mixer\"]:1: attempt to call global 'undefined_function' (a nil value)"));

    // A syntax error is found while compiling, before any trial run, so both settings must fail.
    // The text is cleared on each pass so that an earlier message cannot satisfy the check.
    for (bool skip : {true, false}) {
        error.clear();
        EXPECT_EQ(Lua::compileLua("x = = 1", bytecode, error, {}, QStringLiteral("Mixer"), skip), -1);
        EXPECT_TRUE(error.startsWith(QStringLiteral("[string \"Mixer\"]:1:"))) << qPrintable(error);
    }
    EXPECT_EQ(bytecode, QByteArray("untouched"));

    // In the trial run every function is a placeholder and the tables only remember.
    EXPECT_EQ(Lua::compileLua("assert(ADD(1, 2) == 0) assert(__tag__7 == 0) tag.__tag__3 = 5 "
                              "assert(tag.__tag__3 == 5) int.__1_4_10_0_0 = 9 assert(int.__1_4_10_0_0 == 9) "
                              "assert(tag.__tag__4 == 0)",
                              bytecode, error, {7}, QStringLiteral("Trial"), false),
              0)
        << qPrintable(error);
}

TEST_F(LuaHostTest, OnlySourceTextIsCompiled)
{
    QByteArray bytecode;
    QString error;
    ASSERT_EQ(Lua::compileLua("x = 1", bytecode, error, {}, QStringLiteral("A"), true), 0);
    QByteArray again;
    // Bytecode passed as source must be refused even though it comes from compileLua itself.
    EXPECT_EQ(Lua::compileLua(bytecode, again, error, {}, QStringLiteral("A"), true), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("binary chunk"))) << qPrintable(error);
}

TEST_F(LuaHostTest, AStopEndsAnEndlessMacroWithinTenInstructions)
{
    lua_register(lua.lua_get_buffer(), "stop", stopFromInside);
    // n is a global, so its last value can be read from the state after the macro has ended. One
    // pass of the loop takes several instructions, so a hook that fires within 10 of them leaves n
    // at 10 or less.
    EXPECT_TRUE(run("stop() n = 0 while true do n = n + 1 end").endsWith(QStringLiteral("macro was interrupted")));
    lua_State *L = lua.lua_get_buffer();
    lua_getglobal(L, "n");
    EXPECT_LE(lua_tointegerx(L, -1, nullptr), 10);
    lua_pop(L, 1);

    // Catching the error does not help: the stop stands until the next run.
    EXPECT_TRUE(run("stop() while true do pcall(function() while true do end end) end")
                    .endsWith(QStringLiteral("macro was interrupted")));
    EXPECT_EQ(run("x = 1"), QString());
}

TEST_F(LuaHostTest, AStopFromAnotherThreadEndsTheMacro)
{
    QByteArray bytecode;
    QString error;
    ASSERT_EQ(Lua::compileLua("while true do end", bytecode, error, {}, QStringLiteral("Loop"), true), 0);
    // The delay lets the macro get into its loop before the stop is asked.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        service.forceExit();
    });
    QElapsedTimer clock;
    clock.start();
    lua.runLuaBytecode(bytecode);
    EXPECT_LT(clock.elapsed(), 1000);
    // Joined before the ASSERT below: its early return would otherwise destroy a joinable thread,
    // which ends the whole program.
    stopper.join();
    ASSERT_EQ(service.reported.size(), 1);
    EXPECT_EQ(service.reported.first(), QStringLiteral("[string \"Loop\"]:1: macro was interrupted"));
}

TEST_F(LuaHostTest, AMacroCannotTakeMoreThanItsMemory)
{
    // 100 strings of about 1,000,000 bytes need some 100 MB against a limit of 33,554,432 bytes;
    // the 10 strings of the second macro fit. The table is local, so nothing refers to it once its
    // macro is over.
    EXPECT_TRUE(run("local t = {} for i = 1, 100 do t[i] = string.rep('x', 1000000) .. i end")
                    .contains(QStringLiteral("not enough memory")));
    // What it held is given back: the next macro has room again.
    EXPECT_EQ(run("local t = {} for i = 1, 10 do t[i] = string.rep('x', 1000000) .. i end"), QString());
}

TEST_F(LuaHostTest, GlobalsStayFromOneMacroToTheNext)
{
    // The first run finds nil and stores 1, the second stores 2, and the third reads it out
    // through its error text.
    EXPECT_EQ(run("counter = (counter or 0) + 1"), QString());
    EXPECT_EQ(run("counter = (counter or 0) + 1"), QString());
    EXPECT_TRUE(run("error('counter ' .. counter)").endsWith(QStringLiteral("counter 2")));
}

TEST_F(LuaHostTest, PseudoNamesAreNotCallableAtRunTime)
{
    EXPECT_TRUE(run("SYNC(1)").contains(QStringLiteral("attempt to call global 'SYNC' (a nil value)")));
    EXPECT_EQ(run("_SYNC(1)"), QString());
    EXPECT_EQ(run("SYNCB()"), QString());
    // The log holds one entry, so _SYNC(1) was callable but left no trace in the back end.
    EXPECT_EQ(service.log, QStringList({QStringLiteral("syncBack")}));
}

TEST_F(LuaHostTest, BytecodeThatDoesNotLoadRunsNothing)
{
    MessageCapture messages;
    // The signature is right but what follows is not, so loading fails. That goes to the message
    // log and not to reportErr, which takes the errors of running macros.
    lua.runLuaBytecode("\x1bLua garbage");
    EXPECT_TRUE(service.reported.isEmpty());
    EXPECT_TRUE(messages.contains(QStringLiteral("Couldn't load file: ")));
}

TEST_F(LuaHostTest, TheRegistryHoldsLightUserData)
{
    lua_State *L = lua.lua_get_buffer();
    const int top = lua_gettop(L);
    EXPECT_EQ(lua.getRegistry("never set"), nullptr);
    EXPECT_FALSE(lua.containsRegistry("never set"));
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(lua.getRegistry(Lua::ServiceKey), static_cast<MacroServiceInterface *>(&service));
    EXPECT_TRUE(lua.containsRegistry(Lua::ServiceKey));
    // A string under a key is not light user data, so it reads as null. lua_setfield pops the
    // value, which keeps the final stack check exact.
    lua_pushstring(L, "text value");
    lua_setfield(L, LUA_REGISTRYINDEX, "other");
    EXPECT_EQ(lua.getRegistry("other"), nullptr);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST(ArgumentToTagid, ReadsTheIdOfAReferenceText)
{
    // The id is the run of digits after the prefix, so "int.__7_3_10_0_0" gives 7. A wrong prefix
    // or a prefix without digits gives -1.
    const struct
    {
        const char *text;
        int id;
    } cases[] = {
        {"tag.__tag__42", 42}, {"int.__7_3_10_0_0", 7}, {"int.__7", 7},   {"x.__tag__42", -1},
        {"tag.42", -1},        {"tag.__tag__", -1},     {"12", -1},       {"", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kmacro::argumentToTagid(c.text), c.id) << c.text;
    // lua_tostring returns null for a value that is neither string nor number, and the block
    // functions pass that straight on.
    EXPECT_EQ(kmacro::argumentToTagid(nullptr), -1);
}
