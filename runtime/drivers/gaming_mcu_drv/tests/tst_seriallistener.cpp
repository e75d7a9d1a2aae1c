// The board listener's receive loop on a line that serves a byte stream:
// frames found by their magic, GPIO frames, frames split across reads, a
// header whose payload did not come before a pause, garbage, card messages
// with the page index, and stopping. A pass that
// found the line empty ends the frame it worked on, so tests that run the
// thread stop it once the line is drained and then look at the peer.
#include "cardmessage.h"
#include "clock.h"
#include "protocolcontroller.h"
#include "seriallistener.h"
#include "streamchannel.h"
#include "waituntil.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray cardFrame(char status, const QByteArray &cardId)
{
    return hex("e1e2e3e443000000 0301") + QByteArray(1, status) + QByteArray(32, 'I')
        + cardId.leftJustified(32, '\0', true);
}

class GamingBoardListener : public ::testing::Test
{
protected:
    void SetUp() override { listener.setServiceCardMarker("SVC"); }

    // Runs passes of the loop until the line has nothing left to give.
    void drain()
    {
        for (int passes = 0; channel.pending() > 0 && passes < 10000; ++passes)
            listener.receiveOnce();
    }

    void start() { listener.setDeviceInterface(&channel, &protocol, &peer); }

    SteppedClock clock;
    StreamChannel channel;
    ProtocolController protocol;
    RecordingPeer peer;
    SerialListener listener;
};

TEST_F(GamingBoardListener, LifeNoticeIsNotForwarded)
{
    channel.feed(hex("e1e2e3e4020000008100"));
    start();
    ASSERT_TRUE(waitUntil([&] { return channel.pending() == 0; }, 2000));
    listener.stop();
    EXPECT_EQ(peer.lifeNotices, 1);
    EXPECT_TRUE(peer.sentToServer.isEmpty());
}

TEST_F(GamingBoardListener, EgmDataGoesToTheServerWithItsHeader)
{
    // Bytes 6-7 of the length are not the board's to set.
    channel.feed(hex("e1e2e3e40300abcd 01 a1 a2"));
    start();
    ASSERT_TRUE(waitUntil([&] { return channel.pending() == 0; }, 2000));
    listener.stop();
    EXPECT_EQ(peer.sentToServer, QList<QByteArray>{hex("e1e2e3e403000000 01a1a2")});
    EXPECT_EQ(peer.lifeNotices, 1);
}

TEST_F(GamingBoardListener, AHeaderWhosePayloadDidNotComeEndsAtThePause)
{
    start();
    listener.stop();
    // An older header whose payload did not come before the line paused,
    // then a whole frame.
    channel.feed(hex("e1e2e3e405000000"));
    listener.receiveOnce();
    EXPECT_EQ(listener.bufferedBytes(), 8);
    listener.receiveOnce();
    EXPECT_EQ(listener.bufferedBytes(), 0);
    channel.feed(hex("e1e2e3e403000000 01b1b2"));
    listener.receiveOnce();
    EXPECT_EQ(peer.sentToServer, QList<QByteArray>{hex("e1e2e3e403000000 01b1b2")});
}

TEST_F(GamingBoardListener, HeaderSplitAcrossReadsIsCompleted)
{
    start();
    listener.stop();
    channel.feed(hex("5a5a e1e2e3e4 0300 0000 01d1d2"));
    drain();
    EXPECT_EQ(peer.sentToServer, QList<QByteArray>{hex("e1e2e3e403000000 01d1d2")});
}

TEST_F(GamingBoardListener, GpioInputFrames)
{
    const struct {
        const char *frame;
        QList<bool> reported;
    } cases[] = {
        {"e1e2e3e400000101", {true}},
        {"e1e2e3e400000100", {false}},
        {"e1e2e3e400000102", {}},
        {"e1e2e3e400000001", {}},
    };
    for (const auto &c : cases) {
        RecordingPeer gpioPeer;
        StreamChannel line;
        SerialListener gpio;
        line.feed(hex(c.frame));
        gpio.setDeviceInterface(&line, &protocol, &gpioPeer);
        ASSERT_TRUE(waitUntil([&] { return line.pending() == 0; }, 2000));
        gpio.stop();
        EXPECT_EQ(gpioPeer.gpioIn, c.reported) << c.frame;
    }
}

