// Conversions between the PLC's big-endian values (and its BCD, S5 time
// and S5 KG floating-point forms) and host values, and the byte-wise
// access to the device channel that character-oriented transports use.
#include "abstractdeviceinterface.h"
#include "nodave.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

unsigned int bigEndian32(const uc *b)
{
    return (unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) | unsigned(b[3]);
}

float floatFromBits(unsigned int bits)
{
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

unsigned int bitsOfFloat(float value)
{
    unsigned int bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Three BCD digits: the low nibble of the first byte, then the second byte.
int threeDigits(const uc *b)
{
    return (b[0] & 0x0F) * 100 + daveFromBCD(b[1]);
}

float s5Seconds(const uc *b)
{
    static const float timeBases[] = {0.01f, 0.1f, 1.0f, 10.0f};
    return threeDigits(b) * timeBases[(b[0] >> 4) & 0x03];
}

} // namespace

int daveGetS8from(const uc *b)
{
    return static_cast<signed char>(b[0]);
}

int daveGetU8from(const uc *b)
{
    return b[0];
}

int daveGetS16from(const uc *b)
{
    return static_cast<short>((b[0] << 8) | b[1]);
}

int daveGetU16from(const uc *b)
{
    return (b[0] << 8) | b[1];
}

int daveGetS32from(const uc *b)
{
    return static_cast<int>(bigEndian32(b));
}

unsigned int daveGetU32from(const uc *b)
{
    return bigEndian32(b);
}

float daveGetFloatfrom(const uc *b)
{
    return floatFromBits(bigEndian32(b));
}

#define DAVE_SEQUENTIAL_GET(type, name, width)                                                                         \
    type name(_daveConnection *dc)                                                                                     \
    {                                                                                                                  \
        const type value = name##from(dc->resultPointer);                                                              \
        dc->resultPointer += width;                                                                                    \
        return value;                                                                                                  \
    }                                                                                                                  \
    type name##At(_daveConnection *dc, int pos)                                                                        \
    {                                                                                                                  \
        return name##from(dc->resultBase + pos);                                                                       \
    }

DAVE_SEQUENTIAL_GET(int, daveGetS8, 1)
DAVE_SEQUENTIAL_GET(int, daveGetU8, 1)
DAVE_SEQUENTIAL_GET(int, daveGetS16, 2)
DAVE_SEQUENTIAL_GET(int, daveGetU16, 2)
DAVE_SEQUENTIAL_GET(int, daveGetS32, 4)
DAVE_SEQUENTIAL_GET(unsigned int, daveGetU32, 4)
DAVE_SEQUENTIAL_GET(float, daveGetFloat, 4)

#undef DAVE_SEQUENTIAL_GET

uc *davePut8(uc *b, int value)
{
    b[0] = uc(value);
    return b + 1;
}

uc *davePut16(uc *b, int value)
{
    b[0] = uc(value >> 8);
    b[1] = uc(value);
    return b + 2;
}

uc *davePut32(uc *b, int value)
{
    b[0] = uc(value >> 24);
    b[1] = uc(value >> 16);
    b[2] = uc(value >> 8);
    b[3] = uc(value);
    return b + 4;
}

uc *davePutFloat(uc *b, float value)
{
    return davePut32(b, static_cast<int>(bitsOfFloat(value)));
}

void davePut8At(uc *b, int pos, int value)
{
    davePut8(b + pos, value);
}

void davePut16At(uc *b, int pos, int value)
{
    davePut16(b + pos, value);
}

void davePut32At(uc *b, int pos, int value)
{
    davePut32(b + pos, value);
}

void davePutFloatAt(uc *b, int pos, float value)
{
    davePutFloat(b + pos, value);
}

short daveSwapIed_16(short value)
{
    const auto u = static_cast<unsigned short>(value);
    return static_cast<short>((u >> 8) | (u << 8));
}

int daveSwapIed_32(int value)
{
    return static_cast<int>(__builtin_bswap32(static_cast<unsigned int>(value)));
}

float toPLCfloat(float value)
{
    return floatFromBits(__builtin_bswap32(bitsOfFloat(value)));
}

int daveToPLCfloat(float value)
{
    return static_cast<int>(__builtin_bswap32(bitsOfFloat(value)));
}

uc daveToBCD(uc value)
{
    return uc(((value / 10) % 10) << 4 | (value % 10));
}

uc daveFromBCD(uc value)
{
    return uc((value >> 4) * 10 + (value & 0x0F));
}

float daveGetSeconds(_daveConnection *dc)
{
    const float seconds = s5Seconds(dc->resultPointer);
    dc->resultPointer += 2;
    return seconds;
}

float daveGetSecondsAt(_daveConnection *dc, int pos)
{
    return s5Seconds(dc->resultBase + pos);
}

int daveGetCounterValue(_daveConnection *dc)
{
    const int value = threeDigits(dc->resultPointer);
    dc->resultPointer += 2;
    return value;
}

int daveGetCounterValueAt(_daveConnection *dc, int pos)
{
    return threeDigits(dc->resultBase + pos);
}

// S5 KG: a two's complement exponent byte, then a 24-bit two's complement
// mantissa read as a fraction (value = mantissa / 2^23 * 2^exponent).
float daveGetKGfrom(const uc *b)
{
    const int exponent = static_cast<signed char>(b[0]);
    int mantissa = (b[1] << 16) | (b[2] << 8) | b[3];
    if (mantissa & 0x800000)
        mantissa -= 0x1000000;
    return std::ldexp(static_cast<float>(mantissa), exponent - 23);
}

float daveGetKG(_daveConnection *dc)
{
    const float value = daveGetKGfrom(dc->resultPointer);
    dc->resultPointer += 4;
    return value;
}

float daveGetKGAt(_daveConnection *dc, int pos)
{
    return daveGetKGfrom(dc->resultBase + pos);
}

void daveToKG(float value, uc *b)
{
    int exponent = 0;
    const double fraction = std::frexp(static_cast<double>(value), &exponent); // 0.5 <= |fraction| < 1
    // Cut, not rounded, as the S5 takes it: 0.1 is FD 66 66 66.
    const int mantissa = static_cast<int>(fraction * 0x800000);
    if (value == 0.0f)
        exponent = 0;
    b[0] = uc(static_cast<signed char>(exponent));
    b[1] = uc(mantissa >> 16);
    b[2] = uc(mantissa >> 8);
    b[3] = uc(mantissa);
}

int _daveSendSingle(_daveInterface *di, uc c)
{
    char byte = static_cast<char>(c);
    return di->channel->write(&byte, 1);
}

int _daveReadSingle(_daveInterface *di)
{
    char byte = 0;
    return di->channel->read(&byte, 1) == 1 ? static_cast<uc>(byte) : 0;
}

int _daveReadChars2(_daveInterface *di, uc *buffer, int count)
{
    return di->channel->read(reinterpret_cast<char *>(buffer), count);
}

int _daveReadOne(_daveInterface *di, uc *buffer)
{
    return di->channel->read(reinterpret_cast<char *>(buffer), 1);
}

int _daveMemcmp(const unsigned short *pattern, const uc *data, unsigned int length)
{
    for (unsigned int i = 0; i < length; ++i) {
        if ((pattern[i] & 0xFF) == data[i])
            continue;
        if (!(pattern[i] & 0x100))
            return static_cast<int>(i) + 1;
        if (pattern[i] & 0x200)
            return 0;
    }
    return 0;
}

#ifdef DAVE_TRANSPORT_AS511
// The S5 build writes no diagnostics.
void _daveDump(const char *, const void *, int) {}
#else
void _daveDump(const char *title, const void *data, int length)
{
    const auto *bytes = static_cast<const uc *>(data);
    if (length > daveMaxRawLen)
        length = daveMaxRawLen;
    printf("%s: ", title);
    for (int i = 0; i < length; ++i) {
        if (i % 16 == 0)
            printf("\n%x:", i);
        printf("0x%02X,", bytes[i]);
    }
    printf("\n");
}
#endif
