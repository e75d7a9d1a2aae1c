#ifndef BYTESUM_H
#define BYTESUM_H

#include <QByteArray>

// The sum of `bytes`, each counted unsigned.
inline unsigned unsignedSum(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    return sum;
}

// The low byte of the sum of `bytes`: the check many serial families close
// their frames with.
inline quint8 byteSum(const QByteArray &bytes)
{
    return quint8(unsignedSum(bytes));
}

// The same check as two upper-case hexadecimal characters.
inline QByteArray byteSumDigits(const QByteArray &bytes)
{
    return QByteArray::number(byteSum(bytes), 16).rightJustified(2, '0').toUpper();
}

#endif // BYTESUM_H
