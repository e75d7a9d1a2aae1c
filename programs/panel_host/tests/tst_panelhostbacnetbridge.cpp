// The bridge server's life through the host (bacnetbridgehost.h): the
// server ends with the last host that uses it; a killed or hung server is
// followed by exactly one new one, and a line that goes away is served
// again when it is back. Every host on the line has its session served.
#include "bacnetbridgehost.h"
#include "bridgelinelock.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

// A line put back is opened again within the pacing's pause (two seconds
// after ten failed tries).
constexpr int LineReopenedMs = 3000;
// Then the server waits, as any MS/TP master joining a line, until the
// master that kept the line polls its address: up to one round of polls
// over the 127 addresses, 95 ms each.
constexpr int ValuesBackMs = 20000;

qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &text : status.readAll().split('\n')) {
        if (text.startsWith("VmRSS:"))
            return text.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// User and system time in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // After the name: state is field 3, utime 14 and stime 15.
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

} // namespace

TEST_F(PanelHostBacnetBridge, WatchesObjectsThroughTheServerItStartsAndEndsWithIt)
{
    open();
    // The first run frees the port, starts the server and waits for it to serve.
    const HostRun first = run({"--watch", "bac_ai1,bac_vendor", "--duration", "45"}, ServingMs + 30000);
    serverPid();
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_TRUE(first.values("bac_ai1").contains(QStringLiteral("21.5"))) << qPrintable(first.out.join('\n'));
    EXPECT_TRUE(first.values("bac_vendor").contains(QStringLiteral("260"))) << qPrintable(first.out.join('\n'));
    const qint64 pid = serverPid();
    ASSERT_GT(pid, 0);

    // The server ends with the host that used it, and frees the line.
    EXPECT_TRUE(waitUntil([&] { return hasEnded(pid); }, HostGoneMs)) << "server " << pid << " still runs";
    EXPECT_TRUE(serversOfLine().isEmpty());
    EXPECT_FALSE(BridgeLineLock(0).isHeld());

    // A later run starts a server of its own.
    const HostRun second = run({"--watch", "bac_ai1", "--duration", "45"}, ServingMs + 30000);
    const qint64 again = serverPid();
    ASSERT_EQ(second.exitCode, 0) << qPrintable(second.err);
    EXPECT_EQ(second.values("bac_ai1"), QStringList{"21.5"}) << qPrintable(second.out.join('\n'));
    EXPECT_NE(again, pid);
}

// A host killed while its server serves: the kernel lets the host's claim
// on the line go, and the server, left without a user, ends.
TEST_F(PanelHostBacnetBridge, AServerEndsWhenItsHostIsKilled)
{
    open();
    start({"--watch", "bac_ai1", "--duration", "150"});
    ASSERT_TRUE(waitUntil([&] { return hostValues("bac_ai1").contains(QStringLiteral("21.5")); }, ServingMs + 20000))
        << qPrintable(hostOut);
    const qint64 pid = serverPid();
    ASSERT_GT(pid, 0);
    host.kill();
    ASSERT_TRUE(host.waitForFinished(5000));
    EXPECT_TRUE(waitUntil([&] { return hasEnded(pid); }, HostGoneMs)) << "server " << pid << " still runs";
    EXPECT_TRUE(serversOfLine().isEmpty());
    EXPECT_FALSE(BridgeLineLock(0).isHeld());
}

