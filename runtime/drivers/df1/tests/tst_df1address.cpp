// The five address forms of the DF1 drivers.
#include "df1address.h"

#include <gtest/gtest.h>

namespace {

// The order matters: each value is the bit position in the table's `forms` mask and the index into
// formNames, and the bit forms come first so that `form <= BitType3` picks the forms that carry a
// bit number.
enum Form { BitType1, BitType2, BitType3, WordType1, WordType2, FormCount };

const char *const formNames[] = {"type 1 bit", "type 2 bit", "type 3 bit", "type 1 word", "type 2 word"};

// Maps a loop index to the parser's member function, so one loop can try every form; the return
// value is the parser's own verdict and `address` holds its fields.
bool matches(Df1AddressForms &forms, Form form, const QString &text, Df1Address &address)
{
    switch (form) {
    case BitType1: return forms.bitType1(text, address);
    case BitType2: return forms.bitType2(text, address);
    case BitType3: return forms.bitType3(text, address);
    case WordType1: return forms.wordType1(text, address);
    case WordType2: return forms.wordType2(text, address);
    default: return false;
    }
}

} // namespace

TEST(Df1Address, EachTextMatchesItsFormsWithItsFields)
{
    // A row lists every form its text may match, and any form not in the mask must refuse it.
    // T4:0.ACC/3 carries two mask bits, while the same text with a trailing space keeps only the
    // word form. File and name are expected in the letter case of the text.
    const struct
    {
        const char *text;
        unsigned forms; // bit i: form i matches
        const char *file;
        unsigned short element;
        const char *name;
        unsigned char bit;
    } cases[] = {
        {"B3:0/5", 1u << BitType1, "B3", 0, "", 5},
        {"T4:2/13", 1u << BitType1, "T4", 2, "", 13},
        {"T4:0/13", 1u << BitType1, "T4", 0, "", 13},
        {"T4:0/DN", 1u << BitType2, "T4", 0, "DN", 0},
        {"C5:3/cu", 1u << BitType2, "C5", 3, "cu", 0},
        // The word form takes the bit form's text as well.
        {"T4:0.ACC/3", 1u << BitType3 | 1u << WordType2, "T4", 0, "ACC", 3},
        {"t4:0.acc/3", 1u << BitType3 | 1u << WordType2, "t4", 0, "acc", 3},
        {"N7:10", 1u << WordType1, "N7", 10, "", 0},
        {"F8:0", 1u << WordType1, "F8", 0, "", 0},
        {"O:3", 1u << WordType1, "O", 3, "", 0},
        {"T4:0.PRE", 1u << WordType2, "T4", 0, "PRE", 0},
        {"r6:1.len", 1u << WordType2, "r6", 1, "len", 0},
        // Anything after the sub-element name is ignored by the word form.
        {"T4:0.PRE/x", 1u << WordType2, "T4", 0, "PRE", 0},
        {"T4:0.ACC/3 ", 1u << WordType2, "T4", 0, "ACC", 0},
        // Element numbers count modulo 65536, bit numbers modulo 256.
        {"N7:65537", 1u << WordType1, "N7", 1, "", 0},
        {"N7:0/258", 1u << BitType1, "N7", 0, "", 2},
        {"N7", 0, "", 0, "", 0},
        {"N7:", 0, "", 0, "", 0},
        {"N7:1/", 0, "", 0, "", 0},
        {"N7:-1", 0, "", 0, "", 0},
        {"N7 :1", 0, "", 0, "", 0},
        {"", 0, "", 0, "", 0},
    };
    Df1AddressForms forms;
    for (const auto &c : cases) {
        // Each form gets a fresh Df1Address, so fields left by an earlier match cannot satisfy a
        // later comparison, while the `forms` object is shared to show that one match does not
        // disturb the next.
        for (int form = 0; form < FormCount; ++form) {
            Df1Address address;
            const bool expected = c.forms & (1u << form);
            // Fatal on purpose: the field checks below mean nothing once the match itself has gone
            // the wrong way.
            ASSERT_EQ(matches(forms, Form(form), QLatin1String(c.text), address), expected)
                << c.text << " as " << formNames[form];
            if (!expected)
                continue;
            EXPECT_EQ(address.file, QByteArray(c.file)) << c.text;
            EXPECT_EQ(address.element, c.element) << c.text;
            EXPECT_EQ(address.name, QByteArray(c.name)) << c.text;
            // The word form also accepts T4:0.ACC/3 but is not held to a bit number, so bit is
            // compared for the bit forms only.
            if (form <= BitType3) {
                EXPECT_EQ(address.bit, c.bit) << c.text;
            }
        }
    }
}

// The element has more digits than a 64-bit integer can hold (10^20 is above 2^64), so the parser
// has to reduce the number without first storing it whole.
TEST(Df1Address, HugeNumbersCountModuloTheirField)
{
    Df1AddressForms forms;
    Df1Address address;
    // 10^20 is a multiple of 2^16; 300 % 256 = 44.
    ASSERT_TRUE(forms.bitType1(QStringLiteral("N7:100000000000000000005/300"), address));
    EXPECT_EQ(address.element, 5);
    EXPECT_EQ(address.bit, 44);
    // Thirty digits, but the value is 7: leading zeros must not count as overflow. The address
    // object is used again, so the element also has to change from 5 to 7.
    ASSERT_TRUE(forms.wordType1(QStringLiteral("N7:000000000000000000000000000007"), address));
    EXPECT_EQ(address.element, 7);
}

// The letter comes back in upper case whatever the text had, and '\0' for an empty file name. Only
// T, C and R files count as having three-word elements, in either case.
TEST(Df1Address, FileLetterAndThreeWordElements)
{
    const struct
    {
        const char *file;
        char letter;
        bool threeWords;
    } cases[] = {{"T4", 'T', true}, {"c5", 'C', true}, {"R6", 'R', true}, {"N7", 'N', false},
                 {"b3", 'B', false}, {"F8", 'F', false}, {"", '\0', false}};
    for (const auto &c : cases) {
        Df1Address address;
        address.file = c.file;
        EXPECT_EQ(address.letter(), c.letter) << c.file;
        EXPECT_EQ(address.isTimerCounterOrControl(), c.threeWords) << c.file;
    }
}
