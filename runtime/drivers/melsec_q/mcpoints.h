#ifndef MCPOINTS_H
#define MCPOINTS_H

#include <QByteArray>
#include <QString>

// How the binary MC-protocol frames (1E, 3E, SLMP) carry bit points: two a
// byte, the first of each pair in the high nibble (0x10 when on), the
// second in the low nibble (0x01). The drivers hand bits over packed, least
// significant bit first.

// Points 0..count-1 of `bits` as pairs; bits the array does not hold are off.
QByteArray McPackBitPairs(const QByteArray &bits, int count);
// `points` points of pair data (at least (points + 1) / 2 bytes) as packed
// bits; a point is on when its nibble is not zero.
QByteArray McUnpackBitPairs(const char *pairs, int points);

class DriverBase;

// Whether one request carries `points`; false, with the refusal as the
// driver's error, otherwise.
bool McAdmitsPoints(DriverBase &driver, int points, int limit);

#endif // MCPOINTS_H
