// The pass-through of the serial VS driver with socat as the network
// client, over TCP and UDP on 127.0.0.1, while a poll thread reads through
// the same driver; the PLC is a scripted channel. Also: a port that is
// taken, and the UDP and TCP variants, which serve no pass-through.
#include "drivervigorbin.h"
#include "drivervigorbinethernet.h"
#include "heldport.h"
#include "messagecapture.h"
#include "passthroughclient.h"
#include "scriptedchannel.h"
#include "tempappdir.h"
#include "vigorlistener.h"
#include "vigortesting.h"
#include "waituntil.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QTcpServer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class VigorListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid());
        tcpPort = passThroughPort.port();
        ASSERT_NE(tcpPort, 0) << qPrintable(passThroughPort.error());
        // The UDP socket binds its number for itself alone: it takes any
        // free one and tells it.
        ASSERT_TRUE(app.writeFile(QStringLiteral("vigor_passthrough.ini"),
                                  QStringLiteral("address=127.0.0.1\ntcp_port=%1\nudp_port=0\npeers=127.0.0.1, ::1\n")
                                      .arg(tcpPort)
                                      .toLatin1()));
        plc.setResponder(vsAnswer);
    }

    // The UDP port the pass-through started since `told` began told it serves.
    static quint16 udpPortTold(const MessageCapture &told)
    {
        return servedPassThroughPort(told.lines().join('\n'), "UDP");
    }

    TempAppDir app;
    const HeldPort passThroughPort;
    quint16 tcpPort = 0;
    ScriptedChannel plc;
};

} // namespace

TEST_F(VigorListenerTest, ClientsOnTcpAndUdpAreAnsweredWhileThePollThreadReads)
{
    DriverVigorBin driver;
    const MessageCapture told;
    ASSERT_TRUE(driver.initialize(&plc));
    const quint16 udpPort = udpPortTold(told);
    ASSERT_NE(udpPort, 0) << qPrintable(told.lines().join('\n'));

    std::atomic<bool> polling{true};
    std::atomic<int> reads{0};
    std::atomic<int> wrong{0};
    std::thread poll([&] {
        while (polling) {
            const QByteArray values = driver.read(&plc, driverCommand("D7", CommunicatorCommand::WordType, 2));
            if (values != vsValues(QByteArray::fromHex("070000"), 4))
                ++wrong;
            ++reads;
        }
    });
    // The clients come once the poll thread reads.
    EXPECT_TRUE(waitUntil([&] { return reads > 0; }, 30000));
    const QByteArray request = vsReadRequest(1);
    const QByteArray expected = vsAnswer(request);
    EXPECT_EQ(passThroughExchange("TCP", tcpPort, request).toHex(' '), expected.toHex(' '));
    EXPECT_EQ(passThroughExchange("UDP", udpPort, request).toHex(' '), expected.toHex(' '));
    polling = false;
    poll.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(plc.sent.contains(request));
}

// A turn of the pass-through that sends nothing passes to the next
// request: a listed client's read that waited through the rest behind a
// datagram of an unlisted peer is answered, not left waiting for an event
// that never comes.
TEST_F(VigorListenerTest, ARequestWaitingBehindAnUnlistedPeersDatagramIsAnswered)
{
    // The PLC holds its answer to the first request until the others wait,
    // and then takes a while over it: the pass-through rests twice as long.
    QSemaphore asked;
    QSemaphore mayAnswer;
    std::atomic<bool> first{true};
    plc.setResponder([&](const QByteArray &request) {
        if (first.exchange(false)) {
            asked.release();
            mayAnswer.tryAcquire(1, PassThroughReplyMs);
            QThread::msleep(100);
        }
        return vsAnswer(request);
    });
    DriverVigorBin driver;
    const MessageCapture told;
    ASSERT_TRUE(driver.initialize(&plc));
    const quint16 udpPort = udpPortTold(told);
    ASSERT_NE(udpPort, 0) << qPrintable(told.lines().join('\n'));
    const QByteArray request = vsReadRequest(1);
    PassThroughClient answeredFirst("TCP", tcpPort);
    ASSERT_TRUE(answeredFirst.send(request));
    ASSERT_TRUE(asked.tryAcquire(1, PassThroughReplyMs));
    // The datagram is served on the first turn after the rest (UDP's).
    PassThroughClient unlisted("UDP", udpPort, QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(unlisted.send(request));
    PassThroughClient waiting("TCP", tcpPort);
    ASSERT_TRUE(waiting.send(request));
    mayAnswer.release();

    const QByteArray expected = vsAnswer(request);
    EXPECT_EQ(answeredFirst.reply().toHex(' '), expected.toHex(' '));
    EXPECT_EQ(waiting.reply().toHex(' '), expected.toHex(' ')) << qPrintable(told.lines().join('\n'));
    EXPECT_TRUE(unlisted.arrived().isEmpty());
    EXPECT_TRUE(told.contains(QStringLiteral("VS pass-through: 127.0.0.2 is not a listed peer; refused")))
        << qPrintable(told.lines().join('\n'));
}

TEST_F(VigorListenerTest, AReplyOfAnotherStationIsNotPassedBack)
{
    DriverVigorBin driver;
    MessageCapture messages;
    ASSERT_TRUE(driver.initialize(&plc));
    const quint16 udpPort = udpPortTold(messages);
    // The PLC answers the station the client names; the link's is 1.
    const QByteArray request = vsReadRequest(2);
    const QString nothing = QStringLiteral("VS pass-through: nothing passed back: invalid response header");
    EXPECT_TRUE(passThroughExchange("TCP", tcpPort, request, QString(), PassThroughReplyMs, [&] {
                    return messages.contains(nothing);
                }).isEmpty());
    EXPECT_TRUE(plc.sent.contains(request));
    EXPECT_TRUE(messages.contains(nothing)) << qPrintable(messages.lines().join('\n'));
    EXPECT_FALSE(driver.hasError());
    // Escaped stations come through whole.
    plc.setStation(16);
    const QByteArray escaped = vsReadRequest(16);
    EXPECT_EQ(passThroughExchange("UDP", udpPort, escaped), vsAnswer(escaped));
}

TEST_F(VigorListenerTest, ATakenPortIsLoggedAndTheOtherStillServes)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, tcpPort));
    MessageCapture messages;
    {
        VigorListener listener(nullptr, &plc, VigorListener::Settings::load());
        EXPECT_EQ(listener.tcpPort(), 0);
        EXPECT_NE(listener.udpPort(), 0);
        EXPECT_EQ(udpPortTold(messages), listener.udpPort());
    }
    EXPECT_TRUE(messages.contains(QStringLiteral("VS pass-through: TCP port %1 is not served").arg(tcpPort)));
}

