// The simple file client against a loopback server of the test that
// answers its protocol: in pieces, with a lying length, or not at all.
#include "simplefileclient.h"
#include "waituntil.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a reply head of FrameSize bytes: type in bytes 0 to 3, length in bytes 4 to 7, both
// little-endian. The rest is 0x55 rather than zero, so filler taken for file data would show up in
// the comparison.
QByteArray head(qint32 type, qint32 length)
{
    QByteArray frame(SimpleFileClient::FrameSize, '\x55');
    qToLittleEndian<qint32>(type, frame.data());
    qToLittleEndian<qint32>(length, frame.data() + 4);
    return frame;
}

// Byte i is i * 7 cut to eight bits. As 7 is odd the pattern repeats only after 256 bytes, so two
// pieces of 300 bytes put together in the wrong order compare unequal.
QByteArray payload(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7);
    return bytes;
}

// Takes one request frame per connection and answers with `answer`, a list
// of pieces sent one after another.
class FileServer
{
public:
    explicit FileServer(QList<QByteArray> answer)
        : m_answer(std::move(answer))
    {
        // No port is given, so the system picks a free one; port() tells the test which.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket *peer = m_server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
                // A request may arrive in parts. Nothing is taken until the whole frame is there;
                // the next readyRead looks again.
                if (peer->bytesAvailable() < SimpleFileClient::FrameSize)
                    return;
                requests << peer->read(SimpleFileClient::FrameSize);
                for (const QByteArray &piece : qAsConst(m_answer)) {
                    peer->write(piece);
                    peer->flush();
                    // Pushes each piece out before the next is written, which makes it likely,
                    // though TCP does not promise it, that the client sees them apart.
                    peer->waitForBytesWritten(1000);
                }
            });
        });
    }
    int port() const { return m_server.serverPort(); }

    QList<QByteArray> requests;

private:
    QTcpServer m_server;
    QList<QByteArray> m_answer;
};

class SimpleFileClientTest : public ::testing::Test
{
protected:
    // Sends one request and waits until either signal has come or three seconds have passed.
    // Running out of time fails nothing here, so the tests check the counts of both spies
    // afterwards.
    void fetch(FileServer &server, const QString &name = "scan-0042.png")
    {
        client.setHost("127.0.0.1", server.port());
        ASSERT_TRUE(client.requestData(name));
        waitUntil([&] { return ready.count() + failed.count() > 0; }, 3000);
    }

    // Declared before the spies: members are initialised in this order, and both spies connect to
    // the client.
    SimpleFileClient client;
    QSignalSpy ready{&client, &SimpleFileClient::dataReady};
    QSignalSpy failed{&client, &SimpleFileClient::requestFailed};
};

