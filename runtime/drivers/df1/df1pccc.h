#ifndef DF1PCCC_H
#define DF1PCCC_H

#include <QByteArray>

// The PCCC commands of the DF1 drivers and the data-table addressing they
// carry: file letters and numbers, sub-elements, the mnemonic bits of timer,
// counter and control elements, the packers of every command and the bits
// and words taken out of element data. Stateless.
//
// A packer that carries a one-byte size refuses a size that does not fit it
// (0, or above 255) with an empty result: it never sends the low 8 bits.

// One request's data: the largest block a read or write carries.
const int DF1_LARGEST_BLOCK = 236;
// Bytes of a timer, counter or control element: control word, PRE/LEN, ACC/POS.
const int DF1_ELEMENT_BYTES = 6;

enum Df1FileType : unsigned char {
    DF1_FILE_OUTPUT = 0x82,
    DF1_FILE_INPUT = 0x83,
    DF1_FILE_STATUS = 0x84,
    DF1_FILE_BIT = 0x85,
    DF1_FILE_TIMER = 0x86,
    DF1_FILE_COUNTER = 0x87,
    DF1_FILE_CONTROL = 0x88,
    DF1_FILE_INTEGER = 0x89,
    DF1_FILE_FLOAT = 0x8A
};

// Addresses; the letter of a file text counts in either case.
unsigned char DF1GetFileType(const QByteArray &file);
unsigned char DF1GetFileNo(const QByteArray &file);
// PRE and LEN 1, ACC and POS 2 (the first three letters), else 255.
unsigned char DF1WordNameToSubElementNo(const QByteArray &name);
int DF1GetT4MnemonicBitNum(const QByteArray &name);
// -1 for a name that has no bit.
int DF1GetC5MnemonicBitNum(const QByteArray &name);
int DF1GetR6MnemonicBitNum(const QByteArray &name);
// An element (or level) number: one byte up to 254, else FF and the number
// little-endian.
QByteArray DF1PackElementNo(unsigned short number);

// Typed read (A2), typed write (AA), typed write with mask (AB): frames.
QByteArray DF1PackReadBytesCmd(const QByteArray &file, unsigned char dst, unsigned char src, unsigned short tns,
                               unsigned short element, unsigned short size);
QByteArray DF1PackWriteBytesCmd(const QByteArray &file, unsigned char dst, unsigned char src, unsigned short tns,
                                unsigned short element, unsigned char subElement, const QByteArray &data);
QByteArray DF1PackWriteBitCmd(const QByteArray &file, unsigned char dst, unsigned char src, unsigned short tns,
                              unsigned short element, unsigned char subElement, unsigned char bit, bool value);

// Word range read (01) and write (00): application bytes and frames.
QByteArray DF1PackWordRangeReadAppLayerCmd(unsigned char dst, unsigned char src, unsigned short tns,
                                           unsigned char fileNo, unsigned short element, unsigned char size);
QByteArray DF1PackWordRangeReadCmd(const QByteArray &file, unsigned char dst, unsigned char src, unsigned short tns,
                                   unsigned short element, unsigned short size);
// The whole answer to a word range read in the receive buffer (DLE ACK,
// DLE STX, header, data, DLE ETX, CRC) when no byte is doubled.
int DF1GetWordRangeReadRspLen(unsigned char size);
QByteArray DF1PackWordRangeWriteAppLayerCmd(unsigned char dst, unsigned char src, unsigned short tns,
                                            unsigned char fileNo, unsigned short element, const unsigned char *data,
                                            unsigned short words);
QByteArray DF1PackWordRangeWriteCmd(const QByteArray &file, unsigned char dst, unsigned char src, unsigned short tns,
                                    unsigned short element, const unsigned char *data, unsigned short words);

// Read-modify-write (26) of words (one item per word, into the sub-element
// of consecutive elements) and of a run of bits: application bytes and frames.
QByteArray DF1PackReadModifyWriteWordsAppLayerCmd(unsigned char dst, unsigned char src, unsigned short tns,
                                                  unsigned short fileNo, unsigned short element,
                                                  unsigned char subElement, const unsigned char *data,
                                                  unsigned short words);
QByteArray DF1PackReadModifyWriteWordsCmd(const QByteArray &file, unsigned char dst, unsigned char src,
                                          unsigned short tns, unsigned short element, unsigned char subElement,
                                          const unsigned char *data, unsigned short words);
QByteArray DF1PackReadModifyWriteBitsAppLayerCmd(unsigned char dst, unsigned char src, unsigned short tns,
                                                 unsigned char fileNo, unsigned short element, unsigned short start,
                                                 unsigned short count, const unsigned char *bits);
QByteArray DF1PackReadModifyWriteBitsCmd(const QByteArray &file, unsigned char dst, unsigned char src,
                                         unsigned short tns, unsigned short element, unsigned short start,
                                         unsigned short count, const unsigned char *bits);

// Bits and words out of the data of consecutive timer, counter and control
// elements (data: the first byte of the first element). Bit arrays carry bit
// k at bit k % 8 of byte k / 8; the caller passes data of enough elements.
QByteArray DF1ExtractT4_C5_R6_Bits(const unsigned char *data, unsigned short start, int count);
// Empty for a mnemonic without a bit.
QByteArray DF1ExtractT4_MnemonicBits(const unsigned char *data, const QByteArray &mnemonic, int count);
QByteArray DF1ExtractC5_MnemonicBits(const unsigned char *data, const QByteArray &mnemonic, int count);
QByteArray DF1ExtractR6_Mnemonic_Bits(const unsigned char *data, const QByteArray &mnemonic, int count);
QByteArray DF1ExtractT4_PRE_Bits(const unsigned char *data, int start, int count);
QByteArray DF1ExtractT4_ACC_Bits(const unsigned char *data, int start, int count);
QByteArray DF1Get_T4_C5_PREs(const unsigned char *data, unsigned short count);
QByteArray DF1Get_T4_C5_ACCs(const unsigned char *data, unsigned short count);

#endif // DF1PCCC_H
