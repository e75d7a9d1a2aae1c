// The name forms of recipe tags.
#include "recipetagaddress.h"

#include <gtest/gtest.h>

namespace {

TEST(RecipeTagAddress, RecipeTagForm)
{
    // The form is found anywhere in the text, so characters before or after it do not prevent a
    // match. The prefix is case-sensitive, and 99999999999, too large for a 32-bit int, counts as
    // no match.
    const struct
    {
        const char *address;
        bool matched;
        int position;
        int field;
    } cases[] = {
        {"R>0_3", true, 0, 3},   {"R>12_40", true, 12, 40}, {"xR>1_2", true, 1, 2},
        {"R>1_2I5", true, 1, 2}, // the front of a row tag
        {"R>1_2tail", true, 1, 2}, {"R>1", false, -7, -7},  {"R>a_1", false, -7, -7},
        {"r>1_2", false, -7, -7}, {"R>99999999999_1", false, -7, -7},
    };
    for (const auto &c : cases) {
        // No address here holds -7, so an expected -7 shows that a failed match leaves the
        // caller's indexes untouched.
        int position = -7;
        int field = -7;
        // Starting from the opposite of the expected flag makes a call that never writes it fail.
        bool matched = !c.matched;
        RecipeTagAddress::recipeAddr2Indexs(QString::fromLatin1(c.address), position, field, matched);
        EXPECT_EQ(matched, c.matched) << c.address;
        EXPECT_EQ(position, c.position) << c.address;
        EXPECT_EQ(field, c.field) << c.address;
    }
}

TEST(RecipeTagAddress, RowTagForm)
{
    const struct
    {
        const char *address;
        bool matched;
        int position;
        int row;
        int field;
    } cases[] = {
        {"R>0_3I2", true, 0, 2, 3}, {"R>4_0I17", true, 4, 17, 0}, {"R>0_3I2#noUpdateObserver", true, 0, 2, 3},
        {"R>0_3", false, -7, -7, -7}, {"R>0_3I", false, -7, -7, -7}, {"R>0I3", false, -7, -7, -7},
    };
    for (const auto &c : cases) {
        int position = -7;
        int row = -7;
        int field = -7;
        bool matched = !c.matched;
        // The outputs come as position, row, field, but the address writes the field before the
        // row: "R>4_0I17" is position 4, field 0, row 17.
        RecipeTagAddress::recipeRowOffsetAddr2Indexs(QString::fromLatin1(c.address), position, row, field, matched);
        EXPECT_EQ(matched, c.matched) << c.address;
        EXPECT_EQ(position, c.position) << c.address;
        EXPECT_EQ(row, c.row) << c.address;
        EXPECT_EQ(field, c.field) << c.address;
    }
    EXPECT_TRUE(RecipeTagAddress::isRowForm("R>0_3I2"));
    EXPECT_FALSE(RecipeTagAddress::isRowForm("R>0_3"));
    EXPECT_EQ(RecipeTagAddress::groupPositionOf("R>7_3I2"), 7);
    // Unlike the two parsers above, this one reports a failure in its result, as -1.
    EXPECT_EQ(RecipeTagAddress::groupPositionOf("R>x_3"), -1);
}

} // namespace
