#ifndef INTERNALMEMORYWRITES_H
#define INTERNALMEMORYWRITES_H

#include "communicatorcommand.h"

#include <QByteArray>

// Writes of the serial Modbus slave straight into the panel's internal
// memory, where no poll thread stands between.

// The command of `byteCount` bytes of words from word `address` ("@<word>").
CommunicatorCommand internalMemoryWordsCommand(quint16 address, int byteCount);
// The command of `count` bits from bit `bitAddress` ("@<word>.<bit in hex>").
CommunicatorCommand internalMemoryBitsCommand(quint16 bitAddress, int count);

// False for an empty or odd-sized buffer, which holds no whole words.
bool writeInternalMemoryWords(quint16 address, const QByteArray &words);
bool writeInternalMemoryBits(quint16 bitAddress, const QByteArray &bits, int count);
// The bytes that `bits` bits fill; 0 for no bits.
int bitCountToByteCount(int bits);

#endif // INTERNALMEMORYWRITES_H
