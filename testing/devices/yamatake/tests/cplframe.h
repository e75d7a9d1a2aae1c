#ifndef CPLFRAME_H
#define CPLFRAME_H

#include "bytesum.h"

#include <QByteArray>

// STX, `text`, ETX, the two checksum digits, CR LF: the checksum brings the
// 8-bit sum of STX through ETX to 0.
inline QByteArray cplFramed(const QByteArray &text)
{
    const QByteArray covered = '\x02' + text + '\x03';
    const QByteArray check = QByteArray::number((256 - byteSum(covered)) % 256, 16).rightJustified(2, '0').toUpper();
    return covered + check + "\r\n";
}

#endif // CPLFRAME_H
