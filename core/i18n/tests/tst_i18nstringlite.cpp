/*
 * Pins down I18nStringLite: ids from a serial of its own, a text list that grows on demand, and
 * the exact bytes of its stream form. Reading a stream also moves that serial, which the tests
 * share.
 */
#include "i18nstring.h"
#include "i18nstringlite.h"
#include "kdatastream.h"

#include <gtest/gtest.h>

TEST(I18nStringLite, IdsComeFromItsOwnSerial)
{
    const I18nStringLite first;
    const I18nStringLite second;
    EXPECT_GE(first.getId(), 1);
    EXPECT_EQ(second.getId(), first.getId() + 1);
    // Full texts count on their own serial.
    const I18nString full;
    // The full text created in between has not used up an id here.
    EXPECT_EQ(I18nStringLite().getId(), second.getId() + 1);
    const I18nStringLite copy = second;
    EXPECT_EQ(copy, second);
    EXPECT_TRUE(first < second);
}

TEST(I18nStringLite, SetStringGrowsTheList)
{
    I18nStringLite text;
    EXPECT_TRUE(text.isNull());
    // Slots 0 to 2 are filled with empty strings that are not null. Slot 9 stays beyond the list,
    // and stringWithDefault falls back to the first text that is not empty.
    text.setString(3, "t");
    EXPECT_FALSE(text.isNull());
    EXPECT_EQ(text.string(0), "");
    EXPECT_FALSE(text.string(0).isNull());
    EXPECT_EQ(text.string(3), "t");
    EXPECT_EQ(text.string(9), "");
    EXPECT_EQ(text.stringWithDefault(9), "t");
    EXPECT_EQ(text.stringWithDefault(1), "t");
    EXPECT_EQ(text.getFirstNonEmptyString(), "t");

    text.setString(16, "x");
    text.setString(-1, "x");
    EXPECT_TRUE(text.string(16).isNull());
    EXPECT_TRUE(text.stringWithDefault(-1).isNull());

    I18nStringLite empties;
    empties.setString(1, "");
    // One empty entry is enough to make the text not null, though there is nothing to fall back
    // on.
    EXPECT_FALSE(empties.isNull());
    EXPECT_TRUE(empties.getFirstNonEmptyString().isNull());
    EXPECT_TRUE(empties.stringWithDefault(0).isNull());
    EXPECT_TRUE(I18nStringLite().string(0).isNull());
}

TEST(I18nStringLite, StreamFormAndSerial)
{
    I18nStringLite text;
    text.setStringList({"en", "tw"});
    text.setId(40);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << text;
    }
    // Version, count 2, "en", "tw" (UTF-16BE with byte lengths), id 40.
    EXPECT_EQ(bytes.toHex(), QByteArray("0000005f00000002000000040065006e0000000400740077" "00000028"));

    I18nStringLite read;
    KDataStream in(bytes);
    in >> read;
    EXPECT_EQ(read.getId(), 40);
    EXPECT_EQ(read.string(1), "tw");
    // Reading id 40 took the serial along, so the next id is 41.
    EXPECT_EQ(I18nStringLite().getId(), 41);
}
