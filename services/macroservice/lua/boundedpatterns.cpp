/*
 * Runs Lua patterns with a backtracking matcher that counts its steps, so that a runaway pattern
 * can end in a Lua error. Each entry point fills a MatchState through begin and tries match at
 * successive start positions. There, match loops over simple items and recurses through the
 * repetition and capture helpers where it may have to come back. The captures a success leaves in
 * the state become results or replacement text. The step count runs on over all starts of one
 * call.
 */
#include "boundedpatterns.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

// The rules are Lua 5.2's: character classes, sets, the %b and %f items,
// back references, position captures, 32 captures and 200 nested items at
// most. Every frame here is plain data: a Lua error unwinds through it.

namespace kmacro {
namespace BoundedPatterns {
namespace {

constexpr char Escape = '%';
// A pattern without any of these matches only itself, which lets find use a plain search.
constexpr const char Specials[] = "^$*+?.([%-";
constexpr int MaxCaptures = 32;
// Limits nested match calls, and with them the use of the C stack.
constexpr int MaxDepth = 200;
// Both markers are negative, so they can't be taken for a real length, which is 0 or more.
constexpr ptrdiff_t Unfinished = -1;
constexpr ptrdiff_t Position = -2;

struct Capture
{
    const char *init;
    ptrdiff_t length;
};

// State shared by the whole recursion. Only capture entries below `level` are valid; those above
// are left over from abandoned attempts.
struct MatchState
{
    lua_State *L;
    const char *sourceStart;
    const char *sourceEnd;
    const char *patternEnd;
    int depthLeft;
    int level;
    long steps;
    Capture capture[MaxCaptures];
};

int uchar(char c)
{
    // Plain char may be signed, and the ctype functions need 0 to 255: byte 0xE9 would otherwise
    // arrive as -23.
    return static_cast<unsigned char>(c);
}

void begin(MatchState &ms, lua_State *L, const char *source, size_t sourceLength, const char *pattern,
           size_t patternLength)
{
    ms.L = L;
    ms.sourceStart = source;
    ms.sourceEnd = source + sourceLength;
    ms.patternEnd = pattern + patternLength;
    ms.depthLeft = MaxDepth;
    ms.level = 0;
    ms.steps = 0;
}

// One matching step; now and then the macro's stop gets its chance (the
// state's hook raises the stop's error) and the budget is checked.
void step(MatchState *ms)
{
    if (++ms->steps % StopCheckSteps != 0)
        return;
    // The hook is called directly, without an activation record, so the hook set on this state
    // must not use its second argument.
    if (lua_Hook hook = lua_gethook(ms->L))
        hook(ms->L, nullptr);
    if (ms->steps > StepBudget)
        luaL_error(ms->L, "pattern too complex");
}

const char *match(MatchState *ms, const char *s, const char *p);

// Turns the digit of a back reference into an index, '1' into 0. A capture that is still open is
// refused, as in "(%1)"; '0' gives -1 and is refused too.
int checkCapture(MatchState *ms, int letter)
{
    const int index = letter - '1';
    if (index < 0 || index >= ms->level || ms->capture[index].length == Unfinished)
        return luaL_error(ms->L, "invalid capture index %%%d", index + 1);
    return index;
}

// Searches from the innermost capture outwards: in "((a)b)" the first ')' closes index 1, and the
// second skips that finished one and closes index 0.
int captureToClose(MatchState *ms)
{
    for (int level = ms->level - 1; level >= 0; --level) {
        if (ms->capture[level].length == Unfinished)
            return level;
    }
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the place just after one single item, where a repetition suffix may stand. That place
// can be patternEnd; reading there gives the zero byte Lua keeps after each string.
const char *classEnd(MatchState *ms, const char *p)
{
    switch (*p++) {
    case Escape:
        if (p == ms->patternEnd)
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            ++p;
        // The first character is taken before ']' is looked for, so "[]]" is a set holding ']'.
        do {
            if (p == ms->patternEnd)
                luaL_error(ms->L, "malformed pattern (missing ']')");
            // An escaped character is skipped, so "%]" does not close the set. With '%' as the
            // last character nothing is skipped, and the next round raises the error.
            if (*(p++) == Escape && p < ms->patternEnd)
                ++p;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// An upper-case class letter negates the result: for 'D' and the byte '7', isdigit holds and the
// answer is false. Other characters stand for themselves, so "%." matches a dot.
bool matchClass(int c, int cl)
{
    bool result;
    switch (std::tolower(cl)) {
    case 'a': result = std::isalpha(c); break;
    case 'c': result = std::iscntrl(c); break;
    case 'd': result = std::isdigit(c); break;
    case 'g': result = std::isgraph(c); break;
    case 'l': result = std::islower(c); break;
    case 'p': result = std::ispunct(c); break;
    case 's': result = std::isspace(c); break;
    case 'u': result = std::isupper(c); break;
    case 'w': result = std::isalnum(c); break;
    case 'x': result = std::isxdigit(c); break;
    case 'z': result = c == 0; break;
    default: return cl == c;
    }
    return std::isupper(cl) ? !result : result;
}

// `p` is on the '[', `end` on the closing ']'.
bool matchBracketClass(int c, const char *p, const char *end)
{
    bool inSet = true;
    if (*(p + 1) == '^') {
        inSet = false;
        ++p;
    }
    while (++p < end) {
        if (*p == Escape) {
            ++p;
            if (matchClass(c, uchar(*p)))
                return inSet;
        } else if (*(p + 1) == '-' && p + 2 < end) {
            // A range needs an end before the closing bracket: "[a-z]" is one, while in "[a-]"
            // both characters are taken literally.
            p += 2;
            if (uchar(*(p - 2)) <= c && c <= uchar(*p))
                return inSet;
        } else if (uchar(*p) == c) {
            return inSet;
        }
    }
    return !inSet;
}

// Tests one byte against one item without moving on. `ep` must come from classEnd for the same
// `p`, since for a set ep - 1 has to be the closing bracket.
bool singleMatch(MatchState *ms, const char *s, const char *p, const char *ep)
{
    if (s >= ms->sourceEnd)
        return false;
    const int c = uchar(*s);
    switch (*p) {
    case '.': return true;
    case Escape: return matchClass(c, uchar(*(p + 1)));
    case '[': return matchBracketClass(c, p, ep - 1);
    default: return uchar(*p) == c;
    }
}

// `p` is on the two delimiters after "%b". With "()" and "(a(b)c)d" the depth goes 1, 2, 1, 0, and
// the result points to the 'd'.
const char *matchBalance(MatchState *ms, const char *s, const char *p)
{
    if (p >= ms->patternEnd - 1)
        luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    if (s >= ms->sourceEnd || *s != *p)
        return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms->sourceEnd) {
        // Closing is tested first, so with two equal delimiters the next one ends the match.
        if (*s == close) {
            if (--depth == 0)
                return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// Takes as many as possible, then gives back one at a time until the rest matches. For "a*ab" on
// "aaab" the count starts at 3, where the rest fails, and succeeds at 2.
const char *maxExpand(MatchState *ms, const char *s, const char *p, const char *ep)
{
    ptrdiff_t count = 0;
    while (singleMatch(ms, s + count, p, ep))
        ++count;
    for (; count >= 0; --count) {
        if (const char *result = match(ms, s + count, ep + 1))
            return result;
    }
    return nullptr;
}

// Tries the rest first and takes one more byte only when that fails, so "<.->" on "<a><b>" stops
// at "<a>".
const char *minExpand(MatchState *ms, const char *s, const char *p, const char *ep)
{
    for (;;) {
        if (const char *result = match(ms, s, ep + 1))
            return result;
        if (!singleMatch(ms, s, p, ep))
            return nullptr;
        ++s;
    }
}

const char *startCapture(MatchState *ms, const char *s, const char *p, ptrdiff_t what)
{
    const int level = ms->level;
    if (level >= MaxCaptures)
        luaL_error(ms->L, "too many captures");
    // The entry is filled in before the rest is matched, because the rest closes it or refers to
    // it.
    ms->capture[level].init = s;
    ms->capture[level].length = what;
    ms->level = level + 1;
    const char *result = match(ms, s, p);
    // The rest failed, so the capture is taken back and its slot is free for another attempt.
    if (!result)
        --ms->level;
    return result;
}

const char *endCapture(MatchState *ms, const char *s, const char *p)
{
    const int level = captureToClose(ms);
    ms->capture[level].length = s - ms->capture[level].init;
    const char *result = match(ms, s, p);
    // Reopened, so that backtracking can close it elsewhere: "(a*)ab" on "aab" first closes with
    // two bytes, fails, and then closes with one.
    if (!result)
        ms->capture[level].length = Unfinished;
    return result;
}

const char *matchCapture(MatchState *ms, const char *s, int letter)
{
    const int index = checkCapture(ms, letter);
    // A position capture becomes a huge unsigned length here, so a back reference to it does not
    // match.
    const size_t length = size_t(ms->capture[index].length);
    if (size_t(ms->sourceEnd - s) >= length && std::memcmp(ms->capture[index].init, s, length) == 0)
        return s + length;
    return nullptr;
}

// Matches the pattern from `p` at `s` and returns the end of the match, or null. Items with a
// single outcome go round the loop; those with alternatives call match again for the rest of the
// pattern.
const char *match(MatchState *ms, const char *s, const char *p)
{
    if (ms->depthLeft-- == 0)
        luaL_error(ms->L, "pattern too complex");
    for (;;) {
        step(ms);
        if (p == ms->patternEnd)
            break;
        if (*p == '(') {
            s = *(p + 1) == ')' ? startCapture(ms, s, p + 2, Position) : startCapture(ms, s, p + 1, Unfinished);
            break;
        }
        if (*p == ')') {
            s = endCapture(ms, s, p + 1);
            break;
        }
        // '$' is an anchor only as the last character; elsewhere it is matched literally.
        if (*p == '$' && p + 1 == ms->patternEnd) {
            s = s == ms->sourceEnd ? s : nullptr;
            break;
        }
        if (*p == Escape && *(p + 1) == 'b') {
            s = matchBalance(ms, s, p + 2);
            if (!s)
                break;
            // Skips "%b" and its two delimiters.
            p += 4;
            continue;
        }
        if (*p == Escape && *(p + 1) == 'f') {
            p += 2;
            if (*p != '[')
                luaL_error(ms->L, "missing '[' after '%%f' in pattern");
            const char *ep = classEnd(ms, p);
            // Outside the subject both neighbours count as a zero byte, so "%f[%a]" matches before
            // the 'c' of "cat". The item consumes nothing: `s` stays where it is.
            const char previous = s == ms->sourceStart ? '\0' : *(s - 1);
            const char current = s < ms->sourceEnd ? *s : '\0';
            if (!matchBracketClass(uchar(previous), p, ep - 1) && matchBracketClass(uchar(current), p, ep - 1)) {
                p = ep;
                continue;
            }
            s = nullptr;
            break;
        }
        if (*p == Escape && std::isdigit(uchar(*(p + 1)))) {
            s = matchCapture(ms, s, uchar(*(p + 1)));
            if (!s)
                break;
            p += 2;
            continue;
        }
        // A single item with an optional repetition suffix.
        const char *ep = classEnd(ms, p);
        // With no match here, the item can still be passed over if its suffix allows zero
        // repetitions; "+" does not.
        if (!singleMatch(ms, s, p, ep)) {
            if (*ep == '*' || *ep == '?' || *ep == '-') {
                p = ep + 1;
                continue;
            }
            s = nullptr;
            break;
        }
        // Taking the byte is tried first; if the rest then fails, the loop goes on without it.
        if (*ep == '?') {
            if (const char *result = match(ms, s + 1, ep + 1)) {
                s = result;
                break;
            }
            p = ep + 1;
            continue;
        }
        // One byte has matched already, so the expansion may add none.
        if (*ep == '+') {
            s = maxExpand(ms, s + 1, p, ep);
            break;
        }
        if (*ep == '*') {
            s = maxExpand(ms, s, p, ep);
            break;
        }
        if (*ep == '-') {
            s = minExpand(ms, s, p, ep);
            break;
        }
        ++s;
        p = ep;
    }
    // Gives the level back, so the limit counts nesting and not calls. Every exit from the loop
    // has to be a break to get here.
    ++ms->depthLeft;
    return s;
}

// With no captures in the pattern, index 0 stands for the whole match from `s` to `e`.
void pushOneCapture(MatchState *ms, int index, const char *s, const char *e)
{
    if (index >= ms->level) {
        if (index != 0)
            luaL_error(ms->L, "invalid capture index");
        lua_pushlstring(ms->L, s, size_t(e - s));
        return;
    }
    const ptrdiff_t length = ms->capture[index].length;
    if (length == Unfinished)
        luaL_error(ms->L, "unfinished capture");
    if (length == Position)
        lua_pushinteger(ms->L, lua_Integer(ms->capture[index].init - ms->sourceStart + 1));
    else
        lua_pushlstring(ms->L, ms->capture[index].init, size_t(length));
}

// A null `s` asks for explicit captures only: find returns the two positions and must not add the
// whole match.
int pushCaptures(MatchState *ms, const char *s, const char *e)
{
    const int levels = ms->level == 0 && s ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int index = 0; index < levels; ++index)
        pushOneCapture(ms, index, s, e);
    return levels;
}

// Whether the pattern has no special character, also past embedded zeros.
bool noSpecials(const char *p, size_t length)
{
    // strpbrk stops at a zero byte, so each round starts after the next one: for "a", zero, "%d"
    // the second round begins at 2 and finds the '%'.
    size_t upTo = 0;
    do {
        if (std::strpbrk(p + upTo, Specials))
            return false;
        upTo += std::strlen(p + upTo) + 1;
    } while (upTo <= length);
    return true;
}

// Counts negative positions from the end: with length 5, -1 gives 5 and -5 gives 1, while -6 lies
// before the start and gives 0. The comparison is unsigned because negating the smallest integer
// would overflow.
size_t relativePosition(lua_Integer position, size_t length)
{
    if (position >= 0)
        return size_t(position);
    if (0u - size_t(position) > length)
        return 0;
    return length - size_t(-position) + 1;
}

int findOrMatch(lua_State *L, bool find)
{
    size_t sourceLength = 0;
    size_t patternLength = 0;
    const char *source = luaL_checklstring(L, 1, &sourceLength);
    const char *pattern = luaL_checklstring(L, 2, &patternLength);
    size_t init = relativePosition(luaL_optinteger(L, 3, 1), sourceLength);
    if (init < 1) {
        init = 1;
    } else if (init > sourceLength + 1) {
        // One past the end is still a valid start, where an empty match is possible; anything
        // further finds nothing.
        lua_pushnil(L);
        return 1;
    }
    if (find && (lua_toboolean(L, 4) || noSpecials(pattern, patternLength))) {
        const char *begin = source + init - 1;
        const char *end = source + sourceLength;
        const char *found = std::search(begin, end, pattern, pattern + patternLength);
        // An empty pattern is found even at the end, where `found` equals `end`: on "abc" from 4
        // the result is 4 and 3.
        if (found != end || patternLength == 0) {
            lua_pushinteger(L, lua_Integer(found - source + 1));
            lua_pushinteger(L, lua_Integer(found - source + patternLength));
            return 2;
        }
    } else {
        MatchState ms;
        const bool anchor = *pattern == '^';
        if (anchor) {
            ++pattern;
            --patternLength;
        }
        begin(ms, L, source, sourceLength, pattern, patternLength);
        const char *start = source + init - 1;
        // The end of the subject is tried as a start too, for patterns that match nothing there.
        // An anchored pattern gets one try.
        do {
            ms.level = 0;
            if (const char *end = match(&ms, start, pattern)) {
                if (!find)
                    return pushCaptures(&ms, start, end);
                lua_pushinteger(L, lua_Integer(start - source + 1));
                // `end` is exclusive and counts from 0, which equals the inclusive position from
                // 1: "l+" in "hello" gives 3 and 4.
                lua_pushinteger(L, lua_Integer(end - source));
                return pushCaptures(&ms, nullptr, nullptr) + 2;
            }
        } while (start++ < ms.sourceEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int find(lua_State *L)
{
    return findOrMatch(L, true);
}

int matchFunction(lua_State *L)
{
    return findOrMatch(L, false);
}

// One round of the iterator. The upvalues hold the subject, the pattern and the offset of the next
// start; each round has a step count of its own.
int nextMatch(lua_State *L)
{
    size_t sourceLength = 0;
    size_t patternLength = 0;
    const char *source = lua_tolstring(L, lua_upvalueindex(1), &sourceLength);
    const char *pattern = lua_tolstring(L, lua_upvalueindex(2), &patternLength);
    MatchState ms;
    begin(ms, L, source, sourceLength, pattern, patternLength);
    for (const char *start = source + size_t(lua_tointeger(L, lua_upvalueindex(3))); start <= ms.sourceEnd;
         ++start) {
        ms.level = 0;
        if (const char *end = match(&ms, start, pattern)) {
            lua_Integer next = lua_Integer(end - source);
            // After an empty match the next start moves on by one, or the same match would come
            // back forever.
            if (end == start)
                ++next;
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return pushCaptures(&ms, start, end);
        }
    }
    return 0;
}

int gmatch(lua_State *L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Drops extra arguments, so that the closure takes exactly the two strings and the offset 0.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, nextMatch, 3);
    return 1;
}

void addReplacementText(MatchState *ms, luaL_Buffer *buffer, const char *s, const char *e)
{
    size_t length = 0;
    const char *text = lua_tolstring(ms->L, 3, &length);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != Escape) {
            luaL_addchar(buffer, text[i]);
            continue;
        }
        // A '%' at the end of the text leads to the closing zero byte, which is neither a digit
        // nor '%' and raises the error.
        ++i;
        if (!std::isdigit(uchar(text[i]))) {
            if (text[i] != Escape)
                luaL_error(ms->L, "invalid use of '%c' in replacement string", Escape);
            luaL_addchar(buffer, text[i]);
        } else if (text[i] == '0') {
            luaL_addlstring(buffer, s, size_t(e - s));
        } else {
            pushOneCapture(ms, text[i] - '1', s, e);
            luaL_addvalue(buffer);
        }
    }
}

void addReplacement(MatchState *ms, luaL_Buffer *buffer, const char *s, const char *e)
{
    lua_State *L = ms->L;
    switch (lua_type(L, 3)) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int captures = pushCaptures(ms, s, e);
        lua_call(L, captures, 1);
        break;
    }
    case LUA_TTABLE:
        // A table is looked up by the first capture, or by the whole match if there is none; a
        // function gets all captures.
        pushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        addReplacementText(ms, buffer, s, e);
        return;
    }
    // With nil or false from the function or table, the matched text is kept.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, size_t(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(buffer);
}

int gsub(lua_State *L)
{
    size_t sourceLength = 0;
    size_t patternLength = 0;
    const char *source = luaL_checklstring(L, 1, &sourceLength);
    const char *pattern = luaL_checklstring(L, 2, &patternLength);
    const int replacementType = lua_type(L, 3);
    // As in Lua, a negative limit counts as no limit.
    const size_t maxReplacements = size_t(luaL_optinteger(L, 4, lua_Integer(sourceLength) + 1));
    luaL_argcheck(L,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING
                      || replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    const bool anchor = *pattern == '^';
    if (anchor) {
        ++pattern;
        --patternLength;
    }
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    MatchState ms;
    begin(ms, L, source, sourceLength, pattern, patternLength);
    size_t replaced = 0;
    // The default limit, length plus one, allows for an empty match at each byte and at the end:
    // "abc" with an empty pattern gives 4.
    while (replaced < maxReplacements) {
        ms.level = 0;
        const char *end = match(&ms, source, pattern);
        if (end) {
            ++replaced;
            addReplacement(&ms, &buffer, source, end);
        }
        // A non-empty match is skipped as a whole; otherwise one byte is copied, so the loop
        // always moves on. "abc" with "b*" and "-" gives "-a--c-" and 4.
        if (end && end > source)
            source = end;
        else if (source < ms.sourceEnd)
            luaL_addchar(&buffer, *source++);
        else
            break;
        if (anchor)
            break;
    }
    // Copies what the limit or an anchor left untouched.
    luaL_addlstring(&buffer, source, size_t(ms.sourceEnd - source));
    luaL_pushresult(&buffer);
    lua_pushinteger(L, lua_Integer(replaced));
    return 2;
}

} // namespace

// Expects the table to fill on top of the Lua stack; entries with the same names are replaced.
void install(lua_State *L)
{
    const luaL_Reg functions[] = {
        {"find", find}, {"match", matchFunction}, {"gmatch", gmatch}, {"gsub", gsub}, {nullptr, nullptr},
    };
    luaL_setfuncs(L, functions, 0);
}

} // namespace BoundedPatterns
} // namespace kmacro
