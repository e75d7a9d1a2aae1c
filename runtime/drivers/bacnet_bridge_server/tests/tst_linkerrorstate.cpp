// The error flag of a serving server: raised by failures, lowered once the
// session has been read whole since, and a write failure not too soon.
#include "linkerrorstate.h"
#include "testimage.h"

#include <gtest/gtest.h>

using namespace BACnet;

namespace {

class LinkErrorStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_image.valid);
        T24_V4202_BAC_SHM::ClearCommError(m_image.shm);
        // A full round is a read of objects 1, 2 and 3, in any order.
        for (unsigned int instance : {1u, 2u, 3u})
            m_session.append(QSharedPointer<BacnetObjectId>::create(0, instance));
    }
    bool raised() { return T24_V4202_BAC_SHM::HasCommError(m_image.shm); }
    void read(unsigned int instance) { m_state.pollSucceeded(BacnetObjectId(0, instance), m_session); }

    TestImage m_image;
    qint64 m_now = 5000;
    // The clock reads m_now at each call, so a test moves time by changing m_now, without waiting.
    LinkErrorState m_state{&m_image.shm, [this] { return m_now; }};
    BacnetObjectIdList m_session;
};

} // namespace

TEST_F(LinkErrorStateTest, SuccessesAloneRaiseNothing)
{
    read(1);
    read(2);
    EXPECT_FALSE(raised());
}

TEST_F(LinkErrorStateTest, APollFailureStaysUntilEveryObjectWasReadSince)
{
    read(1);
    m_state.pollFailed(QStringLiteral("failed to fetch properties: OBJECT_ANALOG_INPUT:2"));
    EXPECT_TRUE(raised());
    EXPECT_EQ(T24_V4202_BAC_SHM::GetCommError(m_image.shm),
              QStringLiteral("failed to fetch properties: OBJECT_ANALOG_INPUT:2"));
    // Object 2 is still unread since the failure, so these two reads leave the flag up.
    read(3);
    read(1);
    EXPECT_TRUE(raised());
    // A new failure starts the count again.
    m_state.pollFailed(QStringLiteral("failed again"));
    // Without the restart this read of 2 would complete the round begun by 3 and 1.
    read(2);
    EXPECT_TRUE(raised());
    read(3);
    read(1);
    EXPECT_FALSE(raised());
    // Lowering the flag leaves the last text in place.
    EXPECT_EQ(T24_V4202_BAC_SHM::GetCommError(m_image.shm), QStringLiteral("failed again"));
}

TEST_F(LinkErrorStateTest, AWriteFailureStaysAFullRoundAndAtLeastASecond)
{
    m_state.writeFailed(QStringLiteral("OBJECT_ANALOG_VALUE:2: write property error"));
    read(1);
    read(2);
    read(3);
    // The round is complete, but at 5999 only 999 ms have passed since the failure at 5000.
    m_now += 999;
    read(1);
    EXPECT_TRUE(raised());
    // At 6000 the second is full, and one further read lowers the flag.
    m_now += 1;
    read(2);
    EXPECT_FALSE(raised());

    m_state.writeFailed(QStringLiteral("OBJECT_ANALOG_VALUE:2: write property error"));
    // Here the time is long over, and only the unread object 3 holds the flag.
    m_now += 5000;
    read(1);
    read(2);
    EXPECT_TRUE(raised());
    read(3);
    EXPECT_FALSE(raised());
}
