/*
 * Drives the client against the counterparts it may meet: a port that never answers, no connection
 * at all, a server that accepts but stays silent, and a real server. The ready handshake is a
 * separate channel over a local socket and needs no resource server. Client calls block the
 * calling thread, so the real server runs on a thread of its own. Many checks measure time, with
 * lower bounds to prove that a wait took place and upper bounds to prove that it ended.
 */
#include "kresourceclient.h"
#include "kresourceendpoint.h"
#include "messageboxrecorder.h"
#include "messagecapture.h"
#include "peerprocess.h"
#include "resourcetesting.h"
#include "tempappdir.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ResourceTesting;

namespace {

class KResourceClientTest : public ::testing::Test
{
protected:
    // useOwnPort() also resets the waits, so the short ones some tests set do not reach the next
    // test. A test that wants its own waits sets them in its body, after this.
    void SetUp() override
    {
        showKernelSocketTable();
        useOwnPort();
        MessageBoxRecorder::clear();
    }
    // A failed connect asks the application to end; no loop of this test
    // may take that.
    void TearDown() override { QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall); }

    // Calls the method by name through the meta-object, directly in this thread. True means only
    // that the call was made, not that the handshake went through.
    bool tryConnectServer(KResourceClient &client)
    {
        return QMetaObject::invokeMethod(&client, "tryConnectServer");
    }
};

// A listener on the endpoint's port whose accept queue is full, so that
// further connects wait without an answer.
class FullListener
{
public:
    FullListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Beside the hold of the endpoint's port (see useOwnPort).
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(KResourceEndpoint::port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Nothing ever calls accept(), so connections that complete stay in the queue and keep it
        // full.
        m_listening = ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                      && ::listen(m_fd, 0) == 0;
        // The queue holds one connection more than the backlog.
        for (auto &filler : m_fillers) {
            filler.connectToHost(QHostAddress::LocalHost, KResourceEndpoint::port());
            // The result is ignored: a filler that gets no answer within 200 ms only shows that
            // the queue is full already.
            filler.waitForConnected(200);
        }
    }
    ~FullListener() { ::close(m_fd); }
    bool isListening() const { return m_listening; }

private:
    int m_fd = -1;
    bool m_listening = false;
    // Kept as members because the queue stays full only while these connections exist.
    QTcpSocket m_fillers[2];
};

} // namespace

// The full queue matters for the timing. A port without a listener would refuse at once, and the
// tries would not use up their connect waits.
TEST_F(KResourceClientTest, NoServerAfterAllTriesTellsTheUserAndAsksTheApplicationToEnd)
{
    FullListener listener;
    ASSERT_TRUE(listener.isListening());
    KResourceEndpoint::setWaits({2, 300, 300});
    KResourceClient client;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(client.connect(QString()));
    // Two tries of 300 ms make 600 ms; 50 ms are allowed for timer inaccuracy.
    EXPECT_GE(timer.elapsed(), 2 * 300 - 50) << "each try waits its connect wait";
    EXPECT_LT(timer.elapsed(), 3000);
    const QList<MessageBoxHook::Request> boxes = MessageBoxRecorder::requests();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.at(0).title, "Error in opening database");
    EXPECT_EQ(boxes.at(0).text, "Error in opening database. Please restart the editor or contact your IT service.");
    EXPECT_EQ(boxes.at(0).parent, nullptr);
}

// connect() is never called here. Each getter has to give its empty value and each setter false,
// while the locale falls back to the system's. The final shutdownServer() has no result to check;
// it only has to return.
TEST_F(KResourceClientTest, CallsWithoutAConnectionGiveEmptyResults)
{
    KResourceClient client;
    EXPECT_TRUE(client.getServerVersion().isEmpty());
    EXPECT_TRUE(client.echo("x").isEmpty());
    EXPECT_FALSE(client.getValue("a").isValid());
    EXPECT_FALSE(client.setValue("a", "b"));
    EXPECT_TRUE(client.getObjectData("a").isEmpty());
    QByteArray data("x");
    EXPECT_FALSE(client.setObjectData("a", data));
    EXPECT_FALSE(client.setObjectKey("a", "b"));
    EXPECT_FALSE(client.setConnectedProperty("a", "b"));
    EXPECT_TRUE(client.getConnectedProperty("a").isEmpty());
    EXPECT_EQ(client.applicationLocale(), QLocale::system().name());
    client.shutdownServer();
}

// The path is passed by reference and changed in place, even without a connection. Quotes are
// added without looking for existing ones, so a caller that reuses the variable gets them twice.
TEST_F(KResourceClientTest, OpenWXRQuotesTheCallersPath)
{
    KResourceClient client;
    QString path = QStringLiteral("/projects/a.wxr");
    client.openWXR(path);
    EXPECT_EQ(path, "\"/projects/a.wxr\"");
    client.openWXR(path);
    EXPECT_EQ(path, "\"\"/projects/a.wxr\"\"");
}

