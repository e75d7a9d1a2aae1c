#ifndef ARMBOOL_H
#define ARMBOOL_H

#include <QtGlobal>

// A bool field of a compiled record: the byte the file holds, read as true
// unless it is 0. A plain bool holding any other byte is undefined
// behaviour, and the bytes of a damaged file can be anything.
class armBool
{
public:
    armBool(bool value = false)
        : m_byte(value ? 1 : 0)
    {
    }
    operator bool() const { return m_byte != 0; }

private:
    quint8 m_byte;
};

static_assert(sizeof(armBool) == 1 && alignof(armBool) == 1, "a record bool is one byte");

#endif // ARMBOOL_H
