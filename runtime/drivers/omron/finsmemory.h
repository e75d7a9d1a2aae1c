#ifndef FINSMEMORY_H
#define FINSMEMORY_H

#include <QByteArray>
#include <QString>

// FINS commands as every FINS transport carries them: the command code and
// its parameters, all fields big-endian, written into a caller's buffer;
// and the area codes of the CS/CJ memory by address prefix. Area codes,
// bit positions and modes are taken as their low 8 bits, addresses and
// counts as their low 16 bits. Each packer answers the bytes it wrote.

// Area codes and address offsets of the memory areas the drivers reach.
enum FinsArea {
    FinsNoArea = -1,
    FinsCompletionFlagArea = 0x09,      // timers; counters from FinsCounterOffset
    FinsTimerCounterArea = 0x89,        // present values; counters from FinsCounterOffset
    FinsDataRegisterArea = 0xBC,
    FinsIndexRegisterArea = 0xDC,
    FinsIndexRegisterOffset = 0x0100,
    FinsCounterOffset = 0x8000,
    FinsDataRegisterOffset = 0x0200,
    FinsEmBankWordBase = 0xA0,
    FinsEmHighBankWordBase = 0x60,
    FinsEmBankBitBase = 0x20,
    FinsEmHighBankBitBase = 0xE0,
};

enum FinsCommandSize {
    FinsMemAreaCommandSize = 8,   // a memory area read; writes carry data behind it
    FinsRunCommandSize = 5,
    FinsForcedCommandSize = 4,    // forced set/reset up to its flags
    FinsForcedFlagSize = 6,
};

// Operating modes of the run command.
enum FinsMode { FinsMonitorMode = 0x02, FinsRunMode = 0x04 };

// 0101: `count` elements from `address`, bit `bit`.
int FinsPackMemAreaRead(unsigned char *at, int area, int address, int bit, int count);
// 0102 of words or 32-bit values, `values` in host order.
int FinsPackMemAreaWriteWords(unsigned char *at, int area, int address, const unsigned short *values, int count);
int FinsPackMemAreaWriteDWords(unsigned char *at, int area, int address, const unsigned int *values, int count);
// 0102 of bits: bit i of `packedBits` (bit i % 8 of byte i / 8) goes out as
// one byte, 0 or 1.
int FinsPackMemAreaWriteBits(unsigned char *at, int area, int word, int bit, const unsigned char *packedBits,
                             int count);
// 0401: every program into `mode`.
int FinsPackRun(unsigned char *at, int mode);
// 2301: `count` flags from `address` of `area`, each forced on (bit i of
// `packedBits` set) or off, and held so.
int FinsPackForcedSetReset(unsigned char *at, int area, int address, const unsigned char *packedBits, int count);

// The address of word `number` of a device: counters (prefix "C") from
// 0x8000, data registers ("DR...") from 0x0200, before a request takes its
// low 16 bits.
int FinsWordAddress(const QByteArray &prefix, int number);
// The address of flag `number` of a flag address text: counter flags
// ("CS...") from 0x8000.
int FinsFlagAddress(const QString &address, int number);

// The highest EM bank a FINS area code names.
constexpr int FinsLastEmBank = 0x18;
// The word and bit areas of EM bank `bank` (0 to FinsLastEmBank), or
// FinsNoArea.
int FinsEmBankWordArea(int bank);
int FinsEmBankBitArea(int bank);

// The word area of a device prefix, or FinsNoArea.
int FinsWordAreaCode(const QByteArray &prefix);
// The bit area of an address text, or FinsNoArea.
int FinsBitAreaCode(const QString &address);

#endif // FINSMEMORY_H
