#ifndef BYTESUM_H
#define BYTESUM_H

#include <QByteArray>

// The low byte of the sum of `bytes`: the check many serial families close
// their frames with.
inline quint8 byteSum(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    return quint8(sum);
}

// The same check as two upper-case hexadecimal characters.
inline QByteArray byteSumDigits(const QByteArray &bytes)
{
    return QByteArray::number(byteSum(bytes), 16).rightJustified(2, '0').toUpper();
}

#endif // BYTESUM_H
