// PeerProcess behaviour that needs no program to run.
#include "heldport.h"
#include "peerprocess.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

TEST(PeerProcess, PortPlaceholderIsReplacedEverywhereByOneHeldPort)
{
    // The port is chosen and filled in by the constructor, so it can be read without start().
    const PeerProcess peer("socat", {"tcp-listen:{port},reuseaddr", "--tcp={port}", "-v"});
    ASSERT_NE(peer.port(), 0);
    const QString port = QString::number(peer.port());
    EXPECT_EQ(peer.arguments(),
              QStringList({"tcp-listen:" + port + ",reuseaddr", "--tcp=" + port, "-v"}));
}

TEST(PeerProcess, ArgumentsWithoutPlaceholderGetNoPort)
{
    // The bare word "port" is no placeholder; the braces are what counts.
    const PeerProcess peer("/bin/true", {"port"});
    EXPECT_EQ(peer.port(), 0);
    EXPECT_EQ(peer.arguments(), QStringList("port"));
}

TEST(PeerProcess, MissingProgramFailsFastWithItsName)
{
    PeerProcess peer("/nonexistent/hmi_no_such_program", {"--tcp", "{port}"});
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(peer.start());
    // The time limit shows that a failed launch is noticed at once, not after waiting for the port
    // to open.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(peer.isRunning());
    EXPECT_TRUE(peer.lastError().contains(QLatin1String("/nonexistent/hmi_no_such_program")))
        << qPrintable(peer.lastError());
}