// The server's line pulled for ten seconds (its pty pair ended, as an
// unplugged adapter leaves it) and put back: the server stays small and
// quiet meanwhile, the host tells the station's error once, and the values
// come again from the same server.
TEST_F(PanelHostBacnetBridge, ALineThatGoesAwayIsToldOnceAndServedAgainWhenItIsBack)
{
    open({QStringLiteral("values"), QStringLiteral("changing")});
    start({"--watch", "bac_ai1", "--duration", "170"});
    ASSERT_TRUE(waitUntil([&] { return hostValues("bac_ai1").size() >= 2; }, ServingMs + 20000))
        << qPrintable(hostOut) << qPrintable(hostErrors());
    const qint64 pid = serverPid();
    ASSERT_GT(pid, 0);
    const qint64 memoryBefore = residentKb(pid);
    ASSERT_GT(memoryBefore, 0);

    line.pullLine();
    const qint64 cpuBefore = cpuTicks(pid);
    QElapsedTimer gone;
    gone.start();
    qint64 memoryMost = memoryBefore;
    // The host's output is read meanwhile, so that nothing waits for it.
    waitUntil(
        [&] {
            memoryMost = qMax(memoryMost, residentKb(pid));
            hostErrors();
            hostValues("bac_ai1");
            return false;
        },
        10000);
    const double cpuShare = double(cpuTicks(pid) - cpuBefore) / ::sysconf(_SC_CLK_TCK) / (gone.elapsed() / 1000.0);
    EXPECT_LT(memoryMost - memoryBefore, 50 * 1024) << "kB more while the line was gone";
    EXPECT_LT(cpuShare, 0.05) << "of a core while the line was gone";
    EXPECT_TRUE(ProcessIsRunning(pid));
    EXPECT_TRUE(T24_V4202_BAC_SHM::HasCommError(line.image())) << qPrintable(hostOut) << qPrintable(hostErrors());
    EXPECT_TRUE(T24_V4202_BAC_SHM::GetCommError(line.image()).startsWith(QStringLiteral("serial line COM0 lost")))
        << T24_V4202_BAC_SHM::GetCommError(line.image()).toStdString();

    const double before = hostValues("bac_ai1").last().toDouble();
    const QString failure = line.restoreLine();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The server's standard output is the host's.
    EXPECT_TRUE(waitUntil(
        [&] {
            hostValues("bac_ai1");
            return hostOut.contains(QStringLiteral("serial line COM0 is back"));
        },
        LineReopenedMs))
        << qPrintable(hostOut);
    ASSERT_TRUE(waitUntil([&] { return hostValues("bac_ai1").last().toDouble() > before; }, ValuesBackMs))
        << qPrintable(hostOut) << qPrintable(hostErrors());
    EXPECT_EQ(hostOut.count(QStringLiteral("serial line COM0 lost")), 1) << qPrintable(hostOut);
    EXPECT_EQ(serverPid(), pid);

    const QString errors = hostErrors();
    EXPECT_EQ(errors.count(QStringLiteral("station 112 in error: serial line COM0 lost")), 1) << qPrintable(errors);
    EXPECT_EQ(errors.count(QStringLiteral("in error")), 2) << qPrintable(errors);  // the start's, and the line's
}

// On a PC the link's port is "COM1": the bridge takes it for the first
// serial port, as the other serial links do, and serves it.
TEST_F(PanelHostBacnetBridge, OnAPcTheLinksComPortIsBridged)
{
    open();
    const HostRun watched = run({"--pc", "--watch", "bac_ai1", "--duration", "45"}, ServingMs + 30000);
    const qint64 pid = serverPid();
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_TRUE(watched.values("bac_ai1").contains(QStringLiteral("21.5"))) << qPrintable(watched.out.join('\n'));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(serversOfLine(), QList<qint64>{pid});
}

// kill -9 of the server while the host only reads: the line's claim goes
// with the process, the next read notices, and one new server takes over
// and is given the session again, so the changing value goes on changing.
TEST_F(PanelHostBacnetBridge, AServerKilledWhileTheHostOnlyReadsIsFollowedByOneNewServer)
{
    // A few of the link's polls (the host's root folder line takes no
    // seconds to free).
    expectOneNewServerAfter(SIGKILL, 10000);
}

// The line's users file swept from the temporary folder while the host
// reads (as a cleaner of old files does), then the server killed: the host
// counts itself again on the file the new server looks at, so the new
// server serves it and still ends with it.
TEST_F(PanelHostBacnetBridge, AServerKilledAfterTheUsersFileWasSweptServesTheHostAndEndsWithIt)
{
    expectOneNewServerAfter(SIGKILL, 10000, [] { ASSERT_TRUE(QFile::remove(BridgeLineUsers::path(0))); });
    const QList<qint64> running = serversOfLine();
    ASSERT_EQ(running.size(), 1);
    host.kill();
    ASSERT_TRUE(host.waitForFinished(5000));
    EXPECT_TRUE(waitUntil([&] { return hasEnded(running.first()); }, HostGoneMs))
        << "server " << running.first() << " still runs";
}

// A server stopped (kill -STOP) while the host only reads still holds the
// line but answers nothing: the driver's question goes unanswered past its
// time-out, the driver ends that server and starts exactly one new one.
TEST_F(PanelHostBacnetBridge, AHungServerIsEndedAndFollowedByOneNewServer)
{
    // A few polls, the question's time-out, the stopped server's end and a
    // new server's start, which a loaded machine makes slow.
    expectOneNewServerAfter(SIGSTOP, 30000);
}

// A server killed before the host starts leaves its image behind, its
// process id in it: the host's driver starts one server, not two.
TEST_F(PanelHostBacnetBridge, TheImageOfAKilledServerLeadsToOneNewServer)
{
    open();
    line.startServer();
    ASSERT_TRUE(line.attachImage(10000));
    ASSERT_TRUE(waitUntil([&] { return line.serving(); }, ServingMs)) << qPrintable(line.output());
    line.stopServer();
    ASSERT_EQ(line.exitCode(5000), -1);  // killed
    ASSERT_TRUE(serversOfLine().isEmpty());

    start({"--watch", "bac_ai1", "--duration", "150"});
    QSet<qint64> seen;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (qint64 pid : serversOfLine())
                seen.insert(pid);
            return hostValues("bac_ai1").contains(QStringLiteral("21.5"));
        },
        ServingMs + 30000))
        << qPrintable(hostOut);
    for (qint64 pid : seen)
        rememberServer(pid);
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(serversOfLine().size(), 1);
}

