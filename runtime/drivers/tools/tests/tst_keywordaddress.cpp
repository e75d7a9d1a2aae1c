// Keyword addresses: which keyword wins and what index the rest gives.
#include "keywordaddress.h"

#include <gtest/gtest.h>

TEST(KeywordAddress, TheFirstListedKeywordFoundAnywhereWinsAndTheRestIsTheIndex)
{
    const struct
    {
        const char *text;
        int keyword;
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
        const KeywordAddress address =
            findKeywordAddress(QLatin1String(c.text), {"boardInfo", "boardControl", "setValue"});
        EXPECT_EQ(address.keyword, c.keyword) << c.text;
        EXPECT_EQ(address.index, c.index) << c.text;
        EXPECT_EQ(address.isValid(), c.keyword >= 0) << c.text;
    }
}

TEST(KeywordAddress, AnEarlierKeywordWinsOverALaterOneInTheSameText)
{
    const KeywordAddress address = findKeywordAddress(QStringLiteral("SET_PARAM_SIR_PARAM"), {"SIR_PARAM", "SET_PARAM"});
    EXPECT_EQ(address.keyword, 0);
}
