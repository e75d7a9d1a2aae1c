// The reply time-out against a local HTTP endpoint that answers at once or never.

#include "qreplytimeout.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Answers every request with "ok", or, when silent, never.
class Endpoint
{
public:
    explicit Endpoint(bool silent)
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, silent] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            if (silent)
                return;
            QObject::connect(socket, &QTcpSocket::readyRead, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            });
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
};

} // namespace

TEST(QReplyTimeout, ARunningReplyIsClosedWhenTheTimeIsUp)
{
    Endpoint endpoint(true);
    QNetworkAccessManager manager;
    // Started before the time-out's own timer, which a later clock would
    // give a head start.
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = manager.get(QNetworkRequest(endpoint.url()));
    new QReplyTimeout(reply, 300);
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }, 5000));
    EXPECT_GE(timer.elapsed(), 250);
    EXPECT_FALSE(reply->isRunning());
    EXPECT_EQ(reply->findChildren<QReplyTimeout *>().size(), 1);
    delete reply;
}

TEST(QReplyTimeout, AFinishedReplyIsLeftAlone)
{
    Endpoint endpoint(false);
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(endpoint.url()));
    QPointer<QReplyTimeout> timeout = new QReplyTimeout(reply, 300);
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_FALSE(waitUntil([] { return false; }, 500));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), QByteArray("ok"));
    delete reply;
    // It goes with the reply.
    EXPECT_TRUE(timeout.isNull());
}
