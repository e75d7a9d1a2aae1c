// The pool lends each port to one caller at a time and keeps its object.
#include "comportpool.h"

#include <gtest/gtest.h>

TEST(ComPortPool, APortIsLentToOneCallerAtATimeAndKeepsItsObject)
{
    ComPortPool *pool = ComPortPool::instance();
    ComPort *first = pool->alloc(200);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool->alloc(200), nullptr) << "refused at once while lent";
    ComPort *other = pool->alloc(201);
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, first);
    // The pool is shared by the whole process, so loans are given back here; the tests also use
    // different port numbers.
    pool->free(200);
    pool->free(201);
    EXPECT_EQ(pool->alloc(200), first) << "the same object after the loan";
    pool->free(200);
}

TEST(ComPortPool, AHandleHoldsTheLoanForItsLife)
{
    {
        ComPortHandle handle(42);
        ASSERT_NE(handle.get(), nullptr);
        ComPortHandle second(42);
        EXPECT_EQ(second.get(), nullptr);
        {
            ComPortHandle elsewhere(43);
            EXPECT_NE(elsewhere.get(), nullptr);
        }
    }
    // At the end of the block `second` goes first and frees nothing, then `handle` ends the real
    // loan, so the port can be lent again.
    ComPortHandle again(42);
    EXPECT_NE(again.get(), nullptr) << "a refused handle gives nothing back";
    // `again` still holds the port, so this temporary handle is refused.
    EXPECT_EQ(ComPortHandle(42).get(), nullptr);
}
