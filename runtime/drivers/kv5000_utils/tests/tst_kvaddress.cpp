// KV device addresses: their prefix and number, their classes, and the
// number formats of the KV-5000 and the KV-8000.
#include "kvaddress.h"
#include "kvformattables.h"

#include <gtest/gtest.h>

// The number is hexadecimal after B, VB and W and decimal after the other prefixes listed,
// whatever leading zeros it has: "B1F" gives 31, "R00115" gives 115. Prefixes that begin alike
// must be told apart, so "CTC3" is CTC and 3 rather than C with a number that fails to parse.
// Lower-case prefixes come back in upper case.
TEST(KvAddress, TextsSplitIntoPrefixAndNumber)
{
    struct Case { const char *text; const char *prefix; quint32 no; };
    const Case cases[] = {
        {"dm100", "DM", 100}, {"DM0", "DM", 0},     {"B1F", "B", 31},       {"b1f", "B", 31},
        {"VB1A", "VB", 26},   {"vm7", "VM", 7},     {"CTC3", "CTC", 3},     {"cth1", "CTH", 1},
        {"PCTC2", "PCTC", 2}, {"pctc0", "PCTC", 0}, {"T5", "T", 5},         {"TS12", "TS", 12},
        {"tc3", "TC", 3},     {"TM511", "TM", 511}, {"ZF3", "ZF", 3},       {"Z3", "Z", 3},
        {"R215", "R", 215},   {"R00115", "R", 115}, {"MR1000", "MR", 1000}, {"LR5", "LR", 5},
        {"CR3915", "CR", 3915}, {"C7", "C", 7},     {"CC2", "CC", 2},       {"CS5", "CS", 5},
        {"CM10", "CM", 10},   {"W3FF", "W", 0x3FF}, {"AT1", "AT", 1},       {"A1", "A", 1},
        {"EM65534", "EM", 65534}, {"FM5", "FM", 5},
        // A decimal number that is not one reads as 0.
        {"DMAB", "DM", 0},    {"R", "R", 0},
    };
    for (const Case &c : cases) {
        // The seeds show how the outputs are filled. The parser appends to the prefix it is given,
        // so "dm100" turns "kept:" into "kept:DM", and a caller that reuses an array must clear it
        // first. The number is overwritten: for "DMAB" the 12345 must have become 0.
        QByteArray prefix("kept:");
        quint32 no = 12345;
        ASSERT_TRUE(kvParseAddress(QLatin1String(c.text), prefix, no)) << c.text;
        EXPECT_EQ(prefix, QByteArray("kept:") + c.prefix) << c.text;
        EXPECT_EQ(no, c.no) << c.text;
    }
}

// A hexadecimal prefix needs valid digits, so "B" and "BXY" fail, whereas the decimal "R" and
// "DMAB" parse with number 0. A bare "T" fails too, as do the incomplete "D", "CT1" and "PCT1",
// and texts that do not start with a prefix.
TEST(KvAddress, TextsOutsideTheSyntaxDoNotParse)
{
    for (const char *text : {"BXY", "VX1", "X100", "B", "W", "VB", "VBZZ", "", "T", "D", "CT1", "PCT1", "1DM", "#R1"}) {
        QByteArray prefix;
        quint32 no = 0;
        EXPECT_FALSE(kvParseAddress(QLatin1String(text), prefix, no)) << text;
        // The parser appends on success, so a failure has to leave the prefix alone; otherwise a
        // fragment would stay in the caller's array.
        EXPECT_TRUE(prefix.isEmpty()) << text;
    }
}

// The classes overlap. A bit device such as R100 is also a word device, because its number can
// name a channel of 16 bits. T and C are contacts only, while their values (TC, TS, CC, CS) are
// double words only. CTC is both a contact and a high-speed counter. An unknown prefix such as X
// falls in no class.
TEST(KvAddress, EachAddressFallsInItsClasses)
{
    struct Case { const char *text; bool bit, contact, word, dword, highSpeed; };
    const Case cases[] = {
        {"R100", true, false, true, false, false},  {"b1f", true, false, true, false, false},
        {"MR5", true, false, true, false, false},   {"lr5", true, false, true, false, false},
        {"CR5", true, false, true, false, false},   {"VB1", true, false, true, false, false},
        {"DM100", false, false, true, false, false}, {"W1", false, false, true, false, false},
        {"ZF3", false, false, true, false, false},  {"Z3", false, false, true, false, false},
        {"TM1", false, false, true, false, false},  {"CM1", false, false, true, false, false},
        {"VM1", false, false, true, false, false},  {"EM1", false, false, true, false, false},
        {"t5", false, true, false, false, false},   {"C3", false, true, false, false, false},
        {"cs5", false, false, false, true, false},  {"TC3", false, false, false, true, false},
        {"TS3", false, false, false, true, false},  {"CC3", false, false, false, true, false},
        {"AT1", false, false, false, true, false},  {"ctc1", false, true, false, false, true},
        {"PCTC1", false, false, false, false, true}, {"CTH0", false, false, false, false, true},
        {"X1", false, false, false, false, false},
    };
    for (const Case &c : cases) {
        const QString text = QLatin1String(c.text);
        EXPECT_EQ(kvIsBitDevice(text), c.bit) << c.text;
        EXPECT_EQ(kvIsContactDevice(text), c.contact) << c.text;
        EXPECT_EQ(kvIsWordDevice(text), c.word) << c.text;
        EXPECT_EQ(kvIsDWordDevice(text), c.dword) << c.text;
        EXPECT_EQ(kvIsHighSpeedCounterDevice(text), c.highSpeed) << c.text;
    }
}

