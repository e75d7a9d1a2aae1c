#ifndef ORDERTAKEN_H
#define ORDERTAKEN_H

#include <gtest/gtest.h>

// Whether an order to a scripted device or relay (`taken`, what its call
// returned) went through, and if not, why: the peer's lastError(), which
// tells whether the peer still runs and what it said. For ASSERT_TRUE.
template<typename Peer>
::testing::AssertionResult orderTaken(const Peer &peer, bool taken)
{
    if (taken)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the order failed: " << peer.lastError().toStdString();
}

#endif // ORDERTAKEN_H
