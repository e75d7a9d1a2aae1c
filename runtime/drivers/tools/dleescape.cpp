/*
 * Doubles 0x10 bytes in place and folds such pairs again, scanning from left to right.
 */
#include "dleescape.h"

void EscapeDLE(QByteArray &bytes, int from, int to)
{
    to = qMin(to, bytes.size());
    for (int i = qMax(from, 0); i < to; ++i) {
        if (uchar(bytes.at(i)) == DleByte) {
            bytes.insert(i, char(DleByte));
            // Steps over the copy and moves the end along with the shifted bytes; otherwise the
            // same 0x10 would be found and doubled again.
            ++i;
            ++to;
        }
    }
}

QByteArray EscapedDLE(const QByteArray &bytes)
{
    QByteArray escaped = bytes;
    EscapeDLE(escaped, 0, escaped.size());
    return escaped;
}

QByteArray UnescapedDLE(const char *data, int len)
{
    QByteArray bytes;
    bytes.reserve(qMax(len, 0));
    for (int i = 0; i < len; ++i) {
        bytes.append(data[i]);
        // Three 0x10 in a row give two: one from the pair, one left alone.
        if (uchar(data[i]) == DleByte && i + 1 < len && uchar(data[i + 1]) == DleByte)
            ++i;
    }
    return bytes;
}
