#include "safepointer.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Watched : public QObject
{
public:
    int destroyedReceivers() const { return receivers(SIGNAL(destroyed(QObject *))); }
};

} // namespace

TEST(SafePointer, StartsEmpty)
{
    SafePointer pointer(nullptr);
    EXPECT_TRUE(pointer.isNull());
    EXPECT_EQ(pointer.pointer(), nullptr);
    pointer.setPointer(nullptr);
    EXPECT_TRUE(pointer.isNull());
}

TEST(SafePointer, ClearsWhenWatchedObjectIsDeleted)
{
    SafePointer pointer(nullptr);
    auto *object = new QObject;
    pointer.setPointer(object);
    EXPECT_EQ(pointer.pointer(), object);
    EXPECT_FALSE(pointer.isNull());
    delete object;
    EXPECT_TRUE(pointer.isNull());
    EXPECT_EQ(pointer.pointer(), nullptr);
}

TEST(SafePointer, WatchesOnlyTheLastObject)
{
    SafePointer pointer(nullptr);
    auto first = std::make_unique<QObject>();
    QObject second;
    pointer.setPointer(first.get());
    pointer.setPointer(&second);
    first.reset();
    EXPECT_EQ(pointer.pointer(), &second);
}

TEST(SafePointer, SlotEmptiesAndStopsWatching)
{
    SafePointer pointer(nullptr);
    Watched object;
    pointer.setPointer(&object);
    QMetaObject::invokeMethod(&pointer, "slotObjectDeleted");
    EXPECT_TRUE(pointer.isNull());
    EXPECT_EQ(object.destroyedReceivers(), 0);
}

TEST(SafePointer, DestroyedHolderLeavesObjectConnectionless)
{
    Watched object;
    {
        SafePointer pointer(nullptr);
        pointer.setPointer(&object);
        EXPECT_EQ(object.destroyedReceivers(), 1);
    }
    EXPECT_EQ(object.destroyedReceivers(), 0);
}

TEST(SafePointer, ClearsWhenObjectDiesInAnotherThread)
{
    SafePointer pointer(nullptr);
    QThread thread;
    auto *object = new QObject;
    object->moveToThread(&thread);
    pointer.setPointer(object);
    QObject::connect(&thread, &QThread::started, object, &QObject::deleteLater);
    QObject::connect(object, &QObject::destroyed, &thread, &QThread::quit, Qt::DirectConnection);
    thread.start();
    ASSERT_TRUE(thread.wait(5000));
    // Not a single event of this thread has run: the queued slot is still pending.
    EXPECT_TRUE(pointer.isNull());
}
