// The TCP hook against loopback targets: connecting within its time-out,
// replies split, late, empty or cut off, driver input served in every
// wait, sleeping, the pipes, and sends to a connection that is gone.
#include "ciperror.h"
#include "ciphooks.h"
#include "eipencap.h"
#include "eipframes.h"
#include "heldport.h"
#include "scriptedtcppeer.h"
#include "silenthost.h"
#include "waituntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// A request frame whose data tells replies apart.
QByteArray request(char tag)
{
    return encapFrame(EIP_SEND_RR_DATA, QByteArray(6, '\0') + QByteArray(4, tag));
}

// A hook whose driver side is this test: what arrives on the worker ends
// is read and kept with the time it was served.
class ServingHook : public CipTcpCallback
{
public:
    void serverPipeOnReceive(int pipe) override
    {
        char buffer[256];
        const int count = recvServerPipe(pipe, buffer, sizeof buffer);
        if (count > 0)
            received[pipe].append(buffer, count);
        servedAtMs.append(clock.elapsed());
    }

    QByteArray received[2];
    QList<qint64> servedAtMs;
    QElapsedTimer clock;
};

// Writes to a client end after a pause, as a driver whose command comes
// while the worker waits.
class LateDriver
{
public:
    LateDriver(CipTcpCallback &hook, int pipe, int afterMs, QByteArray line)
        : m_thread([&hook, pipe, afterMs, line] {
            ::usleep(useconds_t(afterMs) * 1000);
            hook.sendClientPipe(pipe, line.constData(), line.size());
        })
    {
    }
    ~LateDriver() { m_thread.join(); }

private:
    std::thread m_thread;
};

bool connectTo(CipTcpCallback &hook, quint16 port, unsigned long timeoutMs = 1000)
{
    return hook.connect("127.0.0.1", port, timeoutMs);
}

} // namespace

TEST(CipTcpHook, ConnectToASilentHostEndsAfterItsTimeOut)
{
    SilentHost host;
    ASSERT_TRUE(host.isSilent());
    CipTcpCallback hook;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(connectTo(hook, host.port(), 400));
    EXPECT_GE(clock.elapsed(), 390);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(hook.lastError().endsWith(QStringLiteral("(110)"))) << qPrintable(hook.lastError());
    EXPECT_FALSE(hook.isConnected());
}

TEST(CipTcpHook, ConnectToAClosedPortFailsAtOnce)
{
    const HeldPort closed;
    ASSERT_NE(closed.port(), 0) << qPrintable(closed.error());
    CipTcpCallback hook;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(connectTo(hook, closed.port(), 3000));
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(hook.lastError(), QStringLiteral("%1(%2)").arg(strerror(ECONNREFUSED)).arg(ECONNREFUSED));
}

TEST(CipTcpHook, ConnectWhileConnectedKeepsTheConnection)
{
    ScriptedTcpPeer target([](const QByteArray &, int) { return ScriptedTcpPeer::silence(); });
    const HeldPort closed;
    CipTcpCallback hook;
    ASSERT_TRUE(connectTo(hook, target.port()));
    EXPECT_TRUE(hook.isConnected());
    EXPECT_TRUE(connectTo(hook, closed.port()));
    ASSERT_TRUE(waitUntil([&] { return target.connections() == 1; }, 2000));
    hook.disconnect();
    EXPECT_FALSE(hook.isConnected());
    EXPECT_TRUE(connectTo(hook, target.port()));
    EXPECT_TRUE(waitUntil([&] { return target.connections() == 2; }, 2000));
}

TEST(CipTcpHook, UnresolvableHostFails)
{
    CipTcpCallback hook;
    EXPECT_FALSE(hook.connect("not an address", 1, 100));
    EXPECT_FALSE(hook.connect(nullptr, 1, 100));
    EXPECT_FALSE(hook.isConnected());
}

TEST(CipTcpHook, RegistersAndUnregistersASession)
{
    ScriptedTcpPeer target([](const QByteArray &frame, int) {
        if (asHeader(frame)->command == EIP_REGISTER_SESSION)
            return ScriptedTcpPeer::answer(encapFrame(EIP_REGISTER_SESSION, frame.mid(24), 0x00C0FFEE));
        return ScriptedTcpPeer::silence();
    });
    CipTcpCallback hook;
    ASSERT_TRUE(connectTo(hook, target.port()));
    HeapSession session(NewSession(1000, &hook));
    ASSERT_EQ(_RegisterSession(session.get()), 0);
    EXPECT_EQ(session->session_handle, 0x00C0FFEEu);
    EXPECT_EQ(_UnRegisterSession(session.get()), 24);
    ASSERT_TRUE(waitUntil([&] { return target.requests().size() == 2; }, 2000));
    EXPECT_EQ(target.requests().at(0).toHex(' '),
              QByteArray("65 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00"));
    EXPECT_EQ(target.requests().at(1).left(8).toHex(' '), QByteArray("66 00 00 00 ee ff c0 00"));
}

