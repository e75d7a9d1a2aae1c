/*
 * Computes byte sums, an XOR and several CRCs, most of the CRCs from lookup tables built at
 * compile time. Each CRC step function takes the running value and one byte and keeps no state, so
 * the caller carries the value from byte to byte in order. CRC16Calculate and crc32 are such loops
 * over a buffer, and crc32 also does the inversion at both ends.
 */
#include "checksum.h"

#include <array>
#include <cstdint>

namespace {

using Table16 = std::array<std::uint16_t, 256>;
using Table32 = std::array<std::uint32_t, 256>;

// Entry i: i shifted right 8 times, XORing the reflected polynomial after
// every shift that drops a 1.
template<typename Table>
constexpr Table reflectedTable(typename Table::value_type polynomial)
{
    Table table{};
    for (unsigned i = 0; i < 256; ++i) {
        typename Table::value_type crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ polynomial : crc >> 1;
        table[i] = crc;
    }
    return table;
}

// Entry i: i << 8 shifted left 8 times, XORing 0x1021 after every shift
// that drops a 1 out of bit 15.
constexpr Table16 ccittTable()
{
    Table16 table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t crc = std::uint16_t(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
        table[i] = crc;
    }
    return table;
}

// The polynomials are written bit-reversed, as the right-shifting loop of reflectedTable needs
// them: 0x8005 becomes 0xA001, 0x1021 becomes 0x8408.
constexpr Table16 crc16Table = reflectedTable<Table16>(0xA001);
constexpr Table16 kermitTable = reflectedTable<Table16>(0x8408);
constexpr Table16 dnpTable = reflectedTable<Table16>(0xA6BC);
constexpr Table32 crc32Table = reflectedTable<Table32>(0xEDB88320u);
constexpr Table16 crcCcittTable = ccittTable();

unsigned short reflectedStep(const Table16 &table, unsigned short crc, char c)
{
    // The low byte of the CRC and the data byte pick an entry that stands for eight single-bit
    // steps. With crc16Table, byte 0x01 on a CRC of 0 gives entry 1, 0xC0C1.
    return (crc >> 8) ^ table[(crc ^ static_cast<unsigned char>(c)) & 0xFF];
}

} // namespace

unsigned char UInt8CheckSum(const unsigned char *data, int len)
{
    // Wraps modulo 256: 0xFF and 0x02 add up to 0x01.
    unsigned char sum = 0;
    for (int i = 0; i < len; ++i)
        sum += data[i];
    return sum;
}

unsigned short UShortCheckSum(const unsigned char *data, int len)
{
    unsigned short sum = 0;
    for (int i = 0; i < len; ++i)
        sum += data[i];
    return sum;
}

unsigned char XorUInt8CheckSum(const unsigned char *data, int len)
{
    unsigned char sum = 0;
    for (int i = 0; i < len; ++i)
        sum ^= data[i];
    return sum;
}

unsigned char LRCCheckSum(const unsigned char *data, int len)
{
    // Bytes 0x01 and 0x03 sum to 0x04 and give 0xFC, so data and LRC together add up to 0 modulo
    // 256.
    return static_cast<unsigned char>(-UInt8CheckSum(data, len));
}

unsigned short CRC16Calculate(const unsigned char *data, int len)
{
    unsigned short crc = 0;
    for (int i = 0; i < len; ++i)
        crc = update_crc_16(crc, char(data[i]));
    return crc;
}

unsigned short update_crc_16(unsigned short crc, char c)
{
    return reflectedStep(crc16Table, crc, c);
}

unsigned short update_crc_kermit(unsigned short crc, char c)
{
    return reflectedStep(kermitTable, crc, c);
}

unsigned short update_crc_dnp(unsigned short crc, char c)
{
    return reflectedStep(dnpTable, crc, c);
}

unsigned short update_crc_ccitt(unsigned short crc, char c)
{
    // MSB first, so the high byte of the CRC meets the data byte, and the outer cast drops what
    // the shift moved above bit 15. Byte 0x01 on a CRC of 0 gives 0x1021.
    return static_cast<unsigned short>((crc << 8) ^ crcCcittTable[((crc >> 8) ^ static_cast<unsigned char>(c)) & 0xFF]);
}

unsigned long update_crc_32(unsigned long crc, char c)
{
    return ((crc >> 8) ^ crc32Table[(crc ^ static_cast<unsigned char>(c)) & 0xFF]) & 0xFFFFFFFFul;
}

unsigned short update_crc_sick(unsigned short crc, char c, char previous)
{
    // The casts matter here: a negative char would otherwise be sign-extended and overwrite the
    // half that belongs to the other byte.
    const unsigned short mixed = static_cast<unsigned char>(c) | (static_cast<unsigned char>(previous) << 8);
    const unsigned short shifted = (crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1;
    return static_cast<unsigned short>(shifted ^ mixed);
}

unsigned long crc32(unsigned long crc, const unsigned char *data, int length)
{
    // Answers 0 whatever `crc` was; crc_reset gets its value this way.
    if (!data)
        return 0;
    // Takes back the final inversion of the call before, so a buffer may be fed in pieces; a `crc`
    // of 0 becomes the start value 0xFFFFFFFF. The mask clears the upper half that ~ sets where
    // unsigned long has 64 bits.
    crc = ~crc & 0xFFFFFFFFul;
    for (int i = 0; i < length; ++i)
        crc = update_crc_32(crc, char(data[i]));
    return ~crc & 0xFFFFFFFFul;
}

unsigned long crc_reset()
{
    return crc32(0, nullptr, 0);
}

unsigned long crc_calculate(const unsigned char *data, int length, unsigned long crc)
{
    return crc32(crc, data, length);
}