TEST(SimpleFileClientFrame, TheNameGoesAfterTypeAndZeroClosedByAZeroByte)
{
    const QByteArray frame = SimpleFileClient::requestFrame("0123456789");
    ASSERT_EQ(frame.size(), 64);
    // Type 1, then four zero bytes. The explicit size keeps the literal from ending at its first
    // zero.
    EXPECT_EQ(frame.left(8), QByteArray("\x01\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(frame.mid(8, 11), QByteArray("0123456789\0", 11));
    // Eight bytes come before the name, which leaves 56 of the 64. The closing zero takes one, so
    // 55 characters fit and 56 give an empty frame.
    EXPECT_EQ(SimpleFileClient::requestFrame(QString(55, 'x')).size(), 64);
    EXPECT_TRUE(SimpleFileClient::requestFrame(QString(56, 'x')).isEmpty());
}

struct PieceCase
{
    const char *name;
    // Sizes cut one after another from the front of head plus file; what is left over goes out as
    // a last piece.
    QList<int> pieces;
    int length;
};

class PiecedAnswers : public SimpleFileClientTest, public ::testing::WithParamInterface<PieceCase>
{
};

TEST_P(PiecedAnswers, TheFileComesWholeAndOnce)
{
    const PieceCase c = GetParam();
    const QByteArray file = payload(c.length);
    QList<QByteArray> answer;
    // For SplitHead the 64 + 500 bytes go out as 10, 60 and 494: the head is spread over two
    // pieces, and the second also carries the first six bytes of the file.
    QByteArray all = head(2, c.length) + file;
    for (int size : c.pieces) {
        answer << all.left(size);
        all.remove(0, size);
    }
    if (!all.isEmpty())
        answer << all;
    FileServer server(answer);
    fetch(server);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests.at(0), SimpleFileClient::requestFrame("scan-0042.png"));
    // One more turn of the event loop lets a second dataReady or a late failure come in before the
    // counts are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(client.getData(), file);
}

INSTANTIATE_TEST_SUITE_P(Pieces, PiecedAnswers,
                         ::testing::Values(PieceCase{"OnePiece", {}, 1000},
                                           PieceCase{"HeadThenThreePieces", {64, 300, 300}, 1000},
                                           PieceCase{"SplitHead", {10, 60}, 500}, PieceCase{"Empty", {}, 0}),
                         [](const auto &info) { return info.param.name; });

struct LieCase
{
    const char *name;
    QList<QByteArray> answer;
};

class LyingServers : public SimpleFileClientTest, public ::testing::WithParamInterface<LieCase>
{
};

TEST_P(LyingServers, EndTheExchangeWithAFailure)
{
    FileServer server(GetParam().answer);
    // Must stay well below the 3000 ms that fetch() waits, or the counts would be checked before
    // the client gives up.
    client.setTimeout(300);
    fetch(server);
    EXPECT_EQ(ready.count(), 0);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
    // Some answers bring 20 bytes before the exchange fails; they must not be left to pass for a
    // file.
    EXPECT_TRUE(client.getData().isEmpty());
}

// Negative and Huge lie in the length itself, just past the limit in the second case.
// ShortOfTheLength stops at 20 of 100 bytes and Silent sends nothing while the connection stays
// open, so these two end through the timeout.
INSTANTIATE_TEST_SUITE_P(
    Answers, LyingServers,
    ::testing::Values(LieCase{"Negative", {head(2, -5)}},
                      LieCase{"Huge", {head(2, SimpleFileClient::MaximumLength + 1)}},
                      LieCase{"MoreThanAnnounced", {head(2, 10) + payload(20)}},
                      LieCase{"ShortOfTheLength", {head(2, 100) + payload(20)}},
                      LieCase{"Silent", {}}),
    [](const auto &info) { return info.param.name; });

TEST_F(SimpleFileClientTest, AHeadOfAnotherTypeIsPassedOver)
{
    // The first head announces four bytes, but the next thing sent is the head of type 2. A client
    // that believed that length would swallow part of it.
    FileServer server({head(9, 4), head(2, 3) + "abc"});
    fetch(server);
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(client.getData(), "abc");
}

TEST_F(SimpleFileClientTest, ANewRequestDropsTheOneUnderWay)
{
    FileServer slow({head(2, 100) + payload(20)});
    client.setHost("127.0.0.1", slow.port());
    client.requestData("first");
    // With 20 of the 100 announced bytes in, the first exchange is certain to be under way when
    // the second starts.
    ASSERT_TRUE(waitUntil([&] { return client.getData().size() == 20; }, 3000));
    FileServer quick({head(2, 2) + "ok"});
    fetch(quick, "second");
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(client.getData(), "ok");
    // The spies have counted since the first request, so the dropped exchange has to end without a
    // signal.
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(SimpleFileClientTest, ABigAnnouncementHoldsNoMoreMemoryThanTheBytesThatCame)
{
    FileServer server({head(2, SimpleFileClient::MaximumLength) + payload(20)});
    client.setHost("127.0.0.1", server.port());
    ASSERT_TRUE(client.requestData("big"));
    ASSERT_TRUE(waitUntil([&] { return client.getData().size() == 20; }, 3000));
    // Capacity is checked because a buffer reserved for the announced length would still report a
    // size of 20.
    EXPECT_LT(client.getData().capacity(), 64 * 1024);
}

TEST_F(SimpleFileClientTest, ANameTooLongIsRefused)
{
    EXPECT_FALSE(client.requestData(QString(60, 'n')));
    EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
}

} // namespace
