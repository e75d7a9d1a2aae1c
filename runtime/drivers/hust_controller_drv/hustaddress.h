#ifndef HUSTADDRESS_H
#define HUSTADDRESS_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The memory of a HUST CNC controller is a space of 32-bit double words,
// named on the line by a key "d%05d". These functions turn a tag's address
// and type into its run of keys, find a bit in its double word and take a
// tag's value from the bytes of its run (4 per key, least significant byte
// first).
//
// "DW" and "B" numbers name double words ("B100.5" is bit 5 of double word
// 100); "I", "O", "C", "S", "A" and any other prefix count bits, 32 to a
// double word, in areas from 10800, 10808, 10816, 10824, 10832 and 0 on. The
// G-code transfer's names and "GB", "GR", "IOStatusBit" have no double words.
namespace HustAddress {

// The line's name of double word `number`.
QString key(int number);

// The keys of the command's run, without duplicates, sorted by text (number
// order below 100000).
QStringList keysOf(const CommunicatorCommand &command);

// The bit of the address within its double word: the number after the
// point of a "B" address, else the address number modulo 32.
int bitLocation(const QString &address);

// Turns an address number and a length in words into the first double word
// and the number of double words; "DW" and "B" stay as they are.
void toDoubleWords(const QString &prefix, int &address, int &length);

// The first double word of a bit-counting area, from the double-word index.
int areaOffset(const QString &prefix, int address);

// The value of a command of `type` at `address` taken from its run.
QByteArray valueFromRun(CommunicatorCommand::DataType type, const QString &address, const QByteArray &run,
                        int length);

} // namespace HustAddress

#endif // HUSTADDRESS_H
