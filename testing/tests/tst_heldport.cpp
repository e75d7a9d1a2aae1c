// A held port: refused, given to nobody else, and open to the program the
// test hands it to.
#include "heldport.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QNetworkDatagram>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// True only for an active refusal. A connection that succeeds gives false, and so does one still
// pending after 5 s, as its error is then a time-out.
bool refuses(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return !socket.waitForConnected(5000) && socket.error() == QAbstractSocket::ConnectionRefusedError;
}

// The port a fresh socket bound to 127.0.0.1:`port` gets (0 when the bind
// fails); `reuse`: with SO_REUSEADDR, as Qt's servers bind.
quint16 boundPort(quint16 port, bool reuse)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    if (reuse)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    quint16 bound = 0;
    // bind reads the wanted port from address and getsockname overwrites it with the one given, so
    // port 0 comes back as the number the kernel picked.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        bound = ntohs(address.sin_port);
    ::close(fd);
    // The socket is closed by now: the number is only a report, and a later call may be given it
    // again.
    return bound;
}

} // namespace

TEST(HeldPort, RefusesConnections)
{
    const HeldPort held;
    ASSERT_NE(held.port(), 0) << qPrintable(held.error());
    EXPECT_TRUE(refuses(held.port()));
}

// Even k asks with SO_REUSEADDR and odd k without, 30000 probes of each kind, as the kernel picks
// ports differently for the two.
TEST(HeldPort, IsGivenToNoSocketAskingForAnyPort)
{
    const HeldPort held;
    ASSERT_NE(held.port(), 0) << qPrintable(held.error());
    // Twice the machine's ephemeral range: a port let go would be handed out.
    for (int k = 0; k < 60000; ++k)
        ASSERT_NE(boundPort(0, k % 2 == 0), held.port()) << k;
    // The hold must also stand against a request for its very number: the bind fails, which
    // boundPort reports as 0.
    EXPECT_EQ(boundPort(held.port(), false), 0);
}

TEST(HeldPort, AServerHandedThePortListensBesideTheHoldWhichOutlivesIt)
{
    const HeldPort held;
    ASSERT_NE(held.port(), 0) << qPrintable(held.error());
    {
        // The block ends the server and the client before the last two checks, while held lives on
        // outside it.
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, held.port())) << qPrintable(server.errorString());
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, held.port());
        // The kernel completes the connection from the listen backlog, so the server needs no
        // accept and no event loop.
        EXPECT_TRUE(client.waitForConnected(5000)) << qPrintable(client.errorString());
    }
    // A free port would be refused too, so this shows only that the server is gone; the failing
    // bind after it shows the hold.
    EXPECT_TRUE(refuses(held.port()));
    EXPECT_EQ(boundPort(held.port(), false), 0) << "the port is still held";
}

TEST(HeldPort, ASocketHandedTheUdpPortGetsEveryDatagramSentToIt)
{
    const HeldPort held(HeldPort::TcpAndUdp);
    ASSERT_NE(held.port(), 0) << qPrintable(held.error());
    QUdpSocket given;
    ASSERT_TRUE(given.bind(QHostAddress::LocalHost, held.port(), QAbstractSocket::ReuseAddressHint))
        << qPrintable(given.errorString());
    QUdpSocket sender;
    for (int k = 0; k < 20; ++k)
        sender.writeDatagram(QByteArray::number(k), QHostAddress::LocalHost, held.port());
    int received = 0;
    // One readiness may cover several datagrams, so the inner loop empties the queue before the
    // next wait. A silence of 5 s ends the outer loop with the count short.
    while (received < 20 && given.waitForReadyRead(5000)) {
        while (given.hasPendingDatagrams()) {
            // The count doubles as the expected payload, "0" to "19", so a datagram that went
            // elsewhere shows up as a mismatch here or as a short count below.
            EXPECT_EQ(given.receiveDatagram().data(), QByteArray::number(received));
            ++received;
        }
    }
    EXPECT_EQ(received, 20);
    QUdpSocket other;
    EXPECT_FALSE(other.bind(QHostAddress::LocalHost, held.port(), QAbstractSocket::DontShareAddress));
}

// A UDP socket bound to port 0 with SO_REUSEADDR may be given a port that
// another such socket holds (a peer's, another test's hold): no held UDP port
// is one of theirs.
TEST(HeldPort, AHeldUdpPortIsNoneThatASharingSocketHolds)
{
    std::vector<int> sharing;
    // A set, since the kernel may give several of these sockets the same number.
    std::set<quint16> theirs;
    const int on = 1;
    for (int k = 0; k < 2000; ++k) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            theirs.insert(ntohs(address.sin_port));
        // Kept open until the holds are checked: a closed socket gives its number up, and a hold
        // could then rightly take it.
        sharing.push_back(fd);
    }
    // The holds stay alive together, so each new one has to find a number beside all the earlier
    // ones.
    std::vector<std::unique_ptr<HeldPort>> held;
    for (int k = 0; k < 200; ++k) {
        held.push_back(std::make_unique<HeldPort>(HeldPort::Udp));
        ASSERT_NE(held.back()->port(), 0) << qPrintable(held.back()->error());
        EXPECT_EQ(theirs.count(held.back()->port()), 0u) << held.back()->port();
    }
    for (const int fd : sharing)
        ::close(fd);
}

TEST(HeldPort, AFreeUdpNumberIsBoundByTheCodeThatSharesItWithNobody)
{
    QUdpSocket taken;
    // The callback binds the offered number itself and reports whether it got it; the number it
    // accepted is the result, and 0 means none.
    const quint16 port = HeldPort::bindFreeUdpPort(
        [&](quint16 number) { return taken.bind(QHostAddress::LocalHost, number, QAbstractSocket::DontShareAddress); });
    ASSERT_NE(port, 0);
    EXPECT_EQ(taken.localPort(), port);
    // A number the code fails to bind is passed over for the next.
    int offered = 0;
    QUdpSocket second;
    const quint16 next = HeldPort::bindFreeUdpPort([&](quint16 number) {
        // The first offer makes offered 1 and is turned down without a bind; the second makes it 2
        // and is bound, hence the count of 2 below.
        ++offered;
        return offered > 1 && second.bind(QHostAddress::LocalHost, number, QAbstractSocket::DontShareAddress);
    });
    EXPECT_NE(next, 0);
    EXPECT_EQ(offered, 2);
}
