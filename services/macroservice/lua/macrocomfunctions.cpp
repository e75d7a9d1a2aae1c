/*
 * Carries the macro calls on COM ports from the Lua stack to the back end's MacroComService and
 * pushes one integer back. Each entry function checks the argument count, reads its arguments,
 * fetches the back end through comBackEnd, makes one port call and turns its outcome into a result
 * or a Lua error. The order matters: the ports pointer may be used only after the ErrorText has
 * been found unset. No state is held here; the error number behind a failure lives in the service
 * and is read right after the failing call.
 */
#include "macrocomfunctions.h"

#include "luafunctionsupport.h"
#include "macrocomservice.h"
#include "mflua.h"

#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>

namespace kmacro {

namespace {

// Two views of one object that this struct does not own: service gives the error number and the
// tag texts, ports the COM calls. Both are null when there is no service; ports alone is null when
// the service does not implement MacroComService.
struct ComBackEnd
{
    MacroServiceInterface *service = nullptr;
    MacroComService *ports = nullptr;
};

// Callers test only error.isSet() before they use ports, so each path that leaves ports null has
// to set the error text. For a missing service that is left to requireService.
ComBackEnd comBackEnd(lua_State *L, ErrorText &error)
{
    ComBackEnd backEnd;
    backEnd.service = requireService(L, error);
    backEnd.ports = dynamic_cast<MacroComService *>(backEnd.service);
    // Only for an existing service, so that the text requireService set for a missing one is not
    // overwritten.
    if (backEnd.service && !backEnd.ports)
        error.set("the macro service has no COM ports");
    return backEnd;
}

// Pushes `result`, unless the call failed with an error number other than
// the soft ones: then "<name> error(<number>)" is raised.
int pushResult(lua_State *L, const ComBackEnd &backEnd, bool failed, lua_Integer result, const char *name,
               std::initializer_list<int> soft)
{
    if (failed) {
        // The number belongs to the last service call, so no other call may come between the port
        // call and this one. With PortLent in soft, that number falls through to the push below
        // and another one raises.
        const int number = backEnd.service->errNo();
        if (std::find(soft.begin(), soft.end(), number) == soft.end())
            return luaL_error(L, "%s error(%d)", name, number);
    }
    lua_pushinteger(L, result);
    return 1;
}

// Buffer and pattern arguments are tag ids the compiler wrote.
bool isId(lua_State *L, int index)
{
    // Tests the actual type: lua_isnumber would also accept a text such as "12", which elsewhere
    // in these functions stands for a tag reference.
    return lua_type(L, index) == LUA_TNUMBER;
}

// The line text "n81" (parity n, o or e, 7 or 8 data bits, 1 or 2 stop
// bits), given or read from a tag: the result of the configuration, or the
// error text set.
int configure(lua_State *L, const ComBackEnd &backEnd, int port, int serialType, int baud, ErrorText &error)
{
    const char *text = lua_tostring(L, 4);
    QByteArray line(text ? text : "");
    // A text that argumentToTagid maps to an id of 0 or more is a tag reference, and the tag's
    // content replaces it as line text. A negative id means the text is the setting itself, as
    // with "n81". A missing text leaves the line empty, which the pattern below rejects.
    const int tagId = text ? argumentToTagid(text) : -1;
    if (tagId >= 0) {
        line = backEnd.service->readTag(tagId);
        if (line.isEmpty()) {
            error.set("COMCFG error(%d)", backEnd.service->errNo());
            return 0;
        }
    }
    // Anchored at the start only: "E72" and "e72 " both match, while " e72" and "e7" do not. Being
    // static, the expression is built once.
    static const QRegularExpression form(QStringLiteral("^([neo])([78])([12])"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(line));
    if (!match.hasMatch()) {
        error.set("COMCFG invalid argument#3");
        return 0;
    }
    const QChar parity = match.captured(1).at(0).toLower();
    // Codes are 0 for n, 1 for o and 2 for e; the pattern admits no other letter. "E71" thus
    // passes 2, 7 and 1 to comConfig.
    const unsigned char parityCode = parity == QLatin1Char('n') ? 0 : parity == QLatin1Char('o') ? 1 : 2;
    if (backEnd.ports->comConfig(port, static_cast<unsigned char>(serialType), static_cast<unsigned long>(baud),
                                 parityCode, static_cast<unsigned char>(match.captured(2).toInt()),
                                 static_cast<unsigned char>(match.captured(3).toInt())))
        return 1;
    const int number = backEnd.service->errNo();
    // These two failures leave the error text unset, so the macro gets 0 and goes on; with another
    // number the caller raises the text.
    if (number != MacroError::PortLent && number != MacroError::PortSetupFailed)
        error.set("COMCFG error(%d)", number);
    return 0;
}

} // namespace

int lua_extern_comopen(lua_State *L)
{
    if (lua_gettop(L) != 1)
        return luaL_error(L, "COMOPEN: invalid argument");
    const int port = MFLua::argToInt(L, 1, "COMOPEN");
    ErrorText error;
    const ComBackEnd backEnd = comBackEnd(L, error);
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    // A port that does not open gives 0 whatever the error number is; nothing is raised for it.
    lua_pushinteger(L, backEnd.ports->comOpen(port) ? 1 : 0);
    return 1;
}

int lua_extern_comclose(lua_State *L)
{
    if (lua_gettop(L) != 1)
        return luaL_error(L, "COMCLOSE: invalid argument");
    const int port = MFLua::argToInt(L, 1, "COMCLOSE");
    ErrorText error;
    const ComBackEnd backEnd = comBackEnd(L, error);
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    lua_pushinteger(L, backEnd.ports->comClose(port) ? 1 : 0);
    return 1;
}

int lua_extern_comerr(lua_State *L)
{
    if (lua_gettop(L) != 1)
        return luaL_error(L, "COMERR: invalid argument");
    const int port = MFLua::argToInt(L, 1, "COMERR");
    ErrorText error;
    const ComBackEnd backEnd = comBackEnd(L, error);
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    int portError = 0;
    // -1 says the state could not be fetched, which keeps it apart from a port error of 0.
    lua_pushinteger(L, backEnd.ports->comErr(port, portError) ? portError : -1);
    return 1;
}

int lua_extern_comto(lua_State *L)
{
    if (lua_gettop(L) != 2)
        return luaL_error(L, "COMTO: invalid number of argument");
    const int port = MFLua::argToInt(L, 1, "COMTO");
    const int ms = MFLua::argToInt(L, 2, "COMTO");
    ErrorText error;
    const ComBackEnd backEnd = comBackEnd(L, error);
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    const bool set = backEnd.ports->comSetTimeout(port, static_cast<unsigned long>(ms));
    return pushResult(L, backEnd, !set, set ? 1 : 0, "COMTO", {MacroError::PortLent});
}

int lua_extern_comcfg(lua_State *L)
{
    if (lua_gettop(L) != 4)
        return luaL_error(L, "COMCFG: invalid number of argument");
    const int port = MFLua::argToInt(L, 1, "COMCFG");
    const int serialType = MFLua::argToInt(L, 2, "COMCFG");
    const int baud = MFLua::argToInt(L, 3, "COMCFG");
    ErrorText error;
    const ComBackEnd backEnd = comBackEnd(L, error);
    // configure dereferences both back end pointers, so it is skipped once an error is set. It may
    // set the text itself, hence the second check below.
    const int result = error.isSet() ? 0 : configure(L, backEnd, port, serialType, baud, error);
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    lua_pushinteger(L, result);
    return 1;
}

int lua_extern_comclr(lua_State *L)
{
    if (lua_gettop(L) != 1)
        return luaL_error(L, "COMCLR: invalid number of argument");
    const int port = MFLua::argToInt(L, 1, "COMCLR");
    ErrorText error;
    const ComBackEnd backEnd = comBackEnd(L, error);
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    const bool cleared = backEnd.ports->comClear(port);
    return pushResult(L, backEnd, !cleared, cleared ? 1 : 0, "COMCLR",
                      {MacroError::PortLent, MacroError::PortSetupFailed});
}

int lua_extern_comcinque(lua_State *L)
{
    if (lua_gettop(L) != 1)
        return luaL_error(L, "COMCINQUE: invalid argument");
    const int port = MFLua::argToInt(L, 1, "COMCINQUE");
    ErrorText error;
    const ComBackEnd backEnd = comBackEnd(L, error);
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    const int count = backEnd.ports->comNumBytesInQue(port);
    // A negative count is the failure mark. If the port is lent, the macro sees 0 instead of that
    // mark.
    return pushResult(L, backEnd, count < 0, qMax(count, 0), "COMCINQUE", {MacroError::PortLent});
}

int lua_extern_comwr(lua_State *L)
{
    if (lua_gettop(L) != 3)
        return luaL_error(L, "COMWR: invalid number of argument");
    const int port = MFLua::argToInt(L, 1, "COMWR");
    const int buffer = intArg(L, 2);
    const int count = MFLua::argToInt(L, 3, "COMWR");
    ErrorText error;
    const ComBackEnd backEnd = comBackEnd(L, error);
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    const int written = backEnd.ports->comWrite(port, buffer, count);
    // A short write counts as failed, but with Incomplete the macro still gets the number: 7 of 10
    // bytes written pushes 7.
    return pushResult(L, backEnd, written != count, written, "COMWR", {MacroError::PortLent, MacroError::Incomplete});
}

int lua_extern_comwr2(lua_State *L)
{
    if (lua_gettop(L) != 4)
        return luaL_error(L, "COMWR2: invalid number of argument");
    const int port = MFLua::argToInt(L, 1, "COMWR2");
    if (!isId(L, 2))
        return luaL_error(L, "COMWR2 invalid argument#2");
    const int buffer = intArg(L, 2);
    const int offset = MFLua::argToInt(L, 3, "COMWR2");
    const int count = MFLua::argToInt(L, 4, "COMWR2");
    ErrorText error;
    const ComBackEnd backEnd = comBackEnd(L, error);
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    const int written = backEnd.ports->comWrite2(port, buffer, offset, count);
    // Unlike COMWR, a short write of at least one byte is a plain success: 3 of 8 pushes 3 without
    // a look at the error number.
    return pushResult(L, backEnd, written < 1, written, "COMWR2", {MacroError::PortLent, MacroError::Incomplete});
}

int lua_extern_comrd(lua_State *L)
{
    if (lua_gettop(L) != 3)
        return luaL_error(L, "COMRD: invalid number of argument");
    const int port = MFLua::argToInt(L, 1, "COMRD");
    if (!isId(L, 2))
        return luaL_error(L, "COMRD invalid argument#2");
    const int buffer = intArg(L, 2);
    const int count = MFLua::argToInt(L, 3, "COMRD");
    ErrorText error;
    const ComBackEnd backEnd = comBackEnd(L, error);
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    const int read = backEnd.ports->comRead(port, buffer, count);
    // Compared with the requested count, so a read of 4 out of 10 bytes consults the error number
    // and pushes 4 if it is Incomplete.
    return pushResult(L, backEnd, read != count, read, "COMRD", {MacroError::PortLent, MacroError::Incomplete});
}

int lua_extern_comrd2(lua_State *L)
{
    if (lua_gettop(L) != 4)
        return luaL_error(L, "COMRD2: invalid number of argument");
    const int port = MFLua::argToInt(L, 1, "COMRD2");
    if (!isId(L, 2))
        return luaL_error(L, "COMRD2 invalid argument#2");
    const int buffer = intArg(L, 2);
    const int offset = MFLua::argToInt(L, 3, "COMRD2");
    const int count = MFLua::argToInt(L, 4, "COMRD2");
    ErrorText error;
    const ComBackEnd backEnd = comBackEnd(L, error);
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    const int read = backEnd.ports->comRead2(port, buffer, offset, count);
    return pushResult(L, backEnd, read < 1, read, "COMRD2", {MacroError::PortLent, MacroError::Incomplete});
}

int lua_extern_comrd3(lua_State *L)
{
    if (lua_gettop(L) != 5)
        return luaL_error(L, "COMRD3: invalid number of argument");
    const int port = MFLua::argToInt(L, 1, "COMRD3");
    // Both ids must be plain numbers. The sizes go through argToInt instead and may also be tag
    // references, whose values are then read.
    if (!isId(L, 2) || !isId(L, 4))
        return luaL_error(L, "COMRD3 invalid argument#2");
    const int buffer = intArg(L, 2);
    const int bufferSize = MFLua::argToInt(L, 3, "COMRD3");
    const int pattern = intArg(L, 4);
    const int patternLength = MFLua::argToInt(L, 5, "COMRD3");
    ErrorText error;
    const ComBackEnd backEnd = comBackEnd(L, error);
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    const int read = backEnd.ports->comRead3(port, buffer, bufferSize, pattern, patternLength);
    // The count found is not compared with bufferSize; one byte or more is a success.
    return pushResult(L, backEnd, read < 1, read, "COMRD3", {MacroError::PortLent, MacroError::Incomplete});
}

} // namespace kmacro
