/*
 * Checks how MultipleRuleProcessor interprets a rule text and applies it to address numbers. Rules
 * come in two shapes: a bit format with modifiers, such as "union-oct:rm16a1", and a plain rule
 * such as "m16". The first tables ask for properties of the rule alone, namely multiples,
 * alignment, separators and radixes. The later ones use these to split a range into main number
 * and bit, and to find the register that holds a bit.
 */
#include "messagecapture.h"
#include "multipleruleprocessor.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

using label::MultipleRuleProcessor;

namespace {

QString text(const char *latin1) { return QString::fromLatin1(latin1); }

// The table rows fill these fields by position, so the order here has to match the column heading
// above the rows.
struct RuleQuestions
{
    const char *rule;
    bool bitFormat;
    bool optimize;
    bool convert;
    bool m8;
    bool m8add1;
    bool m16;
    bool m16add1;
    bool m64add1;
    int alignment;
    bool needAlignment;
    bool add1;
    int rangeStep;
};

// GoogleTest finds this overload through the namespace of the type and names a failing row by its
// rule. Without it the raw bytes of the struct would be printed.
void PrintTo(const RuleQuestions &c, std::ostream *os) { *os << '"' << c.rule << '"'; }

class RuleAnswers : public ::testing::TestWithParam<RuleQuestions>
{
};

TEST_P(RuleAnswers, MultiplesAlignmentAndOptimisation)
{
    const RuleQuestions c = GetParam();
    const MultipleRuleProcessor rule(text(c.rule));
    // A static question about the raw text, so it needs no processor. The others are asked of the
    // object built from the same text.
    EXPECT_EQ(MultipleRuleProcessor::isValidBitFormatoer(text(c.rule)), c.bitFormat);
    EXPECT_EQ(rule.needOptimize(), c.optimize);
    EXPECT_EQ(rule.canConvertToRegisterCommand(), c.convert);
    EXPECT_EQ(rule.isDivisible_8(), c.m8);
    EXPECT_EQ(rule.isDivisible_8add1(), c.m8add1);
    EXPECT_EQ(rule.isDivisible_16(), c.m16);
    EXPECT_EQ(rule.isDivisible_16add1(), c.m16add1);
    EXPECT_EQ(rule.isDivisible_64add1(), c.m64add1);
    EXPECT_EQ(rule.aligmentSize(), c.alignment);
    EXPECT_EQ(rule.needAligment(), c.needAlignment);
    EXPECT_EQ(rule.needadd1(), c.add1);
    EXPECT_EQ(rule.getRangeStep(), c.rangeStep);
}

// The letter n has opposite effects: it turns optimising on in "dot-dec:n" and off in the plain
// rule "n". The offset forms differ as well: "union-dec:rm8a1" steps by 8, while plain "m8a1"
// aligns to 8 but steps by 1. Plain rules also accept "add1" for "a1". The 64a1 forms answer their
// own question but ask for no alignment.
INSTANTIATE_TEST_SUITE_P(
    Table, RuleAnswers,
    ::testing::Values(
        //             rule               bitFmt opt    conv   m8     m8a1   m16    m16a1  m64a1  align needAl add1  step
        RuleQuestions{"dot-dec:r",        true,  false, true,  false, false, false, false, false, 1,  false, false, 1},
        RuleQuestions{"dot-dec:n",        true,  true,  false, false, false, false, false, false, 1,  false, false, 1},
        // Text after the bit format: parsed, but answered as a plain rule.
        RuleQuestions{"dot-dec:r+",       false, true,  true,  false, false, false, false, false, 1,  false, false, 1},
        RuleQuestions{"union-oct:rm16a1", true,  false, true,  false, false, false, true,  false, 16, true,  true,  16},
        RuleQuestions{"union-dec:rm8a1",  true,  false, true,  false, true,  false, false, false, 8,  true,  true,  8},
        RuleQuestions{"union-dec:rm16_D", true,  false, true,  false, false, true,  false, false, 16, true,  false, 16},
        RuleQuestions{"union-dec:rm64a1", true,  false, true,  false, false, false, false, true,  1,  false, false, 1},
        RuleQuestions{"m16",              false, true,  true,  false, false, true,  false, false, 16, true,  false, 16},
        RuleQuestions{"M16",              false, true,  true,  false, false, true,  false, false, 16, true,  false, 16},
        RuleQuestions{"m8",               false, true,  true,  true,  false, false, false, false, 8,  true,  false, 8},
        RuleQuestions{"m8a1",             false, true,  true,  false, true,  false, false, false, 8,  true,  true,  1},
        RuleQuestions{"m8add1",           false, true,  true,  false, true,  false, false, false, 8,  true,  true,  1},
        RuleQuestions{"m16add1",          false, true,  true,  false, false, false, true,  false, 16, true,  true,  1},
        RuleQuestions{"m64a1",            false, true,  true,  false, false, false, false, true,  1,  false, false, 1},
        RuleQuestions{"n",                false, false, true,  false, false, false, false, false, 1,  false, false, 1},
        RuleQuestions{"N16",              false, false, true,  false, false, false, false, false, 1,  false, false, 1},
        RuleQuestions{"",                 false, true,  true,  false, false, false, false, false, 1,  false, false, 1},
        RuleQuestions{"F>addr.js",        false, true,  true,  false, false, false, false, false, 1,  false, false, 1}));

// Separators and radixes exist twice, once for reading an address and once for making the
// following ones, because the two can differ for the same rule.
struct RuleFormat
{
    const char *rule;
    bool onePart;
    bool twoPart;
    const char *separator;
    // Empty for last1, last2, union and nosep: these names describe a way to split digits and are
    // no text that could stand in an address.
    const char *continueSeparator;
    // Only one-part formats with a known radix have a value here. The two-part and plain rules in
    // the table give -1, although most of them have a radix for making addresses.
    int bitBase;
    int continueBitBase;
};

void PrintTo(const RuleFormat &c, std::ostream *os) { *os << '"' << c.rule << '"'; }

class RuleFormats : public ::testing::TestWithParam<RuleFormat>
{
};

TEST_P(RuleFormats, SeparatorsAndBitRadixes)
{
    const RuleFormat c = GetParam();
    const MultipleRuleProcessor rule(text(c.rule));
    EXPECT_EQ(rule.isOnePartRangeFormat(), c.onePart);
    EXPECT_EQ(rule.isTwoPartsRangeFormat(), c.twoPart);
    EXPECT_EQ(rule.getSeparateString(), text(c.separator));
    EXPECT_EQ(rule.getSeparateStringForMakingContinueAddress(), text(c.continueSeparator));
    EXPECT_EQ(rule.getBitOffsetBase(), c.bitBase);
    EXPECT_EQ(rule.getBitOffsetBaseForMakingContinueAddress(), c.continueBitBase);
}

// Upper case in the format is ignored, as "DOT-DEC:r" and "Weird-dec:r" show. An unknown separator
// name is used as the separator itself, and such a rule counts as neither one-part nor two-part. A
// plain rule falls back to a dot and radix 16.
INSTANTIATE_TEST_SUITE_P(
    Table, RuleFormats,
    ::testing::Values(
        //          rule                 one    two    separator      continue sep  bit  continue bit
        RuleFormat{"dot-dec:r",          false, true,  ".",           ".",          -1,  10},
        RuleFormat{"DOT-DEC:r",          false, true,  ".",           ".",          -1,  10},
        RuleFormat{"slash-hex:r",        false, true,  "/",           "/",          -1,  16},
        RuleFormat{"dotpreslash-f:r",    false, true,  ".pre/",       ".pre/",      -1,  16},
        RuleFormat{"dotaccslash-dec:r",  false, true,  ".acc/",       ".acc/",      -1,  10},
        RuleFormat{"dotposslash-dec:r",  false, true,  ".pos/",       ".pos/",      -1,  10},
        RuleFormat{"dotlenslash-dec:r",  false, true,  ".len/",       ".len/",      -1,  10},
        RuleFormat{"last2-dec:r",        false, true,  "last2",       "",           -1,  10},
        RuleFormat{"last1-oct:r",        false, true,  "last1",       "",           -1,  8},
        RuleFormat{"last2-fam3:rfam3",   false, true,  "last2",       "",           -1,  -1},
        RuleFormat{"dot-15:r",           false, true,  ".",           ".",          -1,  10},
        RuleFormat{"dot-31:r",           false, true,  ".",           ".",          -1,  32},
        RuleFormat{"union-oct:rm16a1",   true,  false, "union",       "",           8,   8},
        RuleFormat{"union-dec:rm8a1",    true,  false, "union",       "",           10,  10},
        RuleFormat{"nosep-hex:r",        true,  false, "nosep",       "",           16,  16},
        RuleFormat{"union-f:r",          true,  false, "union",       "",           -1,  -1},
        RuleFormat{"Weird-dec:r",        false, false, "weird",       "weird",      -1,  10},
        RuleFormat{"m16",                false, false, ".",           ".",          -1,  16}));

TEST(MultipleRuleProcessor, SpecialTypesAndScripts)
{
    EXPECT_TRUE(MultipleRuleProcessor(QStringLiteral("semens1")).isSemenseSepcialType());
    EXPECT_TRUE(MultipleRuleProcessor(QStringLiteral("SEMENS1")).isSemenseSepcialType());
    EXPECT_FALSE(MultipleRuleProcessor(QStringLiteral("semens2")).isSemenseSepcialType());
    EXPECT_TRUE(MultipleRuleProcessor(QStringLiteral("F>addr.js")).useExternScriptParser());
    // The script mark is case-sensitive, unlike the special type tested above.
    EXPECT_FALSE(MultipleRuleProcessor(QStringLiteral("f>addr.js")).useExternScriptParser());
}

// A default-built rule is not the same as one built from an empty text: the latter can convert to
// a register command, as its row in the first table shows.
TEST(MultipleRuleProcessor, DefaultRuleIsEmptyAndConvertsNothing)
{
    const MultipleRuleProcessor rule;
    EXPECT_EQ(rule.text(), "");
    EXPECT_FALSE(rule.canConvertToRegisterCommand());
    EXPECT_FALSE(rule.isOnePartRangeFormat());
    EXPECT_FALSE(rule.isTwoPartsRangeFormat());
}

struct RangeSplit
{
    const char *rule;
    const char *range;
    const char *main;
    // The bit as a number; -1 stands for a range without a readable bit.
    int bit;
};

void PrintTo(const RangeSplit &c, std::ostream *os) { *os << c.rule << " " << c.range; }

class RangeSplits : public ::testing::TestWithParam<RangeSplit>
{
};

TEST_P(RangeSplits, MainNumberAndBitNumber)
{
    const RangeSplit c = GetParam();
    const MultipleRuleProcessor rule(text(c.rule));
    EXPECT_EQ(rule.mainRange(text(c.range)), text(c.main));
    EXPECT_EQ(rule.bitOffset(text(c.range)), c.bit);
}

// In "3.9" the 9 is no octal digit, so the bit is -1. With last2, "515" splits into 5 and 15. With
// the rfam3 modifier "503" gives bit 3 - 1 = 2 and main number "501"; without it the main number
// is just "5". One-part octal "21" is 17, and (17 - 1) % 16 = 0. A "0" lies before the first unit
// of an a1 rule, so it has no bit. Two-part main numbers come back in lower case, one-part ones
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, RangeSplits,
    ::testing::Values(
        RangeSplit{"dot-dec:r", "10.14", "10", 14},
        RangeSplit{"dot-hex:r", "1A.F", "1a", 15},
        RangeSplit{"dot-oct:r", "3.9", "3", -1},
        RangeSplit{"slash-hex:r", "7/a", "7", 10},
        RangeSplit{"slash-hex:r", "7", "7", -1},
        RangeSplit{"dotpreslash-dec:r", "3.pre/5", "3", 5},
        RangeSplit{"last2-dec:r", "515", "5", 15},
        RangeSplit{"last1-oct:r", "127", "12", 7},
        RangeSplit{"last2-fam3:rfam3", "503", "501", 2},
        RangeSplit{"last2-fam3:r", "503", "5", 2},
        RangeSplit{"dot-unknown:r", "3.1", "3", -1},
        // One-part: the whole number, the bit inside the aligned unit.
        RangeSplit{"union-oct:rm16a1", "21", "21", 0},
        RangeSplit{"union-dec:rm8a1", "0", "0", -1},
        RangeSplit{"union-dec:rm16_D", "100", "100", 4},
        RangeSplit{"union-hex:rm16", "1F", "1F", 15},
        RangeSplit{"union-dec:r", "37", "37", 0}));

