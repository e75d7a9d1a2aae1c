/*
 * Drives the TCP and UDP channels against real sockets on the loopback interface and checks byte
 * counts, error texts, elapsed times and open descriptors. Some tests go through Interface, where
 * the station's time-out spans a whole reply; others call TcpClientSocket or UdpClientSocket
 * directly to see errno values and control codes. A test's usual path is to start a peer, open the
 * channel to the peer's port, accept on the peer, then move bytes and compare. Time limits are
 * checked with a lower and often an upper bound, loose enough for a busy machine. A background
 * thread supplies bytes where a reply must arrive while the test thread is blocked reading.
 */
#include "devicesetting.h"
#include "driversetting.h"
#include "heldport.h"
#include "inheriteddescriptors.h"
#include "interface.h"
#include "loopbackpeers.h"
#include "messagecapture.h"
#include "tcpclientsocket.h"
#include "udpclientsocket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cerrno>
#include <thread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString loopbackTarget(quint16 port, unsigned timeout)
{
    return QStringLiteral("127.0.0.1 %1 %2").arg(port).arg(timeout);
}

DeviceSetting socketSetting(device_type type, quint16 port)
{
    DeviceSetting setting(type, QStringLiteral("ETHERNET"), 0, 8, 0, 0);
    setting.setSocketData({{QStringLiteral("127.0.0.1"), QString::number(port)}});
    return setting;
}

// A channel to 127.0.0.1:`port` over `type`, set up with the station's
// time-out `timeoutMs`; connecting is the test's.
struct LoopbackChannel
{
    // The channel is handed pointers to `device` and `station`, so both are declared before it:
    // they are built first and destroyed last.
    LoopbackChannel(device_type type, quint16 port, int timeoutMs = 1000)
        : device(socketSetting(type, port))
        , station(timeoutMs, 0, 1, 0)
    {
        initialized = channel.init(&device, &station);
    }

    DeviceSetting device;
    DriverSetting station;
    Interface channel;
    bool initialized = false;
};

// A link to the server with the station's time-out `timeoutMs`, its
// connection accepted.
struct TcpTestLink : LoopbackChannel
{
    // The steps depend on each other, and && stops at the first that fails. One thread can connect
    // and then accept, because the kernel completes the handshake while the connection still waits
    // in the listener's queue.
    TcpTestLink(LoopbackTcpServer &server, int timeoutMs = 1000)
        : LoopbackChannel(DEVICE_TCP, server.port(), timeoutMs)
    {
        connected = initialized && channel.connect() && server.accept();
    }

    bool connected = false;
};

// `ok` must point to a bool and receives the call's result; the returned value means something
// only when it is true.
QVariant queried(DeviceObject &device, IoCtlCode code, bool *ok)
{
    QVariant value;
    *ok = device.device_io_ctl(IOCTL_QUERY, code, value);
    return value;
}

bool configured(DeviceObject &device, IoCtlCode code, const QVariant &value)
{
    // device_io_ctl takes its value by non-const reference, for queries and settings alike, so the
    // caller's const value is copied first.
    QVariant v = value;
    return device.device_io_ctl(IOCTL_CONFIGURE, code, v);
}

