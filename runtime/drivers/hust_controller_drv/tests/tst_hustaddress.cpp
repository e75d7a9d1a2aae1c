// The address map: tag addresses and types into runs of double-word keys,
// bit locations, and values taken from a run.
#include "hustaddress.h"
#include "husttesting.h"

#include <gtest/gtest.h>

using Type = CommunicatorCommand::DataType;

// Bit addresses count 32 to a double word: I40 is 32 + 8 and gives d10801. A word in the upper
// half takes one key more, so I16 gives two keys and I15 one. Keys are padded to five digits and
// sorted as text, which puts d100000 before d99999. A length of zero and names without a double
// word give an empty list.
TEST(HustAddress, AddressesBecomeRunsOfDoubleWordKeys)
{
    const struct
    {
        const char *address;
        Type type;
        int length;
        QStringList keys;
    } cases[] = {
        {"DW100", Type::DWordType, 3, {"d00100", "d00101", "d00102"}},
        {"I40", Type::DWordType, 1, {"d10801"}},
        {"I16", Type::WordType, 1, {"d10800", "d10801"}},
        {"I31", Type::WordType, 2, {"d10800", "d10801"}},
        {"I15", Type::WordType, 1, {"d10800"}},
        {"O5", Type::WordType, 1, {"d10808"}},
        {"C64", Type::DWordType, 1, {"d10818"}},
        {"S0", Type::BitType, 1, {"d10824"}},
        {"A300", Type::DWordType, 1, {"d10841"}},
        {"B100", Type::DWordType, 1, {"d00100"}},
        {"D100", Type::WordType, 4, {"d00003", "d00004"}},
        {"DW100", Type::DWordType, 0, {}},
        {"GB1", Type::DWordType, 1, {}},
        {"GR7", Type::DWordType, 1, {}},
        {"IOStatusBit3", Type::BitType, 1, {}},
        {"PROTOCOL_STATUS0", Type::DWordType, 1, {}},
        {"WriteBitDirectDisable0", Type::DWordType, 2, {"d00000"}},
        {"DW99999", Type::DWordType, 2, {"d100000", "d99999"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HustAddress::keysOf(driverCommand(c.address, c.type, c.length)), c.keys) << c.address;
}

// For I, O and A the location is the remainder by 32: 300 = 9 * 32 + 12 gives 12. For B it is the
// number after the dot, or 0 without one.
TEST(HustAddress, BitsLieInTheirDoubleWord)
{
    const struct
    {
        const char *address;
        int bit;
    } cases[] = {{"I40", 8}, {"A300", 12}, {"B100.5", 5}, {"B100", 0}, {"B7.31", 31}, {"O31", 31}};
    for (const auto &c : cases)
        EXPECT_EQ(HustAddress::bitLocation(QString::fromLatin1(c.address)), c.bit) << c.address;
}

TEST(HustAddress, ValuesAreTakenFromTheRun)
{
    // The bytes number themselves, so a result shows its offset. I16 starts in the upper half and
    // skips 2 bytes, giving 03 04. I41 is bit 9 of the run, which is bit 1 of the byte 02, so it
    // reads 1.
    const QByteArray run = hex("0102030405060708");
    const struct
    {
        Type type;
        const char *address;
        int length;
        QByteArray value;
    } cases[] = {
        {Type::WordType, "I16", 1, hex("0304")},
        {Type::WordType, "I31", 2, hex("03040506")},
        {Type::WordType, "O5", 1, hex("0102")},
        {Type::WordType, "I15", 4, hex("0102030405060708")},
        {Type::BitType, "I32", 1, hex("01")},
        {Type::BitType, "I33", 1, hex("00")},
        {Type::BitType, "I41", 1, hex("01")},
        {Type::BitType, "B1.40", 1, hex("00")},
        {Type::DWordType, "DW1", 2, run},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HustAddress::valueFromRun(c.type, QString::fromLatin1(c.address), run, c.length).toHex(),
                  c.value.toHex())
            << c.address;
}
