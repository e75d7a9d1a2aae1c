#ifndef FX2NFRAMES_H
#define FX2NFRAMES_H

#include "fxframe.h"

#include <QByteArray>

// The requests and data texts of the FX2N command set ("E0" read, "E1"
// write, "E7"/"E8" force on/off, five-digit byte addresses).

extern const FxCommandSet FX2NCommands;
constexpr char FX2N_ENQ = FxControl::ENQ;

unsigned FX2NGetCheckSum(const char *frame);
QByteArray FX2NBuildReadBytesCmd(unsigned base, unsigned offset, unsigned count);
// The bytes that hold `bitCount` bits from bit `startBit` of the area at
// byte address `base`.
QByteArray FX2NBuildReadBitsCmd(unsigned base, unsigned startBit, unsigned bitCount);
QByteArray FX2NBuildWriteBytesCmd(unsigned base, unsigned offset, unsigned count, const QByteArray &hexData);
QByteArray FX2NBuildWriteBitCmd(unsigned short bitNumber, bool on);

// Bytes a bit read of `bitCount` bits from bit `startBit` asks for.
unsigned FX2NBitReadBytes(unsigned startBit, unsigned bitCount);

QByteArray FX2NConvertBytesToStr(const QByteArray &data);
QByteArray FX2NConvertWordsToStr(const QByteArray &data);
QByteArray FX2NConvertDWordsToStr(const QByteArray &data);

int FX2NGetExpectRxBytes(const QByteArray &request);
QByteArray FX2NConvertRxDataToBytes(const char *reply);
QByteArray FX2NConvertRxDataToWords(const char *reply);
QByteArray FX2NConvertRxDataToDWords(const char *reply);

#endif // FX2NFRAMES_H