// Neither rule has a radix for reading bits: "union-f" names none that is known, and "m16" has no
// bit format. Both end in the same message and -1 instead of reading the number with a guessed
// radix.
TEST(MultipleRuleProcessor, OnePartRuleWithoutBitRadixReportsBaseError)
{
    for (const char *rule : {"union-f:r", "m16"}) {
        MessageCapture capture;
        EXPECT_EQ(MultipleRuleProcessor(text(rule)).bitOffset(QStringLiteral("12")), -1) << rule;
        EXPECT_EQ(capture.linesContaining(QStringLiteral("onePartBitOffset base error  12")).size(), 1)
            << rule << ": " << capture.lines().join('|').toStdString();
    }
}

// Without a bit format there is nothing to split by, and the result is empty rather than the whole
// number.
TEST(MultipleRuleProcessor, PlainRuleHasNoMainRange)
{
    EXPECT_EQ(MultipleRuleProcessor(QStringLiteral("m16")).mainRange(QStringLiteral("100")), "");
}

struct RegisterOfBit
{
    const char *rule;
    const char *range;
    // The radix in which the range is read. The register number is written in the same radix, so
    // hexadecimal "1F" gives "10" and not "16".
    int base;
    const char *registerRange;
};

void PrintTo(const RegisterOfBit &c, std::ostream *os) { *os << c.rule << " " << c.range; }

