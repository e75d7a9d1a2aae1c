// The line listener's loop: it runs until stopped, ends when its channel is
// about to close, and writes frames only while it holds a channel.
#include "interface.h"
#include "linelistener.h"
#include "waituntil.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

class CountingListener : public LineListener
{
public:
    ~CountingListener() override { stop(); }

    std::atomic<int> passes{0};

protected:
    void listenOnce() override
    {
        ++passes;
        rest(5);
    }
};

} // namespace

TEST(LineListener, RunsUntilStoppedAndStartsAgainOnAChannel)
{
    Interface channel;
    CountingListener listener;
    EXPECT_FALSE(listener.isListeningTo(&channel));
    listener.start(&channel, QStringLiteral("TestListener"));
    EXPECT_TRUE(listener.isListeningTo(&channel));
    EXPECT_TRUE(waitUntil([&] { return listener.passes > 2; }, 2000));
    listener.stop();
    EXPECT_FALSE(listener.isRunning());
    const int passes = listener.passes;
    QThread::msleep(30);
    EXPECT_EQ(listener.passes, passes);
    listener.start(&channel, QStringLiteral("TestListener"));
    EXPECT_TRUE(waitUntil([&] { return listener.passes > passes; }, 2000));
}

TEST(LineListener, AClosingChannelEndsTheLoopAndItsWrites)
{
    Interface channel;
    CountingListener listener;
    listener.start(&channel, QStringLiteral("TestListener"));
    ASSERT_TRUE(listener.isRunning());
    channel.disconnect();
    EXPECT_FALSE(listener.isRunning());
    EXPECT_FALSE(listener.isListeningTo(&channel));
    EXPECT_FALSE(listener.writeFrame(QByteArray("abc")));
}

TEST(LineListener, NothingIsWrittenOfAnEmptyFrame)
{
    CountingListener listener;
    EXPECT_FALSE(listener.writeFrame(QByteArray()));
    EXPECT_FALSE(listener.writeFrame(QByteArray("abc")));
}