TEST_F(KResourceClientTest, ASilentServerGivesEmptyResultsWithinTheWait)
{
    QTcpServer silent;
    // Listening is enough for connect() to succeed, since the kernel completes the connection
    // without the program accepting it. No reply ever follows.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, KResourceEndpoint::port()));
    const int replyWaitMs = 1000;
    KResourceEndpoint::setWaits({1, 2000, replyWaitMs});
    KResourceClient client;
    ASSERT_TRUE(client.connect(QString()));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(client.getServerVersion().isEmpty());
    EXPECT_LT(timer.elapsed(), 4 * replyWaitMs);
    timer.restart();
    // The first missing reply ends the connection, so this call fails right away. Its limit of 500
    // ms lies well below the 1000 ms a second reply wait would take.
    EXPECT_FALSE(client.setValue("a", "b")) << "the connection is given up";
    EXPECT_LT(timer.elapsed(), replyWaitMs / 2) << "no second wait for a reply";
}

TEST_F(KResourceClientTest, WaitForCMDReadyLooksEveryHalfSecond)
{
    KResourceClient client;
    struct Case
    {
        int ms;
        int sleeps;
    };
    // The number of half-second sleeps is (ms + 500) / 500, rounded up: -500 gives 0, -499 gives
    // 1, 0 gives 1 and 1000 gives 3. With -500 the call is thus a single look without any sleep,
    // which the retry test below uses for polling.
    for (const Case &c : {Case{-500, 0}, Case{-499, 1}, Case{0, 1}, Case{1000, 3}}) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(client.waitForCMDReady(c.ms)) << c.ms;
        EXPECT_GE(timer.elapsed(), c.sleeps * 500 - 20) << c.ms;
        EXPECT_LT(timer.elapsed(), c.sleeps * 500 + 400) << c.ms;
    }
}

TEST_F(KResourceClientTest, TheReadyHandshakeWritesTwentySevenAndSetsReady)
{
    QTemporaryDir folder;
    QLocalServer local;
    ASSERT_TRUE(local.listen(folder.filePath("ready")));
    KResourceClient client;
    int connectedSignals = 0;
    QObject::connect(&client, &KResourceClient::sigConnected, [&] { ++connectedSignals; });
    client.setReadyServerName(local.fullServerName());
    ASSERT_TRUE(tryConnectServer(client));
    EXPECT_EQ(connectedSignals, 1);

    QByteArray received;
    ASSERT_TRUE(waitUntil([&] {
        // nextPendingConnection() hands out a connection once, so the peer is parented and named
        // here to be found again in later rounds. The two bytes may arrive in separate rounds,
        // hence the adding up.
        if (QLocalSocket *peer = local.nextPendingConnection())
            peer->setParent(&local), peer->setObjectName("peer");
        if (auto *peer = local.findChild<QLocalSocket *>("peer"))
            received += peer->readAll();
        return received.size() >= 2;
    }));
    // 27 as a two-byte number with the high byte first: 0x001b.
    EXPECT_EQ(received.toHex(), "001b");
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(client.waitForCMDReady(10000));
    EXPECT_LT(timer.elapsed(), 500) << "before its first half-second look";
}

TEST_F(KResourceClientTest, TheHandshakeTriesAgainEverySecondUntilItsTriesRunOut)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("late");
    KResourceClient client;
    client.setReadyServerName(name);
    client.setReadyRetries(3);
    ASSERT_TRUE(tryConnectServer(client));
    // Nobody listens under this name yet, so the first try has failed and the client is not ready.
    // The remaining tries are what the next check depends on.
    EXPECT_FALSE(client.waitForCMDReady(-500));

    QLocalServer late;
    ASSERT_TRUE(late.listen(name));
    // With a try every second, 3000 ms leave room for more than one further try after the server
    // appears.
    EXPECT_TRUE(waitUntil([&] { return client.waitForCMDReady(-500); }, 3000)) << "the next try finds the server";

    KResourceClient exhausted;
    exhausted.setReadyServerName(folder.filePath("never"));
    exhausted.setReadyRetries(1);
    // The capture has to exist before the call, because with a single try the error is already
    // logged when tryConnectServer() returns.
    MessageCapture log;
    ASSERT_TRUE(tryConnectServer(exhausted));
    EXPECT_TRUE(log.contains("connect to server error"));
}

TEST_F(KResourceClientTest, TestWritesTheVersionAndAnEcho)
{
    // The order of declaration matters: on leaving, the client goes first, then the server's
    // thread ends and drops the store, and the folder holding the file goes last.
    TempAppDir app;
    ServerThread server;
    ASSERT_EQ(server.startServer(), KResourceServer::Start::Listening);
    KResourceClient client;
    ASSERT_TRUE(client.connect(QString()));
    MessageCapture log;
    client.test();
    EXPECT_TRUE(log.lines().contains("Pirel Editor Server version 2.0.1"));
    EXPECT_TRUE(log.lines().contains("Echosdfgh....."));
}
