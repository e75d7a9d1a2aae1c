#ifndef LGXPIPEFIELDS_H
#define LGXPIPEFIELDS_H

// Numbers in the fields of a pipe line, as the worker's end reads them. A
// number is stored only when the whole field parses and fits its type.

#include "ciplogix.h"

#include <QString>

#include <limits>

namespace LgxPipeField {

template<typename T>
bool parseNumber(const QString &field, int base, T &value)
{
    bool ok = false;
    const qlonglong parsed = field.toLongLong(&ok, base);
    if (!ok || parsed < std::numeric_limits<T>::min() || parsed > std::numeric_limits<T>::max())
        return false;
    value = T(parsed);
    return true;
}

inline bool parseDecimal(const QString &field, int &value)
{
    return parseNumber(field, 10, value);
}

inline bool parseTid(const QString &field, quint16 &tid)
{
    return parseNumber(field, 16, tid);
}

// A data type is one byte on the pipe; a wider number names no type.
inline bool parseType(const QString &field, _LGX_Data_Type &type)
{
    quint8 code = 0;
    if (!parseNumber(field, 16, code))
        return false;
    type = _LGX_Data_Type(code);
    return true;
}

} // namespace LgxPipeField

#endif // LGXPIPEFIELDS_H
