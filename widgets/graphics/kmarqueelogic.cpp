/*
 * Holds the arithmetic of scrolling and the matching of tag values to states, as functions that
 * keep no data between calls. Callers pass in the current offset, value and mapping texts and
 * store the results themselves.
 */
#include "kmarqueelogic.h"

#include <QtEndian>

#include <iterator>
#include <limits>

namespace KMarqueeLogic {

int timerInterval(double speedSeconds)
{
    const double ms = speedSeconds * 1000.0;
    if (!(ms >= MinimumIntervalMs))  // also catches NaN
        return MinimumIntervalMs;
    // Converting a double beyond the range of int is undefined, so it is capped first.
    if (ms >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(ms);
}

int scrollStep(int extent, int characters)
{
    if (characters <= 0)
        return 0;
    const int q = extent / characters;
    const int r = extent % characters;
    // Rounds up once the remainder reaches a fifth of the quotient: 103 over 10 has remainder 3
    // against 2 and gives 11, while 101 over 10 gives 10.
    return r >= q / 5 ? q + 1 : q;
}

int nextOffset(int offset, int step, int period)
{
    // The overshoot is dropped: offset 95 with step 10 and period 100 restarts at 0, not 5.
    const int next = offset + step;
    return next >= period ? 0 : next;
}

QByteArray commandBuffer(int x, int dataType)
{
    const int width = dataType <= 1 ? 1 : dataType == 2 ? 2 : 4;
    char bytes[4];
    // The low byte comes first, so cutting the array to the width keeps the low part: 300 in one
    // byte becomes 44.
    qToLittleEndian<qint32>(x, bytes);
    return QByteArray(bytes, width);
}

int numericState(qint64 v, const QStringList &mappingValues, int statesUsed, int dataType)
{
    const QByteArray value = commandBuffer(int(v), dataType);
    const int count = qMin(statesUsed, mappingValues.size());
    for (int i = 0; i < count; ++i) {
        const qint64 m = mappingValues.at(i).toLongLong();  // not a number: 0
        if (commandBuffer(int(m), dataType) == value)
            return i;
    }
    // No match gives statesUsed, one past the last state index.
    return statesUsed;
}

QList<int> bitwiseStates(qint64 v, const QStringList &mappingValues, int statesUsed)
{
    QList<int> active;
    // The last digit is bit 0. For 5 ("101") and the mapping "2", "0" the result is 1, 0: ordered
    // by bit, not by state.
    const QString digits = QString::number(v, 2);
    const int count = qMin(statesUsed, mappingValues.size());
    for (int k = 0; k < digits.size(); ++k) {
        if (digits.at(digits.size() - 1 - k) != QLatin1Char('1'))
            continue;
        const QString bit = QString::number(k);
        for (int j = 0; j < count; ++j) {
            if (mappingValues.at(j) == bit)
                active.append(j);
        }
    }
    return active;
}

TagBits tagBits(int dataType)
{
    static const TagBits types[] = {{"bit", 2},      {"int(8)", 8},   {"uint(8)", 8},
                                    {"int(16)", 16}, {"uint(16)", 16}, {"Int(32)", 32},
                                    {"uint(32)", 32}, {"float", 0},   {"Ascii", 8}};
    return dataType >= 0 && dataType < int(std::size(types)) ? types[dataType] : TagBits{"NULL", 0};
}

bool tooManyBitwiseStates(int dataType, int statesUsed, bool bitwise)
{
    const TagBits tag = tagBits(dataType);
    // Nine states are too many for 8 bits but not for 16; a type of 0 bits allows none, and "bit"
    // is exempt.
    return bitwise && tag.bits < statesUsed && qstrcmp(tag.name, "bit") != 0;
}

QString verticalText(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QStringList characters;
    for (const QChar c : text)
        characters.append(c);
    return characters.join(QLatin1Char('\n'));
}

} // namespace KMarqueeLogic