// The channel names its peer 127.0.0.1:`port`; the default configuration
// leaves both directions at 3000 ms.
void expectPeerAndDefaultTimeout(Interface &channel, quint16 port)
{
    QVariant value;
    // A failed ASSERT leaves this helper alone; the calling test carries on after it. The time-out
    // read further down is the socket's own, which stays at 3000 although the fixture gives the
    // station 1000.
    ASSERT_TRUE(channel.query(IOCTL_REMOTE_IP, value));
    EXPECT_EQ(value.toString(), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(channel.query(IOCTL_REMOTE_PORT, value));
    EXPECT_EQ(value.value<quint16>(), port);
    ASSERT_TRUE(channel.query(IOCTL_TIMEOUT, value));
    EXPECT_EQ(value.toULongLong(), 3000u);
}

// Gives bytes whose place can be told, so that lost, doubled or swapped pieces show up in a
// comparison. i * 7 by itself would repeat every 256 bytes; i / 251 shifts the sequence a little
// further on each run of 251. Byte 0 is 0, byte 1 is 7, and byte 256 is (1792 + 1) & 0xFF = 1
// instead of 0 again.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// --- TCP ---

TEST(TcpChannel, ConnectsAndReportsItsPeer)
{
    LoopbackTcpServer server;
    ASSERT_TRUE(server.isListening());
    LoopbackChannel link(DEVICE_TCP, server.port());
    ASSERT_TRUE(link.initialized);
    Interface &channel = link.channel;
    EXPECT_FALSE(channel.isConnected());

    ASSERT_TRUE(channel.connect());
    EXPECT_TRUE(server.accept());
    EXPECT_TRUE(channel.isConnected());

    expectPeerAndDefaultTimeout(channel, server.port());
    // The peer's address and the connected state can be queried but not set, even while the
    // connection is up.
    EXPECT_FALSE(channel.configure(IOCTL_REMOTE_IP, QStringLiteral("1.2.3.4")));
    EXPECT_FALSE(channel.configure(IOCTL_CONNECTED, true));
}

TEST(TcpChannel, WholeBuffersTravelBothWays)
{
    LoopbackTcpServer server;
    TcpTestLink link(server);
    ASSERT_TRUE(link.connected);
    Interface &channel = link.channel;

    QByteArray request = pattern(300000);
    EXPECT_EQ(channel.write(request.data(), request.size()), request.size());
    EXPECT_EQ(server.receive(request.size(), 5000), request);

    const QByteArray reply = pattern(5000);
    // The reply leaves in pieces of 1234 and 3766 bytes. TCP keeps no message boundaries, so read
    // has to go on collecting until the 5000 bytes asked for are there.
    server.send(reply.left(1234));
    server.send(reply.mid(1234));
    QByteArray received(reply.size(), '\0');
    EXPECT_EQ(channel.read(received.data(), received.size()), reply.size());
    EXPECT_EQ(received, reply);
}

TEST(TcpChannel, TimeoutsFollowTheConfiguration)
{
    LoopbackTcpServer server;
    TcpClientSocket socket;
    // No accept is needed here: the connection stands as soon as the kernel has queued it at the
    // listener.
    ASSERT_TRUE(socket.device_open(loopbackTarget(server.port(), 1000)));
    bool ok = false;

    // Values the kernel's clock tick divides, so they read back exactly.
    const struct {
        QVariant set;
        unsigned long expected;
    } cases[] = {{1500, 1500}, {0, 3000}, {QVariant(), 3000}, {2000u, 2000}, {61000, 61000}};
    // Both 0 and an empty QVariant select the default of 3000; the other values come back as set,
    // whether given as int or unsigned.
    for (const auto &c : cases) {
        ASSERT_TRUE(configured(socket, IOCTL_TIMEOUT, c.set));
        EXPECT_EQ(queried(socket, IOCTL_TIMEOUT, &ok).toULongLong(), c.expected);
        EXPECT_TRUE(ok);
    }

    // 250 ms: a read that gets nothing fails with EAGAIN once the time is up.
    ASSERT_TRUE(configured(socket, IOCTL_TIMEOUT, 250));
    char buffer[10];
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(socket.device_read(buffer, 10), -1);
    // The bound lies 50 ms below the configured 250 so that coarse timers do not fail the test.
    EXPECT_GE(timer.elapsed(), 200);
    EXPECT_EQ(socket.device_error(), EAGAIN);
}

TEST(TcpChannel, ReadEndsWithWhatArrivedBeforeTheTimeout)
{
    LoopbackTcpServer server;
    TcpTestLink link(server);
    ASSERT_TRUE(link.connected);
    Interface &channel = link.channel;
    ASSERT_TRUE(channel.configure(IOCTL_TIMEOUT, 200));

    server.send("abc");
    char buffer[10] = {};
    EXPECT_EQ(channel.read(buffer, 10), 3);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("abc"));
    // The short count is returned as a result, and the last error tells why it is short: the 200
    // ms ran out while seven bytes were still wanted.
    EXPECT_EQ(channel.getLastError(), QStringLiteral("Resource temporarily unavailable(11)"));
}

