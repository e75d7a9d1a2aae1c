#ifndef AJ71ADDRESS_H
#define AJ71ADDRESS_H

#include <QByteArray>
#include <QString>

// Address texts of the A-series computer link, letters in either case.
// The head device of the commands BR, BW, WR and WW has 5 characters, that
// of the AnA/AnU commands JR, JW, QR and QW 7:
//
//   D, F, M, R (and L, S with 7)  decimal    D100 -> D0100   / D000100
//   B, W, X, Y                    hex        X1F  -> X001F   / X00001F
//   T, C with 5: TV10 -> TN010 (the value), T5 -> TC005
//   T, C with 7: the kind in the second letter, TN10 -> TN00010
//
// Word registers, whose bits are reached through their words, are D and R
// with a decimal number, W with a hexadecimal one, and the timer and
// counter values (TV, CV with 5; TN, CN with 7). Their bits are written
// with a separator and one hexadecimal digit: D100.A is bit 10 of D100.

// The head device of `address` in `width` (5 or 7) characters; empty when
// the first letter has none, the number is missing or does not fit.
QByteArray AJ71AddressToHeadDevice(const QString &address, int width);
bool AJ71IsWordReg(const QString &address, int width);
// The bit number of a word register's bit address; -1 when the address
// does not end in a separator and one hexadecimal digit.
int AJ71GetBitNo(const QString &address);
// The word that holds a word register's bit.
QString AJ71BitWordAddress(const QString &address);
// M9000 and up, the special relays, whose words are read point by point.
bool AJ71IsSpecialRelay(const QString &address);

#endif // AJ71ADDRESS_H