TEST_F(GamingBoardListener, FramesSplitAcrossReadsAreJoined)
{
    start();
    listener.stop();
    const QByteArray frames = hex("e1e2e3e403000000 01c1c2 e1e2e3e403000000 01d1d2");
    for (const char byte : frames) {
        channel.feed(QByteArray(1, byte));
        listener.receiveOnce();
    }
    EXPECT_EQ(peer.sentToServer,
              (QList<QByteArray>{hex("e1e2e3e403000000 01c1c2"), hex("e1e2e3e403000000 01d1d2")}));
    EXPECT_EQ(listener.bufferedBytes(), 0);
}

TEST_F(GamingBoardListener, GarbageKeepsTheBufferSmall)
{
    start();
    listener.stop();
    QByteArray garbage;
    for (int i = 0; i < 200000; ++i)
        garbage.append(char(i % 200));
    channel.feed(garbage);
    drain();
    EXPECT_LT(listener.bufferedBytes(), 8);

    // A kept header among garbage holds at most one frame's worth.
    channel.feed(hex("e1e2e3e4ffff0000"));
    listener.receiveOnce();
    for (int i = 0; i < 10000; ++i) {
        channel.feed(QByteArray(8, '\x55'));
        listener.receiveOnce();
        ASSERT_LE(listener.bufferedBytes(), ProtocolController::MaximumFrameSize);
    }
    EXPECT_TRUE(peer.sentToServer.isEmpty());
    // A new frame still comes through.
    channel.feed(hex("e1e2e3e402000000 0101"));
    drain();
    EXPECT_EQ(peer.sentToServer, QList<QByteArray>{hex("e1e2e3e402000000 0101")});
}

TEST_F(GamingBoardListener, CardMessagesFollowThePageIndex)
{
    start();
    listener.stop();
    channel.feed(cardFrame('\x01', "CARD-1"));
    drain();
    EXPECT_TRUE(peer.sentToServer.isEmpty());
    EXPECT_EQ(peer.cardInfo.at(0), '\0');

    listener.setPageInfo(1);
    channel.feed(cardFrame('\x01', "CARD-1") + cardFrame('\x01', "CARD-1"));
    drain();
    EXPECT_EQ(peer.sentToServer, QList<QByteArray>{cardFrame('\x01', "CARD-1")});
    EXPECT_EQ(peer.cardInfo.at(0), '\x01');
    EXPECT_EQ(peer.cardInfo.mid(34, 6), "CARD-1");

    // Signed in by the server, then withdrawn: the logout starts.
    peer.cardInfo[1] = '\x00';
    channel.feed(cardFrame('\x02', QByteArray()));
    drain();
    EXPECT_EQ(peer.logouts, QList<QByteArray>{cardFrame('\x02', QByteArray())});
    EXPECT_EQ(peer.sentToServer.size(), 2);
}

TEST_F(GamingBoardListener, CardMessageOfWrongLengthIsReported)
{
    start();
    listener.stop();
    channel.feed(hex("e1e2e3e442000000 0301") + QByteArray(64, 'x'));
    drain();
    EXPECT_EQ(peer.errors, (QList<QPair<quint16, quint16>>{{0x0301, 74}}));
    EXPECT_EQ(peer.cardInfo.at(0), '\0');
}

TEST_F(GamingBoardListener, WritesGoOutWhole)
{
    start();
    listener.writeData(hex("e1e2e3e400000001"));
    listener.stop();
    EXPECT_EQ(channel.written, QList<QByteArray>{hex("e1e2e3e400000001")});
}

TEST_F(GamingBoardListener, StopEndsTheLoop)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return channel.reads > 3; }, 2000));
    listener.stop();
    const int reads = channel.reads;
    channel.feed(hex("e1e2e3e4020000008100"));
    EXPECT_FALSE(waitUntil([&] { return channel.pending() == 0; }, 100));
    EXPECT_EQ(channel.reads, reads);
}

} // namespace
