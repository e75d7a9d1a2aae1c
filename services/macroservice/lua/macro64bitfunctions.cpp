// 64-bit arithmetic and comparison: the left operand is the value of a
// 64-bit tag, the right one a number or an eight-byte value string, the
// result an eight-byte value string (least significant byte first). The
// tag's data type decides between signed and unsigned.
#include "luafunctionsupport.h"
#include "mflua.h"

#include <QVariant>

#include <cstring>
#include <limits>

namespace kmacro {

namespace {

bool is64BitType(int type)
{
    return type == TagDataType::Int64 || type == TagDataType::UInt64;
}

// The right operand as a 64-bit pattern: the first eight bytes of a string
// (missing bytes are 0), or a 32-bit integer extended with its sign.
quint64 operandAt(lua_State *L, int index, const char *name)
{
    if (lua_type(L, index) == LUA_TSTRING) {
        size_t length = 0;
        const char *data = lua_tolstring(L, index, &length);
        return valueOf<quint64>(data, length);
    }
    return quint64(qint64(MFLua::argToInt(L, index, name)));
}

// The tag's current value as a 64-bit pattern; false when it cannot be read.
bool tagValue(MacroServiceInterface *service, int tagId, int type, quint64 &value)
{
    const QVariant read = service->readData(tagId);
    if (read.isNull())
        return false;
    value = type == TagDataType::Int64 ? quint64(read.toLongLong()) : read.toULongLong();
    return true;
}

// A division no 64-bit word can hold (a zero divisor, the most negative
// value by -1) sets the error number and gives 0.
bool divisionFails(MacroServiceInterface *service, bool isSigned, quint64 left, quint64 right)
{
    const bool fails = right == 0
        || (isSigned && qint64(left) == std::numeric_limits<qint64>::min() && qint64(right) == -1);
    if (fails)
        service->setErrNo(MacroError::InvalidArgument);
    return fails;
}

quint64 operate(MacroServiceInterface *service, char op, bool isSigned, quint64 left, quint64 right)
{
    switch (op) {
    case '+':
        return left + right;
    case '-':
        return left - right;
    case '*':
        return left * right;
    case '/':
        if (divisionFails(service, isSigned, left, right))
            return 0;
        return isSigned ? quint64(qint64(left) / qint64(right)) : left / right;
    case '%':
        if (divisionFails(service, isSigned, left, right))
            return 0;
        return isSigned ? quint64(qint64(left) % qint64(right)) : left % right;
    default:
        return 0;
    }
}

bool holds(const char *relation, bool isSigned, quint64 left, quint64 right)
{
    const auto less = [isSigned](quint64 a, quint64 b) { return isSigned ? qint64(a) < qint64(b) : a < b; };
    if (std::strcmp(relation, ">") == 0)
        return less(right, left);
    if (std::strcmp(relation, ">=") == 0)
        return !less(left, right);
    if (std::strcmp(relation, "<") == 0)
        return less(left, right);
    if (std::strcmp(relation, "<=") == 0)
        return !less(right, left);
    if (std::strcmp(relation, "==") == 0)
        return left == right;
    return false;
}

// The left operand: the back end, and the type and current value of the
// tag given at stack index 1. False with the failure in `error`; `readFailure`
// is its text for a value that cannot be read, with the tag id.
bool readLeft(lua_State *L, const char *readFailure, MacroServiceInterface *&service, int &type, quint64 &left,
              ErrorText &error)
{
    service = requireService(L, error);
    if (!service)
        return false;
    const int tagId = intArg(L, 1);
    type = dataTypeOf(tagId);
    if (!tagValue(service, tagId, type, left)) {
        error.set(readFailure, tagId);
        return false;
    }
    return true;
}

void pushValueString(lua_State *L, quint64 value)
{
    unsigned char raw[sizeof value];
    qToLittleEndian(value, raw);
    lua_pushlstring(L, reinterpret_cast<const char *>(raw), sizeof raw);
}

} // namespace

int MFLua::lua_extern_operate64Bit(lua_State *L, char op)
{
    if (lua_gettop(L) != 2)
        return luaL_error(L, "OP64Bit: invalid argument");
    ErrorText error;
    MacroServiceInterface *service = nullptr;
    int type = -1;
    quint64 left = 0;
    if (!readLeft(L, "OP64Bit: can't read data from tag id:%d", service, type, left, error))
        return raiseIfSet(L, error, 0);
    const quint64 right = operandAt(L, 2, "OP64Bit");
    // Another type is no error: the call gives back its operand.
    if (!is64BitType(type))
        return 1;
    pushValueString(L, operate(service, op, type == TagDataType::Int64, left, right));
    return 1;
}

int MFLua::lua_extern_add64Bit(lua_State *L)
{
    return lua_extern_operate64Bit(L, '+');
}

int MFLua::lua_extern_sub64Bit(lua_State *L)
{
    return lua_extern_operate64Bit(L, '-');
}

int MFLua::lua_extern_mul64Bit(lua_State *L)
{
    return lua_extern_operate64Bit(L, '*');
}

int MFLua::lua_extern_div64Bit(lua_State *L)
{
    return lua_extern_operate64Bit(L, '/');
}

int MFLua::lua_extern_mod64Bit(lua_State *L)
{
    return lua_extern_operate64Bit(L, '%');
}

// 1 when "value of the tag <relation> operand" holds, else 0; an unknown
// relation text or a tag of another type gives 0.
int MFLua::lua_extern_compare64Bit(lua_State *L)
{
    if (lua_gettop(L) != 3)
        return luaL_error(L, "COMPARE64Bit: invalid argument");
    ErrorText error;
    MacroServiceInterface *service = nullptr;
    int type = -1;
    quint64 left = 0;
    if (!readLeft(L, "COMPARE64Bit: can't read tag id %d", service, type, left, error))
        return raiseIfSet(L, error, 0);
    const quint64 right = operandAt(L, 3, "COMPARE64Bit");
    const char *relation = lua_tostring(L, 2);
    const bool result = is64BitType(type) && relation && holds(relation, type == TagDataType::Int64, left, right);
    lua_pushinteger(L, result ? 1 : 0);
    return 1;
}

} // namespace kmacro
