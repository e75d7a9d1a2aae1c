#ifndef REGISTERVALUES_H
#define REGISTERVALUES_H

#include <QByteArray>
#include <QList>

// Register values for tests on scripted devices: memory to set and the
// panel's bytes a driver hands over for it.

// `count` values from `first` on, one up each.
inline QList<int> countingValues(int count, int first)
{
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values << first + i;
    return values;
}

// 16-bit values as the panel's bytes, low byte first.
inline QByteArray littleEndianWords(const QList<int> &words)
{
    QByteArray bytes;
    for (const int word : words) {
        bytes += char(word & 0xFF);
        bytes += char((word >> 8) & 0xFF);
    }
    return bytes;
}

#endif // REGISTERVALUES_H
