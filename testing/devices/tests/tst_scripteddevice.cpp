/*
 * Runs tests/linedevice.py through ScriptedDevice over TCP, UDP and a pseudo-terminal, and
 * compares what arrives on the wire with what the control object reports. Each test builds its own
 * device, sets memory words or orders a fault through the control object, then sends text requests
 * as a client would. A fault has to be ordered before the request it is meant to hit, because it
 * changes the reply to a later request. The TCP tests share a connected fixture and a blocking
 * request helper; the UDP and serial ones do their own input and output.
 */
#include "ptypair.h"
#include "scripteddevice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Requests are lines of text: "R 100 3" reads three words from address 100 and gets them back
// separated by spaces, and "W 5 12 13" writes 12 and 13 from address 5 and gets "OK". The words
// live in the area named "D".
const char lineDevice[] = "tests/linedevice.py";

// Sends one request line and returns the reply line ("" when none came).
QByteArray ask(QTcpSocket &socket, const QByteArray &request, int timeoutMs = 1000)
{
    socket.write(request);
    socket.waitForBytesWritten(timeoutMs);
    while (!socket.canReadLine()) {
        // The timeout bounds each wait, not the whole call. When it runs out, a part of a line is
        // returned without its newline, which is how a cut reply can be checked.
        if (!socket.waitForReadyRead(timeoutMs))
            return socket.readAll();
    }
    // Bytes after the newline stay in the socket's buffer and would be taken as the answer to the
    // next request.
    return socket.readLine();
}

struct TcpDevice
{
    // A constructor cannot use the ASSERT macros, which return from the function, so the outcome
    // is kept in `started` and each test must assert it before using the socket.
    TcpDevice()
    {
        started = device.startTcp();
        if (started) {
            socket.connectToHost(QStringLiteral("127.0.0.1"), device.tcpPort());
            started = socket.waitForConnected(3000);
        }
    }
    // Declared before the socket, so that the socket is destroyed first, while the device still
    // exists.
    ScriptedDevice device{QString::fromLatin1(lineDevice)};
    QTcpSocket socket;
    bool started = false;
};

TEST(ScriptedDeviceTest, TheMemoryIsSeenAndSetFromBothSides)
{
    TcpDevice tcp;
    ASSERT_TRUE(tcp.started) << tcp.device.lastError().toStdString();
    // Words are 16 bits wide: 65536 wraps to 0, as the read below shows.
    ASSERT_TRUE(tcp.device.set(QStringLiteral("D"), 100, {7, 65535, 65536}));
    EXPECT_EQ(ask(tcp.socket, "R 100 3\n"), QByteArray("7 65535 0\n"));
    EXPECT_EQ(ask(tcp.socket, "W 5 12 13\n"), QByteArray("OK\n"));
    // Reading from address 4 also shows that the write at 5 left the word before it alone.
    EXPECT_EQ(tcp.device.get(QStringLiteral("D"), 4, 3), (QList<int>{0, 12, 13}));
    // The log keeps each request as hex, newline included, in order of arrival. The set and get
    // orders do not appear in it.
    EXPECT_EQ(tcp.device.requests(), (QStringList{QByteArray("R 100 3\n").toHex(), QByteArray("W 5 12 13\n").toHex()}));
    EXPECT_EQ(tcp.device.acceptedConnections(), 1);
}

TEST(ScriptedDeviceTest, AnOrderTheDeviceCannotFollowIsRefusedWithItsReason)
{
    TcpDevice tcp;
    ASSERT_TRUE(tcp.started);
    EXPECT_FALSE(tcp.device.set(QStringLiteral("D"), 999, {1, 2}));
    EXPECT_TRUE(tcp.device.lastError().contains(QStringLiteral("outside the area")));
    // A refused read yields an empty list; the reason is in lastError().
    EXPECT_TRUE(tcp.device.get(QStringLiteral("Q"), 0, 1).isEmpty());
    EXPECT_TRUE(tcp.device.lastError().contains(QStringLiteral("no area")));
}

