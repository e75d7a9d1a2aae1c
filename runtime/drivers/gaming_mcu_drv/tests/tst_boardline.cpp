// The board listener through the serial channel on a pty whose board end
// the test plays: frames in pieces and with pauses, a payload that never
// comes, and frames written from two threads at once.
#include "boardlinkpeer.h"
#include "devicesetting.h"
#include "driversetting.h"
#include "interface.h"
#include "protocolcontroller.h"
#include "ptyline.h"
#include "seriallistener.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The server link's side, called from the listener's thread.
class LockedPeer : public BoardLinkPeer
{
public:
    void updateEGMLIFE_Timestamp() override
    {
        QMutexLocker lock(&m_lock);
        ++m_life;
    }
    void pushSendData(const QByteArray &frame) override
    {
        QMutexLocker lock(&m_lock);
        m_sent.append(frame);
    }
    void setGPIOIn(bool) override {}
    void startLogout(const QByteArray &) override {}
    void changeCardInfo(const std::function<void(QByteArray &)> &change) override
    {
        QMutexLocker lock(&m_lock);
        change(m_cardInfo);
    }
    void updateErrorCode(quint16, quint16) override {}

    int life()
    {
        QMutexLocker lock(&m_lock);
        return m_life;
    }
    QList<QByteArray> sent()
    {
        QMutexLocker lock(&m_lock);
        return m_sent;
    }

private:
    QMutex m_lock;
    int m_life = 0;
    QList<QByteArray> m_sent;
    QByteArray m_cardInfo = QByteArray(182, '\0');
};

class GamingBoardLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(board.start()) << qPrintable(board.lastError());
        m_line = std::make_unique<DeviceSetting>(DEVICE_RS232, board.runtimeSide(), 115200, 8, 0, 0);
        ASSERT_TRUE(channel.init(m_line.get(), &m_station) && channel.connect()) << qPrintable(channel.getLastError());
        listener.setDeviceInterface(&channel, &protocol, &peer);
    }

    PtyLine board;
    Interface channel;
    ProtocolController protocol;
    LockedPeer peer;
    SerialListener listener;

private:
    std::unique_ptr<DeviceSetting> m_line;
    DriverSetting m_station{200, 0, 0, 0};
};

TEST_F(GamingBoardLine, FramesInPiecesArrive)
{
    ASSERT_TRUE(board.device().send(hex("e1e2e3e4020000008100")));
    ASSERT_TRUE(waitUntil([&] { return peer.life() == 1; }));
    ASSERT_TRUE(board.device().send(hex("e1e2e3e4")));
    QThread::msleep(30);
    ASSERT_TRUE(board.device().send(hex("04000000 01")));
    QThread::msleep(30);
    ASSERT_TRUE(board.device().send(hex("0a0b0c")));
    ASSERT_TRUE(waitUntil([&] { return !peer.sent().isEmpty(); }));
    EXPECT_EQ(peer.sent(), QList<QByteArray>{hex("e1e2e3e404000000 010a0b0c")});
}

TEST_F(GamingBoardLine, PayloadThatNeverComesLeavesTheLineUsable)
{
    ASSERT_TRUE(board.device().send(hex("e1e2e3e405000000 0102")));
    QThread::msleep(600);
    EXPECT_TRUE(peer.sent().isEmpty());
    ASSERT_TRUE(board.device().send(hex("e1e2e3e402000000 01ff")));
    ASSERT_TRUE(waitUntil([&] { return !peer.sent().isEmpty(); }));
    EXPECT_EQ(peer.sent(), QList<QByteArray>{hex("e1e2e3e402000000 01ff")});
}

TEST_F(GamingBoardLine, WritersFromTwoThreadsNeverInterleave)
{
    const QByteArray a = hex("e1e2e3e410000000 01") + QByteArray(15, 'a');
    const QByteArray b = hex("e1e2e3e410000000 01") + QByteArray(15, 'b');
    const int each = 200;
    auto writer = [&](const QByteArray &frame) {
        for (int i = 0; i < each; ++i)
            listener.writeData(frame);
    };
    std::thread first(writer, a);
    std::thread second(writer, b);
    const QByteArray got = board.device().receive(2 * each * a.size(), 3000);
    first.join();
    second.join();
    ASSERT_EQ(got.size(), 2 * each * a.size());
    int as = 0, bs = 0;
    for (int at = 0; at < got.size(); at += a.size()) {
        const QByteArray frame = got.mid(at, a.size());
        as += frame == a;
        bs += frame == b;
    }
    EXPECT_EQ(as, each);
    EXPECT_EQ(bs, each);
}

TEST_F(GamingBoardLine, StoppingReturnsWithinTheTimeOut)
{
    QElapsedTimer stopping;
    stopping.start();
    listener.stop();
    EXPECT_LT(stopping.elapsed(), 1000);
    listener.stop();
}

} // namespace
