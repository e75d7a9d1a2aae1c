#include "luafunctionsupport.h"
#include "luahost.h"
#include "macroserviceinterface.h"
#include "mflua.h"
#include "tagsystem.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kmacro {

std::atomic<bool> MFLua::m_force_exit{false};

namespace {

int tagIdOfKey(lua_State *L, int index)
{
    const char *key = lua_tostring(L, index);
    int id = -1;
    if (!key || std::sscanf(key, "__tag__%d", &id) != 1)
        return -1;
    return id;
}

bool hasCommand(int tagId, CommunicatorCommand *command = nullptr)
{
    TagSystem *tags = TagSystem::instance();
    bool ok = false;
    if (tags) {
        const CommunicatorCommand found = tags->getCommunicatorCommandByIndex(tagId, ok);
        if (command)
            *command = found;
    }
    return ok;
}

int pushTagValue(lua_State *L, int tagId, ErrorText &error)
{
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return 0;
    const int type = dataTypeOf(tagId);
    const QByteArray bytes = service->readTag(tagId);
    if (bytes.isEmpty()) {
        error.set("read tag id %d error(%d)", tagId, service->errNo());
        return 0;
    }
    switch (type) {
    case TagDataType::Bit:
        lua_pushinteger(L, bytes.at(0) & 1);
        return 1;
    case TagDataType::Int8:
    case TagDataType::UInt8:
        lua_pushinteger(L, quint8(bytes.at(0)));
        return 1;
    case TagDataType::Int16:
        lua_pushinteger(L, valueOf<qint16>(bytes));
        return 1;
    case TagDataType::UInt16:
        lua_pushinteger(L, valueOf<quint16>(bytes));
        return 1;
    case TagDataType::Int32:
    case TagDataType::UInt32:
        lua_pushinteger(L, valueOf<qint32>(bytes));
        return 1;
    case TagDataType::Float:
        lua_pushnumber(L, valueOf<float>(bytes));
        return 1;
    case TagDataType::Double:
        lua_pushnumber(L, valueOf<double>(bytes));
        return 1;
    case TagDataType::Int64:
    case TagDataType::UInt64: {
        const QByteArray eight = bytesOf(valueOf<quint64>(bytes));
        lua_pushlstring(L, eight.constData(), size_t(eight.size()));
        return 1;
    }
    case TagDataType::Ascii:
        if (!hasCommand(tagId))
            break;
        lua_pushlstring(L, bytes.constData(), qstrnlen(bytes.constData(), uint(bytes.size())));
        return 1;
    default:
        break;
    }
    error.set("can't type of tag id %d", tagId);
    return 0;
}

// The bytes a Lua value stands for in a tag of `type`; false with the
// error set when there are none.
bool tagBytes(lua_State *L, int valueIndex, int tagId, int type, QByteArray &bytes, ErrorText &error)
{
    const bool isBoolean = lua_type(L, valueIndex) == LUA_TBOOLEAN;
    const qint64 integer = isBoolean ? lua_toboolean(L, valueIndex) : qint64(lua_tointegerx(L, valueIndex, nullptr));
    const double number = isBoolean ? double(integer) : lua_tonumberx(L, valueIndex, nullptr);
    const bool isString = lua_type(L, valueIndex) == LUA_TSTRING;
    size_t length = 0;
    const char *text = isString ? lua_tolstring(L, valueIndex, &length) : nullptr;
    CommunicatorCommand command;
    switch (type) {
    case TagDataType::Bit:
        bytes = QByteArray(1, integer != 0 ? '\1' : '\0');
        return true;
    case TagDataType::Int8:
    case TagDataType::UInt8:
        bytes = QByteArray(1, char(quint8(integer)));
        return true;
    case TagDataType::Int16:
    case TagDataType::UInt16:
        bytes = bytesOf(quint16(integer));
        return true;
    case TagDataType::Int32:
    case TagDataType::UInt32:
        bytes = bytesOf(quint32(integer));
        return true;
    case TagDataType::Float:
        bytes = bytesOf(float(number));
        return true;
    case TagDataType::Double:
        bytes = bytesOf(number);
        return true;
    case TagDataType::Int64:
    case TagDataType::UInt64:
        if (!isString) {
            bytes = bytesOf(integer);
            return true;
        }
        if (length < 8) {
            error.set("write tag id %d error: a 64-bit value takes 8 bytes, not %d", tagId, int(length));
            return false;
        }
        bytes = QByteArray(text, 8);
        return true;
    case TagDataType::Ascii:
        if (!hasCommand(tagId, &command))
            break;
        if (!isString) {
            bytes = bytesOf(quint32(integer));
            return true;
        }
        if (int(length) > command.length) {
            error.set("write tag id %d error: the text is longer than %d bytes", tagId, command.length);
            return false;
        }
        bytes = QByteArray(text, int(length)) + QByteArray(command.length - int(length), '\0');
        return true;
    default:
        break;
    }
    error.set("can't type of tag id %d", tagId);
    return false;
}

int writeTagValue(lua_State *L, int tagId, ErrorText &error)
{
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return 0;
    QByteArray bytes;
    if (!tagBytes(L, lua_gettop(L), tagId, dataTypeOf(tagId), bytes, error))
        return 0;
    if (!service->writeTag(tagId, bytes))
        error.set("write tag id %d error(%d)", tagId, service->errNo());
    return 0;
}

// The values of the edit-time "tag" table.
struct EditTimeTags
{
    QMutex lock;
    QMap<int, QVariant> values;
};

EditTimeTags &editTimeTags()
{
    static EditTimeTags tags;
    return tags;
}

// prefix + the address tag's value + postfix; false when the address tag
// cannot be read.
bool indirectAddress(MacroServiceInterface *service, lua_State *L, int addressTag, int prefixIndex,
                     QString &address)
{
    const QVariant value = service->readData(addressTag);
    if (!value.isValid())
        return false;
    const char *prefix = lua_tostring(L, prefixIndex);
    const char *postfix = lua_tostring(L, prefixIndex + 1);
    address = QString::fromLatin1(prefix ? prefix : "") + QString::number(value.toInt())
              + QString::fromLatin1(postfix ? postfix : "");
    return true;
}

int indirectRead(lua_State *L, int dataTag, int addressTag, int prefixIndex, bool second, ErrorText &error)
{
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return 0;
    QString address;
    if (!indirectAddress(service, L, addressTag, prefixIndex, address)) {
        error.set(second ? "IRD2 error(%d), can't read taig id %d" : "IRD error(%d), can't read tag id %d",
                  service->errNo(), addressTag);
        return 0;
    }
    const double value = service->idRead(dataTag, address);
    if (std::isnan(value)) {
        error.set(second ? "IRD2 errno(%d), can't read %s" : "IRD error(%d), can't read %s", service->errNo(),
                  address.toLatin1().constData());
        return 0;
    }
    lua_pushnumber(L, value);
    return 1;
}

} // namespace

