#ifndef PEERVALUES_H
#define PEERVALUES_H

#include <QByteArray>

#include <functional>

// What a driver hands back for `count` coils or inputs, bit k being
// `bitAt(k)`: eight a byte, the first in the lowest bit.
inline QByteArray packedBits(int count, const std::function<bool(int)> &bitAt)
{
    QByteArray bits((count + 7) / 8, '\0');
    for (int k = 0; k < count; ++k) {
        if (bitAt(k))
            bits[k / 8] = char(uchar(bits.at(k / 8)) | (1 << (k % 8)));
    }
    return bits;
}

// What a driver hands back for `count` registers, register i holding
// `valueAt(i)`, each low byte first.
inline QByteArray wordsLowByteFirst(int count, const std::function<int(int)> &valueAt)
{
    QByteArray words;
    for (int i = 0; i < count; ++i)
        words += QByteArray(1, char(valueAt(i) & 0xFF)) + char(valueAt(i) >> 8);
    return words;
}

#endif // PEERVALUES_H
