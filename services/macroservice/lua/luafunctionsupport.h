#ifndef LUAFUNCTIONSUPPORT_H
#define LUAFUNCTIONSUPPORT_H

#include "luahost.h"
#include "macroserviceinterface.h"
#include "tagsystem.h"

#include <QByteArray>
#include <QtEndian>

#include <lua.hpp>

#include <cstdio>
#include <cstring>

// What the Lua C functions of the catalogue share.
//
// A Lua error unwinds with longjmp past C++ destructors. A function that
// holds C++ objects therefore does its work in a helper whose objects are
// gone when it returns, leaving the text of a failure in an ErrorText, and
// raises the error only afterwards.

namespace kmacro {

struct ErrorText
{
    static constexpr int Size = 512;
    char text[Size] = "";

    template<typename... Args>
    void set(const char *format, Args... args)
    {
        std::snprintf(text, sizeof text, format, args...);
    }
    bool isSet() const { return text[0] != '\0'; }
};

inline int raiseIfSet(lua_State *L, const ErrorText &error, int results)
{
    if (error.isSet())
        return luaL_error(L, "%s", error.text);
    return results;
}

inline MacroServiceInterface *serviceOf(lua_State *L)
{
    return static_cast<MacroServiceInterface *>(Lua::getRegistry(L, Lua::ServiceKey));
}

// Every run-time function needs the back end; a state without one (which
// no runner makes) gets an error, not a crash.
inline MacroServiceInterface *requireService(lua_State *L, ErrorText &error)
{
    MacroServiceInterface *service = serviceOf(L);
    if (!service)
        error.set("no macro service");
    return service;
}

// An argument as a 32-bit integer: a number or a numeric text as Lua
// converts it, cut to 32 bits; anything else 0.
inline int intArg(lua_State *L, int index)
{
    return int(qint32(lua_tointegerx(L, index, nullptr)));
}

inline int dataTypeOf(int tagId)
{
    TagSystem *tags = TagSystem::instance();
    return tags ? tags->getDataTypeByID(tagId) : -1;
}

// The first sizeof(T) bytes, little-endian; fewer bytes leave the high part zero.
template<typename T>
T valueOf(const char *data, size_t size)
{
    unsigned char raw[sizeof(T)] = {};
    std::memcpy(raw, data, qMin(size, sizeof(T)));
    return qFromLittleEndian<T>(raw);
}

template<typename T>
T valueOf(const QByteArray &bytes)
{
    return valueOf<T>(bytes.constData(), size_t(bytes.size()));
}

template<typename T>
QByteArray bytesOf(T value)
{
    unsigned char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    return QByteArray(reinterpret_cast<const char *>(raw), int(sizeof(T)));
}

} // namespace kmacro

#endif // LUAFUNCTIONSUPPORT_H
