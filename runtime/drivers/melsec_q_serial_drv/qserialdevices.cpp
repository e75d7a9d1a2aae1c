/*
 * Turns an address text such as D100 or X1F into a device code, a bit or word flag and a 16-bit
 * number. QSerialParseDevice walks the row table and an equally ordered list of compiled
 * expressions by one index, so a hit in the list selects its row. The output is filled only when
 * the whole parse succeeds.
 */
#include "qserialdevices.h"

#include <QRegularExpression>
#include <QVector>

namespace {

// Tried in this order. Hexadecimal numbers take hexadecimal digits only, in
// either case.
struct Row
{
    // Group 2 must hold the number's digits alone, since the parser converts just that group.
    const char *pattern;
    unsigned char code;
    bool isBit;
    // Must agree with the pattern's digit class: X1F gives 31 in base 16, while base 10 would fail
    // to convert and yield 0.
    int base;
};

const Row rows[] = {
    {"(SM)(\\d{1,4})", 0x91, true, 10},
    {"(SD)(\\d{1,4})", 0xA9, false, 10},
    {"(X)([0-9A-Fa-f]{1,4})", 0x9C, true, 16},
    {"(Y)([0-9A-Fa-f]{1,4})", 0x9D, true, 16},
    {"(M)(\\d{1,4})", 0x90, true, 10},
    {"(L)(\\d{1,4})", 0x92, true, 10},
    {"(F)(\\d{1,4})", 0x93, true, 10},
    {"(V)(\\d{1,4})", 0x94, true, 10},
    {"(B)([0-9A-Fa-f]{1,4})", 0xA0, true, 16},
    {"(D)(\\d{1,5})", 0xA8, false, 10},
    {"(W)([0-9A-Fa-f]{1,4})", 0xB4, false, 16},
    {"(TS)(\\d{1,4})", 0xC1, true, 10},
    {"(TC)(\\d{1,4})", 0xC0, true, 10},
    {"(TN)(\\d{1,4})", 0xC2, false, 10},
    {"(SS)(\\d{1,4})", 0xC7, true, 10},
    {"(SC)(\\d{1,4})", 0xC6, true, 10},
    {"(SN)(\\d{1,4})", 0xC8, false, 10},
    {"(CS)(\\d{1,4})", 0xC4, true, 10},
    {"(CC)(\\d{1,4})", 0xC3, true, 10},
    {"(CN)(\\d{1,4})", 0xC5, false, 10},
    {"(SB)([0-9A-Fa-f]{1,3})", 0xA1, true, 16},
    {"(SW)([0-9A-Fa-f]{1,3})", 0xB5, false, 16},
    {"(S)(\\d{1,4})", 0x98, true, 10},
    {"(DX)([0-9A-Fa-f]{1,4})", 0xA2, true, 16},
    {"(DY)([0-9A-Fa-f]{1,4})", 0xA3, true, 16},
    {"(Z)(\\d{1,2})", 0xCC, false, 10},
    {"(R)(\\d{1,5})", 0xAF, false, 10},
    {"(ZR)([0-9A-Fa-f]{1,5})", 0xB0, false, 16},
};
const int rowCount = sizeof rows / sizeof *rows;

// The rows' expressions, anchored: a row matches the whole text or not at all.
const QVector<QRegularExpression> &expressions()
{
    // Compiled once, on the first call, so later parses only match.
    static const QVector<QRegularExpression> compiled = [] {
        QVector<QRegularExpression> list;
        for (const Row &row : rows)
            list.append(QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(row.pattern))));
        return list;
    }();
    return compiled;
}

} // namespace

QSerialDevice::Parse QSerialParseDevice(const QString &address, QSerialDevice &device)
{
    for (int i = 0; i < rowCount; ++i) {
        const QRegularExpressionMatch match = expressions().at(i).match(address);
        if (!match.hasMatch())
            continue;
        const uint number = match.captured(2).toUInt(nullptr, rows[i].base);
        // Only the five-digit rows D, R and ZR can get past this limit: D65535 is taken, D65536 is
        // not, and ZRFFFFF is 1048575.
        if (number > 0xFFFF)
            return QSerialDevice::OutOfRange;
        device.row = i;
        device.code = rows[i].code;
        device.isBit = rows[i].isBit;
        device.number = quint16(number);
        return QSerialDevice::Parsed;
    }
    return QSerialDevice::NoRow;
}