// Sends `bytes` one at a time, `pauseMs` apart, from a thread of its own.
class Trickle
{
public:
    // The thread starts while the object is being built, so m_stop has to be declared before
    // m_thread to be initialized by then. The bytes are copied into the thread, but the server is
    // held by reference and must outlive this object.
    Trickle(const LoopbackTcpServer &server, const QByteArray &bytes, int pauseMs)
        : m_thread([&server, bytes, pauseMs, this] {
            // The pause comes before each byte, so the first one leaves a full pause after the
            // start: 20 bytes at 60 ms leave at about 60, 120 and so on up to 1200 ms.
            for (int i = 0; i < bytes.size() && !m_stop; ++i) {
                ::usleep(useconds_t(pauseMs) * 1000);
                server.send(bytes.mid(i, 1));
            }
        })
    {
    }
    // Ends the thread before its members go away; a std::thread destroyed while still joinable
    // would terminate the process. The wait is about one pause at most, and bytes not yet sent by
    // then are dropped.
    ~Trickle()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    // Written by the test's thread and read by the sending one, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(TcpChannel, TheStationsTimeoutBoundsAWholeTricklingReply)
{
    // A reply of 20 bytes, one every 60 ms, against a time-out of 300 ms:
    // each byte comes well within the time-out, the whole reply does not.
    for (const bool wholeRead : {true, false}) {
        LoopbackTcpServer server;
        TcpTestLink link(server, 300);
        ASSERT_TRUE(link.connected);
        char request[] = "?";
        // The request comes first because the reply's time-out is counted from it. The timer
        // starts just after, which is one reason the lower bound below is 250 and not 300.
        ASSERT_EQ(link.channel.write(request, 1), 1);
        QElapsedTimer timer;
        timer.start();
        Trickle trickle(server, pattern(20), 60);

        char buffer[20];
        int received = 0;
        if (wholeRead) {
            received = link.channel.read(buffer, sizeof buffer);
        } else {
            // Each call returns what has arrived so far, so the limit has to hold across calls. If
            // every call had 300 ms of its own, the loop would collect all 20 bytes in about 1200
            // ms.
            for (int count; (count = link.channel.readSome(buffer + received, int(sizeof buffer) - received)) > 0;)
                received += count;
        }
        // At 300 ms some four or five bytes have come. The upper bounds belong together: ten bytes
        // would take 600 ms.
        EXPECT_GE(timer.elapsed(), 250) << wholeRead;
        EXPECT_LT(timer.elapsed(), 600) << wholeRead;
        EXPECT_GT(received, 0) << wholeRead;
        EXPECT_LT(received, 10) << wholeRead;
        EXPECT_EQ(link.channel.getLastError(), QStringLiteral("Resource temporarily unavailable(11)"));
    }
}

TEST(TcpChannel, EveryRequestGivesItsReplyTheWholeTimeout)
{
    // Each reply is complete 230 ms after its request, within the time-out
    // of 400 ms, but not within 400 ms of the first request.
    LoopbackTcpServer server;
    TcpTestLink link(server, 400);
    ASSERT_TRUE(link.connected);
    char buffer[4];
    // The replies end at about 230, 460 and 690 ms after the first request, so a limit carried
    // over from round 0 would cut off round 1. The trickle is joined at the end of each round,
    // before the next request goes out.
    for (int round = 0; round < 3; ++round) {
        char request[] = "?";
        ASSERT_EQ(link.channel.write(request, 1), 1);
        ::usleep(150 * 1000);
        server.send("ab");
        Trickle trickle(server, "cd", 40);
        EXPECT_EQ(link.channel.read(buffer, 4), 4) << round;
    }
}

TEST(TcpChannel, APeerThatClosesMidReplyIsNamed)
{
    LoopbackTcpServer server;
    TcpTestLink link(server);
    ASSERT_TRUE(link.connected);
    server.send("abc");
    server.closeConnection();
    char buffer[10];
    QElapsedTimer timer;
    timer.start();
    // Bytes sent before the close are still delivered. The read then ends at once on the close
    // instead of waiting out the station's 1000 ms, which the 500 ms bound shows.
    EXPECT_EQ(link.channel.read(buffer, sizeof buffer), 3);
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_EQ(link.channel.getLastError(), QStringLiteral("connection closed by the device"));
}

TEST(TcpChannel, FlushingUntilQuietDropsTheTailOfAReply)
{
    LoopbackTcpServer server;
    TcpTestLink link(server);
    ASSERT_TRUE(link.connected);
    server.send("ab");
    {
        // Bytes 20 ms apart against a quiet time of 300 ms: however late a
        // busy machine wakes the trickle, the line never looks quiet early.
        // The clock starts before the trickle, which may be well under way
        // by the time a busy machine returns to this thread.
        QElapsedTimer timer;
        timer.start();
        Trickle tail(server, "cdef", 20);
        // The value is the quiet time in milliseconds: the flush goes on discarding until no byte
        // has come for that long, and then reports success.
        EXPECT_TRUE(link.channel.configure(IOCTL_FLUSH, 300));
        // The tail takes 80 ms, then 300 quiet ones.
        EXPECT_GE(timer.elapsed(), 370);
    }
    // Sent after the trickle has been joined, so a byte of the tail that survived the flush would
    // be read ahead of "XY".
    server.send("XY");
    char buffer[2];
    ASSERT_EQ(link.channel.read(buffer, 2), 2);
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray("XY"));
}

TEST(TcpChannel, FlushingUntilQuietFailsOnAStreamThatNeverStops)
{
    LoopbackTcpServer server;
    TcpTestLink link(server);
    ASSERT_TRUE(link.connected);
    // A byte every 10 ms for longer than the test waits, against a quiet
    // time of 200 ms that no late wake-up of the trickle reaches.
    Trickle endless(server, QByteArray(400, 'x'), 10);
    QElapsedTimer timer;
    timer.start();
    // The gaps of about 10 ms never add up to 200 quiet ones. The stream would last some 4000 ms,
    // so ending below 2000 shows that the station's 1000 ms stopped the flush.
    EXPECT_FALSE(link.channel.configure(IOCTL_FLUSH, 200));
    // Given up at the station's time-out, not at the stream's end.
    EXPECT_GE(timer.elapsed(), 950);
    EXPECT_LT(timer.elapsed(), 2000);
}

// A plain flush drops what waits unread, and does not wait for a stream
// that never stops.
TEST(TcpChannel, APlainFlushDropsWhatWaitsWithoutWaitingForTheStreamToStop)
{
    LoopbackTcpServer server;
    TcpTestLink link(server);
    ASSERT_TRUE(link.connected);
    server.send("de");
    // Gives "de" time to reach the link's socket; a plain flush drops what is already there and
    // would miss bytes still on their way.
    QThread::msleep(100);
    // An empty QVariant asks for the plain flush, a number for the one that waits for quiet.
    EXPECT_TRUE(link.channel.configure(IOCTL_FLUSH, QVariant()));
    server.send("f");
    char buffer[1];
    ASSERT_EQ(link.channel.read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], 'f') << "what came before the flush was dropped";

    Trickle endless(server, QByteArray(400, 'x'), 10);
    QThread::msleep(100);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(link.channel.configure(IOCTL_FLUSH, QVariant()));
    // The stream runs for some 4000 ms, so returning within 100 shows that the flush did not
    // follow it.
    EXPECT_LT(timer.elapsed(), 100);
}

TEST(TcpChannel, FlushingUntilQuietFailsWhenThePeerHasGone)
{
    LoopbackTcpServer server;
    TcpTestLink link(server);
    ASSERT_TRUE(link.connected);
    server.send("ab");
    server.closeConnection();
    // The end of the stream does not count as quiet: the flush fails even though no more bytes
    // will come.
    EXPECT_FALSE(link.channel.configure(IOCTL_FLUSH, 50));
}