TEST(CipTcpHook, ReplySplitOverSegmentsArrivesWhole)
{
    const QByteArray reply = rrFrame(EIP_SEND_RR_DATA, ITEM_NULL, {}, ITEM_UNCONNECTED_DATA, QByteArray(40, 'r'));
    // The header in two pieces, the data in two more, 150 ms apart.
    ScriptedTcpPeer target([&reply](const QByteArray &, int) {
        return ScriptedTcpPeer::inSegments({reply.left(10), reply.mid(10, 14), reply.mid(24, 20), reply.mid(44)}, 150);
    });
    CipTcpCallback hook;
    ASSERT_TRUE(connectTo(hook, target.port()));
    HeapFrame frame(hook.sendDataWaitReply(asHeader(request('a')), 0, 1000));
    ASSERT_TRUE(frame) << cip_err_msg();
    EXPECT_EQ(bytesOf(frame.get()), reply);
}

TEST(CipTcpHook, DataPhaseHasAFullTimeOutOfItsOwn)
{
    const QByteArray reply = rrFrame(EIP_SEND_RR_DATA, ITEM_NULL, {}, ITEM_UNCONNECTED_DATA, QByteArray(8, 'd'));
    // Header after 300 ms, data 300 ms later: 600 ms in all, more than the
    // 500 ms time-out, but neither phase waits longer than it.
    ScriptedTcpPeer target([&reply](const QByteArray &, int) {
        return ScriptedTcpPeer::inSegments({QByteArray(), reply.left(24), reply.mid(24)}, 300);
    });
    CipTcpCallback hook;
    ASSERT_TRUE(connectTo(hook, target.port()));
    QElapsedTimer clock;
    clock.start();
    HeapFrame frame(hook.sendDataWaitReply(asHeader(request('a')), 0, 500));
    ASSERT_TRUE(frame) << cip_err_msg();
    EXPECT_GE(clock.elapsed(), 550);
    EXPECT_EQ(bytesOf(frame.get()), reply);
}

TEST(CipTcpHook, HeaderOfLengthZeroIsAWholeFrame)
{
    const QByteArray reply = encapFrame(EIP_REGISTER_SESSION, {}, 5, 0x69);
    // A second frame right behind it stays for the next receive.
    ScriptedTcpPeer target([&reply](const QByteArray &, int) { return ScriptedTcpPeer::answer(reply + reply); });
    CipTcpCallback hook;
    ASSERT_TRUE(connectTo(hook, target.port()));
    QElapsedTimer clock;
    clock.start();
    HeapFrame frame(hook.sendDataWaitReply(asHeader(request('a')), 0, 2000));
    ASSERT_TRUE(frame);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(bytesOf(frame.get()), reply);
    HeapFrame second(hook.recvData(2000));
    ASSERT_TRUE(second);
    EXPECT_EQ(bytesOf(second.get()), reply);
}

TEST(CipTcpHook, SilentTargetGivesAReceiveTimeOut)
{
    ScriptedTcpPeer target([](const QByteArray &, int) { return ScriptedTcpPeer::silence(); });
    CipTcpCallback hook;
    ASSERT_TRUE(connectTo(hook, target.port()));
    QElapsedTimer clock;
    clock.start();
    HeapFrame frame(hook.sendDataWaitReply(asHeader(request('a')), 0, 300));
    EXPECT_FALSE(frame);
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(cip_err_type(), CIP_ERR_INTERNAL);
    EXPECT_EQ(cip_errno(), E_RcvTimeOut);
    EXPECT_STREQ(cip_err_msg(), "Internal: receive timeout");
}