void MFLua::lua_hook(lua_State *L, lua_Debug *)
{
    MacroServiceInterface *service = serviceOf(L);
    if (service ? !service->exitFlag() : !m_force_exit)
        return;
    // The stop stands until the next run begins, and from now on the hook
    // comes after every instruction: a macro that catches the error (pcall)
    // meets it again at its next instruction outside the protected call.
    lua_sethook(L, lua_hook, LUA_MASKCOUNT, 1);
    luaL_where(L, 0);
    lua_pushstring(L, service ? "macro was interrupted" : "hook raise error");
    lua_concat(L, 2);
    lua_error(L);
}

int MFLua::lua_extern_comm_read(lua_State *L)
{
    ErrorText error;
    const int results = pushTagValue(L, tagIdOfKey(L, lua_gettop(L)), error);
    return raiseIfSet(L, error, results);
}

int MFLua::lua_extern_comm_write(lua_State *L)
{
    ErrorText error;
    writeTagValue(L, tagIdOfKey(L, -2), error);
    return raiseIfSet(L, error, 0);
}

int MFLua::lua_local_comm_read(lua_State *L)
{
    const int tagId = tagIdOfKey(L, 2);
    EditTimeTags &tags = editTimeTags();
    QMutexLocker locker(&tags.lock);
    const QVariant value = tags.values.value(tagId);
    if (value.type() == QVariant::Double)
        lua_pushnumber(L, value.toDouble());
    else
        lua_pushinteger(L, value.toBool() ? 1 : 0);
    return 1;
}

int MFLua::lua_local_comm_write(lua_State *L)
{
    const int tagId = tagIdOfKey(L, 2);
    EditTimeTags &tags = editTimeTags();
    QMutexLocker locker(&tags.lock);
    switch (lua_type(L, 3)) {
    case LUA_TBOOLEAN:
        tags.values.insert(tagId, bool(lua_toboolean(L, 3)));
        break;
    case LUA_TNUMBER:
        tags.values.insert(tagId, double(lua_tonumberx(L, 3, nullptr)));
        break;
    case LUA_TNIL:
        tags.values.insert(tagId, 0.0);
        break;
    default:
        break;
    }
    return 0;
}

void MFLua::clearMap()
{
    EditTimeTags &tags = editTimeTags();
    QMutexLocker locker(&tags.lock);
    tags.values.clear();
}

