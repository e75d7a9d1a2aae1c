// The "int" table's words: keys, type codes, the segment's ends and what
// lies outside it.
#include "fakemacroservice.h"
#include "internalmemory.h"
#include "internalmemoryaccess.h"
#include "messagecapture.h"
#include "sharedwordsegment.h"

#include <gtest/gtest.h>

using kmacro::InternalMemoryAccess;

namespace {

// The tag id is the same 5 for every key built here, so the tests vary just type, cell and bit.
InternalMemoryAccess::Key key(int type, int cell, int bit = 0)
{
    InternalMemoryAccess::Key key;
    key.tagId = 5;
    key.type = type;
    key.cell = cell;
    key.bit = bit;
    return key;
}

// The internal memory's own handle on the segment, as the link has it.
class InternalMemoryAccessTest : public ::testing::Test
{
protected:
    // The segment outlives a single test, so it is cleared here; otherwise words written by an
    // earlier test would show up in the byte comparisons. A failed assertion here keeps the test
    // body from running.
    void SetUp() override
    {
        ASSERT_TRUE(owner.attachAndClear());
        ASSERT_TRUE(InternalMemoryAccess::checkMemory());
    }

    // Raw bytes by byte offset, twice the cell number. A refused read gives a marker text instead
    // of an empty array, so it cannot match an expected hex string.
    QByteArray bytes(int offset, int size)
    {
        QByteArray out;
        return owner.read(offset, size, out) ? out : QByteArray("<outside>");
    }

    // EXPECT_EQ and not ASSERT_EQ, because a fatal assertion can stand only in a function
    // returning void.
    InternalMemoryAccess::Value read(const InternalMemoryAccess::Key &key)
    {
        InternalMemoryAccess::Value value;
        EXPECT_EQ(InternalMemoryAccess::read(key, value), InternalMemoryAccess::Result::Done);
        return value;
    }

    // Two bytes to a cell, numbered from 0: a segment of 256002 bytes would end with cell 128000.
    static constexpr int LastCell = SharedWordSegment::TotalSize / 2 - 1;

    // Reads the bytes without InternalMemoryAccess, so placement and byte order are checked
    // independently of its own decoding.
    SharedWordSegment owner{InternalMemory::segmentKey()};
};

} // namespace