TEST(CipTcpHook, LateReplyIsDiscardedBeforeTheNextSend)
{
    // The reply to the first request comes after its receive gave up, and
    // is larger than one discard chunk.
    const QByteArray late = rrFrame(EIP_SEND_RR_DATA, ITEM_NULL, {}, ITEM_UNCONNECTED_DATA, QByteArray(3000, 'L'));
    const QByteArray onTime = rrFrame(EIP_SEND_RR_DATA, ITEM_NULL, {}, ITEM_UNCONNECTED_DATA, QByteArray(4, 'T'));
    ScriptedTcpPeer target([&](const QByteArray &, int index) {
        return index == 0 ? ScriptedTcpPeer::inSegments({QByteArray(), late}, 300) : ScriptedTcpPeer::answer(onTime);
    });
    CipTcpCallback hook;
    ASSERT_TRUE(connectTo(hook, target.port()));
    EXPECT_FALSE(HeapFrame(hook.sendDataWaitReply(asHeader(request('1')), 0, 100)));
    ASSERT_TRUE(waitUntil([&] { return target.repliesSent() == 1; }, 3000));
    HeapFrame frame(hook.sendDataWaitReply(asHeader(request('2')), 0, 1000));
    ASSERT_TRUE(frame) << cip_err_msg();
    EXPECT_EQ(bytesOf(frame.get()), onTime);
}

TEST(CipTcpHook, TargetClosingMidReplyEndsTheReceiveAtOnce)
{
    const QByteArray reply = rrFrame(EIP_SEND_RR_DATA, ITEM_NULL, {}, ITEM_UNCONNECTED_DATA, QByteArray(40, 'c'));
    const struct
    {
        const char *name;
        int cut;
    } cases[] = {{"inside the data", 30}, {"inside the header", 12}, {"before anything", 0}};
    for (const auto &c : cases) {
        ScriptedTcpPeer target([&](const QByteArray &, int) {
            return ScriptedTcpPeer::Reply{{reply.left(c.cut)}, 0, true};
        });
        CipTcpCallback hook;
        ASSERT_TRUE(connectTo(hook, target.port()));
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(HeapFrame(hook.sendDataWaitReply(asHeader(request('a')), 0, 3000))) << c.name;
        EXPECT_LT(clock.elapsed(), 1500) << c.name;
        EXPECT_EQ(cip_errno(), E_RcvTimeOut) << c.name;
    }
}

TEST(CipTcpHook, SendToAClosedConnectionFailsWithoutEndingTheProcess)
{
    ScriptedTcpPeer target([](const QByteArray &, int) { return ScriptedTcpPeer::hangUp(); });
    CipTcpCallback hook;
    ASSERT_TRUE(connectTo(hook, target.port()));
    ASSERT_EQ(hook.sendData(asHeader(request('a'))), 24 + 10);
    ASSERT_TRUE(waitUntil([&] { return target.requests().size() == 1; }, 2000));
    // The first send after the close may still go out; the reset it meets
    // makes a later one fail, with the system's reason and no signal.
    int result = 1;
    const bool failed = waitUntil([&] {
        result = hook.sendData(asHeader(request('b')));
        return result <= 0;
    }, 3000);
    ASSERT_TRUE(failed);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(cip_err_type(), CIP_ERR_SYSTEM);
    EXPECT_TRUE(cip_errno() == EPIPE || cip_errno() == ECONNRESET) << cip_errno();
    EXPECT_TRUE(hook.lastError().endsWith(QStringLiteral("(%1)").arg(cip_errno())));
}

TEST(CipTcpHook, FailedSendDoesNotWaitForAReply)
{
    CipTcpCallback hook;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(hook.sendData(asHeader(request('a'))), 0);
    EXPECT_EQ(cip_errno(), ENOTCONN);
    EXPECT_FALSE(HeapFrame(hook.sendDataWaitReply(asHeader(request('a')), 0, 3000)));
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(cip_err_type(), CIP_ERR_SYSTEM);

    HeapSession session(NewSession(3000, &hook));
    EXPECT_EQ(_RegisterSession(session.get()), -1);
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(cip_errno(), ENOTCONN);
}

TEST(CipTcpHook, DriverInputIsServedWhileWaitingForAReply)
{
    ScriptedTcpPeer target([](const QByteArray &, int) { return ScriptedTcpPeer::silence(); });
    ServingHook hook;
    ASSERT_TRUE(connectTo(hook, target.port()));
    hook.clock.start();
    {
        LateDriver first(hook, 0, 200, "read 1\n");
        LateDriver second(hook, 1, 400, "write 2\n");
        EXPECT_FALSE(HeapFrame(hook.sendDataWaitReply(asHeader(request('a')), 0, 2000)));
    }
    // Served when it came, and the receive still ended after its 2000 ms.
    EXPECT_EQ(hook.received[0], QByteArray("read 1\n"));
    EXPECT_EQ(hook.received[1], QByteArray("write 2\n"));
    ASSERT_GE(hook.servedAtMs.size(), 2);
    EXPECT_LT(hook.servedAtMs.first(), 1000);
    EXPECT_GE(hook.clock.elapsed(), 1990);
    EXPECT_LT(hook.clock.elapsed(), 3500);
    EXPECT_EQ(cip_errno(), E_RcvTimeOut);
}