class RegisterOfBits : public ::testing::TestWithParam<RegisterOfBit>
{
};

// The result is the number alone, without the symbol "X" that is passed in.
TEST_P(RegisterOfBits, RegisterNumberThatHoldsTheBit)
{
    const RegisterOfBit c = GetParam();
    const MultipleRuleProcessor rule(text(c.rule));
    EXPECT_EQ(rule.convertedRegisterTypeCommandRange(QStringLiteral("X"), text(c.range), c.base),
              text(c.registerRange));
}

// The number is rounded down to the start of its unit. Octal "40" is 32; with 16a1 the units start
// at 1, 17, 33, so it belongs to 17, which is octal "21". Decimal 100 with 16 gives 96. "0" in an
// a1 rule is moved up to the first start, 1. Without a multiple, as in "union-dec:r", there is no
// unit and the result is empty. Two-part rules return their main number.
INSTANTIATE_TEST_SUITE_P(
    Table, RegisterOfBits,
    ::testing::Values(
        RegisterOfBit{"union-oct:rm16a1", "21", 8, "21"},
        RegisterOfBit{"union-oct:rm16a1", "40", 8, "21"},
        RegisterOfBit{"union-dec:rm8a1", "0", 10, "1"},
        RegisterOfBit{"union-dec:rm8a1", "16", 10, "9"},
        RegisterOfBit{"union-dec:rm16_D", "100", 10, "96"},
        RegisterOfBit{"union-dec:rm8", "13", 10, "8"},
        RegisterOfBit{"union-hex:rm16", "1F", 16, "10"},
        RegisterOfBit{"union-dec:r", "13", 10, ""},
        RegisterOfBit{"dot-dec:r", "10.14", 10, "10"},
        RegisterOfBit{"last2-fam3:rfam3", "503", 10, "501"}));