int MFLua::lua_extern_sync(lua_State *)
{
    return 0;
}

int MFLua::syncLuaValueBack(lua_State *L)
{
    if (MacroServiceInterface *service = serviceOf(L))
        service->syncBack();
    return 0;
}

int MFLua::lua_extern_idread(lua_State *L)
{
    if (lua_gettop(L) != 4)
        return luaL_error(L, "IRD: invalid number of argument");
    const int tagId = int(lua_tointegerx(L, 1, nullptr));
    ErrorText error;
    const int results = indirectRead(L, tagId, tagId, 2, false, error);
    return raiseIfSet(L, error, results);
}

int MFLua::lua_extern_idread_2(lua_State *L)
{
    if (lua_gettop(L) != 5)
        return 0;
    const int destination = int(lua_tointegerx(L, 1, nullptr));
    const int addressTag = int(lua_tointegerx(L, 2, nullptr));
    ErrorText error;
    const int results = indirectRead(L, destination, addressTag, 3, true, error);
    return raiseIfSet(L, error, results);
}

namespace {

// A failed indirect write is the macro's error too (write failed, 4).
void indirectWrite(lua_State *L, int dataTag, int addressTag, int valueIndex, bool second, ErrorText &error)
{
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return;
    QString address;
    if (!indirectAddress(service, L, addressTag, valueIndex + 1, address)) {
        if (second)
            error.set("idwrite2 fail: can't read data from tag id %d", addressTag);
        else
            error.set("IWR error(%d), can't read tag id %d", service->errNo(), addressTag);
        return;
    }
    if (service->idWrite(dataTag, address, lua_tonumberx(L, valueIndex, nullptr)))
        return;
    service->setErrNo(MacroError::WriteFailed);
    if (second)
        error.set("idwrite2 fail: can't write data to tag id %d", dataTag);
    else
        error.set("IWR error(%d), can't write %s", service->errNo(), address.toLatin1().constData());
}

} // namespace

int MFLua::lua_extern_idwrite(lua_State *L)
{
    if (lua_gettop(L) != 5)
        return 0;
    const int tagId = int(lua_tointegerx(L, 1, nullptr));
    ErrorText error;
    indirectWrite(L, tagId, tagId, 2, false, error);
    return raiseIfSet(L, error, 0);
}

int MFLua::lua_extern_idwrite_2(lua_State *L)
{
    if (lua_gettop(L) != 6)
        return 0;
    const int destination = int(lua_tointegerx(L, 1, nullptr));
    const int addressTag = int(lua_tointegerx(L, 2, nullptr));
    ErrorText error;
    indirectWrite(L, destination, addressTag, 3, true, error);
    return raiseIfSet(L, error, 0);
}

int MFLua::lua_extern_errno(lua_State *L)
{
    const int arguments = lua_gettop(L);
    if (arguments > 1)
        return luaL_error(L, "ERRNO(): invalid argument");
    ErrorText error;
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return raiseIfSet(L, error, 0);
    const int last = service->errNo();
    if (arguments == 1) {
        if (lua_type(L, 1) == LUA_TNUMBER) {
            service->setErrNo(int(lua_tointegerx(L, 1, nullptr)));
        } else if (lua_type(L, 1) == LUA_TSTRING) {
            bool ok = false;
            const int value = service->readData(argumentToTagid(lua_tostring(L, 1))).toInt(&ok);
            if (!ok)
                return luaL_error(L, "ERRNO error(%d)", service->errNo());
            service->setErrNo(value);
        } else {
            return luaL_error(L, "ERRNO: invalid argument");
        }
    }
    lua_pushinteger(L, last);
    return 1;
}

int MFLua::lua_extern_reporterr(lua_State *L)
{
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TNUMBER)
        return luaL_error(L, "REPORTERR: invalid argument");
    ErrorText error;
    if (MacroServiceInterface *service = requireService(L, error))
        service->reportErrTo(int(lua_tointegerx(L, 1, nullptr)));
    return raiseIfSet(L, error, 0);
}

int MFLua::lua_extern_delay(lua_State *L)
{
    if (lua_gettop(L) != 1)
        return 0;
    const int milliseconds = argToInt(L, 1, "DELAY");
    ErrorText error;
    MacroServiceInterface *service = requireService(L, error);
    // A negative time waits not at all rather than for ever.
    if (service && !service->delay(milliseconds > 0 ? static_cast<unsigned long>(milliseconds) : 0))
        error.set("DELAY error(%d)", service->errNo());
    return raiseIfSet(L, error, 0);
}

} // namespace kmacro
