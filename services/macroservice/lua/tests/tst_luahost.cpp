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

class LuaHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(lua.lua_get_buffer(), nullptr);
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
    return 0;
}

} // namespace

TEST_F(LuaHostTest, MacrosSeeOnlyTheSandbox)
{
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
    for (const auto &c : cases)
        EXPECT_TRUE(run(c.source).contains(QString::fromLatin1(c.reported))) << c.source << ": "
                                                                             << qPrintable(run(c.source));
}

TEST_F(LuaHostTest, TheTrialRunFindsRunTimeErrorsUnlessSkipped)
{
    QByteArray bytecode("untouched");
    QString error;
    EXPECT_EQ(Lua::compileLua("undefined_function()", bytecode, error, {}, QStringLiteral("Mixer"), true), 0);
    EXPECT_EQ(bytecode, QByteArray("undefined_function()"));
    EXPECT_TRUE(error.isEmpty());

    bytecode = "untouched";
    EXPECT_EQ(Lua::compileLua("undefined_function()", bytecode, error, {}, QStringLiteral("Mixer"), false), -1);
    EXPECT_EQ(bytecode, QByteArray("untouched"));
    EXPECT_EQ(error, QStringLiteral("[string \"Mixer\"]:1: attempt to call global 'undefined_function' (a nil value)"));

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

namespace {

// Real bytecode of a tiny chunk, as Lua's own compiler dumps it.
QByteArray bytecodeOf(const char *source)
{
    lua_State *L = luaL_newstate();
    QByteArray dumped;
    if (luaL_loadstring(L, source) == LUA_OK) {
        lua_dump(L,
                 [](lua_State *, const void *data, size_t size, void *bytes) {
                     static_cast<QByteArray *>(bytes)->append(static_cast<const char *>(data), int(size));
                     return 0;
                 },
                 &dumped);
    }
    lua_close(L);
    return dumped;
}

} // namespace

TEST_F(LuaHostTest, ThePoolKeepsTheCheckedTextAndNoBytecodeIsTaken)
{
    QByteArray chunk;
    QString error;
    ASSERT_EQ(Lua::compileLua("x = 1", chunk, error, {}, QStringLiteral("A"), true), 0);
    EXPECT_EQ(chunk, QByteArray("x = 1"));

    const QByteArray bytecode = bytecodeOf("x = 2");
    ASSERT_TRUE(bytecode.startsWith("\x1bLua"));
    QByteArray again;
    EXPECT_EQ(Lua::compileLua(bytecode, again, error, {}, QStringLiteral("A"), true), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("binary chunk"))) << qPrintable(error);

    // At run time a binary chunk is refused and the refusal reported; nothing of it runs.
    MessageCapture messages;
    lua.runLuaBytecode(bytecode, "A");
    ASSERT_EQ(service.reported.size(), 1);
    EXPECT_TRUE(service.reported.first().startsWith(QStringLiteral("macro code refused: ")));
    EXPECT_TRUE(service.reported.first().contains(QStringLiteral("binary chunk")));
    EXPECT_TRUE(messages.contains(QStringLiteral("macro code refused: ")));
    lua_State *L = lua.lua_get_buffer();
    lua_getglobal(L, "x");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(LuaHostTest, ATrialRunThatNeverEndsFailsTheCompileAtItsLimit)
{
    QByteArray chunk = "untouched";
    QString error;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Lua::compileLua("while true do pcall(function() while true do end end) end", chunk, error, {},
                              QStringLiteral("Loop"), false),
              -1);
    EXPECT_LT(clock.elapsed(), Lua::TrialRunLimitMs + 1000);
    EXPECT_TRUE(error.contains(QStringLiteral("the trial run took longer than"))) << qPrintable(error);
    EXPECT_EQ(chunk, QByteArray("untouched"));
    // A pattern that would backtrack for ages ends at its step budget first.
    EXPECT_EQ(Lua::compileLua("string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')", chunk, error, {},
                              QStringLiteral("Pattern"), false),
              -1);
    EXPECT_TRUE(error.contains(QStringLiteral("pattern too complex"))) << qPrintable(error);
}

