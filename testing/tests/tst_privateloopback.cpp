// A loopback of the process's own: entered before main(), up, shared with
// the programs a test starts, and apart from the machine's.
#include "privateloopback.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const PrivateLoopback ownLoopback;

// The network namespace of `process` ("self" or a number), as "net:[id]".
QString networkOf(const QString &process)
{
    char target[64] = {};
    const QByteArray link = QStringLiteral("/proc/%1/ns/net").arg(process).toLocal8Bit();
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    return length > 0 ? QString::fromLatin1(target, int(length)) : QString();
}

} // namespace

TEST(PrivateLoopback, IsApartFromTheParentsAndSharedWithTheProgramsStarted)
{
    ASSERT_TRUE(ownLoopback.isOwn());
    const QString own = networkOf(QStringLiteral("self"));
    ASSERT_FALSE(own.isEmpty());
    EXPECT_NE(own, networkOf(QString::number(::getppid())));
    QProcess child;
    child.start(QStringLiteral("readlink"), {QStringLiteral("/proc/self/ns/net")});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(child.readAllStandardOutput()).trimmed(), own);
}

// The addresses the tests use: 127.0.0.1, the others of 127.0.0.0/8, ::1.
TEST(PrivateLoopback, CarriesDatagramsBetweenItsAddresses)
{
    ASSERT_TRUE(ownLoopback.isOwn());
    for (const char *address : {"127.0.0.1", "127.0.0.2", "::1"}) {
        const QHostAddress host{QLatin1String(address)};
        QUdpSocket receiver;
        ASSERT_TRUE(receiver.bind(host, 0)) << address << ": " << qPrintable(receiver.errorString());
        QUdpSocket sender;
        ASSERT_EQ(sender.writeDatagram("up", host, receiver.localPort()), 2) << address;
        ASSERT_TRUE(receiver.waitForReadyRead(30000)) << address;
        EXPECT_EQ(receiver.receiveDatagram().data(), QByteArray("up")) << address;
    }
}