TEST(TcpChannel, AwaitingSilenceSucceedsOnAQuietLineAndFailsAtTheFirstByteLeavingItUnread)
{
    LoopbackTcpServer server;
    TcpTestLink link(server);
    ASSERT_TRUE(link.connected);
    QElapsedTimer timer;
    timer.start();
    // On a silent line the call has to wait out the whole time before it can report success.
    EXPECT_TRUE(link.channel.configure(IOCTL_AWAIT_SILENCE, 100));
    EXPECT_GE(timer.elapsed(), 100);
    {
        // One byte 50 ms on, against a silence of far longer.
        Trickle late(server, "Z", 50);
        timer.restart();
        // Returns as soon as the byte shows up, far short of the 10000 ms asked for. The byte is
        // noticed but not taken, so the read below still gets it.
        EXPECT_FALSE(link.channel.configure(IOCTL_AWAIT_SILENCE, 10000));
        EXPECT_LT(timer.elapsed(), 5000);
    }
    char buffer[1];
    ASSERT_EQ(link.channel.read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], 'Z');
}

TEST(TcpChannel, ReopeningAConnectedSocketKeepsTheConnection)
{
    LoopbackTcpServer server;
    LoopbackTcpServer other;
    TcpClientSocket socket;
    const QString target = loopbackTarget(server.port(), 1000);
    ASSERT_TRUE(socket.device_open(target));
    ASSERT_TRUE(server.accept());

    // While connected, an open succeeds without looking at its target. No connection reaches
    // `other`, and both the name and the remote port remain those of the first open.
    EXPECT_TRUE(socket.device_open(loopbackTarget(other.port(), 1000)));
    EXPECT_FALSE(other.accept(300));
    EXPECT_EQ(socket.deviceName(), target);
    bool ok = false;
    EXPECT_EQ(queried(socket, IOCTL_REMOTE_PORT, &ok).value<quint16>(), server.port());
}

TEST(TcpChannel, PeerCloseEndsReadsAndAReconnectReachesTheNewPeer)
{
    LoopbackTcpServer first;
    TcpTestLink link(first);
    ASSERT_TRUE(link.connected);
    Interface &channel = link.channel;

    first.closeConnection();
    char buffer[4];
    // A count of 0 is how an orderly close by the peer shows when nothing was left to read.
    EXPECT_EQ(channel.read(buffer, 4), 0);
    // Writing into the closed connection fails; the process lives on.
    QByteArray data(70000, 'z');
    // The first write may still leave; the peer's reset fails a later one.
    int written = data.size();
    // Repeats until a write comes back short. The pauses give the peer's reset time to arrive, and
    // the limit of ten keeps the loop finite.
    for (int attempt = 0; attempt < 10 && written == data.size(); ++attempt) {
        written = channel.write(data.data(), data.size());
        ::usleep(20000);
    }
    EXPECT_LT(written, data.size());
    // Which of the two errors appears depends on how far the kernel has got with the close and the
    // reset when the write is made.
    EXPECT_TRUE(channel.getLastError() == QStringLiteral("Broken pipe(32)")
                || channel.getLastError() == QStringLiteral("Connection reset by peer(104)"))
        << qPrintable(channel.getLastError());

    LoopbackTcpServer second;
    // The old connection has to be dropped before the new target counts, since opening a socket
    // that still holds a connection keeps that one.
    channel.disconnect();
    EXPECT_FALSE(channel.isConnected());
    channel.setSocketProperties(QStringLiteral("127.0.0.1"), second.port(), -1);
    ASSERT_TRUE(channel.connect());
    ASSERT_TRUE(second.accept());
    QByteArray hello("hello");
    EXPECT_EQ(channel.write(hello.data(), hello.size()), 5);
    EXPECT_EQ(second.receive(5), hello);
}

// A connection the device ends between requests is lost at the link's next
// transfer, or at the first question after it, and stays lost, though the
// kernel reports its error once: the next connect opens a new connection.
// Reset, the next write fails at once; closed, the read sees the close and
// the write that follows draws the device's reset.
TEST(TcpChannel, AConnectionTheDeviceEndsStaysLostUntilTheNextConnect)
{
    for (const bool closedByDevice : {false, true}) {
        SCOPED_TRACE(closedByDevice ? "closed" : "reset");
        LoopbackTcpServer server;
        TcpTestLink link(server);
        ASSERT_TRUE(link.connected);
        Interface &channel = link.channel;
        char buffer[1];
        QByteArray request("req");
        if (closedByDevice) {
            server.closeConnection();
            ASSERT_EQ(channel.read(buffer, 1), 0);
            // The result is left unchecked, because this write may still be accepted by the
            // kernel. Its purpose is to draw the reset that the loop below waits for, for up to 5
            // seconds.
            channel.write(request.data(), request.size());
            QElapsedTimer waited;
            waited.start();
            while (channel.isConnected() && waited.elapsed() < 5000)
                QThread::msleep(1);
        } else {
            server.send("a");
            // The byte is read before the reset so that nothing but the reset can break the
            // silence awaited next.
            ASSERT_EQ(channel.read(buffer, 1), 1);
            server.resetConnection();
            // The reset has arrived once the line is no longer silent.
            ASSERT_FALSE(channel.configure(IOCTL_AWAIT_SILENCE, 5000));
            EXPECT_EQ(channel.write(request.data(), request.size()), 0);
            EXPECT_TRUE(channel.getLastError() == QStringLiteral("Broken pipe(32)")
                        || channel.getLastError() == QStringLiteral("Connection reset by peer(104)"))
                << qPrintable(channel.getLastError());
        }
        // Asked twice on purpose: the kernel's error is used up once reported, so the second
        // answer has to come from what the link has remembered.
        EXPECT_FALSE(channel.isConnected());
        EXPECT_FALSE(channel.isConnected());

        // No disconnect is made first; a lost connection does not stop connect from opening a new
        // one.
        ASSERT_TRUE(channel.connect());
        ASSERT_TRUE(server.accept());
        EXPECT_TRUE(channel.isConnected());
        EXPECT_EQ(channel.write(request.data(), request.size()), request.size());
        EXPECT_EQ(server.receive(request.size()), request);
    }
}

