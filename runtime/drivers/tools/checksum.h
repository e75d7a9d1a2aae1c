#ifndef CHECKSUM_H
#define CHECKSUM_H

// Check values of device protocols. A length of 0 or less answers 0.

unsigned char UInt8CheckSum(const unsigned char *data, int len);
unsigned short UShortCheckSum(const unsigned char *data, int len);
unsigned char XorUInt8CheckSum(const unsigned char *data, int len);
// The LRC of Modbus ASCII: the two's complement of the 8-bit sum.
unsigned char LRCCheckSum(const unsigned char *data, int len);
// CRC-16/ARC: update_crc_16 from 0, no final XOR.
unsigned short CRC16Calculate(const unsigned char *data, int len);

// Table-driven CRC steps: each takes the running CRC and one byte; the start
// value and any final inversion are the caller's. The tables are constant.
extern "C" {
// CRC-16 (0x8005 reflected); Modbus starts it at 0xFFFF.
unsigned short update_crc_16(unsigned short crc, char c);
// CRC-CCITT (0x1021, MSB first); XMODEM starts it at 0.
unsigned short update_crc_ccitt(unsigned short crc, char c);
// CRC-16/KERMIT (0x1021 reflected).
unsigned short update_crc_kermit(unsigned short crc, char c);
// CRC-16/DNP (0x3D65 reflected).
unsigned short update_crc_dnp(unsigned short crc, char c);
// CRC-32 (IEEE 802.3, reflected); start at 0xFFFFFFFF and invert at the end.
unsigned long update_crc_32(unsigned long crc, char c);
// The CRC of SICK sensors: 0x8005 MSB first without a table, mixing in the
// byte before `c`.
unsigned short update_crc_sick(unsigned short crc, char c, char previous);
}

// CRC-32 (IEEE 802.3, check value CBF43926) over `length` bytes, going on
// from the finished value `crc` of the bytes before (0 for none); 0 for a
// null pointer.
unsigned long crc32(unsigned long crc, const unsigned char *data, int length);
// The finished CRC-32 of no bytes: where a running crc32 starts.
unsigned long crc_reset();
unsigned long crc_calculate(const unsigned char *data, int length, unsigned long crc);

#endif // CHECKSUM_H
