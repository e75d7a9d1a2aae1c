#include "modbusbitset.h"

#include <gtest/gtest.h>

TEST(ModbusBitSet, SortedSetsAreSearched)
{
    ModbusBitSet set;
    for (unsigned short a : {7, 3, 7, 1})
        set.DOSetPush(a);
    set.DOSetSort();
    EXPECT_EQ(set.DOSetContains(1), 0);
    EXPECT_EQ(set.DOSetContains(3), 1);
    EXPECT_EQ(set.DOSetContains(7), 2);
    EXPECT_EQ(set.DOSetContains(2), -1);
    EXPECT_EQ(set.DOSetContains(2, 3), -1);
    EXPECT_EQ(set.DOSetContains(1, 3), 1);
    EXPECT_EQ(set.DOSetContains(3, 7), -1);
    EXPECT_EQ(set.DISetContains(7), -1);
}

TEST(ModbusBitSet, SetsAreIndependent)
{
    ModbusBitSet set;
    set.DISetPush(65535);
    set.DISetPush(0);
    set.DISetSort();
    EXPECT_EQ(set.DISetContains(65535), 1);
    EXPECT_EQ(set.DISetContains(0), 0);
    EXPECT_EQ(set.DOSetContains(0), -1);

    UShortVector values{2, 4, 6, 8, 10};
    EXPECT_EQ(ModbusBitSet::setContains(values, 0, 10), 4);
    EXPECT_EQ(ModbusBitSet::setContains(values, 0, 5), -1);
    EXPECT_EQ(ModbusBitSet::setContains(values, 5, 10), -1);
}
