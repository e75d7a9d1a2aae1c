// The blocking local-socket client against a Qt local server on a thread of
// its own: connecting, one line each way, and what no server, a silent
// server, a closed connection and an over-long name give.
#include "fakelocalserver.h"
#include "foreignplant.h"
#include "klocalsocket.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

constexpr unsigned long TimeoutMs = 400;

QString uniqueName(const char *what)
{
    static int made = 0;
    return QStringLiteral("klocalsocket_test_%1_%2_%3").arg(what).arg(QCoreApplication::applicationPid()).arg(++made);
}

int send(KLocalSocket &socket, const QByteArray &text)
{
    return socket.write(reinterpret_cast<const unsigned char *>(text.constData()), text.size());
}

QByteArray receive(KLocalSocket &socket, int &result)
{
    unsigned char buffer[80];
    result = socket.read(buffer, sizeof buffer);
    return result > 0 ? QByteArray(reinterpret_cast<const char *>(buffer), result) : QByteArray();
}

QByteArray echo(const QByteArray &line)
{
    return "re:" + line;
}

} // namespace

TEST(KLocalSocket, SendsALineAndReadsTheReply)
{
    const QString name = uniqueName("echo");
    FakeLocalServer server(name, echo);
    ASSERT_TRUE(server.listen());
    KLocalSocket socket(TimeoutMs);
    EXPECT_FALSE(socket.isConnected());
    ASSERT_TRUE(socket.connect(name));
    EXPECT_TRUE(socket.isConnected());
    EXPECT_EQ(send(socket, "hello\n"), 6);
    int result = 0;
    EXPECT_EQ(receive(socket, result), QByteArray("re:hello\n"));

    // Connecting again keeps the connection it has.
    EXPECT_TRUE(socket.connect(name));
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(socket.disconnect());
    EXPECT_FALSE(socket.isConnected());
    EXPECT_TRUE(socket.disconnect());
}

TEST(KLocalSocket, WithNoServerFailsAtOnceAndStaysClosed)
{
    KLocalSocket socket(3000);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(socket.connect(uniqueName("none")));
    EXPECT_LT(elapsed.elapsed(), 1000);
    EXPECT_FALSE(socket.isConnected());
}

TEST(KLocalSocket, ASilentServerTimesTheReadOut)
{
    const QString name = uniqueName("silent");
    FakeLocalServer server(name);
    ASSERT_TRUE(server.listen());
    KLocalSocket socket(TimeoutMs);
    ASSERT_TRUE(socket.connect(name));
    ASSERT_EQ(send(socket, "anyone?\n"), 8);
    QElapsedTimer elapsed;
    elapsed.start();
    int result = 1;
    receive(socket, result);
    EXPECT_EQ(result, -1);
    EXPECT_GE(elapsed.elapsed(), qint64(TimeoutMs) - 50);
    EXPECT_LT(elapsed.elapsed(), qint64(TimeoutMs) + 1000);
    // A failed read leaves the connection to the caller.
    EXPECT_TRUE(socket.isConnected());
}

TEST(KLocalSocket, AClosedConnectionReadsZeroAndFailsTheWriteWithoutEndingTheProcess)
{
    const QString name = uniqueName("closing");
    FakeLocalServer server(name);
    server.setClosing(true);
    ASSERT_TRUE(server.listen());
    KLocalSocket socket(TimeoutMs);
    ASSERT_TRUE(socket.connect(name));
    ASSERT_TRUE(waitUntil([&] { return server.connections() == 1; }, 2000));
    int result = 1;
    receive(socket, result);
    EXPECT_EQ(result, 0);
    // The first send may still land in the closed peer's buffer; the next fails.
    bool failed = false;
    for (int i = 0; i < 3 && !failed; ++i)
        failed = send(socket, "late\n") <= 0;
    EXPECT_TRUE(failed);
    // Only the pending error counts: the close goes unnoticed.
    EXPECT_TRUE(socket.isConnected());
}

TEST(KLocalSocket, ANameTooLongForTheSocketPathFails)
{
    const int room = 108 - 1 - (QDir::tempPath().toLatin1().size() + 1);
    const QString fits = QString(room, QLatin1Char('n'));
    const QString overLong = fits + QLatin1Char('n');

    FakeLocalServer server(fits);
    ASSERT_TRUE(server.listen());
    KLocalSocket socket(TimeoutMs);
    EXPECT_TRUE(socket.connect(fits));
    socket.disconnect();
    EXPECT_FALSE(socket.connect(overLong));
    EXPECT_FALSE(socket.isConnected());
    EXPECT_FALSE(socket.connect(QString(4096, QLatin1Char('x'))));
}

// The server's name lies in the temporary folder every account shares:
// one another account listens with under it first is not connected to.
TEST(KLocalSocket, AServerOfAnotherUserIsRefused)
{
    if (!ForeignPlant::asOtherUser())
        GTEST_SKIP() << "only a test run as root can listen as another user";
    ForeignPlant plant;
    ASSERT_TRUE(plant.isValid());
    const QString name = uniqueName("planted");
    ASSERT_TRUE(plant.plantListener(QDir(QDir::tempPath()).filePath(name)));
    KLocalSocket socket(3000);
    EXPECT_FALSE(socket.connect(name));
    EXPECT_FALSE(socket.isConnected());
}