TEST_F(LuaHostTest, WhatTheRuntimeProvidesCannotBeReplacedByAMacro)
{
    const struct
    {
        const char *source;
        const char *reported;
    } refused[] = {
        {"ADD = function() return 99 end", "'ADD' belongs to the runtime and cannot be replaced"},
        {"tag = {}", "'tag' belongs to the runtime and cannot be replaced"},
        {"int = nil", "'int' belongs to the runtime and cannot be replaced"},
        {"string = nil", "'string' belongs to the runtime and cannot be replaced"},
        {"rawset(_G, 'ADD', print)", "'ADD' belongs to the runtime and cannot be replaced"},
        {"string.rep = nil", "'rep' belongs to the runtime and cannot be replaced"},
        {"math.floor = print", "'floor' belongs to the runtime and cannot be replaced"},
        {"rawset(string, 'rep', print)", "'rep' belongs to the runtime and cannot be replaced"},
        {"rawset(math, 'floor', print)", "'floor' belongs to the runtime and cannot be replaced"},
        {"string.format2 = print", "'format2' cannot be added to a library of the runtime"},
        {"getmetatable('').__index = {}", "attempt to index a boolean value"},
        {"setmetatable(string, nil)", "cannot change a protected metatable"},
        {"setmetatable(_G, nil)", "cannot change a protected metatable"},
        {"setmetatable(tag, nil)", "cannot change a protected metatable"},
        {"collectgarbage('stop')", "option 'stop' is not available to macros"},
        {"collectgarbage('setpause', 1000)", "option 'setpause' is not available to macros"},
    };
    for (const auto &c : refused)
        EXPECT_TRUE(run(c.source).contains(QLatin1String(c.reported))) << c.source << ": " << qPrintable(run(c.source));

    // None of those changed what the next macro sees.
    EXPECT_EQ(run("assert(ADD(1, 1) == 2) assert(type(tag) == 'table') assert(string.rep('a', 2) == 'aa') "
                  "assert(('%d'):rep(2) == '%d%d') assert(('ab'):rep(3) == 'ababab') assert(math.floor(1.5) == 1) "
                  "assert(string.format2 == nil)"),
              QString());
    // A macro's own globals still stay, and collecting and counting still work.
    EXPECT_EQ(run("mine = 5 rawset(_G, 'other', 6) collectgarbage() assert(collectgarbage('count') > 0)"),
              QString());
    EXPECT_EQ(run("assert(mine == 5 and other == 6)"), QString());
}

// A back end whose stop is asked from the 50th look at it on: the first few
// looks come from the instruction hook before the pattern starts, the rest
// from inside the pattern's matching.
class LateStopService : public FakeMacroService
{
public:
    bool exitFlag() override { return ++looks > 50; }
    void clearExit() override { looks = 0; }
    int looks = 0;
};

TEST(BoundedPatterns, APatternThatBacktracksForAgesIsEndedByAStop)
{
    LateStopService service;
    Lua lua;
    lua.setRegistry(Lua::ServiceKey, static_cast<MacroServiceInterface *>(&service));
    QElapsedTimer clock;
    clock.start();
    const QString reported =
        runMacroText(lua, service, "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')");
    EXPECT_TRUE(reported.endsWith(QStringLiteral("macro was interrupted"))) << qPrintable(reported);
    EXPECT_GT(service.looks, 50);
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(LuaHostTest, APatternThatBacktracksForAgesEndsAtItsStepBudget)
{
    for (const char *source : {"string.gsub(string.rep('a', 40), string.rep('a*', 40) .. 'b', '')",
                               "for w in string.gmatch(string.rep('a', 40), string.rep('a*', 40) .. 'b') do end",
                               "local s = string.rep('a', 40) s:match(string.rep('a-', 40) .. 'b')"}) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(run(source).contains(QStringLiteral("pattern too complex"))) << source;
        EXPECT_LT(clock.elapsed(), 5000) << source;
    }
}

