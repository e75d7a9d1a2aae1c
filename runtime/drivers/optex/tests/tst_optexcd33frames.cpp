// The CD33 frames: the command texts each packer formats, the values the
// parsers take from payloads, and which names each table holds.
#include "optexcd33frames.h"

#include <gtest/gtest.h>

using namespace OptexCd33;

namespace {

// Builds the expected bytes from the text alone: "MF" becomes four bytes, Stx, M, F and Etx, with
// no terminating zero.
QByteArray framed(const char *text)
{
    return QByteArray(1, Stx) + text + QByteArray(1, Etx);
}

// What `packer` formats for `value`; a null array for a refused value.
QByteArray packed(Packer packer, quint8 value, int size = BufferSize)
{
    // The array keeps its full BufferSize whatever `size` says, so a test can tell the packer of
    // less room than there really is.
    char buf[BufferSize];
    const int length = packer(buf, size, value);
    return length < 0 ? QByteArray() : QByteArray(buf, length);
}

} // namespace

TEST(OptexCd33Frames, PackersFormatTheCommandOfEachValueAndRefuseTheRest)
{
    // The rows sit at the edges of each range. SENSE turns automatic from 224 on, with 223 the
    // last value sent as a number; MODE 4, AVG 3 and the like are the first values past the end
    // and are refused. A bit counts as set for any value but 0, as ALARM 7 shows. EXT_TEACH and
    // MF_ACTIVE send their text without a name in front.
    const struct
    {
        const char *name;
        bool bit;
        quint8 value;
        const char *text; // null: refused
    } cases[] = {
        {"SENSE", false, 230, "SENSE AUTO"},
        {"SENSE", false, 224, "SENSE AUTO"},
        {"SENSE", false, 223, "SENSE 223"},
        {"SENSE", false, 0, "SENSE 0"},
        {"MODE", false, 0, "MODE HIGHEST"},
        {"MODE", false, 3, "MODE GLASS"},
        {"MODE", false, 4, nullptr},
        {"SAMPLE_RATE", false, 2, "SAMPLE_RATE 1500"},
        {"SAMPLE_RATE", false, 4, nullptr},
        {"AVG", false, 1, "AVG MEDIUM"},
        {"AVG", false, 3, nullptr},
        {"MF", false, 2, "MF TEACH"},
        {"MF", false, 3, nullptr},
        {"EXT_TEACH", false, 3, "ON 5000"},
        {"EXT_TEACH", false, 4, nullptr},
        {"ALARM", true, 0, "ALARM CLAMP"},
        {"ALARM", true, 7, "ALARM HOLD"},
        {"LOGIC", true, 1, "LOGIC NORMAL"},
        {"ZSUPPRESS", true, 0, "ZSUPPRESS OFF"},
        {"MF_ACTIVE", true, 1, "ON"},
        {"MF_ACTIVE", true, 0, "OFF"},
    };
    for (const auto &c : cases) {
        const Packer packer = c.bit ? bitPacker(c.name) : bytePacker(c.name);
        // A name missing from its table gives a null packer, and calling that would crash the
        // whole run instead of failing one test.
        ASSERT_TRUE(packer) << c.name;
        EXPECT_EQ(packed(packer, c.value), c.text ? framed(c.text) : QByteArray()) << c.name << " " << int(c.value);
    }
}

TEST(OptexCd33Frames, NoFrameIsFormattedPastItsBuffer)
{
    // "SAMPLE_RATE 500" has 15 characters and needs 17 bytes with Stx and Etx, so 16 is refused
    // and 17 just fits. A terminating zero is not counted.
    EXPECT_EQ(packed(OptexPackWriteSAMPLE_RATECmd, 0, 16), QByteArray());
    EXPECT_EQ(packed(OptexPackWriteSAMPLE_RATECmd, 0, 17), framed("SAMPLE_RATE 500"));
    char buf[4];
    // The framed "MODE" needs six bytes and is refused with -1, whereas "MF" fills the four bytes
    // exactly.
    EXPECT_EQ(packReadRequest(buf, sizeof buf, "MODE"), -1);
    EXPECT_EQ(packReadRequest(buf, sizeof buf, "MF"), 4);
    EXPECT_EQ(QByteArray(buf, 4), framed("MF"));
}

