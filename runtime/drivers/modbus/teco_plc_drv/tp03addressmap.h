#ifndef TP03ADDRESSMAP_H
#define TP03ADDRESSMAP_H

#include <QByteArray>
#include <QString>

// Maps a device name of a TECO TP03 PLC (X, Y, M, S, T, C, D, V, Z, with TP,
// TS, CP and CS for present and set values of timers and counters) to the
// Modbus area ("DO" for bit devices, "HR" for word devices) and the 16-bit
// address. X and Y are numbered in octal, the others in decimal. False for
// any other name and for numbers outside a device's ranges.
bool TP03AddressToModbus(const QString &text, QByteArray &area, unsigned short &address);

#endif // TP03ADDRESSMAP_H