TEST(ScriptedDeviceTest, FaultsHitTheNextRequestsOnly)
{
    TcpDevice tcp;
    ASSERT_TRUE(tcp.started);
    tcp.device.set(QStringLiteral("D"), 0, {1234});
    struct Case { const char *mode; QJsonObject parameters; QByteArray reply; };
    // All replies start from "1234\n". Garble flips every bit of the chosen byte unless "xor" is
    // given: index 2 with xor 1 turns '3' (0x33) into '2' (0x32), giving "1224". The hex 4e4f0a
    // spells "NO\n", and 2a is the '*' put in front of the reply.
    const Case cases[] = {
        {"silence", {}, ""},
        {"cut", {{"keep", 2}}, "12"},
        {"garble", {{"index", 0}}, QByteArray(1, char('1' ^ 0xFF)) + "234\n"},
        {"garble", {{"index", 2}, {"xor", 1}}, "1224\n"},
        {"replace", {{"hex", "4e4f0a"}}, "NO\n"},
        {"junk", {{"hex", "2a"}}, "*1234\n"},
        {"split", {{"at", 2}, {"pause_ms", 30}}, "1234\n"},
        {"busy", {}, "BUSY\n"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(tcp.device.fault(QString::fromLatin1(c.mode), 1, c.parameters));
        // Silence and cut never deliver a newline, so they use up the whole wait; the short
        // timeout keeps them quick. A split reply is joined again by the loop in ask().
        EXPECT_EQ(ask(tcp.socket, "R 0 1\n", 300), c.reply) << c.mode;
        tcp.socket.readAll();
        // The fault had a count of 1, so this request must get the ordinary reply.
        EXPECT_EQ(ask(tcp.socket, "R 0 1\n"), QByteArray("1234\n")) << "after " << c.mode;
    }
    ASSERT_TRUE(tcp.device.fault(QStringLiteral("silence"), 2));
    EXPECT_EQ(ask(tcp.socket, "R 0 1\n", 300), QByteArray());
    EXPECT_EQ(ask(tcp.socket, "R 0 1\n", 300), QByteArray());
    EXPECT_EQ(ask(tcp.socket, "R 0 1\n"), QByteArray("1234\n"));
}

// Requests left unanswered are read from the log once it holds as many as
// the test counts (of those with the prefix given), or as it is when the
// bound ends.
TEST(ScriptedDeviceTest, TheLogIsReadOnceItHoldsTheRequestsCounted)
{
    TcpDevice tcp;
    ASSERT_TRUE(tcp.started);
    ASSERT_TRUE(tcp.device.fault(QStringLiteral("silence"), 2));
    // Two requests in a single write still have to be logged as two entries.
    tcp.socket.write("R 0 1\nW 5 1\n");
    ASSERT_TRUE(tcp.socket.waitForBytesWritten(1000));
    const QStringList both{QByteArray("R 0 1\n").toHex(), QByteArray("W 5 1\n").toHex()};
    EXPECT_EQ(tcp.device.requestsOnceHeard(2), both);
    // 57 is the hex of 'W'. The prefix only decides which requests are counted; the list returned
    // is the whole log.
    EXPECT_EQ(tcp.device.requestsOnceHeard(1, QStringLiteral("57")), both);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(tcp.device.requestsOnceHeard(2, QStringLiteral("57"), 300), both) << "one write only";
    EXPECT_GE(waited.elapsed(), 300);
}

TEST(ScriptedDeviceTest, AGarbleWaitsForAReplyThatHoldsItsByte)
{
    TcpDevice tcp;
    ASSERT_TRUE(tcp.started);
    tcp.device.set(QStringLiteral("D"), 0, {1234, 5678});
    // "1234\n" has only indexes 0 to 4, so the fault stays pending. In "1234 5678\n" index 7 is
    // the '7' (0x37), which xor 1 turns into '6'.
    ASSERT_TRUE(tcp.device.fault(QStringLiteral("garble"), 1, {{"index", 7}, {"xor", 1}}));
    EXPECT_EQ(ask(tcp.socket, "R 0 1\n"), QByteArray("1234\n"));
    EXPECT_EQ(ask(tcp.socket, "R 0 2\n"), QByteArray("1234 5668\n"));
    EXPECT_EQ(ask(tcp.socket, "R 0 2\n"), QByteArray("1234 5678\n"));
}

// A fault ordered with "match" waits for a request that holds its
// bytes: the other requests are answered as ever.
TEST(ScriptedDeviceTest, AFaultOfOneRequestLetsTheOthersPass)
{
    TcpDevice tcp;
    ASSERT_TRUE(tcp.started);
    tcp.device.set(QStringLiteral("D"), 0, {1234, 5678});
    // The space after the 1 is part of the match, so a request for address 10 would not fit. Only
    // matching requests use up the count of 2.
    ASSERT_TRUE(tcp.device.fault(QStringLiteral("busy"), 2, {{"match", QString::fromLatin1(QByteArray("R 1 ").toHex())}}));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ask(tcp.socket, "R 0 1\n"), QByteArray("1234\n"));
        EXPECT_EQ(ask(tcp.socket, "R 1 1\n"), QByteArray("BUSY\n"));
    }
    EXPECT_EQ(ask(tcp.socket, "R 1 1\n"), QByteArray("5678\n"));
}