TEST(TcpChannel, RefusedConnectionLeavesItsError)
{
    // Keeps a port number taken without listening on it, so connects are refused. It has to live
    // through the whole test, or another process could start listening there.
    const HeldPort closed;
    const quint16 closedPort = closed.port();
    LoopbackChannel link(DEVICE_TCP, closedPort);
    ASSERT_TRUE(link.initialized);
    Interface &channel = link.channel;
    // The second attempt follows a failed one and must report the refusal afresh, not succeed or
    // show some left-over error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(channel.connect());
        EXPECT_EQ(channel.getLastError(), QStringLiteral("Connection refused(111)"));
        EXPECT_FALSE(channel.isConnected());
    }
}

// A target is parsed once and kept while it is opened again: each open
// still goes to the target it names.
TEST(TcpChannel, EachOpenReachesTheTargetItNames)
{
    const HeldPort closed;
    const quint16 closedPort = closed.port();
    LoopbackTcpServer live;
    TcpClientSocket socket;
    // The order matters: the same target twice uses the kept parse, the live port then has to
    // replace it, and the last entry has to replace that again. A stale target would connect where
    // a refusal is expected, or the reverse.
    const struct
    {
        quint16 port;
        bool connects;
    } opens[] = {{closedPort, false}, {closedPort, false}, {live.port(), true}, {closedPort, false}};
    for (const auto &open : opens) {
        EXPECT_EQ(socket.device_open(loopbackTarget(open.port, 1000)), open.connects) << open.port;
        if (open.connects) {
            EXPECT_TRUE(live.accept());
            bool ok = false;
            EXPECT_EQ(queried(socket, IOCTL_REMOTE_PORT, &ok).value<quint16>(), live.port());
            // Without this close the next open would keep the live connection and succeed, though
            // its port refuses.
            socket.device_close();
        } else {
            EXPECT_EQ(socket.device_error(), ECONNREFUSED);
        }
    }
}

// Counts the entries in this process's descriptor directory. QDir::System is needed because
// sockets appear there as links to names that are no files. The listing may count its own
// directory handle, but does so in each call, so differences between two counts hold.
int openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

// A failed attempt's socket is kept for the next one; it never adds up,
// and closing the channel lets it go.
TEST(TcpChannel, RefusedAttemptsHoldOneDescriptorUntilClosed)
{
    const HeldPort closed;
    const quint16 closedPort = closed.port();
    // Taken after the held port was made, so that port's descriptor is part of the base count.
    const int before = openDescriptors();
    {
        TcpClientSocket socket;
        for (int attempt = 0; attempt < 20; ++attempt)
            EXPECT_FALSE(socket.device_open(loopbackTarget(closedPort, 1000)));
        // Twenty refused attempts may leave one socket, the one kept for the next try; a leak per
        // attempt would show as up to 20.
        EXPECT_LE(openDescriptors(), before + 1);
        socket.device_close();
        EXPECT_EQ(openDescriptors(), before);
        // Leaves a kept socket behind without closing it, so the count after the block shows that
        // the destructor releases it.
        EXPECT_FALSE(socket.device_open(loopbackTarget(closedPort, 1000)));
    }
    EXPECT_EQ(openDescriptors(), before);
}

// An attempt given up on while the device had not answered leaves the
// next attempt, to a device that answers, nothing of its own.
TEST(TcpChannel, AnAttemptThatTimedOutLeavesTheNextOneWhole)
{
    // With its queue full this server leaves further connects unanswered, so they run into their
    // time-out instead of being refused.
    LoopbackTcpServer silent(0);
    silent.fillQueue();
    LoopbackTcpServer live;
    TcpClientSocket socket;
    // The second round repeats the sequence after a connection that worked and was closed.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(socket.device_open(loopbackTarget(silent.port(), 200)));
        EXPECT_EQ(socket.device_error(), ETIMEDOUT);
        // A handshake still pending on the old socket would get in the way of this connect, so
        // success here needs a fresh start.
        ASSERT_TRUE(socket.device_open(loopbackTarget(live.port(), 1000))) << socket.device_error();
        ASSERT_TRUE(live.accept());
        QByteArray hello("hello");
        EXPECT_EQ(socket.device_write(hello.data(), hello.size()), 5);
        EXPECT_EQ(live.receive(5), hello);
        socket.device_close();
        // Drops the server's side too, so the next round's accept and receive deal with a new
        // connection.
        live.closeConnection();
    }
}

