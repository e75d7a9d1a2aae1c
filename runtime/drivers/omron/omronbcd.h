#ifndef OMRONBCD_H
#define OMRONBCD_H

#include <QByteArray>

// BCD values as Omron PLCs hold timer and counter settings: one decimal
// digit in each hexadecimal digit of a word (four digits) or of two words
// (eight, the lower-addressed word the lower digits). Arrays are of
// little-endian values, as the panel hands them over: two bytes a 16-bit
// value, four a 32-bit one.

// Each 16-bit value as its four BCD digits; false when a value is above
// 9999, or the array is empty or of odd size.
bool uint16sToBcds(const QByteArray &values, QByteArray *bcds);
// Each 32-bit value as its eight BCD digits; false when a value is above
// 99999999, or the array is empty or not a multiple of 4.
bool uint32sToBcds(const QByteArray &values, QByteArray *bcds);
// The values of BCD words or double words; false when a digit is above 9.
bool bcdToUInt16s(const QByteArray &bcds, QByteArray *values);
bool bcdToUInt32s(const QByteArray &bcds, QByteArray *values);

#endif // OMRONBCD_H
