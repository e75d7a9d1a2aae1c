/*
 * Checks the helper functions drivers share: bit access in integers and byte arrays, unit counts,
 * byte order, command lengths, text parsing and a few time and process calls. The functions are
 * called directly, with no channel or device behind them. Byte data is written and compared as hex
 * text, first byte leftmost, while bit numbers run from the lowest bit of the first byte, so bit 9
 * is the second bit of the second byte. Many cases sit at an edge: input too short, a bit beyond
 * the width, a number that does not parse.
 */
#include "drivertools.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Builds a command from the plain number of its type, so that tests can also run through numbers
// that carry no name here.
CommunicatorCommand command(int type, int length)
{
    CommunicatorCommand c;
    c.dataType = CommunicatorCommand::DataType(type);
    c.length = length;
    return c;
}

} // namespace

TEST(DriverToolsBits, IntegerBits)
{
    EXPECT_EQ(setBit((unsigned char)0, 7), 128);
    // A bit beyond the width leaves the value as it is instead of wrapping round: bit 40 of a
    // 16-bit value changes nothing.
    EXPECT_EQ(setBit((unsigned short)1, 40), 1);
    EXPECT_EQ(setBit((unsigned int)0, 31), 0x80000000u);
    EXPECT_EQ(setBit((unsigned short)0, 256 + 3), 8);        // only the low 8 bits of n count
    EXPECT_EQ(setBit((unsigned char)1, 9), 1);               // beyond the width: cut off
    EXPECT_EQ(clearBit((unsigned char)0xFF, 0), 0xFE);
    EXPECT_EQ(clearBit((unsigned int)0xFFFFFFFFu, 32), 0xFFFFFFFFu);
    EXPECT_EQ(clearBit((unsigned short)0xFFFF, 15), 0x7FFF);
    EXPECT_TRUE(getBit((unsigned short)0x8000, 15));
    // Reading beyond the width or the end gives false.
    EXPECT_FALSE(getBit((unsigned int)0xFFFFFFFFu, 32));
    EXPECT_FALSE(getBit((unsigned char)0x02, 0));
}

TEST(DriverToolsBits, ByteArrayBits)
{
    QByteArray bits = hex("0102");
    EXPECT_TRUE(getBit(bits, 0));
    EXPECT_TRUE(getBit(bits, 9));
    EXPECT_FALSE(getBit(bits, 8));
    EXPECT_FALSE(getBit(bits, 40));
    EXPECT_TRUE(getBitData(bits));

    // Bit 15 adds 0x80 to the 02 of the second byte, making 82. Bit 33 is bit 1 of byte 4, so the
    // array grows from two bytes to five.
    setBit(bits, 0, false);
    setBit(bits, 15, true);
    setBit(bits, 33, true); // grows with zero bytes up to byte 4
    EXPECT_EQ(bits.toHex(), QByteArray("0082000002"));

    // A raw pointer carries no size, so this form cannot grow and the caller must keep the bit
    // inside the buffer.
    unsigned char raw[2] = {0, 0xFF};
    setBit(raw, 3, true);
    setBit(raw, 8, false);
    EXPECT_EQ(raw[0], 0x08);
    EXPECT_EQ(raw[1], 0xFE);
    EXPECT_TRUE(getBit(raw, 3));
}

TEST(DriverToolsBits, CopyExpandFitClear)
{
    QByteArray dst = hex("00");
    QByteArray src = hex("0b"); // bits 0,1,3
    // Four bits go to position 6 onwards: source bits 0, 1 and 3 land on 6, 7 and 9, which gives
    // c0 02. The target grows by the byte it lacks.
    CopyBits(dst, src, 6, 4);
    EXPECT_EQ(dst.toHex(), QByteArray("c002"));

    // Bits 1 to 4 of 0x0b are 1, 0, 1, 0, and each becomes a byte of its own.
    EXPECT_EQ(ExpandBitsToBytes(hex("0b"), 1, 4).toHex(), QByteArray("01000100"));

    QByteArray fit = hex("ffffffff");
    FitBitArray(fit, 9);
    EXPECT_EQ(fit.size(), 2);
    FitBitArray(fit, 16);
    EXPECT_EQ(fit.size(), 2);

    QByteArray clear = hex("ffff");
    // Eleven bits fill the first byte and three bits of the second, so ff becomes 07 there.
    clearUnnecessaryBits(clear, 11);
    EXPECT_EQ(clear.toHex(), QByteArray("ff07"));
    clearUnnecessaryBits(clear, 16);
    EXPECT_EQ(clear.toHex(), QByteArray("ff07"));
    QByteArray grow = hex("ff");
    // For 25 bits four bytes are needed; a shorter array is filled up with zeros.
    clearUnnecessaryBits(grow, 25);
    EXPECT_EQ(grow.toHex(), QByteArray("ff000000"));
}

