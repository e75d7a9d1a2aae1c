/*
 * Checks what ModifyParser reads from the modifier part of a rule, the text from the colon on. A
 * table compares the yes-or-no answers for each text, and a separate test covers the register
 * prefix written after an underscore.
 */
#include "modifyparser.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

using label::ModifyParser;

namespace {

// Rows fill these fields by position. Since all but the first are bool, swapping two fields still
// compiles and silently checks the wrong answers.
struct ModifierCase
{
    const char *text;
    bool optimize;
    bool convert;
    bool m8;
    bool m8add1;
    bool m16;
    bool m16add1;
    bool m64add1;
    bool fam3;
};

class ModifierFlags : public ::testing::TestWithParam<ModifierCase>
{
};

TEST_P(ModifierFlags, AnswerFromTheLowerCaseText)
{
    const ModifierCase c = GetParam();
    const ModifyParser parser{QString::fromLatin1(c.text)};
    EXPECT_EQ(parser.needOptimize(), c.optimize);
    EXPECT_EQ(parser.canConvertToRegisterCommand(), c.convert);
    EXPECT_EQ(parser.isDivisible_8(), c.m8);
    EXPECT_EQ(parser.isDivisible_8add1(), c.m8add1);
    EXPECT_EQ(parser.isDivisible_16(), c.m16);
    EXPECT_EQ(parser.isDivisible_16add1(), c.m16add1);
    EXPECT_EQ(parser.isDivisible_64add1(), c.m64add1);
    EXPECT_EQ(parser.isFAM3SpecialCase(), c.fam3);
}

// The n and r are read independently, so ":nrm16" optimises and converts. The offset form must be
// written "a1": ":rm16add1" matches neither the 16 nor the 16a1 question. A multiple behind an
// underscore, as in ":r_rm64a1", does not count.
INSTANTIATE_TEST_SUITE_P(
    Table, ModifierFlags,
    ::testing::Values(
        //            text        opt    conv   m8     m8a1   m16    m16a1  m64a1  fam3
        ModifierCase{":r",        false, true,  false, false, false, false, false, false},
        ModifierCase{":",         false, false, false, false, false, false, false, false},
        ModifierCase{":n",        true,  false, false, false, false, false, false, false},
        ModifierCase{":nrm16",    true,  false, false, false, true,  false, false, false},
        ModifierCase{":rm8",      false, true,  true,  false, false, false, false, false},
        ModifierCase{":rm8a1",    false, true,  false, true,  false, false, false, false},
        ModifierCase{":rm16_D",   false, true,  false, false, true,  false, false, false},
        ModifierCase{":RM16A1",   false, true,  false, false, false, true,  false, false},
        ModifierCase{":rm16add1", false, true,  false, false, false, false, false, false},
        ModifierCase{":rm64a1",   false, true,  false, false, false, false, true,  false},
        ModifierCase{":r_rm64a1", false, true,  false, false, false, false, false, false},
        ModifierCase{":rfam3",    false, true,  false, false, false, false, false, true},
        ModifierCase{":RFAM3",    false, true,  false, false, false, false, false, true}));

// The prefix runs to the next underscore, so "_Dx_E" gives "Dx", and it keeps its upper case. An
// underscore with nothing behind it gives an empty prefix; the caller's own symbol is used only
// when there is no underscore.
TEST(ModifyParser, RegisterPrefixFollowsTheUnderscore)
{
    const QString own = QStringLiteral("M");
    EXPECT_EQ(ModifyParser(QStringLiteral(":rm16_D")).convertedRegisterCommandSymbol(own), "D");
    EXPECT_EQ(ModifyParser(QStringLiteral(":rm16_Dx_E")).convertedRegisterCommandSymbol(own), "Dx");
    EXPECT_EQ(ModifyParser(QStringLiteral(":rm16_")).convertedRegisterCommandSymbol(own), "");
    EXPECT_EQ(ModifyParser(QStringLiteral(":rm16")).convertedRegisterCommandSymbol(own), "M");
}

} // namespace
