// The 32-bit integer, bit and code-conversion functions of the catalogue,
// on words as macrowords.h computes them.
#include "luafunctionsupport.h"
#include "macrowords.h"
#include "mflua.h"

#include <QString>

namespace kmacro {

namespace {

int pushInt(lua_State *L, int value)
{
    lua_pushinteger(L, value);
    return 1;
}

using Unary = int (*)(int);
using Binary = int (*)(int, int);

int callUnary(lua_State *L, Unary op)
{
    if (lua_gettop(L) != 1)
        return 0;
    return pushInt(L, op(intArg(L, 1)));
}

int callBinary(lua_State *L, Binary op)
{
    if (lua_gettop(L) != 2)
        return 0;
    return pushInt(L, op(intArg(L, 1), intArg(L, 2)));
}

// A division no word can hold (the most negative word by -1) sets the
// error number and gives 0; a zero divisor gives no result.
int callDivision(lua_State *L, Binary op)
{
    if (lua_gettop(L) != 2)
        return 0;
    const int a = intArg(L, 1);
    const int b = intArg(L, 2);
    if (b == 0)
        return 0;
    if (overflowsDivision(a, b)) {
        if (MacroServiceInterface *service = serviceOf(L))
            service->setErrNo(MacroError::InvalidArgument);
        return pushInt(L, 0);
    }
    return pushInt(L, op(a, b));
}

int bcd(int a)
{
    quint32 r = 0;
    int v = a;
    for (int i = 0; i < 8; ++i) {
        const int digit = v % 10;
        r |= quint32(digit) << (4 * i);
        v /= 10;
    }
    return wrapped(r);
}

int bin(int a)
{
    int r = 0;
    int factor = 1;
    for (int i = 0; i < 8; ++i) {
        const int digit = (a >> (4 * i)) & 15;
        if (digit > 9)
            return 0;
        r += digit * factor;
        factor *= 10;
    }
    return r;
}

// A text read in base 16, 0 when it is not a 32-bit signed number.
int hexTextValue(const char *text)
{
    bool ok = false;
    const int value = QString::fromLatin1(text).toInt(&ok, 16);
    return ok ? value : 0;
}

} // namespace

int MFLua::lua_extern_add(lua_State *L)
{
    return callBinary(L, addWords);
}

int MFLua::lua_extern_sub(lua_State *L)
{
    return callBinary(L, subtractWords);
}

int MFLua::lua_extern_mul(lua_State *L)
{
    return callBinary(L, multiplyWords);
}

int MFLua::lua_extern_div(lua_State *L)
{
    return callDivision(L, [](int a, int b) { return a / b; });
}

int MFLua::lua_extern_mod(lua_State *L)
{
    return callDivision(L, [](int a, int b) { return a % b; });
}

int MFLua::lua_extern_neg(lua_State *L)
{
    return callUnary(L, negateWord);
}

int MFLua::lua_extern_abs(lua_State *L)
{
    return callUnary(L, [](int a) { return a < 0 ? negateWord(a) : a; });
}

int MFLua::lua_extern_large(lua_State *L)
{
    return callBinary(L, [](int a, int b) { return b >= a ? b : a; });
}

int MFLua::lua_extern_small(lua_State *L)
{
    return callBinary(L, [](int a, int b) { return b < a ? b : a; });
}

int MFLua::lua_extern_and(lua_State *L)
{
    return callBinary(L, [](int a, int b) { return a & b; });
}

int MFLua::lua_extern_or(lua_State *L)
{
    return callBinary(L, [](int a, int b) { return a | b; });
}

int MFLua::lua_extern_xor(lua_State *L)
{
    return callBinary(L, [](int a, int b) { return a ^ b; });
}

// NOT works as a logical not on 0 and 1 and as a complement on other words.
int MFLua::lua_extern_not(lua_State *L)
{
    return callUnary(L, [](int a) { return a == 0 ? 1 : a == 1 ? 0 : ~a; });
}

int MFLua::lua_extern_set(lua_State *L)
{
    return callUnary(L, [](int a) { return a | 1; });
}

int MFLua::lua_extern_rst(lua_State *L)
{
    return callUnary(L, [](int a) { return a & ~1; });
}

int MFLua::lua_extern_inv(lua_State *L)
{
    return callUnary(L, [](int a) { return a ^ 1; });
}

int MFLua::lua_extern_setb(lua_State *L)
{
    return callBinary(L, [](int a, int b) { return wrapped(quint32(a) | bitMask(b)); });
}

int MFLua::lua_extern_rstb(lua_State *L)
{
    return callBinary(L, [](int a, int b) { return wrapped(quint32(a) & ~bitMask(b)); });
}

int MFLua::lua_extern_invb(lua_State *L)
{
    return callBinary(L, [](int a, int b) { return wrapped(quint32(a) ^ bitMask(b)); });
}

int MFLua::lua_extern_rdb(lua_State *L)
{
    return callBinary(L, [](int a, int b) { return (quint32(a) & bitMask(b)) ? 1 : 0; });
}

int MFLua::lua_extern_wrb(lua_State *L)
{
    if (lua_gettop(L) != 3)
        return 0;
    const quint32 a = quint32(intArg(L, 1));
    const quint32 mask = bitMask(intArg(L, 2));
    return pushInt(L, wrapped(intArg(L, 3) != 0 ? a | mask : a & ~mask));
}

// Shifts follow the panel: a count of 32 or more (low 8 bits) gives 0.
int MFLua::lua_extern_shl(lua_State *L)
{
    return callBinary(L, shl);
}

int MFLua::lua_extern_shr(lua_State *L)
{
    return callBinary(L, lsr);
}

// The width is the source tag's, given by the macro compiler. Width 16
// turns the whole word, so a 16-bit destination keeps the exchanged pair.
int MFLua::lua_extern_swap(lua_State *L)
{
    if (lua_gettop(L) != 2)
        return 0;
    const quint32 a = quint32(intArg(L, 1));
    switch (intArg(L, 2)) {
    case 0:
        return pushInt(L, wrapped(a));
    case 16:
        return pushInt(L, wrapped((a >> 8) | (a << 8)));
    case 32:
        return pushInt(L, wrapped(qbswap(a)));
    default:
        return 0;
    }
}

int MFLua::lua_extern_bcd(lua_State *L)
{
    return callUnary(L, bcd);
}

int MFLua::lua_extern_bin(lua_State *L)
{
    return callUnary(L, bin);
}

// A number (a numeric text in Lua's reading, 0x prefix included) as it
// is, another text read in base 16; any other value is given back.
int MFLua::lua_extern_hex(lua_State *L)
{
    if (lua_gettop(L) != 1)
        return 0;
    if (lua_isnumber(L, 1))
        return pushInt(L, intArg(L, 1));
    if (lua_type(L, 1) == LUA_TSTRING)
        return pushInt(L, hexTextValue(lua_tostring(L, 1)));
    return 1;
}

// One base-16 digit as text (values above 15 give "0", negative values a
// minus sign before their magnitude); another text passes through up to
// its first zero byte; any other value is given back.
int MFLua::lua_extern_asc(lua_State *L)
{
    if (lua_gettop(L) != 1)
        return 0;
    if (lua_isnumber(L, 1)) {
        int v = intArg(L, 1);
        if (v > 15)
            v = 0;
        char text[16];
        std::snprintf(text, sizeof text, "%s%x", v < 0 ? "-" : "", unsigned(v < 0 ? 0u - unsigned(v) : unsigned(v)));
        lua_pushstring(L, text);
        return 1;
    }
    if (lua_type(L, 1) == LUA_TSTRING)
        lua_pushstring(L, lua_tostring(L, 1));
    return 1;
}

} // namespace kmacro