// Two hosts on one line watching different objects, and a host that
// writes once: each host's objects are polled, and the first host's value
// goes on changing while the others come and after they have gone.
TEST_F(PanelHostBacnetBridge, EveryHostOnTheLineIsServedAndAHostsEndLeavesTheOthers)
{
    open({QStringLiteral("values"), QStringLiteral("changing")});
    start({"--watch", "bac_ai1", "--duration", "240"});
    ASSERT_TRUE(waitUntil([&] { return hostValues("bac_ai1").size() >= 2; }, ServingMs + 20000))
        << qPrintable(hostOut) << qPrintable(hostErrors());
    const qint64 pid = serverPid();
    ASSERT_GT(pid, 0);
    const auto changesOn = [&](const char *after) {
        const double before = hostValues("bac_ai1").last().toDouble();
        // The value counts up every 2 s.
        EXPECT_TRUE(waitUntil([&] { return hostValues("bac_ai1").last().toDouble() >= before + 2; }, 20000))
            << after << ": " << qPrintable(hostOut) << qPrintable(hostErrors());
    };

    const HostRun second = run({"--watch", "bac_av3", "--duration", "25"}, 60000);
    ASSERT_EQ(second.exitCode, 0) << qPrintable(second.err);
    EXPECT_EQ(second.values("bac_av3"), QStringList{"20"}) << qPrintable(second.out.join('\n'));
    changesOn("the second host's end");

    const HostRun writer = run({"--write", "bac_av3=27.5", "--write-wait", "40", "--duration", "15"}, 60000);
    ASSERT_EQ(writer.exitCode, 0) << qPrintable(writer.err);
    EXPECT_TRUE(writer.err.contains(QStringLiteral("wrote bac_av3 = 27.5"))) << qPrintable(writer.err);
    changesOn("the writing host's end");

    // One server all along, and the first host's station never in error
    // but at its start.
    EXPECT_EQ(serverPid(), pid);
    EXPECT_EQ(serversOfLine(), QList<qint64>{pid});
    EXPECT_LE(hostErrors().count(QStringLiteral("in error")), 1) << qPrintable(hostErrors());
    EXPECT_TRUE(line.device.process->output(QProcess::StandardOutput).contains("write 2:3 85 27.5"));
}

// The line missing when the host starts: the server the driver starts ends
// at once, and the station is in error with its reason from the first
// attempt on; once the line comes, a new server serves and the error goes.
TEST_F(PanelHostBacnetBridge, ALineMissingAtStartIsAStationErrorWithItsReasonUntilTheLineComes)
{
    open();
    line.pullLine();
    start({"--watch", "bac_ai1", "--duration", "150"});
    const QString reason = QStringLiteral("station 112 in error: the BACnet bridge server ended: failed to start "
                                          "server: serial line COM0: No such file or directory");
    // The first read frees the port for 3 s and starts the server.
    ASSERT_TRUE(waitUntil([&] { return hostErrors().contains(reason); }, 15000))
        << qPrintable(hostErrors()) << qPrintable(hostOut);
    EXPECT_EQ(hostErrors().count(QStringLiteral("in error")), 1) << qPrintable(hostErrors());
    // The servers started again meanwhile end the same way: waited for, as
    // each is a process started anew, which a busy machine is slow to do.
    EXPECT_TRUE(waitUntil([&] {
        hostValues(QStringLiteral("bac_ai1"));  // takes in what the host printed
        return hostOut.count(QStringLiteral("failed to start server: serial line COM0")) >= 2;
    }, 20000)) << qPrintable(hostOut);
    EXPECT_TRUE(hostValues("bac_ai1").isEmpty()) << qPrintable(hostOut);
    EXPECT_EQ(hostErrors().count(QStringLiteral("in error")), 1) << qPrintable(hostErrors());

    const QString failure = line.restoreLine();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(waitUntil([&] { return hostValues("bac_ai1").contains(QStringLiteral("21.5")); }, ServingMs + 20000))
        << qPrintable(hostOut) << qPrintable(hostErrors());
    EXPECT_TRUE(hostErrors().contains(QStringLiteral("station 112 answers again"))) << qPrintable(hostErrors());
    EXPECT_EQ(hostErrors().count(QStringLiteral("in error")), 1) << qPrintable(hostErrors());
    EXPECT_EQ(serversOfLine().size(), 1);
}
