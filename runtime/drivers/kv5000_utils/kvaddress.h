#ifndef KVADDRESS_H
#define KVADDRESS_H

#include <QByteArray>
#include <QString>

// KV device addresses as tags name them (DM100, R215, B1F, T5, PCTC0):
// the device prefix, upper-case, and the device number. B, W and VB count
// in hexadecimal, every other device in decimal; R, MR, LR and CR number
// their bits channel × 100 + bit, B and VB channel × 16 + bit. A decimal
// number that is not one reads as 0; a hexadecimal one fails the parse, as
// does an unknown first letter or a text too short for its device.
// The prefix is appended to `prefix`.
bool kvParseAddress(const QString &addr, QByteArray &prefix, quint32 &no);

// Whether the address text begins with `head`, in either case.
bool kvStartsWith(const QString &addr, const char *head);

// The device classes, told from the address text, in either case.
// Bits read with RDS and written with WRS: B, R, CR, LR, MR, VB.
bool kvIsBitDevice(const QString &addr);
// Timer and counter contacts (T5, C3, CTC1), set and reset one at a time.
bool kvIsContactDevice(const QString &addr);
// 16-bit words read and written as four hexadecimal digits.
bool kvIsWordDevice(const QString &addr);
// 32-bit values in decimal: AT, TC, TS, CC, CS.
bool kvIsDWordDevice(const QString &addr);
// High-speed counters CTH and CTC, and PCTC, the set value of a CTC.
bool kvIsHighSpeedCounterDevice(const QString &addr);

#endif // KVADDRESS_H