// A UDP port another socket holds is told not served; the TCP port serves
// on, and nothing asks the unbound UDP socket for datagrams.
TEST_F(VigorListenerTest, ATakenUdpPortIsLoggedAndTcpStillServes)
{
    QUdpSocket other;
    ASSERT_TRUE(other.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    ASSERT_TRUE(app.writeFile(QStringLiteral("vigor_passthrough.ini"),
                              QStringLiteral("address=127.0.0.1\ntcp_port=%1\nudp_port=%2\npeers=127.0.0.1\n")
                                  .arg(tcpPort)
                                  .arg(other.localPort())
                                  .toLatin1()));
    const MessageCapture told;
    DriverVigorBin driver;
    ASSERT_TRUE(driver.initialize(&plc));
    const QByteArray request = vsReadRequest(1);
    EXPECT_EQ(passThroughExchange("TCP", tcpPort, request).toHex(' '), vsAnswer(request).toHex(' '));
    EXPECT_TRUE(told.contains(QStringLiteral("VS pass-through: UDP port %1 is not served").arg(other.localPort())));
    EXPECT_FALSE(told.contains(QStringLiteral("hasPendingDatagrams"))) << qPrintable(told.lines().join('\n'));
}

TEST_F(VigorListenerTest, TheSettingsDefaultToEveryAddressOnPorts23And33)
{
    ASSERT_TRUE(QFile::remove(VigorListener::Settings::fileName()));
    const VigorListener::Settings settings = VigorListener::Settings::load();
    EXPECT_EQ(settings.address, QHostAddress(QHostAddress::Any));
    EXPECT_EQ(settings.tcpPort, 23);
    EXPECT_EQ(settings.udpPort, 33);
    EXPECT_TRUE(settings.peers.isEmpty());
}

// The door opens only for listed peers: with none, nothing listens.
TEST_F(VigorListenerTest, WithNoPeerListedNothingListens)
{
    ASSERT_TRUE(app.writeFile(QStringLiteral("vigor_passthrough.ini"),
                              QStringLiteral("address=127.0.0.1\ntcp_port=%1\nudp_port=0\n").arg(tcpPort).toLatin1()));
    MessageCapture messages;
    VigorListener listener(nullptr, &plc, VigorListener::Settings::load());
    EXPECT_EQ(listener.tcpPort(), 0);
    EXPECT_EQ(listener.udpPort(), 0);
    EXPECT_TRUE(messages.contains(QStringLiteral("VS pass-through: no peer is listed")));
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, tcpPort));
}

// Peers are listed as addresses, one text with commas or a list; an IPv4
// peer is the same as IPv4 or IPv4-mapped IPv6, and a text that is no
// address is left out.
TEST_F(VigorListenerTest, ListedPeersAreAddresses)
{
    ASSERT_TRUE(app.writeFile(QStringLiteral("vigor_passthrough.ini"), "peers=127.0.0.2, fe80::1, nonsense\n"));
    MessageCapture messages;
    const ListedPeers peers = VigorListener::Settings::load().peers;
    EXPECT_EQ(peers.addresses().size(), 2);
    EXPECT_TRUE(peers.contains(QHostAddress(QStringLiteral("127.0.0.2"))));
    EXPECT_TRUE(peers.contains(QHostAddress(QStringLiteral("::ffff:127.0.0.2"))));
    EXPECT_TRUE(peers.contains(QHostAddress(QStringLiteral("fe80::1"))));
    EXPECT_FALSE(peers.contains(QHostAddress(QStringLiteral("127.0.0.1"))));
    EXPECT_FALSE(peers.contains(QHostAddress()));
    EXPECT_TRUE(messages.contains(QStringLiteral("\"nonsense\" in peers is no address")));
}

TEST_F(VigorListenerTest, TheUdpAndTcpVariantsServeNoPassThrough)
{
    DriverVigorBin_UDP udp;
    DriverVigorBin_TCP tcp;
    const MessageCapture messages;
    EXPECT_TRUE(udp.initialize(&plc));
    EXPECT_TRUE(tcp.initialize(&plc));
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, tcpPort));
    EXPECT_TRUE(messages.linesContaining(QStringLiteral("VS pass-through")).isEmpty())
        << qPrintable(messages.lines().join('\n'));
}
