#include "df1pccc.h"

#include "datapack.h"
#include "df1frame.h"
#include "drivertools.h"

namespace {

const unsigned char commandCode = 0x0F;
const unsigned char typedReadCode = 0xA2;
const unsigned char typedWriteCode = 0xAA;
const unsigned char maskedWriteCode = 0xAB;
const unsigned char wordRangeReadCode = 0x01;
const unsigned char wordRangeWriteCode = 0x00;
const unsigned char readModifyWriteCode = 0x26;
const unsigned char fileElementLevels = 0x06;
const unsigned char fileElementSubElementLevels = 0x0E;
// DLE ACK, DLE STX, DST to TNS, DLE ETX, CRC.
const int replyFrameBytes = 14;

char letterOf(const QByteArray &text)
{
    return text.isEmpty() ? '\0' : char(QChar::toUpper(ushort(uchar(text.at(0)))));
}

char letterAt(const QByteArray &text, int i)
{
    return i < text.size() ? char(QChar::toUpper(ushort(uchar(text.at(i))))) : '\0';
}

// The digits after the letter modulo 256; 0 when they are not a number.
unsigned char fileNumberAfterLetter(const QByteArray &file)
{
    const QByteArray digits = file.mid(1);
    unsigned int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        number = (number * 10 + unsigned(c - '0')) & 0xFF;
    }
    return uchar(number);
}

bool fitsSizeField(int size)
{
    return size > 0 && size <= 0xFF;
}

QByteArray frameOf(QByteArray application)
{
    if (!application.isEmpty())
        DF1ToDataLinkLayerPacket2(application);
    return application;
}

unsigned short wordAt(const unsigned char *data, int index)
{
    return ushort(data[2 * index] | (data[2 * index + 1] << 8));
}

void appendWord(QByteArray &bytes, unsigned short value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

// Bit k = bit (start + k) % 16 of word `word` of element (start + k) / 16.
QByteArray elementWordBits(const unsigned char *data, int word, int start, int count)
{
    QByteArray bits(int(NumOfBitsToNumOfBytes(0, uint(qMax(start + count, 1)))), '\0');
    for (int k = 0; k < count; ++k) {
        const int bit = start + k;
        const unsigned short value = wordAt(data + (bit / 16) * DF1_ELEMENT_BYTES, word);
        setBit(bits, k, getBit(value, ushort(bit % 16)));
    }
    return bits;
}

// Bit k = bit `bit` of the control word of element k.
QByteArray mnemonicBits(const unsigned char *data, int bit, int count)
{
    if (bit < 0)
        return QByteArray();
    QByteArray bits(int(NumOfBitsToNumOfBytes(0, uint(qMax(bit + count, 1)))), '\0');
    for (int k = 0; k < count; ++k)
        setBit(bits, k, getBit(data[k * DF1_ELEMENT_BYTES + bit / 8], ushort(bit % 8)));
    return bits;
}

QByteArray elementWords(const unsigned char *data, int word, int count)
{
    QByteArray words;
    for (int k = 0; k < count; ++k)
        words.append(reinterpret_cast<const char *>(data + k * DF1_ELEMENT_BYTES + 2 * word), 2);
    return words;
}

QByteArray typedHeader(unsigned char function, unsigned char size, const QByteArray &file, unsigned char dst,
                       unsigned char src, unsigned short tns)
{
    return ByteArrayPack("CCCCvCCCC", dst, src, commandCode, 0, tns, function, size, DF1GetFileNo(file),
                         DF1GetFileType(file));
}

} // namespace

unsigned char DF1GetFileType(const QByteArray &file)
{
    switch (letterOf(file)) {
    case 'O': return DF1_FILE_OUTPUT;
    case 'I': return DF1_FILE_INPUT;
    case 'S': return DF1_FILE_STATUS;
    case 'B': return DF1_FILE_BIT;
    case 'T': return DF1_FILE_TIMER;
    case 'C': return DF1_FILE_COUNTER;
    case 'R': return DF1_FILE_CONTROL;
    case 'N': return DF1_FILE_INTEGER;
    case 'F': return DF1_FILE_FLOAT;
    default: return 0;
    }
}

unsigned char DF1GetFileNo(const QByteArray &file)
{
    switch (letterOf(file)) {
    case 'O': return 0;
    case 'I': return 1;
    case 'B':
    case 'C':
    case 'F':
    case 'N':
    case 'R':
    case 'S':
    case 'T': return fileNumberAfterLetter(file);
    default: return 255;
    }
}

unsigned char DF1WordNameToSubElementNo(const QByteArray &name)
{
    const QByteArray head = name.left(3).toUpper();
    if (head == "PRE" || head == "LEN")
        return 1;
    if (head == "ACC" || head == "POS")
        return 2;
    return 255;
}

