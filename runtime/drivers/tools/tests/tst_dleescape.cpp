/*
 * Checks the doubling of 0x10 bytes and its undoing, each by fixed cases and then both together as
 * a round trip.
 */
#include "dleescape.h"

#include <gtest/gtest.h>

TEST(DleEscape, DoublesEvery0x10InTheRangeOnly)
{
    // `to` is one past the last byte looked at and may lie beyond the end. In 10021003 the range 2
    // to 4 doubles the second 0x10 but not the first.
    const struct
    {
        const char *bytes;
        int from, to;
        const char *escaped;
    } cases[] = {
        {"011002", 0, 3, "01101002"},
        {"1010", 0, 2, "10101010"},
        {"10021003", 2, 4, "1002101003"},
        {"100210", 1, 9, "10021010"},
        {"", 0, 5, ""},
    };
    for (const auto &c : cases) {
        QByteArray bytes = QByteArray::fromHex(c.bytes);
        EscapeDLE(bytes, c.from, c.to);
        EXPECT_EQ(bytes.toHex(), QByteArray(c.escaped)) << c.bytes;
    }
    EXPECT_EQ(EscapedDLE(QByteArray::fromHex("a81000")).toHex(), QByteArray("a8101000"));
}

TEST(DleEscape, UnescapingTakesEachPairOnceAndKeepsALoneDle)
{
    // Three in a row are one pair and a lone byte, so two remain.
    const struct
    {
        const char *escaped;
        const char *bytes;
    } cases[] = {
        {"01101002", "011002"}, {"101010", "1010"}, {"10101010", "1010"}, {"0110", "0110"}, {"", ""},
    };
    for (const auto &c : cases) {
        const QByteArray escaped = QByteArray::fromHex(c.escaped);
        EXPECT_EQ(UnescapedDLE(escaped.constData(), escaped.size()).toHex(), QByteArray(c.bytes)) << c.escaped;
    }
    const QByteArray plain = QByteArray::fromHex("0010ff101010");
    // The temporaries last to the end of the whole expression, so the pointer stays valid during
    // the call.
    EXPECT_EQ(UnescapedDLE(EscapedDLE(plain).constData(), EscapedDLE(plain).size()), plain);
}
