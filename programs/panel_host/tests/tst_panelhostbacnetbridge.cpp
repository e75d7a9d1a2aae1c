// The host end to end on a BACnet line (testing/fixtures/sample_bacnet_bridge.json):
// its COM1 is one end of a socat pty pair below the host's root folder, the
// MS/TP relay to npm @bacnet-js/client's device (analog input 1 at 21.5,
// analog value 3 at 20, binary value 4 inactive, and what a test adds) the
// other. The link's driver starts the bridge server on the port; the host
// watches and writes the device's objects. The server ends with the last
// host that uses it; a killed or hung server is followed by exactly one new
// one, and a line that goes away is served again when it is back. Every host
// on the line has its session served.
#include "bridgeline.h"
#include "bridgelinelock.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "tempappdir.h"
#include "waituntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

// The server's start-up: the line's token passing and the device search.
constexpr int ServingMs = 60000;
// A server looks for its hosts twice a second and then ends its session.
constexpr int HostGoneMs = 2000;
// A line put back is opened again within the pacing's pause (two seconds
// after ten failed tries).
constexpr int LineReopenedMs = 3000;
// Then the server waits, as any MS/TP master joining a line, until the
// master that kept the line polls its address: up to one round of polls
// over the 127 addresses, 95 ms each.
constexpr int ValuesBackMs = 20000;

class PanelHostBacnetBridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // COM1 is port 0: its image and command socket are this test's.
        line.port = 0;
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_BACNET_BRIDGE_SAMPLE), app.path(), {}, &error))
            << qPrintable(error);
        const QDir built(qEnvironmentVariable("HMI_BUILD_APP_DIR"));
        for (const QString &file : {QStringLiteral("drivers/libbacnet_bridge_drv.so"),
                                    QStringLiteral("drivers/bacnet_bridge_server")})
            ASSERT_TRUE(QFile::copy(built.filePath(file), app.filePath(file))) << qPrintable(file);
    }
    void TearDown() override
    {
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished(5000);
        }
        for (qint64 pid : serversOfLine())
            rememberServer(pid);
        for (qint64 pid : servers)
            line.endServer(pid);
    }

    // The device with `options` (bacnetdevice.js) and the relay in front of it.
    void open(const QStringList &options = {QStringLiteral("values")})
    {
        line.device.options = options;
        const QString failure = line.open();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    HostRun run(const QStringList &arguments, int timeoutMs = 20000)
    {
        HostRootFolder hostRoot(line.rootPath());
        return runHost(QStringList{"--project", app.path()} + arguments, timeoutMs);
    }
    // The host started in the background, its output read by hostLines().
    void start(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HMI_ROOT_DIR"), line.rootPath());
        host.setProcessEnvironment(environment);
        host.start(hostProgram(), QStringList{"--project", app.path()} + arguments);
        ASSERT_TRUE(host.waitForStarted(10000));
    }
    // The values the background host printed for `tag` so far.
    QStringList hostValues(const QString &tag)
    {
        hostOut += QString::fromUtf8(host.readAllStandardOutput());
        QStringList values;
        for (const QString &text : hostOut.split(QLatin1Char('\n'))) {
            const QStringList fields = text.split(QLatin1Char(' '));
            if (fields.size() >= 3 && fields.at(1) == tag)
                values.append(fields.mid(2).join(QLatin1Char(' ')));
        }
        return values;
    }

    qint64 serverPid()
    {
        if (!line.image().isAttached() && !line.attachImage(1000))
            return 0;
        const qint64 pid = T24_V4202_BAC_SHM::GetDriverProcessID(line.image());
        rememberServer(pid);
        return pid;
    }
    void rememberServer(qint64 pid)
    {
        if (pid > 0 && !servers.contains(pid))
            servers.append(pid);
    }
    // Gone, or ended and not yet reaped (a detached server's parent may
    // never reap it).
    static bool hasEnded(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray fields = stat.readAll();
        const int state = fields.lastIndexOf(')') + 2;
        return state < 2 || state >= fields.size() || fields.at(state) == 'Z' || fields.at(state) == 'X';
    }
    // The bridge server processes of this test's application folder now
    // running for port 0.
    QList<qint64> serversOfLine() const
    {
        const QByteArray program = QFile::encodeName(app.filePath(QStringLiteral("drivers/bacnet_bridge_server")));
        QList<qint64> found;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool isPid = false;
            const qint64 pid = entry.toLongLong(&isPid);
            if (!isPid)
                continue;
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (!cmdline.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> arguments = cmdline.readAll().split('\0');
            if (arguments.size() >= 2 && arguments.at(0) == program && arguments.at(1) == "0")
                found.append(pid);
        }
        return found;
    }

    // The host watches a changing value through a serving server, then
    // `signal` goes to the server: within `replacedMs` that server is gone
    // and a new one runs, exactly one, given the session again, so the
    // value goes on changing.
    void expectOneNewServerAfter(int signal, int replacedMs)
    {
        open({QStringLiteral("values"), QStringLiteral("changing")});
        start({"--watch", "bac_ai1", "--duration", "170"});
        ASSERT_TRUE(waitUntil([&] { return hostValues("bac_ai1").size() >= 2; }, ServingMs + 20000))
            << qPrintable(hostOut) << qPrintable(QString::fromUtf8(host.readAllStandardError()));
        const qint64 first = serverPid();
        ASSERT_GT(first, 0);
        ASSERT_EQ(serversOfLine(), QList<qint64>{first});

        const double before = hostValues("bac_ai1").last().toDouble();
        ASSERT_EQ(::kill(pid_t(first), signal), 0);
        QSet<qint64> seen;
        const auto noteNewServers = [&] {
            for (qint64 pid : serversOfLine()) {
                if (pid != first)
                    seen.insert(pid);
            }
        };
        ASSERT_TRUE(waitUntil(
            [&] {
                noteNewServers();
                return !seen.isEmpty() && hasEnded(first);
            },
            replacedMs))
            << "the first server ended: " << hasEnded(first) << ", new servers: " << seen.size();
        // The values come again from the new server's polls: later than any
        // value the first one had read.
        ASSERT_TRUE(waitUntil(
            [&] {
                noteNewServers();
                return hostValues("bac_ai1").last().toDouble() > before + 2;
            },
            ServingMs + 20000))
            << qPrintable(hostOut);
        for (qint64 pid : seen)
            rememberServer(pid);
        EXPECT_EQ(seen.size(), 1) << "servers seen after the signal";
        const QList<qint64> running = serversOfLine();
        ASSERT_EQ(running.size(), 1);
        EXPECT_EQ(serverPid(), running.first());
    }

    QString hostErrors()
    {
        hostErr += QString::fromUtf8(host.readAllStandardError());
        return hostErr;
    }
    static qint64 residentKb(qint64 pid)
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
    static qint64 cpuTicks(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // After the name: state is field 3, utime 14 and stime 15.
        return fields.value(11).toLongLong() + fields.value(12).toLongLong();
    }

    BridgeLine line;
    TempAppDir app;
    QList<qint64> servers;
    QProcess host;
    QString hostOut;
    QString hostErr;
};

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