TEST(KvFormatTables, TheKv5000FormatsOfEveryPrefix)
{
    // Tables made without an argument are those of the KV-5000.
    const KvFormatTables tables;
    struct Case { const char *prefix; const char *data; const char *bits; };
    // `data` is the format for whole values, `bits` the one for single bits or contacts. For R the
    // data format takes a channel and appends two zeros, so 2 prints as 00200.H, while the bit
    // format takes the full number, so 215 prints as 00215. An empty string means the prefix has
    // no entry in that table.
    const Case cases[] = {
        {"R", "%03u00.H", "%05u"}, {"B", "%03X0.H", "%04X"}, {"MR", "%03u00.H", "%05u"}, {"LR", "%03u00.H", "%05u"},
        {"CR", "%02u00.H", "%04u"}, {"VB", "%03X0.H", "%04X"}, {"DM", "%05u.H", ""}, {"EM", "%05u.H", ""},
        {"FM", "%05u.H", ""}, {"ZF", "%05u.H", ""}, {"W", "%04X.H", ""}, {"TM", "%03u.H", ""}, {"Z", "%02u.H", ""},
        {"T", "%04u", "%04u"}, {"TC", "%04u", ""}, {"TS", "%04u", ""}, {"C", "%04u", "%04u"}, {"CC", "%04u", ""},
        {"CS", "%04u", ""}, {"CTH", "%u", ""}, {"CTC", "%u", "%04u"}, {"PCTC", "%u", ""}, {"AT", "%u", ""},
        {"CM", "%04u.H", ""}, {"VM", "%05u.H", ""}, {"X", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tables.deviceNoDataFmtMap.format(c.prefix), QByteArray(c.data)) << c.prefix;
        EXPECT_EQ(tables.deviceNoFmtMap.format(c.prefix), QByteArray(c.bits)) << c.prefix;
    }
    // The rows above hold 25 data formats and 9 bit formats. The sizes catch an entry added to a
    // table but not to this list.
    EXPECT_EQ(tables.deviceNoDataFmtMap.size(), 25);
    EXPECT_EQ(tables.deviceNoFmtMap.size(), 9);
    // Prefixes compare without regard to case.
    EXPECT_EQ(tables.deviceNoDataFmtMap.format("dm"), QByteArray("%05u.H"));
    EXPECT_TRUE(tables.deviceNoFmtMap.contains("ctc"));
}

TEST(KvFormatTables, TheKv8000LacksOnlyTheHighSpeedCounters)
{
    const KvFormatTables kv5000;
    // Only the data factory is passed in, yet the bit table must lose CTC as well, as the checks
    // below require.
    const KvFormatTables kv8000{KV8kDeviceNoDataFormatMapFactory()};
    for (const char *prefix : {"CTH", "CTC", "PCTC"}) {
        EXPECT_TRUE(kv5000.deviceNoDataFmtMap.contains(prefix)) << prefix;
        EXPECT_FALSE(kv8000.deviceNoDataFmtMap.contains(prefix)) << prefix;
        // Looking up a missing prefix gives an empty format rather than a failure, so callers have
        // to test for emptiness before printing with it.
        EXPECT_TRUE(kv8000.deviceNoDataFmtMap.format(prefix).isEmpty()) << prefix;
    }
    EXPECT_FALSE(kv8000.deviceNoFmtMap.contains("CTC"));
    // CTH, CTC and PCTC leave the data table, 25 to 22. Of the three only CTC has a bit format, so
    // that table goes from 9 to 8.
    EXPECT_EQ(kv8000.deviceNoDataFmtMap.size(), kv5000.deviceNoDataFmtMap.size() - 3);
    EXPECT_EQ(kv8000.deviceNoFmtMap.size(), kv5000.deviceNoFmtMap.size() - 1);
    for (const char *prefix : {"R", "B", "DM", "ZF", "W", "T", "TC", "C", "CS", "AT", "CM", "VM"}) {
        // For DM, ZF, W, TC, CS, AT, CM and VM the bit formats compared on the next line are empty
        // on both models.
        EXPECT_EQ(kv8000.deviceNoDataFmtMap.format(prefix), kv5000.deviceNoDataFmtMap.format(prefix)) << prefix;
        EXPECT_EQ(kv8000.deviceNoFmtMap.format(prefix), kv5000.deviceNoFmtMap.format(prefix)) << prefix;
    }
}