TEST_F(LuaHostTest, ThePatternFunctionsGiveLuasResults)
{
    const struct
    {
        const char *expression;
        const char *expected;
    } cases[] = {
        {"string.find('hello world', 'o w')", "5,7"},
        {"string.find('hello', 'l+')", "3,4"},
        {"string.find('hello', '(l)(l)')", "3,4,l,l"},
        {"string.find('a.b', '.', 1, true)", "2,2"},
        {"string.find('abc', '', 10)", "nil"},
        {"string.find('abc', '', 4)", "4,3"},
        {"string.find('abc', 'c', -1)", "3,3"},
        {"string.find('abc', '^b')", "nil"},
        {"string.match('key = value', '(%w+)%s*=%s*(%w+)')", "key,value"},
        {"string.match('  x', '()x')", "3"},
        {"string.match('f(a(b)c)d', '%b()')", "(a(b)c)"},
        {"string.match('THE (quick) fox', '%f[%a]%a+')", "THE"},
        {"string.match('abcabc', '(abc)%1')", "abc"},
        {"string.match('x = 10', '^(%a+) = (%d+)$')", "x,10"},
        {"string.match('2024-01-05', '(%d+)-(%d+)-(%d+)')", "2024,01,05"},
        {"string.match('[x]', '[%[]')", "["},
        {"string.match('aaa', 'a-b')", "nil"},
        {"string.match('aaab', 'a-b')", "aaab"},
        {"string.match('ab', 'a?b')", "ab"},
        {"string.match('hello', '[^aeiou]+')", "h"},
        {"string.match('x9', '[a-z][0-9]')", "x9"},
        {"string.match('end$', 'd$')", "nil"},
        {"string.match('a$b', '$b')", "$b"},
        {"string.gsub('hello world', 'o', '0')", "hell0 w0rld,2"},
        {"string.gsub('hello world', '(%w+)', '<%1>')", "<hello> <world>,2"},
        {"string.gsub('abc', '', '-')", "-a-b-c-,4"},
        {"string.gsub('abc', '%w', '%0%0', 2)", "aabbc,2"},
        {"string.gsub('abc', 'b', '%%')", "a%c,1"},
        {"string.gsub('a b', '%w', {a = 'x'})", "x b,2"},
        {"string.gsub('a b', '%w', function(c) if c == 'b' then return 'y' end end)", "a y,2"},
        {"string.gsub('abc', '^a', 'z')", "zbc,1"},
        {"string.gsub('aaa', 'a', 'b', -1)", "bbb,3"},
        {"('x'):rep(3):gsub('x', 'y')", "yyy,3"},
    };
    for (const auto &c : cases) {
        const QByteArray source = QByteArray("local parts = {} for i = 1, select('#', ") + c.expression
                                  + ") do parts[#parts + 1] = tostring((select(i, " + c.expression
                                  + "))) end result = #parts == 0 and 'nil' or parts[1] for i = 2, #parts do result = "
                                    "result .. ',' .. parts[i] end";
        EXPECT_EQ(run(source), QString()) << c.expression;
        lua_State *L = lua.lua_get_buffer();
        lua_getglobal(L, "result");
        EXPECT_STREQ(lua_tostring(L, -1), c.expected) << c.expression;
        lua_pop(L, 1);
    }

    const struct
    {
        const char *source;
        const char *reported;
    } errors[] = {
        {"string.find('a', '%')", "malformed pattern (ends with '%')"},
        {"string.find('a', '[a')", "malformed pattern (missing ']')"},
        {"string.find('a', '(a')", "unfinished capture"},
        {"string.match('a', 'a)')", "invalid pattern capture"},
        {"string.find('a', '%1')", "invalid capture index %1"},
        {"string.find('a', '%b')", "missing arguments to '%b'"},
        {"string.find('a', '%fx')", "missing '[' after '%f' in pattern"},
        {"string.gsub('a', 'a', '%2')", "invalid capture index"},
        {"string.gsub('a', 'a', '%x')", "invalid use of '%' in replacement string"},
        {"string.gsub('a', 'a', true)", "string/function/table expected"},
        {"string.gsub('a', 'a', function() return {} end)", "invalid replacement value (a table)"},
        {"string.find('a', string.rep('(', 40) .. 'a' .. string.rep(')', 40))", "too many captures"},
    };
    for (const auto &e : errors)
        EXPECT_TRUE(run(e.source).contains(QLatin1String(e.reported))) << e.source << ": " << qPrintable(run(e.source));

    // gmatch walks the matches, an empty one moving on by one.
    EXPECT_EQ(run("local words = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do "
                  "words[#words + 1] = k .. v end assert(#words == 2 and words[1] == 'a1' and words[2] == 'b2') "
                  "local n = 0 for _ in ('abc'):gmatch('x*') do n = n + 1 end assert(n == 4)"),
              QString());
}

TEST_F(LuaHostTest, AStopEndsAnEndlessMacroWithinTenInstructions)
{
    lua_register(lua.lua_get_buffer(), "stop", stopFromInside);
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
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        service.forceExit();
    });
    QElapsedTimer clock;
    clock.start();
    lua.runLuaBytecode(bytecode, "Loop");
    EXPECT_LT(clock.elapsed(), 1000);
    stopper.join();
    ASSERT_EQ(service.reported.size(), 1);
    EXPECT_EQ(service.reported.first(), QStringLiteral("[string \"Loop\"]:1: macro was interrupted"));
}

TEST_F(LuaHostTest, AMacroCannotTakeMoreThanItsMemory)
{
    EXPECT_TRUE(run("local t = {} for i = 1, 100 do t[i] = string.rep('x', 1000000) .. i end")
                    .contains(QStringLiteral("not enough memory")));
    // What it held is given back: the next macro has room again.
    EXPECT_EQ(run("local t = {} for i = 1, 10 do t[i] = string.rep('x', 1000000) .. i end"), QString());
}

TEST_F(LuaHostTest, GlobalsStayFromOneMacroToTheNext)
{
    EXPECT_EQ(run("counter = (counter or 0) + 1"), QString());
    EXPECT_EQ(run("counter = (counter or 0) + 1"), QString());
    EXPECT_TRUE(run("error('counter ' .. counter)").endsWith(QStringLiteral("counter 2")));
}

TEST_F(LuaHostTest, PseudoNamesAreNotCallableAtRunTime)
{
    EXPECT_TRUE(run("SYNC(1)").contains(QStringLiteral("attempt to call global 'SYNC' (a nil value)")));
    EXPECT_EQ(run("_SYNC(1)"), QString());
    EXPECT_EQ(run("SYNCB()"), QString());
    EXPECT_EQ(service.log, QStringList({QStringLiteral("syncBack")}));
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
    lua_pushstring(L, "text value");
    lua_setfield(L, LUA_REGISTRYINDEX, "other");
    EXPECT_EQ(lua.getRegistry("other"), nullptr);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST(ArgumentToTagid, ReadsTheIdOfAReferenceText)
{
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
    EXPECT_EQ(kmacro::argumentToTagid(nullptr), -1);
}