// The bridge takes its time to find the device: the write waits for the
// first values, then lands in the device and comes back through the image.
TEST_F(PanelHostBacnetBridge, AWrittenAnalogValueLandsInTheDevice)
{
    open();
    const HostRun written = run({"--watch", "bac_av3,bac_bv4", "--write", "bac_av3=27.5", "--write-wait", "50",
                                 "--duration", "55"},
                                ServingMs + 40000);
    serverPid();
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    EXPECT_TRUE(written.err.contains(QStringLiteral("wrote bac_av3 = 27.5"))) << qPrintable(written.err);
    const QStringList values = written.values("bac_av3");
    ASSERT_FALSE(values.isEmpty()) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(values.first(), QStringLiteral("20"));
    EXPECT_EQ(values.last(), QStringLiteral("27.5"));
    EXPECT_EQ(written.values("bac_bv4"), QStringList{"0"});
    EXPECT_TRUE(line.device.process->output(QProcess::StandardOutput).contains("write 2:3 85 27.5"))
        << line.device.process->output(QProcess::StandardOutput).toStdString();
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

// A server stopped (kill -STOP) while the host only reads still holds the
// line but answers nothing: the driver's question goes unanswered past its
// time-out, the driver ends that server and starts exactly one new one.
TEST_F(PanelHostBacnetBridge, AHungServerIsEndedAndFollowedByOneNewServer)
{
    // A few polls, the question's time-out and the stopped server's end.
    expectOneNewServerAfter(SIGSTOP, 15000);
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

// 200 analog values with a name and a description each do not all fit the
// 64 KiB image: the first ones in the device's order are bridged with
// their values, the server goes on serving, the rest are marked left out.
TEST_F(PanelHostBacnetBridge, ADeviceLargerThanTheImageIsBridgedAsFarAsItFits)
{
    open({QStringLiteral("values"), QStringLiteral("many=200")});
    const HostRun watched =
        run({"--watch", "bac_av100,bac_av180,bac_av299", "--duration", "70"}, ServingMs + 60000);
    serverPid();
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("bac_av100"), QStringList{"100"}) << qPrintable(watched.out.join('\n'));
    EXPECT_EQ(watched.values("bac_av180"), QStringList{"180"}) << qPrintable(watched.out.join('\n'));
    // The tag on an object left out fails alone, told once; the station
    // went in error only while the server started.
    const QString told = watched.err + watched.out.join('\n');
    EXPECT_EQ(told.count(QStringLiteral("bac_av299 refused: read AV.299.85 > left out, the device does not fit the image")),
              1)
        << qPrintable(told);
    EXPECT_LE(told.count(QStringLiteral("in error")), 1) << qPrintable(told);
    EXPECT_LE(told.count(QStringLiteral("answers again")), 1) << qPrintable(told);

    const qint64 pid = serverPid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ProcessIsRunning(pid));
    EXPECT_FALSE(T24_V4202_BAC_SHM::HasCommError(line.image()))
        << T24_V4202_BAC_SHM::GetCommError(line.image()).toStdString();
    unsigned char *base = line.base();
    const T24_V4202_BAC_SHM::ObjectInstanceEntry *first = T24_V4202_BAC_SHM::FindObjectInstancesPtr(base, 2, 100);
    const T24_V4202_BAC_SHM::ObjectInstanceEntry *last = T24_V4202_BAC_SHM::FindObjectInstancesPtr(base, 2, 299);
    ASSERT_TRUE(first && last);
    EXPECT_NE(first->blockOffset, 0u);
    EXPECT_EQ(last->blockOffset, 0u);
    EXPECT_EQ(last->flags & T24_V4202_BAC_SHM::LeftOutForRoom, T24_V4202_BAC_SHM::LeftOutForRoom);
    EXPECT_LE(T24_V4202_BAC_SHM::FirstFreeOffset(base), T24_V4202_BAC_SHM::ImageSize);
}

