// The FX2N device table: address texts, where each number lies in device
// memory and as a force bit, and how many bytes one request may carry.
#include "fxdevicetable.h"

#include <gtest/gtest.h>

// X and Y numbers are octal, so X17 is number 15 and lies in the second byte from 0x0240. Counters
// from C200 on take 4 bytes each in an area of their own: C255 is 0x0C00 + 55 * 4 = 0x0CDC.
TEST(FxDeviceTable, AddressesAndWhereTheyLie)
{
    const struct
    {
        const char *text;
        unsigned number;
        // For bit devices this is the byte that holds the bit, so M8000 and M8002 share 0x01C0.
        unsigned byteAddress;
    } cases[] = {
        {"D100", 100, 0x40C8},  {"D8000", 8000, 0x0E00}, {"D8255", 8255, 0x0FFE}, {"X17", 15, 0x0241},
        {"Y377", 255, 0x019F},  {"M8000", 8000, 0x01C0}, {"M8002", 8002, 0x01C0}, {"M3071", 3071, 0x017F},
        {"S999", 999, 0x02FC},  {"TS9", 9, 0x0201},      {"TR5", 5, 0x0700},      {"T5", 5, 0x100A},
        {"CS16", 16, 0x01E2},   {"CR5", 5, 0x06E0},      {"C198", 198, 0x0B8C},   {"C200", 200, 0x0C00},
        {"C255", 255, 0x0CDC},
    };
    for (const auto &c : cases) {
        const FxAddress address = fx2nDevices().parse(QLatin1String(c.text));
        ASSERT_TRUE(address.isValid()) << c.text;
        EXPECT_EQ(address.number, c.number) << c.text;
        EXPECT_EQ(address.byteAddress(), c.byteAddress) << c.text;
    }
    // Covers numbers just past a range or in the gap between two, the digit 8 in an octal number,
    // X400 (256, one too many), lower case, signs, blanks and trailing characters.
    for (const char *refused : {"D8256", "M3072", "M7999", "X8", "X400", "S1000", "C256", "T256", "D", "D1x", "D-1",
                                "D+1", "d100", "Z5", "CX5", "100", "", "D 1", "D1234567"})
        EXPECT_FALSE(fx2nDevices().parse(QLatin1String(refused)).isValid()) << refused;
}

// Forcing uses a numbering apart from the byte addresses. Devices that cannot be forced carry a
// negative forceBase, so that has to be looked at before forceNumber() is used.
TEST(FxDeviceTable, ForceNumbersAndTheBitsOfValueDevices)
{
    const struct
    {
        const char *text;
        int forceNumber;  // -1: never forced
    } cases[] = {
        {"Y5", 0x0C05}, {"M5", 0x0005}, {"M8002", 0x0E02}, {"S3", 0x1403}, {"TR5", 0x1005}, {"CR5", 0x0F05},
        {"X5", -1},     {"TS5", -1},    {"CS5", -1},       {"T5", -1},     {"C5", -1},      {"D5", -1},
    };
    for (const auto &c : cases) {
        const FxAddress address = fx2nDevices().parse(QLatin1String(c.text));
        ASSERT_TRUE(address.isValid()) << c.text;
        if (c.forceNumber < 0)
            EXPECT_LT(address.device->forceBase, 0) << c.text;
        else
            EXPECT_EQ(address.forceNumber(address.number), c.forceNumber) << c.text;
    }
    // A timer or counter address means its value; bitAddress() leads to the matching bits, TR for
    // T and CR for C. Data registers have none and give an invalid address.
    const FxAddress timerBits = fx2nDevices().bitAddress(fx2nDevices().parse(QStringLiteral("T5")));
    ASSERT_TRUE(timerBits.isValid());
    EXPECT_STREQ(timerBits.device->prefix, "TR");
    EXPECT_STREQ(fx2nDevices().bitAddress(fx2nDevices().parse(QStringLiteral("C210"))).device->prefix, "CR");
    EXPECT_FALSE(fx2nDevices().bitAddress(fx2nDevices().parse(QStringLiteral("D100"))).isValid());
}

// The result is the smallest of three: the bytes asked for, the 62 one request can carry, and what
// is left of the device. From D7990 ten registers remain, so 40 becomes 20. The end of each range
// counts, not the next area: C198 stops after C199 with 4 bytes.
TEST(FxDeviceTable, SafeBytesFitOneRequestAndTheDevice)
{
    const struct
    {
        const char *text;
        unsigned bytes;
        unsigned safe;
    } cases[] = {
        {"D7990", 40, 20}, {"D7990", 20, 20}, {"D7999", 4, 2},  {"D0", 64, 62},    {"D0", 62, 62},
        {"D8250", 16, 12}, {"C198", 8, 4},    {"C198", 4, 4},   {"C250", 40, 24},  {"C200", 100, 62},
        {"T250", 20, 12},  {"M3056", 4, 2},   {"M3056", 2, 2},  {"M8240", 2, 2},   {"M8240", 3, 2},
        {"X0", 40, 32},    {"Y370", 2, 1},    {"S984", 2, 2},   {"S992", 2, 1},    {"CR0", 62, 32},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FxDeviceTable::safeBytes(fx2nDevices().parse(QLatin1String(c.text)), c.bytes), c.safe)
            << c.text << " " << c.bytes;
    // An address that did not parse allows no bytes, so it need not be caught beforehand.
    EXPECT_EQ(FxDeviceTable::safeBytes(fx2nDevices().parse(QStringLiteral("Z0")), 2), 0u);
}

// Bit devices must begin on a multiple of 8, and one whole unit must fit before the end: S968 plus
// 32 bits ends exactly at S999, while S976 would run past it. Only the first unit is judged here;
// the length of a run is the business of safeBytes().
TEST(FxDeviceTable, BlocksStartOnWholeBytesWithTheirFirstUnitInside)
{
    const struct
    {
        const char *text;
        int unitBytes;
        bool starts;
    } cases[] = {
        {"M0", 1, true},     {"M3", 1, false},     {"M3056", 2, true},   {"M3064", 2, false}, {"M3040", 4, true},
        {"M3048", 4, false}, {"Y240", 2, true},    {"Y360", 2, true},    {"Y370", 2, false},  {"M8224", 4, true},
        {"T254", 4, true},   {"T255", 4, false},   {"C198", 4, true},    {"C199", 4, false},  {"C200", 4, true},
        {"C255", 4, true},   {"D7998", 4, true},   {"D7999", 4, false},  {"D8254", 4, true},  {"D8255", 4, false},
        {"D7999", 2, true},  {"S968", 4, true},    {"S976", 4, false},   {"TR224", 4, true},  {"CS232", 4, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FxDeviceTable::startsBlock(fx2nDevices().parse(QLatin1String(c.text)), c.unitBytes), c.starts)
            << c.text << " " << c.unitBytes;
}