// A fault ordered with "skip" lets that many of the requests it waits for
// pass first.
TEST(ScriptedDeviceTest, AFaultThatSkipsLetsItsFirstRequestsPass)
{
    TcpDevice tcp;
    ASSERT_TRUE(tcp.started);
    tcp.device.set(QStringLiteral("D"), 0, {1234, 5678});
    // The read of address 0 does not match and so is not counted as skipped: two reads of address
    // 1 pass, the third is answered BUSY and the fourth is ordinary again.
    ASSERT_TRUE(tcp.device.fault(QStringLiteral("busy"), 1,
                                 {{"match", QString::fromLatin1(QByteArray("R 1 ").toHex())}, {"skip", 2}}));
    EXPECT_EQ(ask(tcp.socket, "R 1 1\n"), QByteArray("5678\n"));
    EXPECT_EQ(ask(tcp.socket, "R 0 1\n"), QByteArray("1234\n"));
    EXPECT_EQ(ask(tcp.socket, "R 1 1\n"), QByteArray("5678\n"));
    EXPECT_EQ(ask(tcp.socket, "R 1 1\n"), QByteArray("BUSY\n"));
    EXPECT_EQ(ask(tcp.socket, "R 1 1\n"), QByteArray("5678\n"));
}

TEST(ScriptedDeviceTest, ADroppedConnectionIsSeenAndANewOneCounted)
{
    TcpDevice tcp;
    ASSERT_TRUE(tcp.started);
    // The connection closes when the next request arrives, not when the fault is ordered.
    ASSERT_TRUE(tcp.device.fault(QStringLiteral("drop")));
    tcp.socket.write("R 0 1\n");
    EXPECT_TRUE(tcp.socket.waitForDisconnected(3000));

    QTcpSocket again;
    again.connectToHost(QStringLiteral("127.0.0.1"), tcp.device.tcpPort());
    ASSERT_TRUE(again.waitForConnected(3000));
    EXPECT_EQ(ask(again, "R 0 1\n"), QByteArray("0\n"));
    // The count is a running total that still includes the dropped connection.
    EXPECT_EQ(tcp.device.acceptedConnections(), 2);
    // Unlike the fault, this closes the connection without waiting for a request.
    ASSERT_TRUE(tcp.device.dropConnections());
    EXPECT_TRUE(again.waitForDisconnected(3000));
}

TEST(ScriptedDeviceTest, ASplitReplyGoesOutInAWriteForEachPiece)
{
    TcpDevice tcp;
    ASSERT_TRUE(tcp.started);
    tcp.device.set(QStringLiteral("D"), 0, {1234});
    // The offsets cut "1234\n" into "1", "23" and "4\n". The pause keeps TCP from delivering two
    // pieces in one read.
    ASSERT_TRUE(tcp.device.fault(QStringLiteral("split"), 1, {{"at", QJsonArray{1, 3}}, {"pause_ms", 300}}));
    tcp.socket.write("R 0 1\n");
    QByteArray pieces[3];
    for (QByteArray &piece : pieces) {
        ASSERT_TRUE(tcp.socket.waitForReadyRead(3000));
        piece = tcp.socket.readAll();
    }
    EXPECT_EQ(pieces[0], QByteArray("1"));
    EXPECT_EQ(pieces[1], QByteArray("23"));
    EXPECT_EQ(pieces[2], QByteArray("4\n"));
}