// Writes in the property's own type, a multi-state value, and the device's
// UTF-8 text (the host's text tags write ASCII only); then, with the same
// server, a write the device refuses is a failed write.
TEST_F(PanelHostBacnetBridge, WritesTakeThePropertysTypeAndARefusedWriteFails)
{
    open({QStringLiteral("values"), QStringLiteral("multistate"), QStringLiteral("text")});
    const HostRun written = run({"--watch", "bac_msv7,bac_ai1_text,bac_av3", "--write", "bac_av3w=5", "--write",
                                 "bac_ai1_text=Hallo", "--write-wait", "50", "--duration", "60"},
                                ServingMs + 40000);
    serverPid();
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    const QByteArray device = line.device.process->output(QProcess::StandardOutput);
    // The 16-bit integer 5 on a REAL property is the REAL 5.
    EXPECT_TRUE(device.contains("write 2:3 85 5 ")) << device.toStdString();
    EXPECT_TRUE(device.contains("write 0:1 28 Hallo ")) << device.toStdString();
    EXPECT_EQ(written.values("bac_msv7"), QStringList{"3"}) << qPrintable(written.out.join('\n'));
    const QStringList texts = written.values("bac_ai1_text");
    ASSERT_FALSE(texts.isEmpty()) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(texts.first(), QStringLiteral("Grüß"));
    EXPECT_EQ(texts.last(), QStringLiteral("Hallo"));
    EXPECT_EQ(written.values("bac_av3").last(), QStringLiteral("5"));

    ASSERT_TRUE(line.relay->control({{"op", "refuse"}, {"service", 15}}).value("ok").toBool(true));
    const HostRun refused = run({"--watch", "bac_av3", "--write", "bac_av3=27.5", "--write-wait", "20", "--duration", "20"}, 50000);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("failed to write bac_av3 = 27.5"))) << qPrintable(refused.err);
    EXPECT_FALSE(refused.err.contains(QStringLiteral("wrote bac_av3"))) << qPrintable(refused.err);
    EXPECT_FALSE(line.device.process->output(QProcess::StandardOutput).contains("write 2:3 85 27.5"));
}

// The device refuses writes to the binary value alone: that write fails
// with the device's error class and code, the two after it are sent and
// land, and the station stays Normal.
TEST_F(PanelHostBacnetBridge, ARefusedWriteFailsAloneAndTheWritesAfterItLand)
{
    open();
    ASSERT_TRUE(line.relay->control({{"op", "refuse"}, {"service", 15}, {"type", 5}, {"instance", 4}})
                    .value("ok")
                    .toBool(true));
    const HostRun written = run({"--watch", "bac_av3", "--write", "bac_bv4=1", "--write", "bac_av3w=9", "--write",
                                 "bac_av3=27.5", "--write-wait", "50", "--duration", "55"},
                                ServingMs + 40000);
    serverPid();
    EXPECT_NE(written.exitCode, 0);
    // Class property (2), code write-access-denied (40).
    EXPECT_TRUE(written.err.contains(QStringLiteral("failed to write bac_bv4 = 1: refused: error:write refused: "
                                                    "Error from device: 2 - 40")))
        << qPrintable(written.err);
    EXPECT_TRUE(written.err.contains(QStringLiteral("wrote bac_av3w = 9"))) << qPrintable(written.err);
    EXPECT_TRUE(written.err.contains(QStringLiteral("wrote bac_av3 = 27.5"))) << qPrintable(written.err);
    const QByteArray device = line.device.process->output(QProcess::StandardOutput);
    EXPECT_TRUE(device.contains("write 2:3 85 9 ")) << device.toStdString();
    EXPECT_TRUE(device.contains("write 2:3 85 27.5 ")) << device.toStdString();
    EXPECT_FALSE(device.contains("write 5:4")) << device.toStdString();
    EXPECT_EQ(written.values("bac_av3").last(), QStringLiteral("27.5"));
    EXPECT_LE((written.err + written.out.join('\n')).count(QStringLiteral("in error")), 1) << qPrintable(written.err);
}