// "zz" has no hexadecimal digit, so no unit can be worked out. The message joins the symbol "M" or
// the full address text to the failure, which is why the first argument here is "Mzz".
TEST(MultipleRuleProcessor, RegisterOfUnreadableNumberIsEmptyWithDebugLine)
{
    MessageCapture capture;
    EXPECT_EQ(MultipleRuleProcessor(QStringLiteral("union-hex:rm16"))
                  .convertedRegisterTypeCommandRange(QStringLiteral("Mzz"), QStringLiteral("zz"), 16),
              "");
    EXPECT_EQ(capture.linesContaining(QStringLiteral(
                             "convertedRegisterTypeCommandRange Convert range string to number fail Mzz"))
                  .size(),
              1);
}

// The name behind the underscore replaces the symbol of the bit address, so a bit of M is read
// from a D register. A rule without one keeps the symbol passed in.
TEST(MultipleRuleProcessor, RegisterPrefixComesFromTheModifiers)
{
    EXPECT_EQ(MultipleRuleProcessor(QStringLiteral("union-oct:rm16_D"))
                  .convertedRegisterTypeCommandSymbol(QStringLiteral("M")),
              "D");
    EXPECT_EQ(MultipleRuleProcessor(QStringLiteral("dot-dec:r"))
                  .convertedRegisterTypeCommandSymbol(QStringLiteral("M")),
              "M");
}

} // namespace
