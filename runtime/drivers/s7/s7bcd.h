#ifndef S7BCD_H
#define S7BCD_H

#include <QByteArray>

// S7 timers and counters hold three BCD digits in a big-endian word; a timer
// word carries its time base in the top digit. The runtime holds them as
// 16-bit little-endian values.

constexpr unsigned short S7BcdLimit = 999;

// The counter words of `values` (an odd last byte filled up with 0). False,
// with `refused` set to the value, when one is above 999: its thousands
// would be lost.
bool uint16sToBcds(const QByteArray &values, QByteArray &words, unsigned short &refused);
// The same as timer words of the time base (0 to 3).
bool uint16sToTmrValues(const QByteArray &values, unsigned char timeBase, QByteArray &words, unsigned short &refused);
// The values of timer or counter words, a timer's time base dropped; an odd
// last byte is ignored.
QByteArray bcdsToUShorts(const QByteArray &words);

#endif // S7BCD_H