// A 64-bit whole-number tag on a Double property reads and writes its
// number, and on a REAL too; a 32-bit one takes the REAL's bytes, as the
// link's command does not tell it from a float tag.
TEST_F(PanelHostBacnetBridge, ASixtyFourBitWholeNumberTagReadsAndWritesTheNumber)
{
    open({QStringLiteral("values"), QStringLiteral("double")});
    const HostRun written = run({"--watch", "bac_av8_i64,bac_av3_u64,bac_av3_i32", "--write", "bac_av8_i64=5",
                                 "--write", "bac_av3_u64=12", "--write-wait", "50", "--duration", "55"},
                                ServingMs + 40000);
    serverPid();
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    const QByteArray device = line.device.process->output(QProcess::StandardOutput);
    EXPECT_TRUE(device.contains("write 2:8 85 5 ")) << device.toStdString();
    EXPECT_TRUE(device.contains("write 2:3 85 12 ")) << device.toStdString();
    EXPECT_EQ(written.values("bac_av8_i64"), (QStringList{"7", "5"})) << qPrintable(written.out.join('\n'));
    EXPECT_EQ(written.values("bac_av3_u64"), (QStringList{"20", "12"})) << qPrintable(written.out.join('\n'));
    // The REAL 20's bits, then the REAL 12's.
    EXPECT_EQ(written.values("bac_av3_i32"), (QStringList{"1101004800", "1094713344"}))
        << qPrintable(written.out.join('\n'));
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

// A 64-bit integer tag and a Double tag on one property share one command,
// whose one value cannot be both: both are refused, with the reason, and
// nothing is written, on a Double property and on a REAL. Other tags of the
// objects are served.
TEST_F(PanelHostBacnetBridge, ASixtyFourBitIntegerTagBesideADoubleTagIsRefusedWithTheReason)
{
    QJsonObject description;
    QString error;
    ASSERT_TRUE(FixtureProject::readFile(QStringLiteral(HMI_BACNET_BRIDGE_SAMPLE), {}, description, &error))
        << qPrintable(error);
    QJsonArray tags = description.value(QStringLiteral("tags")).toArray();
    tags.append(QJsonObject{{"id", 101}, {"name", "bac_av8_dbl"}, {"link", 1}, {"type", 9}, {"address", "AV.8.85"}});
    tags.append(QJsonObject{{"id", 102}, {"name", "bac_av3_dbl"}, {"link", 1}, {"type", 9}, {"address", "AV.3.85"}});
    description.insert(QStringLiteral("tags"), tags);
    ASSERT_TRUE(FixtureProject::build(description, app.path(), &error)) << qPrintable(error);

    open({QStringLiteral("values"), QStringLiteral("double")});
    const HostRun written = run({"--watch", "bac_av8_i64,bac_av8_dbl,bac_av3_u64,bac_av3", "--write", "bac_av8_i64=9",
                                 "--write", "bac_av3_u64=12", "--write-wait", "50", "--duration", "55"},
                                ServingMs + 40000);
    serverPid();
    const QString told = written.err + written.out.join('\n');
    const QString reason = QStringLiteral("a Double tag and a 64-bit integer tag name it, and their one value cannot "
                                          "be both");
    for (const char *tag : {"bac_av8_i64", "bac_av8_dbl", "bac_av3_u64"}) {
        EXPECT_TRUE(written.values(QLatin1String(tag)).isEmpty()) << tag << ": " << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("%1 refused: ").arg(QLatin1String(tag)))) << tag << ": "
                                                                                           << qPrintable(told);
    }
    EXPECT_TRUE(told.contains(QStringLiteral("read AV.8.85 > ") + reason)) << qPrintable(told);
    EXPECT_NE(written.exitCode, 0);
    EXPECT_TRUE(written.err.contains(QStringLiteral("failed to write bac_av8_i64 = 9"))) << qPrintable(written.err);
    EXPECT_TRUE(written.err.contains(QStringLiteral("failed to write bac_av3_u64 = 12"))) << qPrintable(written.err);
    EXPECT_FALSE(written.err.contains(QStringLiteral("wrote "))) << qPrintable(written.err);
    const QByteArray device = line.device.process->output(QProcess::StandardOutput);
    EXPECT_FALSE(device.contains("write 2:8")) << device.toStdString();
    EXPECT_FALSE(device.contains("write 2:3")) << device.toStdString();
    // The REAL tag on the same property has a command of its own.
    EXPECT_EQ(written.values("bac_av3"), QStringList{"20"}) << qPrintable(told);
    EXPECT_LE(told.count(QStringLiteral("in error")), 1) << qPrintable(told);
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
