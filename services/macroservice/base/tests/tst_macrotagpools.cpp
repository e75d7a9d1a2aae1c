// The values a macro's functions work on, by tag id and by name.
#include "macrotagpools.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(MacroTagPools, CommunicatorPoolKeepsValuesById)
{
    kmacro::CommunicatorTagPool pool;
    EXPECT_FALSE(pool.readTagV(3).isValid());
    EXPECT_TRUE(pool.writeTagV(3, 1.5));
    // A second write to the same id replaces the first, so the id is listed once below.
    EXPECT_TRUE(pool.writeTagV(3, 2.5));
    EXPECT_TRUE(pool.writeTagV(9, true));
    EXPECT_EQ(pool.readTagV(3), QVariant(2.5));
    QList<int> ids = pool.getTagids();
    // QHash returns its keys in no fixed order, so they are sorted before comparing.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QList<int>({3, 9}));
    // The by-name write returns 0, not the 5 passed in, and stores nothing.
    EXPECT_EQ(pool.writeTag(QStringLiteral("x"), 5), 0);
    EXPECT_EQ(pool.readTag(QStringLiteral("x")), 0);
    // The result is the number of entries removed, so a repeated removal gives 0.
    EXPECT_EQ(pool.removeTag(3), 1);
    EXPECT_EQ(pool.removeTag(3), 0);
    pool.clear();
    EXPECT_TRUE(pool.getTagids().isEmpty());
}

TEST(MacroTagPools, MemoryPoolKeepsIntegersByName)
{
    kmacro::MemoryTagPool pool;
    kmacro::TagPool &byName = pool;
    EXPECT_EQ(byName.readTag(QStringLiteral("level")), 0);
    EXPECT_EQ(byName.writeTag(QStringLiteral("level"), -7), -7);
    EXPECT_EQ(byName.readTag(QStringLiteral("level")), -7);
    // Names are case sensitive: "Level" was not written.
    EXPECT_EQ(byName.readTag(QStringLiteral("Level")), 0);
    pool.clear();
    EXPECT_EQ(byName.readTag(QStringLiteral("level")), 0);
}