TEST(OptexCd33Frames, ParsersTakeTheValueFromTheStartOfThePayload)
{
    // Payload texts, unlike names, are matched with their case: "HIGHEST" is 0 but "highest" falls
    // to 2. SENSE takes the number behind either AUTO or MAN, gives 300 although that exceeds a
    // byte, and gives 0 for the incomplete "AUT".
    const struct
    {
        const char *name;
        bool bit;
        const char *payload;
        int value;
    } cases[] = {
        {"SENSE", false, "AUTO 12", 12},
        {"SENSE", false, "MAN 12", 12},
        {"SENSE", false, "MAN 300", 300},
        {"SENSE", false, "AUT", 0},
        {"MODE", false, "HIGHEST", 0},
        {"MODE", false, "FIRST", 1},
        {"MODE", false, "GLASS", 3},
        {"MODE", false, "LAST", 2},
        {"MODE", false, "highest", 2},
        {"SAMPLE_RATE", false, "2000US", 3},
        {"SAMPLE_RATE", false, "1000US", 1},
        {"SAMPLE_RATE", false, "500US", 0},
        {"AVG", false, "MEDIUM", 1},
        {"AVG", false, "SLOW", 2},
        {"MF", false, "LSR_OFF", 0},
        {"MF", false, "TEACH", 2},
        {"MF", false, "SH", 1},
        {"Q2", true, "OFF", 0},
        {"Q2", true, "ON", 1},
        {"ALARM", true, "CLAMP", 0},
        {"ALARM", true, "HOLD", 1},
        {"LOGIC", true, "INVERTED", 0},
        {"LOGIC", true, "NORMAL", 1},
        {"ZSUPPRESS", true, "OFF", 0},
    };
    for (const auto &c : cases) {
        const Parser parser = c.bit ? bitParser(c.name) : byteParser(c.name);
        ASSERT_TRUE(parser) << c.name;
        EXPECT_EQ(parser(c.payload), c.value) << c.name << " " << c.payload;
    }
}

TEST(OptexCd33Frames, TablesHoldTheirNamesInAnyCaseAndNoLongerOnes)
{
    EXPECT_TRUE(byteParser("mode"));
    EXPECT_TRUE(bitParser("q2"));
    EXPECT_TRUE(bitPacker("Mf_Active"));
    // One letter too many must not match, so a table entry is never taken as a mere start of the
    // name; "MOD" at the end checks the same for one letter too few.
    EXPECT_FALSE(bitPacker("MF_ACTIVEX"));
    EXPECT_FALSE(bytePacker("EXT_TEACHX"));
    // The tables are not symmetrical: Q2 can be parsed but not packed, whereas EXT_TEACH and
    // MF_ACTIVE can be packed but not parsed, because the driver reads those two from its kept
    // settings.
    EXPECT_FALSE(bitPacker("Q2"));
    EXPECT_FALSE(byteParser("EXT_TEACH"));
    EXPECT_FALSE(bitParser("MF_ACTIVE"));
    EXPECT_FALSE(bitParser("RESET"));
    EXPECT_FALSE(byteParser("MOD"));
}

TEST(OptexCd33Frames, ReadingsAreTheStartsOfTheirNamesAndDecimalText)
{
    // Readings follow another rule than the tables: a shortened name in any case is enough, so
    // "meas" counts as MEASURE, but a longer one such as "MEASURED" does not.
    EXPECT_TRUE(isReadingName("MEASURE"));
    EXPECT_TRUE(isReadingName("meas"));
    EXPECT_TRUE(isReadingName("GLASS_T"));
    EXPECT_FALSE(isReadingName("MEASURED"));
    EXPECT_FALSE(isReadingName("MODE"));
    // The text may still carry its Etx; the number ends there and the leading sign is accepted.
    EXPECT_DOUBLE_EQ(parseReading("+12.3456\x03"), 12.3456);
    EXPECT_DOUBLE_EQ(parseReading("-0.5000"), -0.5);
}