int DF1GetT4MnemonicBitNum(const QByteArray &name)
{
    const QByteArray head = name.left(2).toUpper();
    if (head == "EN")
        return 15;
    if (head == "TT")
        return 14;
    return 13;
}

int DF1GetC5MnemonicBitNum(const QByteArray &name)
{
    switch (letterAt(name, 0)) {
    case 'C': return letterAt(name, 1) == 'U' ? 15 : 14;
    case 'D': return 13;
    case 'O': return 12;
    case 'U': return letterAt(name, 1) == 'N' ? 11 : 10;
    default: return -1;
    }
}

int DF1GetR6MnemonicBitNum(const QByteArray &name)
{
    switch (letterAt(name, 0)) {
    case 'E':
        switch (letterAt(name, 1)) {
        case 'N': return 15;
        case 'U': return 14;
        case 'M': return 12;
        default: return 11;
        }
    case 'D': return 13;
    case 'U': return 10;
    case 'I': return 9;
    case 'F': return 8;
    default: return -1;
    }
}

QByteArray DF1PackElementNo(unsigned short number)
{
    if (number <= 254)
        return QByteArray(1, char(number));
    QByteArray bytes(1, char(0xFF));
    appendWord(bytes, number);
    return bytes;
}

QByteArray DF1PackReadBytesCmd(const QByteArray &file, unsigned char dst, unsigned char src, unsigned short tns,
                               unsigned short element, unsigned short size)
{
    if (!fitsSizeField(size))
        return QByteArray();
    QByteArray packet = typedHeader(typedReadCode, uchar(size), file, dst, src, tns);
    packet += DF1PackElementNo(element);
    packet.append('\0'); // sub-element
    DF1ToDataLinkLayerPacket(packet);
    return packet;
}

QByteArray DF1PackWriteBytesCmd(const QByteArray &file, unsigned char dst, unsigned char src, unsigned short tns,
                                unsigned short element, unsigned char subElement, const QByteArray &data)
{
    if (!fitsSizeField(data.size()))
        return QByteArray();
    QByteArray packet = typedHeader(typedWriteCode, uchar(data.size()), file, dst, src, tns);
    packet += DF1PackElementNo(element);
    packet.append(char(subElement));
    packet += data;
    DF1ToDataLinkLayerPacket(packet);
    return packet;
}

QByteArray DF1PackWriteBitCmd(const QByteArray &file, unsigned char dst, unsigned char src, unsigned short tns,
                              unsigned short element, unsigned char subElement, unsigned char bit, bool value)
{
    const unsigned short mask = ushort(1u << (bit % 16));
    QByteArray packet = typedHeader(maskedWriteCode, 2, file, dst, src, tns);
    packet += DF1PackElementNo(element);
    packet.append(char(subElement));
    appendWord(packet, mask);
    appendWord(packet, value ? mask : 0);
    DF1ToDataLinkLayerPacket(packet);
    return packet;
}

QByteArray DF1PackWordRangeReadAppLayerCmd(unsigned char dst, unsigned char src, unsigned short tns,
                                           unsigned char fileNo, unsigned short element, unsigned char size)
{
    if (!fitsSizeField(size))
        return QByteArray();
    QByteArray packet = ByteArrayPack("CCCCvCvvC", dst, src, commandCode, 0, tns, wordRangeReadCode, 0, size / 2,
                                      fileElementLevels);
    packet += DF1PackElementNo(fileNo);
    packet += DF1PackElementNo(element);
    packet.append(char(size));
    return packet;
}

QByteArray DF1PackWordRangeReadCmd(const QByteArray &file, unsigned char dst, unsigned char src, unsigned short tns,
                                   unsigned short element, unsigned short size)
{
    if (!fitsSizeField(size))
        return QByteArray();
    return frameOf(DF1PackWordRangeReadAppLayerCmd(dst, src, tns, DF1GetFileNo(file), element, uchar(size)));
}

int DF1GetWordRangeReadRspLen(unsigned char size)
{
    return size + replyFrameBytes;
}

QByteArray DF1PackWordRangeWriteAppLayerCmd(unsigned char dst, unsigned char src, unsigned short tns,
                                            unsigned char fileNo, unsigned short element, const unsigned char *data,
                                            unsigned short words)
{
    if (words == 0)
        return QByteArray();
    QByteArray packet = ByteArrayPack("CCCCvCvvC", dst, src, commandCode, 0, tns, wordRangeWriteCode, 0, words,
                                      fileElementLevels);
    packet += DF1PackElementNo(fileNo);
    packet += DF1PackElementNo(element);
    packet.append(reinterpret_cast<const char *>(data), 2 * words);
    return packet;
}