TEST(DriverToolsBits, RightShiftAndRotate)
{
    struct Case { const char *in; int n; const char *out; };
    // Whole bytes come round to the end, while the bits left over are shifted out and zeros
    // follow. For 12, the 01 moves to the end unchanged and 02 03, read low byte first, shift by
    // four to 30 00.
    const Case cases[] = {
        {"010203", 8, "020301"},
        {"010203", 4, "203000"},
        {"010203", 12, "300001"},
        {"010203", 0, "010203"},
        {"ff", 1, "7f"},
    };
    for (const Case &c : cases) {
        QByteArray bits = hex(c.in);
        RightShiftNBits(bits, c.n);
        EXPECT_EQ(bits.toHex(), QByteArray(c.out)) << c.in << " >> " << c.n;
    }

    unsigned char data[5] = {1, 2, 3, 4, 5};
    // The first two bytes change places with the three behind them, each group keeping its order.
    RotateArray(data, 2, 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(data), 5).toHex(), QByteArray("0304050102"));
}

TEST(DriverToolsBits, BitRunsComeOutOfTheBytesThatHoldThem)
{
    struct Case { const char *in; int first; int count; const char *out; };
    // In the first case bits 15, 16 and 17 are 1, 0 and 1, which packed from bit 0 make 05. Bits
    // of the last byte beyond the count are zero.
    const Case cases[] = {
        // Bit 15 of a word and bits 0 and 1 of the next, low byte first.
        {"00800200", 15, 3, "05"},
        {"ffff", 4, 6, "3f"},
        {"ff00ff", 0, 9, "ff00"},
        {"a5", 0, 8, "a5"},
        {"0000000001", 32, 1, "01"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BitRunFrom(hex(c.in), c.first, c.count).toHex(), QByteArray(c.out)) << c.in << " " << c.first;
}

TEST(DriverToolsCounting, UnitsTouched)
{
    // The start matters as much as the count: two bits from bit 15 touch words 0 and 1, while
    // sixteen from bit 0 fit in one.
    EXPECT_EQ(NumOfBitsToNumOfWords(15, 2), 2u);
    EXPECT_EQ(NumOfBitsToNumOfWords(0, 16), 1u);
    EXPECT_EQ(NumOfBitsToNumOfBytes(0, 0), 0u);
    EXPECT_EQ(NumOfBitsToNumOfBytes(7, 2), 2u);
    EXPECT_EQ(NumOfBitsToNumOfDWords(1, 32), 2u);
    EXPECT_EQ(NumOfBytesToNumOfWords(3), 2u);
    EXPECT_EQ(NumOfBytesToNumOfDWords(4), 1u);
    EXPECT_EQ(NumOfBytesToNumOfQuadWords(9), 2u);
}

TEST(DriverToolsBytes, IntegersFromBytes)
{
    // Bytes beyond the width are ignored and missing ones count as zero.
    EXPECT_EQ(QByteArrayToInt(hex("78563412ff")), 0x12345678u);
    EXPECT_EQ(QByteArrayToInt(hex("0102")), 0x0201u);
    EXPECT_EQ(QByteArrayToInt(QByteArray()), 0u);
    EXPECT_EQ(QByteArrayToWord(hex("3412ff")), 0x1234);
    EXPECT_EQ(QByteArrayToWord(hex("ff")), 0xFF);
    EXPECT_EQ(QByteArrayToShort(hex("3492")), -28108);
    // A single ff gives 255 and not -1, since the missing high byte is zero and the sign comes
    // from there.
    EXPECT_EQ(QByteArrayToShort(hex("ff")), 255);
    EXPECT_EQ(QByteArrayToShort(QByteArray()), 0);

    EXPECT_EQ(wordToByteArray(0x1234).toHex(), QByteArray("3412"));
    EXPECT_EQ(shortToByteArray(-2).toHex(), QByteArray("feff"));
    EXPECT_EQ(intToByteArray(0x01020304).toHex(), QByteArray("04030201"));
    QByteArray big;
    appendBigEndianUShort(big, 0x1234);
    EXPECT_EQ(big.toHex(), QByteArray("1234"));
}

TEST(DriverToolsBytes, ByteOrderConversions)
{
    const unsigned char raw[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The count is in values, not bytes: three values take six of the eight bytes.
    EXPECT_EQ(fromBigEndianUShortArray(raw, 3).toHex(), QByteArray("020104030605"));
    EXPECT_EQ(fromBigEndianULongArray(raw, 2).toHex(), QByteArray("0403020108070605"));
    // An incomplete last value is filled up with zeros before its bytes are swapped, so 03 becomes
    // 00 03.
    EXPECT_EQ(toBigEndianUShortArray(hex("010203")).toHex(), QByteArray("02010003"));
    EXPECT_EQ(toBigEndianULongArray(hex("010203040506")).toHex(), QByteArray("0403020100000605"));

    // The in-place forms keep the length, and an incomplete value at the end stays unswapped.
    QByteArray shorts = hex("0102030405");
    toLittleEndianUShortArray(shorts);
    EXPECT_EQ(shorts.toHex(), QByteArray("0201040305"));
    QByteArray longs = hex("010203040506");
    toLittleEndianULongArray(longs);
    EXPECT_EQ(longs.toHex(), QByteArray("040302010506"));

    // Here an incomplete value is dropped, so three bytes hold no 32-bit value.
    EXPECT_EQ(littleEndianValues<quint16>(hex("0102030405")), (std::vector<quint16>{0x0201, 0x0403}));
    EXPECT_EQ(littleEndianValues<quint32>(hex("01020304050607")), (std::vector<quint32>{0x04030201}));
    EXPECT_TRUE(littleEndianValues<quint32>(hex("010203")).empty());

    EXPECT_EQ(reverseArray(hex("010203")).toHex(), QByteArray("030201"));
    EXPECT_EQ(To16bitsData(hex("01")).toHex(), QByteArray("0100"));
    // Filled with zeros to a multiple of the unit, five bytes to eight; data that already fits
    // stays the same.
    EXPECT_EQ(To32bitsData(hex("0102030405")).toHex(), QByteArray("0102030405000000"));
    EXPECT_EQ(To64bitsData(hex("0102030405")).size(), 8);
    EXPECT_EQ(To64bitsData(hex("0102030405060708")).toHex(), QByteArray("0102030405060708"));
}

TEST(DriverToolsCommands, KindsAndSafeLengths)
{
    EXPECT_TRUE(isBitCommand(command(0, 1)));
    EXPECT_TRUE(isByteCommand(command(1, 1)));
    EXPECT_TRUE(isWordCommand(command(2, 1)));
    EXPECT_TRUE(isDoubleWordCommand(command(3, 1)));
    EXPECT_TRUE(isBlockCommand(command(5, 1)));
    EXPECT_FALSE(isWordCommand(command(3, 1)));
    for (int type = 0; type <= 9; ++type) {
        // Type 6 is counted in bits like type 0, though it is a type of its own.
        EXPECT_EQ(isBitUnitCommand(command(type, 1)), type == 0 || type == 6) << type;
        EXPECT_EQ(isWordUnitCommand(command(type, 1)), type >= 1 && type <= 5 && type != 4) << type;
    }

    struct Case { int type; int length; int bytes; };
    // Lengths in bits round up to bytes, so 9 bits take 2. Type 4 takes eight bytes an item, type
    // 5 one. Types 7 and 9 give 0.
    const Case cases[] = {{0, 0, 0}, {0, 9, 2}, {6, 16, 2}, {1, 3, 3}, {5, 7, 7},
                          {2, 2, 4}, {3, 2, 8}, {4, 3, 24}, {7, 4, 0}, {9, 4, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(GetSafeDataLen(command(c.type, c.length)), c.bytes) << c.type << "/" << c.length;

    // Two words need four bytes, so three are filled up with a zero; for one word the surplus is
    // cut off.
    EXPECT_EQ(ToSafeData(command(2, 2), hex("010203")).toHex(), QByteArray("01020300"));
    EXPECT_EQ(ToSafeData(command(2, 1), hex("010203")).toHex(), QByteArray("0102"));
}

TEST(DriverToolsText, PrefixAndDeviceAddress)
{
    // The prefix runs to the first digit and may hold an underscore; what follows the digits plays
    // no part.
    EXPECT_EQ(ExtractPrefixSymbol(QStringLiteral("D_M100")), QByteArray("D_M"));
    EXPECT_EQ(ExtractPrefixSymbol(QByteArray("100")), QByteArray());
    EXPECT_EQ(ExtractPrefixSymbol(QByteArray("Xy9z")), QByteArray("Xy"));

    struct Case { const char *address; int base; int number; };
    // Behind the leading letter the whole rest has to be a number in the given base, or the result
    // is 0: 8 is no octal digit, and M10 no hexadecimal number. A base of 2 is refused with -1.
    const Case cases[] = {
        {"D100", 10, 100}, {"X1F", 16, 31}, {"DM10", 16, 0}, {"Y17", 8, 15},
        {"Y18", 8, 0}, {"D", 10, 0}, {"D100", 2, -1}, {"D10.5", 10, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ExtractPLCDeviceAddress(QString::fromLatin1(c.address), c.base), c.number)
            << c.address << " base " << c.base;
        EXPECT_EQ(ExtractPLCDeviceAddress(QByteArray(c.address), c.base), c.number);
    }
}

TEST(DriverToolsText, HexToUInt)
{
    struct Case { const char *text; int len; unsigned int value; };
    // The length limits what is read, but the text may end sooner. A bad digit makes the whole
    // result 0, and of more than eight digits the low 32 bits remain.
    const Case cases[] = {
        {"0x1F", 4, 31}, {"1F", 1, 1}, {"12G", 3, 0}, {"0", 1, 0}, {"0x", 5, 0},
        {"ff", 0, 0}, {"Ab", 9, 0xAB}, {"X10", 3, 16}, {"0x123456789", 11, 0x23456789u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexToUInt(c.text, c.len), c.value) << c.text << " len " << c.len;
}

TEST(DriverToolsText, HexDigitValue)
{
    // Besides the digits, the cases take the characters just outside each range, such as '/' and
    // ':' around 0 to 9.
    const struct
    {
        char digit;
        int value;
    } cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'F', 15}, {'G', -1}, {'g', -1}, {' ', -1}, {'\0', -1},
                 {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}};
    for (const auto &c : cases)
        EXPECT_EQ(hexDigitValue(c.digit), c.value) << int(c.digit);
}

TEST(DriverToolsText, HexFieldsTakeHexadecimalDigitsOnly)
{
    // From one to eight digits are read and whatever follows is left alone, so two digits of
    // 0020FFFF give 0. A leading space or 0x is refused, though common number parsers let them
    // pass.
    const struct
    {
        const char *text;
        int digits;
        bool ok;
        quint32 value;
    } cases[] = {{"1EA5", 4, true, 0x1EA5}, {"ffffFFFF", 8, true, 0xFFFFFFFF}, {"0020FFFF", 2, true, 0},
                 {"7", 1, true, 7},         {"12G4", 4, false, 99},          {" 123", 4, false, 99},
                 {"0x12", 4, false, 99},    {"123456789", 9, false, 99},     {"1", 0, false, 99}};
    for (const auto &c : cases) {
        // The 99 shows that a refused field leaves the caller's value untouched.
        quint32 value = 99;
        EXPECT_EQ(hexFieldValue(c.text, c.digits, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(DriverToolsText, DeviceNameToPort)
{
    // Ethernet names share port 2000. Names under /dev count from zero, so ttyO1 is 1002, while a
    // bare COM1 counts from one and is 1001. A name without a number, or a number without a name,
    // gives -1.
    EXPECT_EQ(DevStrToHmiPort(QStringLiteral("ETHERNET")), 2000);
    EXPECT_EQ(DevStrToHmiPort(QStringLiteral("ETHERNET2")), 2000);
    EXPECT_EQ(DevStrToHmiPort(QStringLiteral("/dev/ttyO1")), 1002);
    EXPECT_EQ(DevStrToHmiPort(QStringLiteral("/dev/ttyS7")), 1008);
    // The PC runtime's ports: COM1 is the project's first serial port.
    EXPECT_EQ(DevStrToHmiPort(QStringLiteral("COM1")), 1001);
    EXPECT_EQ(DevStrToHmiPort(QStringLiteral("COM2")), 1002);
    EXPECT_EQ(DevStrToHmiPort(QStringLiteral("COM12")), 1012);
    EXPECT_EQ(DevStrToHmiPort(QStringLiteral("/dev/COM2")), 1003);
    EXPECT_EQ(DevStrToHmiPort(QStringLiteral("/dev/ttyO")), -1);
    EXPECT_EQ(DevStrToHmiPort(QStringLiteral("12")), -1);
}

TEST(DriverToolsText, DumpByteArray)
{
    // The length is given because of the zero byte inside. The hex part shows all five bytes, the
    // text part ends at the zero. The literals are split since A, B and C would otherwise count as
    // digits of the escape before them.
    EXPECT_EQ(dumpByteArray(QByteArray("\x02" "AB\x00" "C", 5)), QStringLiteral("(0X2 0X41 0X42 0X0 0X43 ) : \x02" "AB"));
    EXPECT_EQ(dumpByteArray(QByteArray()), QStringLiteral("() : "));
}

TEST(DriverToolsTime, SleepClockAndProcesses)
{
    const qint64 before = CurrentMSecsSinceBoot();
    QElapsedTimer timer;
    timer.start();
    HRSleep(30);
    // One millisecond less than the sleep is allowed, as both clocks are read in whole
    // milliseconds.
    EXPECT_GE(timer.elapsed(), 29);
    EXPECT_GE(CurrentMSecsSinceBoot() - before, 29);

    EXPECT_TRUE(ProcessIsRunning(getpid()));
    EXPECT_TRUE(ProcessIsRunning(1)); // exists, though we may not signal it
    // This number lies far above the highest process id Linux gives out, so no process can have
    // it.
    EXPECT_FALSE(ProcessIsRunning(0x3FFFFFFF));
}
