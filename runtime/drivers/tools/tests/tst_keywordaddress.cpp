// Keyword addresses: which keyword wins and what index the rest gives.
#include "keywordaddress.h"

#include <gtest/gtest.h>

TEST(KeywordAddress, TheFirstListedKeywordFoundAnywhereWinsAndTheRestIsTheIndex)
{
    const struct
    {
        const char *text;
        int keyword;
        // Zero is expected both for a rest that is no number, as "x_2" left of "x_boardControl2",
        // and for a text without a keyword, so only the keyword tells a match from a miss.
        int index;
    } cases[] = {
        {"boardInfo0", 0, 0},
        {"boardInfo30", 0, 30},
        {"boardControl7", 1, 7},
        {"x_boardControl2", 1, 0},   // the rest is no number
        {"5boardInfo", 0, 5},        // the keyword may stand anywhere
        {"setValuesetValue1", 2, 1}, // every occurrence is removed
        {"boardinfo0", -1, 0},       // case counts
        {"readbuf", -1, 0},
        {"boardControl-3", 1, -3},
    };
    for (const auto &c : cases) {
        // The position in this list is the number a case expects: 0 for boardInfo, 1 for
        // boardControl, 2 for setValue.
        const KeywordAddress address =
            findKeywordAddress(QLatin1String(c.text), {"boardInfo", "boardControl", "setValue"});
        EXPECT_EQ(address.keyword, c.keyword) << c.text;
        EXPECT_EQ(address.index, c.index) << c.text;
        EXPECT_EQ(address.isValid(), c.keyword >= 0) << c.text;
    }
}

TEST(KeywordAddress, AnEarlierKeywordWinsOverALaterOneInTheSameText)
{
    // SET_PARAM stands first in the text but second in the list, so a search that went by place in
    // the text would give 1.
    const KeywordAddress address = findKeywordAddress(QStringLiteral("SET_PARAM_SIR_PARAM"), {"SIR_PARAM", "SET_PARAM"});
    EXPECT_EQ(address.keyword, 0);
}

TEST(KeywordAddress, BytesGoIntoAFixedBufferOnlyWhereTheyFit)
{
    const struct
    {
        int offset;
        const char *bytes;
        const char *after; // empty: refused
    } cases[] = {
        {0, "AABB", "aabb0000"}, {2, "AABB", "0000aabb"}, {3, "AABB", ""},
        {4, "AA", ""},           {-1, "AA", ""},          {4, "", "00000000"},
    };
    for (const auto &c : cases) {
        QByteArray buffer(4, '\0');
        const bool fits = replaceInBuffer(buffer, c.offset, QByteArray::fromHex(c.bytes));
        EXPECT_EQ(fits, *c.after != '\0') << c.offset << " " << c.bytes;
        // A refused write must change nothing: two bytes at offset 3 would end at 5 in a buffer of
        // 4, and not even the first is stored. No bytes at offset 4 still fit.
        EXPECT_EQ(buffer.toHex(), fits ? QByteArray(c.after) : QByteArray("00000000")) << c.offset << " " << c.bytes;
    }
}