QByteArray DF1PackWordRangeWriteCmd(const QByteArray &file, unsigned char dst, unsigned char src, unsigned short tns,
                                    unsigned short element, const unsigned char *data, unsigned short words)
{
    return frameOf(DF1PackWordRangeWriteAppLayerCmd(dst, src, tns, DF1GetFileNo(file), element, data, words));
}

QByteArray DF1PackReadModifyWriteWordsAppLayerCmd(unsigned char dst, unsigned char src, unsigned short tns,
                                                  unsigned short fileNo, unsigned short element,
                                                  unsigned char subElement, const unsigned char *data,
                                                  unsigned short words)
{
    if (words == 0)
        return QByteArray();
    QByteArray packet = ByteArrayPack("CCCCvC", dst, src, commandCode, 0, tns, readModifyWriteCode);
    for (int k = 0; k < words; ++k) {
        packet.append(char(fileElementSubElementLevels));
        packet += DF1PackElementNo(fileNo);
        packet += DF1PackElementNo(ushort(element + k));
        packet += DF1PackElementNo(subElement);
        appendWord(packet, 0x0000);
        appendWord(packet, wordAt(data, k));
    }
    return packet;
}

QByteArray DF1PackReadModifyWriteWordsCmd(const QByteArray &file, unsigned char dst, unsigned char src,
                                          unsigned short tns, unsigned short element, unsigned char subElement,
                                          const unsigned char *data, unsigned short words)
{
    return frameOf(
        DF1PackReadModifyWriteWordsAppLayerCmd(dst, src, tns, DF1GetFileNo(file), element, subElement, data, words));
}

QByteArray DF1PackReadModifyWriteBitsAppLayerCmd(unsigned char dst, unsigned char src, unsigned short tns,
                                                 unsigned char fileNo, unsigned short element, unsigned short start,
                                                 unsigned short count, const unsigned char *bits)
{
    if (count == 0)
        return QByteArray();
    QByteArray packet = ByteArrayPack("CCCCvC", dst, src, commandCode, 0, tns, readModifyWriteCode);
    int k = 0;
    while (k < count) {
        const int word = (start + k) / 16;
        unsigned short andMask = 0xFFFF;
        unsigned short orMask = 0x0000;
        for (int p = (start + k) % 16; p < 16 && k < count; ++p, ++k) {
            if (getBit(bits, k))
                orMask = setBit(orMask, ushort(p));
            else
                andMask = clearBit(andMask, ushort(p));
        }
        packet.append(char(fileElementLevels));
        packet += DF1PackElementNo(fileNo);
        packet += DF1PackElementNo(ushort(element + word));
        appendWord(packet, andMask);
        appendWord(packet, orMask);
    }
    return packet;
}

QByteArray DF1PackReadModifyWriteBitsCmd(const QByteArray &file, unsigned char dst, unsigned char src,
                                         unsigned short tns, unsigned short element, unsigned short start,
                                         unsigned short count, const unsigned char *bits)
{
    return frameOf(
        DF1PackReadModifyWriteBitsAppLayerCmd(dst, src, tns, DF1GetFileNo(file), element, start, count, bits));
}

QByteArray DF1ExtractT4_C5_R6_Bits(const unsigned char *data, unsigned short start, int count)
{
    return elementWordBits(data, 0, start, count);
}

QByteArray DF1ExtractT4_MnemonicBits(const unsigned char *data, const QByteArray &mnemonic, int count)
{
    return mnemonicBits(data, DF1GetT4MnemonicBitNum(mnemonic), count);
}

QByteArray DF1ExtractC5_MnemonicBits(const unsigned char *data, const QByteArray &mnemonic, int count)
{
    return mnemonicBits(data, DF1GetC5MnemonicBitNum(mnemonic), count);
}

QByteArray DF1ExtractR6_Mnemonic_Bits(const unsigned char *data, const QByteArray &mnemonic, int count)
{
    return mnemonicBits(data, DF1GetR6MnemonicBitNum(mnemonic), count);
}

QByteArray DF1ExtractT4_PRE_Bits(const unsigned char *data, int start, int count)
{
    return elementWordBits(data, 1, start, count);
}

QByteArray DF1ExtractT4_ACC_Bits(const unsigned char *data, int start, int count)
{
    return elementWordBits(data, 2, start, count);
}

QByteArray DF1Get_T4_C5_PREs(const unsigned char *data, unsigned short count)
{
    return elementWords(data, 1, count);
}

QByteArray DF1Get_T4_C5_ACCs(const unsigned char *data, unsigned short count)
{
    return elementWords(data, 2, count);
}