// A program the panel starts (a bridge server, a command) must hold none of
// the link's sockets: while it ran, a connection the link closed would stay
// open at the device, and a device that takes few connections would run out.
TEST(Channels, AProgramStartedWhileALinkIsOpenHoldsNoneOfItsSockets)
{
    LoopbackTcpServer server;
    LoopbackUdpPeer peer;
    const HeldPort closed;
    const quint16 closedPort = closed.port();
    // The three sockets live outside the loop and stay open through the later cases; each case's
    // `before` set already contains those opened earlier.
    TcpClientSocket connected;
    TcpClientSocket refused;
    UdpClientSocket datagrams;
    const struct
    {
        const char *name;
        // Returns true when the case has reached the state it is about. For the refused one that
        // is a failed open, hence the negation.
        std::function<bool()> open;
    } cases[] = {
        {"connected TCP", [&] { return connected.device_open(loopbackTarget(server.port(), 1000)); }},
        // The socket kept for the next attempt.
        {"refused TCP", [&] { return !refused.device_open(loopbackTarget(closedPort, 1000)); }},
        {"UDP", [&] { return datagrams.device_open(loopbackTarget(peer.port(), 1000)); }},
    };
    for (const auto &channel : cases) {
        const QSet<QString> before = openDescriptorTargets();
        ASSERT_TRUE(channel.open()) << channel.name;
        // Subtracting the earlier set singles out the descriptor this open created. It must be
        // exactly one, or the check on the child would not know which to look for.
        const QSet<QString> made = openDescriptorTargets() - before;
        ASSERT_EQ(made.size(), 1) << channel.name;
        const QSet<QString> inherited = descriptorTargetsOfAChild();
        // An empty set would let the next check pass without proving anything.
        ASSERT_FALSE(inherited.isEmpty()) << channel.name;
        EXPECT_FALSE(inherited.contains(*made.begin())) << channel.name;
    }
}

TEST(TcpChannel, UnansweredConnectTimesOut)
{
    LoopbackTcpServer server(0);
    server.fillQueue();
    TcpClientSocket socket;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(socket.device_open(loopbackTarget(server.port(), 300)));
    // Slightly under the 300 ms asked for, to allow for timer rounding; the upper bound shows that
    // the time in the target was used and not the default 3000.
    EXPECT_GE(timer.elapsed(), 280);
    EXPECT_LT(timer.elapsed(), 2500);
    EXPECT_EQ(socket.device_error(), ETIMEDOUT);
    // The socket is gone: nothing answers any more.
    bool ok = true;
    queried(socket, IOCTL_CONNECTED, &ok);
    EXPECT_FALSE(ok);
}

TEST(TcpChannel, ConnectTimeoutZeroWaitsTheDefaultTime)
{
    LoopbackTcpServer server(0);
    server.fillQueue();
    // A station time-out of 0 gives the connect 3000 ms, neither an immediate failure nor an
    // endless wait; the bounds of 2900 and 6000 enclose that.
    LoopbackChannel link(DEVICE_TCP, server.port(), 0);
    ASSERT_TRUE(link.initialized);
    Interface &channel = link.channel;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(channel.connect());
    EXPECT_GE(timer.elapsed(), 2900);
    EXPECT_LT(timer.elapsed(), 6000);
    EXPECT_EQ(channel.getLastError(), QStringLiteral("Connection timed out(110)"));
}

TEST(TcpChannel, BadTargetsFailWithoutAConnection)
{
    TcpClientSocket socket;
    // Covers a name that cannot resolve, since .invalid is a reserved domain, an empty target, and
    // an address whose first part exceeds 255. Each ends in the same EINVAL.
    for (const QString &target : {QStringLiteral("no-such-host.invalid 502 300"), QString(),
                                  QStringLiteral("300.1.1.1 502 300")}) {
        EXPECT_FALSE(socket.device_open(target)) << qPrintable(target);
        EXPECT_EQ(socket.device_error(), EINVAL) << qPrintable(target);
    }
    bool ok = true;
    queried(socket, IOCTL_CONNECTED, &ok);
    EXPECT_FALSE(ok);
    // None of the failed opens leaves its target behind as the device's name.
    EXPECT_TRUE(socket.deviceName().isEmpty());
}

TEST(TcpChannel, UnconnectedSocketAnswersNoControlAndUnknownCodesAreLogged)
{
    TcpClientSocket socket;
    MessageCapture log;
    bool ok = true;
    for (IoCtlCode code : {IOCTL_REMOTE_IP, IOCTL_TIMEOUT, IOCTL_FLUSH, IOCTL_CONNECTED}) {
        queried(socket, code, &ok);
        EXPECT_FALSE(ok) << code;
    }
    // Without an open socket the queries fail silently; the message about an unsupported code
    // comes from an open one, as the loop below shows.
    EXPECT_TRUE(log.lines().isEmpty());

    LoopbackTcpServer server;
    ASSERT_TRUE(socket.device_open(loopbackTarget(server.port(), 1000)));
    // Plain integers are cast to the enum so that codes can be tried which the TCP socket does not
    // handle. Each must fail and be logged under its own number.
    for (int code : {2, 5, 8, 9, 11, 13, 77}) {
        EXPECT_FALSE(configured(socket, IoCtlCode(code), 1));
        EXPECT_TRUE(log.contains(QStringLiteral("Unsupported control code: %1").arg(code))) << code;
    }
}

