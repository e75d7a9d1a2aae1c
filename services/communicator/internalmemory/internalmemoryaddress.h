#ifndef INTERNALMEMORYADDRESS_H
#define INTERNALMEMORYADDRESS_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QRegExp>
#include <QString>

// Addresses of the panel's own word memories: "@n" volatile words in the
// shared segment, "$n" non-volatile words, "FM:n" (any case) words of the
// current mapping file; n is a decimal word number. A "." and a
// hexadecimal bit number may follow: bit b of word n is bit (b mod 8) of
// byte 2n + (b div 8) of the area.
class InternalMemoryAddress
{
public:
    enum Area { NoArea = -1, Volatile = 0, NonVolatile = 1, FileMapped = 2 };
    static constexpr int AreaCount = 3;

    // Highest word numbers the range checks let through, plus one.
    static constexpr int VolatileWordLimit = 128002;
    static constexpr int NonVolatileWordLimit = 1048576;
    // "$" words below this one live in the FRAM (normal mode).
    static constexpr int FramWordCount = 2048;

    static Area area(const CommunicatorCommand &command);
    static bool isInternalMemory(const CommunicatorCommand &command);
    static bool isFRAMAddress(const CommunicatorCommand &command);
    static bool isFileMappingAddress(const CommunicatorCommand &command);

    // The word number; -1 when the text names no word of an area.
    static int offset(const CommunicatorCommand &command);
    // The bit number after the last "."; -1 without one.
    static int bitoffset(const CommunicatorCommand &command);
    // Bytes from the start of the word: up to the byte of the last bit for
    // bit commands, the command's own data size otherwise.
    static int getDataSize(const CommunicatorCommand &command);
    static bool isBitType(const CommunicatorCommand &command);
    static bool isBitBlockType(const CommunicatorCommand &command);
    // Bytes up to and including the byte of bit `bit + length - 1`.
    static int _truelength(int bit, int length);

    // The pattern an address editor checks the command's text against.
    static QRegExp getRegex(const CommunicatorCommand &command);

    static bool checkInternalRange(int word) { return word >= 0 && word < VolatileWordLimit; }
    static bool checkWordTypeRange(int word) { return checkInternalRange(word); }
    static bool checkFRAMRange(int word) { return word >= 0 && word < NonVolatileWordLimit; }
    static bool checkFRAMWordTypeRange(int word) { return checkFRAMRange(word); }
    static bool isUseFileExtendPart(int word) { return word >= FramWordCount; }
    // Bytes by which a "$" command runs past word 2047; 0 or less when not.
    static int countFRAMRangeCross2048(const CommunicatorCommand &command);

    // Mask of the bit in its 16-bit word; 0 for bit numbers from 16 and
    // for commands without a bit number.
    static quint16 makeBitHotZone(const CommunicatorCommand &command);

    // Bit (bit mod 8) of byte (bit div 8); the array grows to hold it.
    static void setBufferBit(QByteArray &bytes, int bit, bool value);
    static bool bufferBit(const QByteArray &bytes, int bit);
    static quint16 setBit(quint16 word, int bit) { return quint16(word | (1u << bit)); }
    static quint16 clearBit(quint16 word, int bit) { return quint16(word & ~(1u << bit)); }
    // Word i of `bytes`, low byte first; missing bytes read as 0.
    static quint16 wordAt(const QByteArray &bytes, int index);

    // Reads a decimal number from `from` up to the first non-digit; -1
    // when no digit is there. Numbers beyond int saturate.
    static int leadingNumber(const QString &text, int from);
};

#endif // INTERNALMEMORYADDRESS_H
