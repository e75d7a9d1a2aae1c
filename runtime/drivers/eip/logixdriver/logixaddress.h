#ifndef LOGIXADDRESS_H
#define LOGIXADDRESS_H

// The address texts both Logix drivers take apart: a type prefix with its
// 0 ("DINT0"), a colon, then the tag part. The helpers here hold what the
// two drivers read alike; each driver keeps its own patterns and tables.

#include "ciplogix.h"
#include "lgxdatacache.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>

#include <initializer_list>
#include <utility>

// Prefix symbol to Logix type code. The lookup is exact and case-sensitive;
// a prefix it does not hold is code 0, which has no element size.
class LogixTypeTable
{
public:
    LogixTypeTable(std::initializer_list<std::pair<const char *, _LGX_Data_Type>> entries);

    int typeOf(const QString &prefix) const;
    // Bytes of one element; 0 for a type without a fixed size.
    static int elementSize(int type);

private:
    QHash<QString, int> m_types;
};

// An array element address as its pattern captured it.
struct LogixArrayElement
{
    QString prefix;  // the prefix symbol, as written
    QString element; // the name with its index part, upper-cased
    QString array;   // the array's name, upper-cased
    QString indices; // the index list, as written
};

namespace LogixAddress {

// An address pattern, matched without regard to case.
QRegularExpression pattern(const char *text);

// Position of the first "0:" (case-sensitive), -1 without one.
int findNamePos(const QString &text);
// The tag name after "0:" at `pos`, upper-cased.
QString varNameFrom(const QString &text, int pos);
// The prefix symbol with its 0, in front of `pos`.
QString prefixSymbolFrom(const QString &text, int pos);
// Elements of `type` that hold `byteCount` bytes, rounded up; 0 for a type
// without an element size.
int numberFrom(int byteCount, int type);
// Byte offset of the element `indexList` names in the whole array (the last
// index varying fastest), or -1 for more indices than dimensions or a
// number that does not parse. An index below its first one gives a
// negative offset, one beyond its last an offset past the array.
// The value cut to `size` bytes, or padded with zero bytes up to it.
QByteArray fitted(QByteArray value, int size);

int strToValueOffset(const QString &indexList, const LgxArrayDef &def, int elementSize);

} // namespace LogixAddress

#endif // LOGIXADDRESS_H