TEST(TcpChannel, FlushDropsAtMostOneBufferOfWaitingBytes)
{
    LoopbackTcpServer server;
    TcpClientSocket socket;
    ASSERT_TRUE(socket.device_open(loopbackTarget(server.port(), 1000)));
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(configured(socket, IOCTL_TIMEOUT, 300));

    // With nothing waiting, a flush still succeeds. It is an action and not a value, so querying
    // the same code fails.
    EXPECT_TRUE(configured(socket, IOCTL_FLUSH, QVariant()));
    bool ok = true;
    queried(socket, IOCTL_FLUSH, &ok);
    EXPECT_FALSE(ok);

    server.send(pattern(2000));
    ::usleep(100000);
    EXPECT_TRUE(configured(socket, IOCTL_FLUSH, QVariant()));
    QByteArray rest(2000, '\0');
    // One flush takes up to 1500 of the 2000 waiting bytes, leaving 2000 - 1500 = 500. The read
    // asks for more than that and returns the 500 once its 300 ms are over.
    EXPECT_EQ(socket.device_read(rest.data(), rest.size()), 500);
    EXPECT_EQ(rest.left(500), pattern(2000).mid(1500));
}

// --- UDP ---

TEST(UdpChannel, DatagramsTravelToAndFromItsPeer)
{
    LoopbackUdpPeer peer;
    ASSERT_TRUE(peer.isValid());
    LoopbackChannel link(DEVICE_UDP, peer.port());
    ASSERT_TRUE(link.initialized);
    Interface &channel = link.channel;
    ASSERT_TRUE(channel.connect());

    // The length is given because the data contains zero bytes; taken as a C string it would end
    // after the first byte.
    QByteArray request("\x50\x00\x00\xFF\xFF\x03", 6);
    EXPECT_EQ(channel.write(request.data(), request.size()), request.size());
    EXPECT_EQ(peer.receive(), request);

    const QByteArray reply = pattern(1400);
    // The link's socket has a port chosen by the kernel. The peer learns it from the datagram it
    // received, so the request has to come before any reply.
    peer.sendTo(peer.lastSenderPort(), reply);
    QByteArray received(reply.size(), '\0');
    EXPECT_EQ(channel.readSome(received.data(), received.size()), reply.size());
    EXPECT_EQ(received, reply);

    expectPeerAndDefaultTimeout(channel, peer.port());
}

TEST(UdpChannel, OnlyItsPeersDatagramsArrive)
{
    LoopbackUdpPeer peer;
    LoopbackUdpPeer stranger;
    UdpClientSocket socket;
    ASSERT_TRUE(socket.device_open(loopbackTarget(peer.port(), 300)));
    QByteArray hello("hi");
    ASSERT_EQ(socket.device_write(hello.data(), hello.size()), 2);
    ASSERT_EQ(peer.receive(), hello);

    // Sent ahead of the real answer, so if the socket let it in, it would be the first thing read.
    stranger.sendTo(peer.lastSenderPort(), "intruder");
    peer.sendTo(peer.lastSenderPort(), "answer");
    char buffer[64];
    const int got = socket.device_read(buffer, sizeof buffer);
    // A failed read gives -1, and QByteArray takes a negative length as a request to search for a
    // terminating zero. qMax turns it into an empty array instead.
    EXPECT_EQ(QByteArray(buffer, qMax(got, 0)), QByteArray("answer"));
}

TEST(UdpChannel, OpenStringTimeoutZeroMeansNoLimit)
{
    LoopbackUdpPeer peer;
    bool ok = false;
    const struct {
        QString timeoutField;
        unsigned long expected;
    } cases[] = {{QStringLiteral(" 0"), 0}, {QString(), 3000}, {QStringLiteral(" soon"), 3000},
                 {QStringLiteral(" 1200"), 1200}};
    // Each field brings its own leading blank, so the empty one leaves the time-out out
    // altogether. A missing or non-numeric field falls back to 3000, while a written 0 is kept as
    // 0.
    for (const auto &c : cases) {
        UdpClientSocket socket;
        ASSERT_TRUE(socket.device_open(QStringLiteral("127.0.0.1 %1").arg(peer.port()) + c.timeoutField));
        EXPECT_EQ(queried(socket, IOCTL_TIMEOUT, &ok).toULongLong(), c.expected);
        // Configuring 0, unlike opening with it, means the default.
        ASSERT_TRUE(configured(socket, IOCTL_TIMEOUT, 0));
        EXPECT_EQ(queried(socket, IOCTL_TIMEOUT, &ok).toULongLong(), 3000u);
    }
}

TEST(UdpChannel, ReportsItselfNotConnected)
{
    LoopbackUdpPeer peer;
    DeviceSetting device = socketSetting(DEVICE_UDP, peer.port());
    Interface channel;
    // A channel can also be set up without a station.
    ASSERT_TRUE(channel.init(&device, nullptr));
    ASSERT_TRUE(channel.connect());
    MessageCapture log;
    // The UDP socket does not support the question about the connected state, so the channel
    // answers false although connect succeeded. The logged line shows that the question did reach
    // the socket.
    EXPECT_FALSE(channel.isConnected());
    EXPECT_TRUE(log.contains(QStringLiteral("Unsupported control code: 14")));
}