// The second, third and fourth numbers are type, cell and bit; the first and fifth are not
// compared. A sixth number is ignored, a negative cell still parses (its range is judged on
// access), and a number too large for an int makes the key malformed.
TEST(InternalMemoryAccessKey, FiveNumbersAfterTwoUnderscores)
{
    const struct
    {
        const char *text;
        bool ok;
        int type;
        int cell;
        int bit;
    } cases[] = {
        {"__5_3_10_0_0", true, 3, 10, 0},
        {"__7_0_2_15_9", true, 0, 2, 15},
        {"__1_4_-2_0_0", true, 4, -2, 0},
        {"__5_3_10_0_0_99", true, 3, 10, 0},
        {"__5_3_10_0", false, 0, 0, 0},
        {"_5_3_10_0_0", false, 0, 0, 0},
        {"__5_3_x_0_0", false, 0, 0, 0},
        {"__5_3_99999999999_0_0", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        InternalMemoryAccess::Key key;
        ASSERT_EQ(InternalMemoryAccess::parseKey(QByteArray(c.text), key), c.ok) << c.text;
        // The fields of a refused key are not compared; the zeros in those rows are filler.
        if (c.ok) {
            EXPECT_EQ(key.type, c.type) << c.text;
            EXPECT_EQ(key.cell, c.cell) << c.text;
            EXPECT_EQ(key.bit, c.bit) << c.text;
        }
    }
}

TEST_F(InternalMemoryAccessTest, TheSegmentHoldsAllItsCells)
{
    EXPECT_EQ(InternalMemoryAccess::cellCount(), 128001);
}

TEST_F(InternalMemoryAccessTest, SixteenBitWordsSignedAndUnsigned)
{
    // Cell 10 starts at byte 20. -2 is 0xfffe as a 16-bit word, stored low byte first as fe ff.
    ASSERT_EQ(InternalMemoryAccess::write(key(3, 10), -2, -2.0), InternalMemoryAccess::Result::Done);
    EXPECT_EQ(bytes(20, 2).toHex(), QByteArray("feff"));
    // The same two bytes seen through three types: type 3 extends the sign to -2, type 4 gives
    // 65534, and type 1 gives the low byte alone, 0xfe.
    EXPECT_EQ(read(key(3, 10)).integer, -2);
    EXPECT_FALSE(read(key(3, 10)).isNumber);
    EXPECT_EQ(read(key(4, 10)).integer, 65534);
    EXPECT_EQ(read(key(1, 10)).integer, 0xfe);
    // Cells 9 and 11, the neighbours, must still be zero.
    EXPECT_EQ(bytes(18, 2).toHex(), QByteArray("0000"));
    EXPECT_EQ(bytes(22, 2).toHex(), QByteArray("0000"));
}

TEST_F(InternalMemoryAccessTest, BitsOfACell)
{
    // Bit 3 set in an empty cell makes the whole word 1 << 3 = 8.
    ASSERT_EQ(InternalMemoryAccess::write(key(0, 4, 3), 1, 1.0), InternalMemoryAccess::Result::Done);
    EXPECT_EQ(read(key(4, 4)).integer, 8);
    EXPECT_EQ(read(key(0, 4, 3)).integer, 1);
    EXPECT_EQ(read(key(0, 4, 2)).integer, 0);
    // The value 7 sets one bit, not three: 0x8000 joins the 8 already there, giving 0x8008.
    ASSERT_EQ(InternalMemoryAccess::write(key(0, 4, 15), 7, 7.0), InternalMemoryAccess::Result::Done);
    EXPECT_EQ(read(key(4, 4)).integer, 0x8008);
    ASSERT_EQ(InternalMemoryAccess::write(key(0, 4, 3), 0, 0.0), InternalMemoryAccess::Result::Done);
    EXPECT_EQ(read(key(4, 4)).integer, 0x8000);
    // Bit 20 is no bit of the cell.
    ASSERT_EQ(InternalMemoryAccess::write(key(0, 4, 20), 1, 1.0), InternalMemoryAccess::Result::Done);
    // A missing bit is no error: the write reports Done, the word stays as it was and the bit
    // reads 0.
    EXPECT_EQ(read(key(4, 4)).integer, 0x8000);
    EXPECT_EQ(read(key(0, 4, 20)).integer, 0);
}

TEST_F(InternalMemoryAccessTest, WideValuesAreLittleEndianFromTheirCell)
{
    using Result = InternalMemoryAccess::Result;
    // Cell 100 starts at byte 200, and -5 is 0xfffffffb, so the low byte fb comes first.
    ASSERT_EQ(InternalMemoryAccess::write(key(5, 100), -5, -5.0), Result::Done);
    EXPECT_EQ(bytes(200, 4).toHex(), QByteArray("fbffffff"));
    EXPECT_EQ(read(key(5, 100)).integer, -5);

    // 4294967295 does not fit an int, so type 6 hands its value back as a number. Writing -1.0
    // below stores the same 32 one-bits and reads back as 4294967295 too.
    ASSERT_EQ(InternalMemoryAccess::write(key(6, 100), -1, 4294967295.0), Result::Done);
    const InternalMemoryAccess::Value unsignedValue = read(key(6, 100));
    EXPECT_TRUE(unsignedValue.isNumber);
    EXPECT_EQ(unsignedValue.number, 4294967295.0);
    ASSERT_EQ(InternalMemoryAccess::write(key(6, 100), -1, -1.0), Result::Done);
    EXPECT_EQ(read(key(6, 100)).number, 4294967295.0);

    // Types 7 and 8 take the floating-point argument, not the integer one: 1.5 is the float
    // 0x3fc00000, and -0.25 below is a double ending in d0 bf although the integer passed is 0.
    ASSERT_EQ(InternalMemoryAccess::write(key(7, 100), 1, 1.5), Result::Done);
    EXPECT_EQ(bytes(200, 4).toHex(), QByteArray("0000c03f"));
    EXPECT_EQ(read(key(7, 100)).number, 1.5);

    ASSERT_EQ(InternalMemoryAccess::write(key(8, 100), 0, -0.25), Result::Done);
    EXPECT_EQ(bytes(200, 8).toHex(), QByteArray("000000000000d0bf"));
    EXPECT_EQ(read(key(8, 100)).number, -0.25);
}

TEST_F(InternalMemoryAccessTest, TheEndsOfTheSegment)
{
    using Result = InternalMemoryAccess::Result;
    // The first cell and the last.
    ASSERT_EQ(InternalMemoryAccess::write(key(4, 0), 0x1234, 0.0), Result::Done);
    EXPECT_EQ(bytes(0, 2).toHex(), QByteArray("3412"));
    // Type 4 takes the integer argument; the 0.0 beside it has no effect.
    ASSERT_EQ(InternalMemoryAccess::write(key(4, LastCell), 0xabcd, 0.0), Result::Done);
    EXPECT_EQ(bytes(LastCell * 2, 2).toHex(), QByteArray("cdab"));
    EXPECT_EQ(read(key(4, LastCell)).integer, 0xabcd);
    // Clearing bit 0 turns 0xabcd into 0xabcc, so single bits work in the last cell as well.
    ASSERT_EQ(InternalMemoryAccess::write(key(0, LastCell, 0), 0, 0.0), Result::Done);
    EXPECT_EQ(read(key(4, LastCell)).integer, 0xabcc);

    // A double that ends on the segment's last byte is whole.
    ASSERT_EQ(InternalMemoryAccess::write(key(8, LastCell - 3), 0, 2.0), Result::Done);
    EXPECT_EQ(bytes((LastCell - 3) * 2, 8).toHex(), QByteArray("0000000000000040"));
    EXPECT_EQ(read(key(8, LastCell - 3)).number, 2.0);

    // Wider values in the last cells are the 16-bit cell alone.
    ASSERT_EQ(InternalMemoryAccess::write(key(5, LastCell), 0x12345678, 0.0), Result::Done);
    EXPECT_EQ(bytes(LastCell * 2 - 2, 4).toHex(), QByteArray("00007856"));
    EXPECT_EQ(read(key(5, LastCell)).integer, 0x5678);
    // A whole type 6 value reads back as an unsigned number, but the lone cell reads back as a
    // signed integer, here -2.
    ASSERT_EQ(InternalMemoryAccess::write(key(6, LastCell), -2, 1.0), Result::Done);
    EXPECT_EQ(read(key(6, LastCell)).integer, -2);
    EXPECT_FALSE(read(key(6, LastCell)).isNumber);
    // Six bytes are left from this cell, two short of a double, so 7.9 is cut to the 16-bit
    // integer 7 and its fraction is lost. The read still reports it as a number, 7.0.
    ASSERT_EQ(InternalMemoryAccess::write(key(8, LastCell - 2), 0, 7.9), Result::Done);
    // Only its own cell changes; the last cell keeps the -2 written above.
    EXPECT_EQ(bytes((LastCell - 2) * 2, 6).toHex(), QByteArray("07000000feff"));
    const InternalMemoryAccess::Value shortDouble = read(key(8, LastCell - 2));
    EXPECT_TRUE(shortDouble.isNumber);
    EXPECT_EQ(shortDouble.number, 7.0);
}

TEST_F(InternalMemoryAccessTest, CellsOutsideTheSegmentAreNeverTouched)
{
    using Result = InternalMemoryAccess::Result;
    const QByteArray before = bytes(0, SharedWordSegment::TotalSize);
    for (int type = 0; type <= 8; ++type) {
        // Both sides of the segment, near and far. Doubling 0x7fffffff for a byte offset would
        // overflow an int, so the cell has to be checked before it is multiplied.
        for (int cell : {-1, -1000000, LastCell + 1, LastCell + 2, 0x7fffffff}) {
            EXPECT_EQ(InternalMemoryAccess::write(key(type, cell), -1, -1.0), Result::OutsideSegment)
                << type << " " << cell;
            InternalMemoryAccess::Value value;
            // Preset to a value no read here should give, so a refused read that left the result
            // untouched would be noticed.
            value.integer = 99;
            EXPECT_EQ(InternalMemoryAccess::read(key(type, cell), value), Result::OutsideSegment);
            EXPECT_EQ(value.integer, 0);
            EXPECT_EQ(value.number, 0.0);
        }
    }
    EXPECT_EQ(bytes(0, SharedWordSegment::TotalSize), before);
}

TEST_F(InternalMemoryAccessTest, UnknownTypeCodesReadZeroAndWriteNothing)
{
    const QByteArray before = bytes(0, 16);
    // One code below the known range 0 to 8 and two above it. Cell 2 lies inside the segment, at
    // bytes 4 and 5, so the type alone causes the refusal.
    for (int type : {-1, 9, 100}) {
        EXPECT_EQ(InternalMemoryAccess::write(key(type, 2), 1, 1.0), InternalMemoryAccess::Result::UnknownType);
        InternalMemoryAccess::Value value;
        EXPECT_EQ(InternalMemoryAccess::read(key(type, 2), value), InternalMemoryAccess::Result::UnknownType);
        EXPECT_EQ(value.integer, 0);
    }
    EXPECT_EQ(bytes(0, 16), before);
}

TEST_F(InternalMemoryAccessTest, RunTimeKeysOutsideTheSegmentSetTheErrorNumber)
{
    FakeMacroService service;
    // 513 is 0x0201, so both bytes of the cell have to survive the round trip. Success leaves the
    // error number at 0.
    InternalMemoryAccess::runtimeWrite("__9_4_12_0_0", 513, 513.0, &service);
    EXPECT_EQ(InternalMemoryAccess::runtimeRead("__9_4_12_0_0", &service).integer, 513);
    EXPECT_EQ(service.number, 0);

    const QByteArray outside = "__9_5_" + QByteArray::number(LastCell + 1) + "_0_0";
    InternalMemoryAccess::runtimeWrite(outside, 1, 1.0, &service);
    EXPECT_EQ(service.number, MacroError::WriteFailed);
    // Reset by hand, so that the next check sees a number set by the read and not the one left by
    // the write.
    service.number = 0;
    EXPECT_EQ(InternalMemoryAccess::runtimeRead("__9_3_-1_0_0", &service).integer, 0);
    EXPECT_EQ(service.number, MacroError::ReadFailed);

    // Malformed keys and unknown types are only logged.
    service.number = 0;
    MessageCapture messages;
    InternalMemoryAccess::runtimeWrite("__9_4_12_0", 7, 7.0, &service);
    EXPECT_EQ(InternalMemoryAccess::runtimeRead("__9_4_12_0", &service).integer, 0);
    EXPECT_EQ(InternalMemoryAccess::runtimeRead("__9_12_12_0_0", &service).integer, 0);
    // Still 513: the malformed write of 7 above did not reach cell 12.
    EXPECT_EQ(InternalMemoryAccess::runtimeRead("__9_4_12_0_0", &service).integer, 513);
    EXPECT_EQ(service.number, 0);
    EXPECT_EQ(messages.linesContaining(QStringLiteral("error!")).size(), 2);
    EXPECT_TRUE(messages.contains(QStringLiteral("unknown type")));
}

TEST(InternalMemoryAccessCompileTime, ValuesAreRememberedByTheWholeKeyText)
{
    InternalMemoryAccess::compiletimeWrite("__31_3_7_0_0", 7);
    EXPECT_EQ(InternalMemoryAccess::compiletimeRead("__31_3_7_0_0"), 7);
    // Differs from the written key in its last number alone, and that is enough to make it another
    // entry.
    EXPECT_EQ(InternalMemoryAccess::compiletimeRead("__31_3_7_0_1"), 0);
    // Four numbers are no valid key, so the 9 is not remembered and the read gives 0.
    InternalMemoryAccess::compiletimeWrite("__31_3_7_0", 9);
    EXPECT_EQ(InternalMemoryAccess::compiletimeRead("__31_3_7_0"), 0);
}