TEST(ScriptedDeviceTest, OnUdpEachSenderIsOneStreamAnsweredInDatagrams)
{
    ScriptedDevice device{QString::fromLatin1(lineDevice)};
    ASSERT_TRUE(device.startUdp()) << device.lastError().toStdString();
    EXPECT_EQ(device.tcpPort(), 0);
    ASSERT_TRUE(device.set(QStringLiteral("D"), 7, {99}));
    QUdpSocket first, second;
    ASSERT_TRUE(first.bind(QHostAddress(QHostAddress::LocalHost), 0) && second.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Looks for a datagram that is already there before waiting for a new one.
    auto next = [](QUdpSocket &socket) {
        return socket.hasPendingDatagrams() || socket.waitForReadyRead(3000) ? socket.receiveDatagram().data()
                                                                             : QByteArray();
    };
    // Without its newline this is only half a request. The second sender's request comes in
    // between and must not be joined to it; the first is answered once its " 1\n" arrives.
    first.writeDatagram("R 7", QHostAddress::LocalHost, device.udpPort());
    second.writeDatagram("R 7 1\n", QHostAddress::LocalHost, device.udpPort());
    EXPECT_EQ(next(second), QByteArray("99\n"));
    first.writeDatagram(" 1\n", QHostAddress::LocalHost, device.udpPort());
    EXPECT_EQ(next(first), QByteArray("99\n"));
    // On UDP each sender counts as a connection.
    EXPECT_EQ(device.acceptedConnections(), 2);

    ASSERT_TRUE(device.fault(QStringLiteral("split"), 1, {{"at", 1}, {"pause_ms", 10}}));
    first.writeDatagram("R 7 1\n", QHostAddress::LocalHost, device.udpPort());
    EXPECT_EQ(next(first), QByteArray("9"));
    EXPECT_EQ(next(first), QByteArray("9\n"));
}

// A held reply goes out ahead of the reply to the request `until` after its
// own, in the same write (one datagram); a reply behind it waits for it,
// and one that has nothing held before it goes out at once.
TEST(ScriptedDeviceTest, AHeldReplyGoesOutInOneWriteWithTheReplyToALaterRequest)
{
    ScriptedDevice device{QString::fromLatin1(lineDevice)};
    ASSERT_TRUE(device.startUdp()) << device.lastError().toStdString();
    ASSERT_TRUE(device.set(QStringLiteral("D"), 0, {10, 11, 12}));
    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const auto ask = [&](const QByteArray &request, int waitMs) {
        socket.writeDatagram(request, QHostAddress::LocalHost, device.udpPort());
        return socket.waitForReadyRead(waitMs) ? socket.receiveDatagram().data() : QByteArray();
    };
    // With "until" 2 the reply to the first request waits for the third. The second reply queues
    // behind it, and all three leave in order in one datagram.
    ASSERT_TRUE(device.fault(QStringLiteral("hold"), 1, {{"until", 2}}));
    EXPECT_EQ(ask("R 0 1\n", 300), QByteArray());
    EXPECT_EQ(ask("R 1 1\n", 300), QByteArray()) << "behind the held one";
    EXPECT_EQ(ask("R 2 1\n", 3000), QByteArray("10\n11\n12\n"));
    EXPECT_EQ(ask("R 0 1\n", 3000), QByteArray("10\n"));
    EXPECT_FALSE(socket.hasPendingDatagrams());
}

TEST(ScriptedDeviceTest, ADeviceGoneAwayIsBackOnTheSamePort)
{
    TcpDevice tcp;
    ASSERT_TRUE(tcp.started);
    const quint16 port = tcp.device.tcpPort();
    // The call returns while the device is still away, which lets the refused connection below be
    // tried in that time.
    ASSERT_TRUE(tcp.device.goAway(1000));
    EXPECT_TRUE(tcp.socket.waitForDisconnected(3000));
    QTcpSocket refused;
    refused.connectToHost(QStringLiteral("127.0.0.1"), port);
    EXPECT_FALSE(refused.waitForConnected(3000));
    QThread::msleep(1000 + 500); // and a margin for a loaded machine
    QTcpSocket back;
    back.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(back.waitForConnected(3000));
    EXPECT_EQ(ask(back, "R 0 1\n"), QByteArray("0\n"));

    ScriptedDevice udp{QString::fromLatin1(lineDevice)};
    ASSERT_TRUE(udp.startUdp()) << udp.lastError().toStdString();
    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress(QHostAddress::LocalHost), 0));
    ASSERT_TRUE(udp.goAway(600));
    socket.writeDatagram("R 0 1\n", QHostAddress::LocalHost, udp.udpPort());
    // UDP has no connection to refuse, so silence is the sign of absence. The 300 ms wait ends
    // well inside the 600 ms away.
    EXPECT_FALSE(socket.waitForReadyRead(300));
    QThread::msleep(600 + 500); // and a margin for a loaded machine
    socket.writeDatagram("R 0 1\n", QHostAddress::LocalHost, udp.udpPort());
    ASSERT_TRUE(socket.waitForReadyRead(3000));
    EXPECT_EQ(socket.receiveDatagram().data(), QByteArray("0\n"));
    EXPECT_EQ(udp.requests().size(), 1) << "the datagram sent while away was not heard";
}

TEST(ScriptedDeviceTest, TheDeviceAnswersOnASerialLine)
{
    // Declared before the device so that it outlives it. The device opens the slave side and the
    // test talks through the master side.
    PtyPair line;
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    ScriptedDevice device{QString::fromLatin1(lineDevice)};
    ASSERT_TRUE(device.startSerial(line.slaveSide())) << device.lastError().toStdString();
    ASSERT_TRUE(device.set(QStringLiteral("D"), 3, {42}));

    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    const int fd = ::open(QFile::encodeName(line.masterSide()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "R 3 1\n", 6), 6);
    QByteArray reply;
    pollfd readable{fd, POLLIN, 0};
    // The reply may come in several reads, so they are gathered up to the newline. The 3000 ms
    // bounds each wait, and a timeout leaves the partial reply for the comparison below.
    while (!reply.endsWith('\n') && ::poll(&readable, 1, 3000) > 0) {
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        reply.append(buffer, int(n));
    }
    ::close(fd);
    EXPECT_EQ(reply, QByteArray("42\n"));
}

} // namespace
