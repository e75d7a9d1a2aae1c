// The bit copies, the statistics over the addresses of an info list and the
// text comparison of macros, on the typed and raw tag access of the back end.
#include "luafunctionsupport.h"
#include "mflua.h"

#include <cmath>
#include <cstring>

namespace kmacro {

namespace {

enum Statistic { Maximum = 0, Minimum = 1, Sum = 2, Mean = 3 };

bool isBitNumber(int bit)
{
    return unsigned(bit) <= 31;
}

// The tag's value as a 32-bit integer; false, with the error text naming
// the tag, when it cannot be read.
bool readWord(MacroServiceInterface *service, int tagId, const char *name, quint32 &word, ErrorText &error)
{
    const QVariant value = service->readData(tagId);
    if (!value.isValid()) {
        error.set("%s error(%d), can't read tag id %d", name, service->errNo(), tagId);
        return false;
    }
    word = quint32(value.toLongLong());
    return true;
}

// Copies `count` bits from the source's bit `from` to the destination's
// bit `to`, no further than bit 31 on either side, and writes the
// destination back (as a signed word for a single bit).
void copyBits(lua_State *L, const char *name, int from, int to, int count, bool asSigned, ErrorText &error)
{
    MacroServiceInterface *service = requireService(L, error);
    if (!service || !isBitNumber(from) || !isBitNumber(to))
        return;
    const int source = argumentToTagid(lua_tostring(L, 1));
    const int destination = argumentToTagid(lua_tostring(L, 3));
    quint32 bits = 0;
    quint32 word = 0;
    if (!readWord(service, source, name, bits, error) || !readWord(service, destination, name, word, error))
        return;
    for (int i = 0; i < count && from + i <= 31 && to + i <= 31; ++i) {
        const quint32 mask = 1u << (to + i);
        word = (bits >> (from + i)) & 1u ? word | mask : word & ~mask;
    }
    const QVariant value = asSigned ? QVariant(qint32(word)) : QVariant(word);
    if (!service->writeData(destination, value))
        error.set("%s error(%d), can't write tag id %d", name, service->errNo(), destination);
}

// One value of an info list's statistics: false (error number set) when
// it cannot be read or is no whole number.
bool statisticValue(MacroServiceInterface *service, double read, qint64 &value)
{
    if (std::isnan(read)) {
        service->setErrNo(MacroError::ReadFailed);
        return false;
    }
    if (read != std::trunc(read)) {
        service->setErrNo(MacroError::NoLinkOrCommand);
        return false;
    }
    value = qint64(read);
    return true;
}

// The tag's value and the values at the addresses of the info list (the
// tag's command with each address): their maximum or minimum, or the sum
// or mean of the addresses' values. 0 with the error number set on failure.
int statistics(MacroServiceInterface *service, int tagId, int infoListId, Statistic mode)
{
    if (!service->hasInfoList(infoListId)) {
        service->setErrNo(MacroError::NoLinkOrCommand);
        return 0;
    }
    const QVariant own = service->readData(tagId);
    if (!own.isValid()) {
        service->setErrNo(MacroError::ReadFailed);
        return 0;
    }
    qint64 first = 0;
    if (!statisticValue(service, own.toDouble(), first))
        return 0;
    const QList<QVariant> addresses = service->infoList(infoListId);
    qint64 maximum = first;
    qint64 minimum = first;
    qint64 sum = 0;
    for (const QVariant &address : addresses) {
        qint64 value = 0;
        if (!statisticValue(service, service->idRead(tagId, address.toString()), value))
            return 0;
        maximum = qMax(maximum, value);
        minimum = qMin(minimum, value);
        sum += value;
    }
    // Over no address the sum is 0; a maximum, minimum or mean of nothing
    // is an error, not the tag's own value or a division by zero.
    if (addresses.isEmpty() && mode != Sum) {
        service->setErrNo(MacroError::InvalidArgument);
        return 0;
    }
    switch (mode) {
    case Maximum:
        return int(maximum);
    case Minimum:
        return int(minimum);
    case Sum:
        return int(sum);
    case Mean:
        return int(sum / addresses.size());
    }
    return 0;
}

int pushStatistic(lua_State *L, Statistic mode)
{
    if (lua_gettop(L) != 2)
        return 0;
    ErrorText error;
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return raiseIfSet(L, error, 0);
    lua_pushinteger(L, statistics(service, intArg(L, 1), intArg(L, 2), mode));
    return 1;
}

// 1 when the two tags' texts are equal over at most `length` bytes (up to
// their first zero byte), 0 when not; false when a tag cannot be read.
bool compareTexts(lua_State *L, int &equal, ErrorText &error)
{
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return false;
    const QByteArray first = service->readTag(intArg(L, 1));
    const QByteArray second = first.isEmpty() ? QByteArray() : service->readTag(intArg(L, 2));
    if (first.isEmpty() || second.isEmpty()) {
        error.set("SCMP error(%d)", service->errNo());
        return false;
    }
    const size_t length = size_t(qMax(0, intArg(L, 3)));
    equal = qstrncmp(first.constData(), second.constData(), uint(length)) == 0 ? 1 : 0;
    return true;
}

} // namespace

int MFLua::lua_extern_movb(lua_State *L)
{
    if (lua_gettop(L) != 4)
        return 0;
    ErrorText error;
    copyBits(L, "MOVB", intArg(L, 2), intArg(L, 4), 1, true, error);
    return raiseIfSet(L, error, 0);
}

int MFLua::lua_extern_bmovb(lua_State *L)
{
    if (lua_gettop(L) != 5)
        return 0;
    ErrorText error;
    copyBits(L, "BMOVB", intArg(L, 2), intArg(L, 4), intArg(L, 5), false, error);
    return raiseIfSet(L, error, 0);
}

int MFLua::lua_extern_max(lua_State *L)
{
    return pushStatistic(L, Maximum);
}

int MFLua::lua_extern_min(lua_State *L)
{
    return pushStatistic(L, Minimum);
}

int MFLua::lua_extern_sum(lua_State *L)
{
    return pushStatistic(L, Sum);
}

int MFLua::lua_extern_mean(lua_State *L)
{
    return pushStatistic(L, Mean);
}

int MFLua::lua_extern_scmp(lua_State *L)
{
    if (lua_gettop(L) != 3)
        return luaL_error(L, "SCMP: invalid argument");
    ErrorText error;
    int equal = 0;
    if (!compareTexts(L, equal, error))
        return raiseIfSet(L, error, 0);
    lua_pushinteger(L, equal);
    return 1;
}

} // namespace kmacro