TEST(CipTcpHook, SteadyDriverInputCannotHoldAWaitOpen)
{
    ScriptedTcpPeer target([](const QByteArray &, int) { return ScriptedTcpPeer::silence(); });
    ServingHook hook;
    ASSERT_TRUE(connectTo(hook, target.port()));
    std::atomic<bool> stop{false};
    std::thread driver([&] {
        while (!stop) {
            hook.sendClientPipe(0, "x", 1);
            ::usleep(500);
        }
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(HeapFrame(hook.recvData(300)));
    const qint64 elapsed = clock.elapsed();
    stop = true;
    driver.join();
    // Every wake costs at least 1 ms, so the wait never outlasts its time-out.
    EXPECT_LT(elapsed, 400);
    EXPECT_GT(hook.servedAtMs.size(), 10);
    EXPECT_EQ(cip_errno(), E_RcvTimeOut);
}

TEST(CipTcpHook, SleepEndsWhenTheDriverWrites)
{
    ServingHook hook;
    hook.clock.start();
    {
        LateDriver driver(hook, 1, 100, "go\n");
        hook.sleep(500);
        EXPECT_LT(hook.clock.elapsed(), 450);
    }
    EXPECT_EQ(hook.received[1], QByteArray("go\n"));

    QElapsedTimer clock;
    clock.start();
    hook.sleep(0);
    EXPECT_LT(clock.elapsed(), 200 / 2) << "shorter than the sleep below";
    hook.sleep(200);
    EXPECT_GE(clock.elapsed(), 195);
}

TEST(CipTcpHook, PipesCarryLinesBothWays)
{
    CipTcpCallback hook;
    EXPECT_EQ(hook.sendClientPipe(0, "0103\n", 5), 5);
    char buffer[16];
    bool complete = false;
    EXPECT_EQ(hook.recvServerPipeUntilLF(0, buffer, sizeof buffer, &complete), 5);
    EXPECT_TRUE(complete);
    // Nothing waiting on the worker end: it does not block.
    EXPECT_LE(hook.recvServerPipeUntilLF(0, buffer, sizeof buffer, &complete), 0);
    EXPECT_FALSE(complete);

    EXPECT_EQ(hook.sendServerPipe(1, "81", 2), 2);
    ASSERT_TRUE(hook.setClientPipeRxTimeout(1, 100));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(hook.recvClientPipeUntilLF(1, buffer, sizeof buffer, &complete), 2);
    EXPECT_FALSE(complete) << "no line feed came";
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray("81"));

    EXPECT_EQ(hook.sendServerPipe(1, "abcdef", 6), 6);
    EXPECT_EQ(hook.recvClientPipeUntilLF(1, buffer, 4, nullptr), 4);
    EXPECT_TRUE(hook.setClientPipeTxTimeout(0, 100));
    EXPECT_EQ(hook.sendClientPipe(2, "x", 1), -1);
    EXPECT_EQ(hook.recvServerPipe(-1, buffer, 1), -1);
    EXPECT_FALSE(hook.setClientPipeRxTimeout(2, 100));
}

TEST(CipTcpHook, DescriptorsAbove1024AreWatchedLikeAnyOther)
{
    rlimit limit = {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_cur < 1200) {
        rlimit raised = limit;
        raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, 2048);
        if (raised.rlim_cur < 1200 || setrlimit(RLIMIT_NOFILE, &raised) != 0)
            GTEST_SKIP() << "no room for descriptors above 1024";
    }
    // Push every new descriptor past what a select set holds.
    QList<int> fillers;
    for (int fd = ::dup(0); fd >= 0 && fd < 1100; fd = ::dup(0))
        fillers.append(fd);
    const QByteArray reply = encapFrame(EIP_REGISTER_SESSION, QByteArray::fromHex("01000000"), 0x1234);
    {
        ScriptedTcpPeer target([&reply](const QByteArray &, int) {
            return ScriptedTcpPeer::inSegments({QByteArray(), reply}, 100);
        });
        ServingHook hook;
        ASSERT_TRUE(connectTo(hook, target.port()));
        HeapSession session(NewSession(1000, &hook));
        LateDriver driver(hook, 0, 20, "x\n");
        EXPECT_EQ(_RegisterSession(session.get()), 0);
        EXPECT_EQ(session->session_handle, 0x1234u);
        EXPECT_EQ(hook.received[0], QByteArray("x\n"));
    }
    for (int fd : qAsConst(fillers))
        ::close(fd);
    setrlimit(RLIMIT_NOFILE, &limit);
}
