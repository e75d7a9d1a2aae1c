#include "finsmemory.h"

#include "datapack.h"

#include <QtEndian>

namespace {

enum : unsigned char {
    memoryAreaAccess = 0x01,
    memoryAreaRead = 0x01,
    memoryAreaWrite = 0x02,
    operatingMode = 0x04,
    run = 0x01,
    forcedStatus = 0x23,
    forcedSetReset = 0x01,
};

const int allPrograms = 0xFFFF;
const int forcedOn = 0x8001;
const int forcedOff = 0x8000;

int packMemAreaCommand(unsigned char *at, int subCommand, int area, int address, int bit, int count)
{
    return DataPack(at, "CCCnCn", memoryAreaAccess, subCommand, area & 0xFF, address & 0xFFFF, bit & 0xFF,
                    count & 0xFFFF);
}

template<typename Value>
int packMemAreaWrite(unsigned char *at, int area, int address, const Value *values, int count)
{
    const int width = int(sizeof(Value));
    const int size = packMemAreaCommand(at, memoryAreaWrite, area, address, 0, count);
    for (int i = 0; i < count; ++i)
        qToBigEndian(values[i], at + size + i * width);
    return size + width * count;
}

bool packedBit(const unsigned char *packedBits, int i)
{
    return (packedBits[i / 8] >> (i % 8)) & 1;
}

char upperAt(const QByteArray &text, int i)
{
    return i < text.size() ? QChar::fromLatin1(text.at(i)).toUpper().toLatin1() : '\0';
}

// Whether the two characters behind the first are "IO", either case.
bool namesCio(const QByteArray &text)
{
    return upperAt(text, 1) == 'I' && upperAt(text, 2) == 'O';
}

} // namespace

int FinsPackMemAreaRead(unsigned char *at, int area, int address, int bit, int count)
{
    return packMemAreaCommand(at, memoryAreaRead, area, address, bit, count);
}

int FinsPackMemAreaWriteWords(unsigned char *at, int area, int address, const unsigned short *values, int count)
{
    return packMemAreaWrite(at, area, address, values, count);
}

int FinsPackMemAreaWriteDWords(unsigned char *at, int area, int address, const unsigned int *values, int count)
{
    return packMemAreaWrite(at, area, address, values, count);
}

int FinsPackMemAreaWriteBits(unsigned char *at, int area, int word, int bit, const unsigned char *packedBits,
                             int count)
{
    const int size = packMemAreaCommand(at, memoryAreaWrite, area, word, bit, count);
    for (int i = 0; i < count; ++i)
        at[size + i] = packedBit(packedBits, i) ? 1 : 0;
    return size + count;
}

int FinsPackRun(unsigned char *at, int mode)
{
    return DataPack(at, "CCnC", operatingMode, run, allPrograms, mode & 0xFF);
}

int FinsPackForcedSetReset(unsigned char *at, int area, int address, const unsigned char *packedBits, int count)
{
    int size = DataPack(at, "CCn", forcedStatus, forcedSetReset, count & 0xFFFF);
    for (int i = 0; i < count; ++i) {
        size += DataPack(at + size, "nCnC", packedBit(packedBits, i) ? forcedOn : forcedOff, area & 0xFF,
                         (address + i) & 0xFFFF, 0);
    }
    return size;
}

int FinsWordAddress(const QByteArray &prefix, int number)
{
    const QByteArray upper = prefix.toUpper();
    if (upper == "C")
        return number + FinsCounterOffset;
    if (upper.startsWith("DR"))
        return number + FinsDataRegisterOffset;
    return number;
}

int FinsFlagAddress(const QString &address, int number)
{
    return address.startsWith(QLatin1String("CS"), Qt::CaseInsensitive) ? number + FinsCounterOffset : number;
}

int FinsEmBankWordArea(int bank)
{
    if (bank < 0 || bank > FinsLastEmBank)
        return FinsNoArea;
    return bank < 16 ? FinsEmBankWordBase + bank : FinsEmHighBankWordBase + (bank - 16);
}

int FinsEmBankBitArea(int bank)
{
    if (bank < 0 || bank > FinsLastEmBank)
        return FinsNoArea;
    return bank < 16 ? FinsEmBankBitBase + bank : FinsEmHighBankBitBase + (bank - 16);
}

int FinsWordAreaCode(const QByteArray &prefix)
{
    switch (upperAt(prefix, 0)) {
    case 'A':
        return 0xB3;
    case 'C':
        return namesCio(prefix) ? 0xB0 : FinsTimerCounterArea;
    case 'D':
        return upperAt(prefix, 1) == 'R' ? FinsDataRegisterArea : 0x82;
    case 'E':
        return upperAt(prefix, 1) == 'M' ? 0x98 : FinsNoArea;
    case 'H':
        return 0xB2;
    case 'T':
        return FinsTimerCounterArea;
    case 'W':
        return 0xB1;
    default:
        return FinsNoArea;
    }
}

int FinsBitAreaCode(const QString &address)
{
    const QByteArray text = address.left(3).toLatin1();
    switch (upperAt(text, 0)) {
    case 'A':
        return 0x33;
    case 'C':
        return namesCio(text) ? 0x30 : FinsCompletionFlagArea;
    case 'D':
        return 0x02;
    case 'E':
        return upperAt(text, 1) == 'M' ? 0x0A : FinsNoArea;
    case 'H':
        return 0x32;
    case 'T':
        return upperAt(text, 1) == 'S' ? FinsCompletionFlagArea : 0x06;
    case 'W':
        return 0x31;
    default:
        return FinsNoArea;
    }
}
