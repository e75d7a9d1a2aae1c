#ifndef DELTADVPADDRESSMAP_H
#define DELTADVPADDRESSMAP_H

#include <QByteArray>
#include <QString>

// Maps a device name of a Delta DVP PLC to its Modbus area and 16-bit
// address: the bit devices X, Y (numbered in octal), M, S, T and C to "DI"
// for reads (forInput) or "DO" for writes, the timer and counter present
// values TP and CP, the 32-bit high-speed counters (any name starting with
// H, such as HCP200) and the data registers D to "HR". The first letter
// decides, in any case; a name without a number is device 0. False for any
// other first letter.
bool DeltaDVPAddressToModbus(const QString &text, QByteArray &area, unsigned short &address, bool forInput);

#endif // DELTADVPADDRESSMAP_H
