// PeerProcess with real programs: readiness, time-outs and how they end.
#include "peerprocess.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// Signal 0 delivers nothing and only looks the process up. Only ESRCH means it is gone; EPERM
// would mean it runs under another user. An ended child that nobody has waited for still counts as
// existing.
bool processExists(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

TEST(PeerProcessLifetime, ProgramRunningForeverIsEndedAtItsMaximumLifetime)
{
    PeerProcess peer("/bin/sleep", {"1000"});
    peer.setMaxLifetime(300);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(peer.start()) << qPrintable(peer.lastError());
    EXPECT_TRUE(peer.isRunning());
    EXPECT_TRUE(waitUntil([&] { return !peer.isRunning(); }, 5000));
    // The timer started before the peer did, so the time start() took can only add to the 300 ms.
    EXPECT_GE(timer.elapsed(), 300);
}

TEST(PeerProcessLifetime, DestructorEndsProgramByItsPid)
{
    // Declared outside the block so that the process can still be looked up once the peer is
    // destroyed.
    qint64 pid = 0;
    {
        PeerProcess peer("/bin/sleep", {"1000"});
        ASSERT_TRUE(peer.start()) << qPrintable(peer.lastError());
        pid = peer.pid();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(processExists(pid));
    }
    // Holds only if the destructor also waits for the child: killed but not reaped, it would still
    // be found.
    EXPECT_FALSE(processExists(pid));
}

TEST(PeerProcessLifetime, ProgramIgnoringTerminateIsKilled)
{
    // An ignored signal stays ignored across exec, so sleep ignores TERM as well. exec also keeps
    // the shell's pid, which makes pid() that of the sleep.
    PeerProcess peer("/bin/sh", {"-c", "trap '' TERM; echo armed; exec sleep 1000"});
    // "armed" is printed after the trap is set; stopping earlier could end the shell with a plain
    // TERM and prove nothing.
    peer.setReadyLine(QRegularExpression("^armed$"));
    ASSERT_TRUE(peer.start()) << qPrintable(peer.lastError());
    const qint64 pid = peer.pid();
    peer.stop();
    EXPECT_FALSE(peer.isRunning());
    EXPECT_FALSE(processExists(pid));
}

TEST(PeerProcessLifetime, ProgramThatNeverGetsReadyFailsAtTheTimeOut)
{
    PeerProcess peer("/bin/sleep", {"1000"});
    peer.setReadyLine(QRegularExpression("^ready"));
    peer.setStartTimeout(300);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(peer.start());
    EXPECT_GE(timer.elapsed(), 300);
    // The upper bound leaves room for ending the program but is far below its 1000 s.
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_FALSE(peer.isRunning());
    EXPECT_TRUE(peer.lastError().contains(QLatin1String("within 300 ms"))) << qPrintable(peer.lastError());
}

TEST(PeerProcessLifetime, PortThatNeverOpensFailsAtTheTimeOut)
{
    // GNU sleep adds its arguments up, so the port number only lengthens the sleep and nothing
    // ever listens on it.
    PeerProcess peer("/bin/sleep", {"1000", "{port}"});
    peer.setStartTimeout(300);
    EXPECT_FALSE(peer.start());
    EXPECT_FALSE(peer.isRunning());
    EXPECT_TRUE(peer.lastError().contains(QString::number(peer.port()))) << qPrintable(peer.lastError());
}

TEST(PeerProcessLifetime, ProgramEndingBeforeReadyFailsWithWhatItSaid)
{
    PeerProcess peer("/bin/sh", {"-c", "echo no such device >&2; exit 3"});
    peer.setReadyLine(QRegularExpression("^ready"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(peer.start());
    // The program's end has to cut the wait for the ready line short.
    EXPECT_LT(timer.elapsed(), 2000);
    const QString error = peer.lastError();
    EXPECT_TRUE(error.contains(QLatin1String("ended before it was ready"))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QLatin1String("no such device"))) << qPrintable(error);
}

TEST(PeerProcessLifetime, ReadyLineMayComeOnStandardErrorAndKeepsItsCaptures)
{
    PeerProcess peer("/bin/sh",
                     {"-c", "echo noise; echo 'listening on 4711' >&2; exec sleep 1000"});
    // "noise" goes to standard output, which is not searched for this pattern.
    peer.setReadyLine(QRegularExpression("listening on (\\d+)"), QProcess::StandardError);
    ASSERT_TRUE(peer.start()) << qPrintable(peer.lastError());
    EXPECT_EQ(peer.readyMatch().captured(1), "4711");
    // The two streams are separate pipes, so "noise" may arrive after the ready line has already
    // let start() return.
    EXPECT_TRUE(waitUntil([&] { return peer.output(QProcess::StandardOutput) == "noise\n"; }, 2000));
}

TEST(PeerProcessLifetime, ThePeersPortIsHeldUntilTheEndAndRefusedOnceThePeerStops)
{
    // Forking: the start-up check's connection is served without ending the listener.
    PeerProcess peer("socat", {"TCP-LISTEN:{port},bind=127.0.0.1,reuseaddr,fork", "EXEC:cat"});
    ASSERT_TRUE(peer.start()) << qPrintable(peer.lastError());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, peer.port());
    EXPECT_TRUE(socket.waitForConnected(5000)) << qPrintable(socket.errorString());
    // Drops the connection at once, so the same socket can connect again below.
    socket.abort();

    peer.stop();
    QTcpSocket other;
    // A free port would refuse connections too, so only this failing bind shows that the number
    // stays held after stop().
    EXPECT_FALSE(other.bind(QHostAddress::LocalHost, peer.port(), QAbstractSocket::DontShareAddress))
        << "another program could take the peer's port";
    socket.connectToHost(QHostAddress::LocalHost, peer.port());
    EXPECT_FALSE(socket.waitForConnected(5000));
    EXPECT_EQ(socket.error(), QAbstractSocket::ConnectionRefusedError);
}

TEST(PeerProcessLifetime, APeerBindingItsPortWithoutAddressReuseIsToldSo)
{
    // Lacks the reuseaddr option of the test above, so socat's bind clashes with the hold on the
    // port and the error has to name the cause.
    PeerProcess peer("socat", {"TCP-LISTEN:{port},bind=127.0.0.1", "EXEC:cat"});
    EXPECT_FALSE(peer.start());
    EXPECT_TRUE(peer.lastError().contains(QLatin1String("SO_REUSEADDR"))) << qPrintable(peer.lastError());
}

TEST(PeerProcessLifetime, APeerEndingForAnotherReasonIsStartedOnce)
{
    // With sh -c the first argument after the script is $0, here the path of the runs file; the
    // port becomes $1, which the script ignores.
    QTemporaryDir folder;
    // Each run leaves a line; the port goes unused.
    PeerProcess peer("/bin/sh", {"-c", "echo run >> \"$0\"; echo no such device >&2; exit 3", folder.filePath("runs"),
                                 "{port}"});
    EXPECT_FALSE(peer.start());
    EXPECT_TRUE(peer.lastError().contains(QLatin1String("no such device"))) << qPrintable(peer.lastError());
    QFile runs(folder.filePath("runs"));
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    // The script appends, so a second start would have left "run" twice.
    EXPECT_EQ(runs.readAll(), QByteArray("run\n"));
}
