// The volatile words' segment shared by handles on the same key, as the
// core's internal memory and a driver (here, or in another process) hold it.
#include "sharedwordsegment.h"

#include "foreignplant.h"
#include "ownedipc.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSharedMemory>

#include <QUuid>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

// A handle that comes while another one is changing words waits for it:
// attaching must not free the lock the other handle holds.
TEST(SharedWordSegmentTest, AHandleAttachingMeanwhileWaitsForTheOnesChange)
{
    const QString key = QStringLiteral("hmi-test-words-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SharedWordSegment first(key);
    ASSERT_TRUE(first.attachAndClear());

    std::atomic<bool> inside{false};
    std::atomic<bool> entered{false};
    std::thread changer([&] {
        first.modify(0, 2, [&](QByteArray &) {
            inside = true;
            entered = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            inside = false;
        });
    });
    while (!entered)
        std::this_thread::yield();

    SharedWordSegment second(key);
    ASSERT_TRUE(second.attach());
    bool overlapped = false;
    second.modify(0, 2, [&](QByteArray &) { overlapped = inside; });
    changer.join();
    EXPECT_FALSE(overlapped) << "the second handle changed the words while the first held the lock";
}

// The same for a handle alone, as the internal-memory driver holds one: a
// segment open to everyone under the key is never attached.
TEST(SharedWordSegmentTest, ASegmentAnotherAccountMadeIsNeverAttached)
{
    ForeignPlant plant;
    ASSERT_TRUE(plant.isValid());
    const QString key = QStringLiteral("hmi-test-foreign-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(plant.plantSegment(key, SharedWordSegment::TotalSize, '\x5A', 30000));
    QElapsedTimer took;
    took.start();
    SharedWordSegment segment(key);
    EXPECT_FALSE(segment.attach());
    EXPECT_FALSE(segment.attachExisting());
    EXPECT_FALSE(segment.isAttached());
    EXPECT_FALSE(segment.write(0, QByteArray("\x01\x02", 2)));
    EXPECT_LT(took.elapsed(), 10000) << "waited on another account's lock";
    EXPECT_FALSE(segment.failure().isEmpty())
        << qPrintable(segment.failure());
    EXPECT_TRUE(plant.segmentHoldsOnly(key, SharedWordSegment::TotalSize, '\x5A'));
}

// Another account made the segment and its lock under this user's own
// key files, mode 0600, and handed both to this user: owner and mode are
// this user's, and only their creator tells otherwise.
TEST(SharedWordSegmentTest, ASegmentAnotherAccountMadeAndHandedOverIsNeverAttached)
{
    if (!ForeignPlant::asOtherUser())
        GTEST_SKIP() << "needs root, to make the segment as another account";
    ForeignPlant plant;
    ASSERT_TRUE(plant.isValid());
    const QString key = QStringLiteral("hmi-test-handed-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(plant.plantSegmentHandedOver(key, SharedWordSegment::TotalSize, '\x5A'));
    SharedWordSegment segment(key);
    EXPECT_FALSE(segment.attach());
    EXPECT_FALSE(segment.write(0, QByteArray("\x01\x02", 2)));
    EXPECT_TRUE(segment.failure().contains(QStringLiteral("made by user 65534"))) << qPrintable(segment.failure());
    EXPECT_TRUE(plant.segmentHoldsOnly(key, SharedWordSegment::TotalSize, '\x5A'));
}

// The key files the ownership checks look at are those Qt makes.
TEST(SharedWordSegmentTest, TheCheckedKeyFilesAreQtsOwn)
{
    const QString key = QStringLiteral("modbusSharedMemory:0a1b");
    QSharedMemory handle;
    handle.setKey(key);
    EXPECT_EQ(OwnedIpc::segmentKeyFile(key), handle.nativeKey());
    // Attaching, even where there is no segment, makes the semaphore's.
    EXPECT_FALSE(handle.attach());
    EXPECT_TRUE(QFileInfo::exists(OwnedIpc::semaphoreKeyFile(key)));
}

// Polling for a segment that is not there yet makes no lock semaphore of
// the poller's: Qt's attach would make one and remove it at the next try,
// from under the handle that is creating the segment meanwhile, whose
// create then fails (a bridge server started by the driver polling for its
// image failed so on a loaded machine).
TEST(SharedWordSegmentTest, AHandlePollingForASegmentNotThereYetMakesNoLockSemaphore)
{
    const QString key = QStringLiteral("hmi-test-poll-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSharedMemory poller;
    ASSERT_TRUE(OwnedIpc::setKey(poller, key, nullptr));
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString why;
        EXPECT_FALSE(OwnedIpc::attach(poller, QSharedMemory::ReadOnly, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("no shared-memory segment"))) << qPrintable(why);
        EXPECT_FALSE(QFileInfo::exists(OwnedIpc::semaphoreKeyFile(key))) << attempt;
    }

    QSharedMemory creator;
    ASSERT_TRUE(OwnedIpc::setKey(creator, key, nullptr));
    ASSERT_TRUE(OwnedIpc::create(creator, 64, nullptr));
    EXPECT_TRUE(OwnedIpc::attach(poller, QSharedMemory::ReadOnly, nullptr)) << "the segment, once made";
}
