#ifndef BYTESUM_H
#define BYTESUM_H

#include <QByteArray>

// The check many serial families close their frames with: the low byte of
// the sum of `bytes`, as two upper-case hexadecimal characters.
inline QByteArray byteSumDigits(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    return QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper();
}

#endif // BYTESUM_H