TEST(UdpChannel, LocalPortGivesANewUnconnectedSocket)
{
    LoopbackUdpPeer peer;
    UdpClientSocket socket;
    ASSERT_TRUE(socket.device_open(loopbackTarget(peer.port(), 500)));
    bool ok = true;
    // The local port can be set but not queried.
    queried(socket, IOCTL_LOCAL_PORT, &ok);
    EXPECT_FALSE(ok);
    // The port is bound through the socket under test itself, by the callback; a result of 0 means
    // that no port could be bound.
    const quint16 freePort
        = HeldPort::bindFreeUdpPort([&](quint16 port) { return configured(socket, IOCTL_LOCAL_PORT, port); });
    ASSERT_NE(freePort, 0) << socket.device_error();

    // The peer has received nothing from this socket, so it addresses the bound port directly. The
    // datagram arrives although the socket no longer has a peer, which the ENOTCONN below
    // confirms.
    peer.sendTo(freePort, "to the bound port");
    char buffer[64];
    const int got = socket.device_read(buffer, sizeof buffer);
    EXPECT_EQ(QByteArray(buffer, qMax(got, 0)), QByteArray("to the bound port"));
    queried(socket, IOCTL_REMOTE_IP, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(socket.device_error(), ENOTCONN);

    // A port in use is refused.
    UdpClientSocket second;
    ASSERT_TRUE(second.device_open(loopbackTarget(peer.port(), 500)));
    // The first socket is still open and holds the port, so the second bind has to fail.
    EXPECT_FALSE(configured(second, IOCTL_LOCAL_PORT, freePort));
    EXPECT_EQ(second.device_error(), EADDRINUSE);
}

TEST(UdpChannel, LocalPortIsTakenOnTheAddressTheLinkSendsFrom)
{
    // A peer on a second loopback address holds the port number the link
    // binds: the link's own address is free to take it too.
    const int peer = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    ASSERT_GE(peer, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7F000002);
    ASSERT_EQ(::bind(peer, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    ASSERT_EQ(::getsockname(peer, reinterpret_cast<sockaddr *>(&address), &size), 0);
    const quint16 port = ntohs(address.sin_port);

    UdpClientSocket socket;
    ASSERT_TRUE(socket.device_open(QStringLiteral("127.0.0.2 %1 500").arg(port)));
    ASSERT_TRUE(configured(socket, IOCTL_LOCAL_PORT, port));
    // Setting the local port left the socket without a peer, so it is opened again. The bound port
    // has to survive this, as the sender's port checked below shows.
    ASSERT_TRUE(socket.device_open(QStringLiteral("127.0.0.2 %1 500").arg(port)));
    QByteArray hello("hi");
    ASSERT_EQ(socket.device_write(hello.data(), hello.size()), 2);
    char buffer[16];
    sockaddr_in from = {};
    socklen_t fromSize = sizeof from;
    const ssize_t got = ::recvfrom(peer, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
    EXPECT_EQ(QByteArray(buffer, int(qMax<ssize_t>(got, 0))), hello);
    EXPECT_EQ(ntohs(from.sin_port), port);
    EXPECT_EQ(ntohl(from.sin_addr.s_addr), 0x7F000001u);
    ::close(peer);
}

TEST(UdpChannel, FlushDropsOneDatagram)
{
    LoopbackUdpPeer peer;
    UdpClientSocket socket;
    ASSERT_TRUE(socket.device_open(loopbackTarget(peer.port(), 500)));
    EXPECT_TRUE(configured(socket, IOCTL_FLUSH, QVariant()));

    QByteArray hello("hi");
    // Tells the peer the link's port, which sendTo needs.
    ASSERT_EQ(socket.device_write(hello.data(), hello.size()), 2);
    ASSERT_EQ(peer.receive(), hello);
    peer.sendTo(peer.lastSenderPort(), "first");
    peer.sendTo(peer.lastSenderPort(), "second");
    ::usleep(50000);
    // One flush discards one whole datagram, however short: "first" goes and "second" stays to be
    // read.
    EXPECT_TRUE(configured(socket, IOCTL_FLUSH, QVariant()));
    char buffer[64];
    const int got = socket.device_read(buffer, sizeof buffer);
    EXPECT_EQ(QByteArray(buffer, qMax(got, 0)), QByteArray("second"));
}

TEST(UdpChannel, OversizedDatagramAndSilentPeerFailWithTheirErrors)
{
    LoopbackUdpPeer peer;
    LoopbackChannel link(DEVICE_UDP, peer.port());
    ASSERT_TRUE(link.initialized);
    Interface &channel = link.channel;
    ASSERT_TRUE(channel.connect());

    // More than the 65507 bytes a UDP datagram can carry over IPv4, so the kernel refuses it whole
    // and the channel reports 0 bytes written.
    QByteArray huge(70000, 'h');
    EXPECT_EQ(channel.write(huge.data(), huge.size()), 0);
    EXPECT_EQ(channel.getLastError(), QStringLiteral("Message too long(90)"));

    ASSERT_TRUE(channel.configure(IOCTL_TIMEOUT, 200));
    char buffer[16];
    EXPECT_EQ(channel.readSome(buffer, sizeof buffer), -1);
    EXPECT_EQ(channel.getLastError(), QStringLiteral("Resource temporarily unavailable(11)"));
    // The same silence that makes readSome return -1 makes read return 0, the count of bytes
    // collected; callers have to test the two differently.
    EXPECT_EQ(channel.read(buffer, sizeof buffer), 0);
}

TEST(UdpChannel, ClosedSocketAnswersNoControl)
{
    LoopbackUdpPeer peer;
    UdpClientSocket socket;
    // Covers three states without an open socket: not yet opened, closed after use, and left by a
    // failed open.
    bool ok = true;
    queried(socket, IOCTL_TIMEOUT, &ok);
    EXPECT_FALSE(ok);
    ASSERT_TRUE(socket.device_open(loopbackTarget(peer.port(), 500)));
    socket.device_close();
    queried(socket, IOCTL_REMOTE_PORT, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(socket.device_open(QStringLiteral("no-such-host.invalid 1 1")));
    EXPECT_EQ(socket.device_error(), EINVAL);
}

} // namespace
