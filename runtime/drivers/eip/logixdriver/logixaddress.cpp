/*
 * Splits address texts into type prefix, tag name and array indices, and turns byte counts and
 * index lists into element counts and byte offsets. Element sizes come from the type table, where
 * an unknown prefix becomes type 0 and size 0, which callers must check before they divide or
 * multiply by it.
 */
#include "logixaddress.h"

#include <QStringList>

LogixTypeTable::LogixTypeTable(std::initializer_list<std::pair<const char *, _LGX_Data_Type>> entries)
{
    for (const auto &entry : entries)
        m_types.insert(QLatin1String(entry.first), entry.second);
}

int LogixTypeTable::typeOf(const QString &prefix) const
{
    return m_types.value(prefix, 0);
}

int LogixTypeTable::elementSize(int type)
{
    // A negative size from the lookup is raised to 0, so callers need to test for one invalid
    // value.
    return qMax(0, _GetLGXDataSize(type));
}

namespace LogixAddress {

QRegularExpression pattern(const char *text)
{
    return QRegularExpression(QLatin1String(text), QRegularExpression::CaseInsensitiveOption);
}

int findNamePos(const QString &text)
{
    return text.indexOf(QLatin1String("0:"));
}

QString varNameFrom(const QString &text, int pos)
{
    // Skips the two characters "0:". For "DINT0:Speed" the position is 4, so the name is "SPEED"
    // and prefixSymbolFrom gives "DINT0".
    return text.mid(pos + 2).toUpper();
}

QString prefixSymbolFrom(const QString &text, int pos)
{
    return text.left(pos + 1);
}

int numberFrom(int byteCount, int type)
{
    const int size = LogixTypeTable::elementSize(type);
    // Rounds up so that a partly used last element is counted: 5 bytes of 4-byte elements give (5
    // + 3) / 4 = 2.
    return size > 0 ? (byteCount + size - 1) / size : 0;
}

// A negative size counts as 0 and gives an empty array. Three bytes fitted to 4 gain one zero byte
// at the end.
QByteArray fitted(QByteArray value, int size)
{
    value.truncate(qMax(0, size));
    return value.append(QByteArray(qMax(0, size - value.size()), '\0'));
}

int strToValueOffset(const QString &indexList, const LgxArrayDef &def, int elementSize)
{
    // An empty list still splits into one empty part, which fails to parse as a number and so
    // returns -1.
    const QStringList parts = indexList.split(QLatin1Char(','));
    const int k = parts.size();
    if (k == 0 || k > def.dimensionCount || k > LgxArrayDef::maxDimensions)
        return -1;
    qint64 index[LgxArrayDef::maxDimensions] = {0, 0, 0};
    for (int i = 0; i < k; ++i) {
        bool ok = false;
        index[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return -1;
    }
    // Extents of the second and third dimensions, both bounds included. The first extent is not
    // needed to find a position.
    const qint64 e2 = qint64(def.last[1]) - def.first[1] + 1;
    const qint64 e3 = qint64(def.last[2]) - def.first[2] + 1;
    qint64 element = index[0] - def.first[0];
    // With a second dimension running 0 to 3 and lower bounds of 0, "2,1" gives 2 * 4 + 1 = 9,
    // which is byte 36 for 4-byte elements.
    if (k >= 2)
        element = element * e2 + (index[1] - def.first[1]);
    if (k == 3)
        element = element * e3 + (index[2] - def.first[2]);
    const qint64 offset = element * elementSize;
    // An offset no int holds lies past any array a cache keeps.
    if (offset > INT_MAX)
        return INT_MAX;
    return offset < INT_MIN ? -1 : int(offset);
}

} // namespace LogixAddress
