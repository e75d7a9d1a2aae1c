/*
 * Sets up an application folder holding the bridge driver and its server, and runs the host on it,
 * either to its end or in the background. The background host's output is gathered in hostOut and
 * hostErr, because each read drains the process. Servers are found in two ways, by the process id
 * in the port's image and by a scan of /proc, and the ids remembered in `servers` are ended after
 * the test.
 */
#include "bacnetbridgehost.h"

#include "fixtureproject.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSet>

#include <csignal>

void PanelHostBacnetBridge::SetUp()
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

// The host goes first: while it runs, its driver could start another server after the scan below.
// The scan then adds servers whose id no step of the test had remembered.
void PanelHostBacnetBridge::TearDown()
{
    if (host.state() != QProcess::NotRunning) {
        host.kill();
        host.waitForFinished(5000);
    }
    for (qint64 pid : serversOfLine())
        rememberServer(pid);
    for (qint64 pid : servers)
        line.endServer(pid, app.filePath(QStringLiteral("drivers/bacnet_bridge_server")));
}

void PanelHostBacnetBridge::open(const QStringList &options)
{
    line.device.options = options;
    const QString failure = line.open();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
}

HostRun PanelHostBacnetBridge::run(const QStringList &arguments, int timeoutMs)
{
    HostRootFolder hostRoot(line.rootPath());
    return runHost(QStringList{"--project", app.path()} + arguments, timeoutMs);
}

void PanelHostBacnetBridge::start(const QStringList &arguments)
{
    // setProcessEnvironment() replaces the whole environment, so the root folder is added to a
    // copy of the test's own, which itself stays unchanged.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HMI_ROOT_DIR"), line.rootPath());
    host.setProcessEnvironment(environment);
    host.start(hostProgram(), QStringList{"--project", app.path()} + arguments);
    ASSERT_TRUE(host.waitForStarted(10000));
}

QStringList PanelHostBacnetBridge::hostValues(const QString &tag)
{
    // Parses everything gathered so far on each call, so the list only grows and an earlier index
    // keeps its meaning.
    hostOut += QString::fromUtf8(host.readAllStandardOutput());
    QStringList values;
    for (const QString &text : hostOut.split(QLatin1Char('\n'))) {
        const QStringList fields = text.split(QLatin1Char(' '));
        // The tag is the second field and the value is all that follows, spaces included: "x
        // bac_ai1 a b" gives "a b". Shorter lines are passed over.
        if (fields.size() >= 3 && fields.at(1) == tag)
            values.append(fields.mid(2).join(QLatin1Char(' ')));
    }
    return values;
}

QString PanelHostBacnetBridge::hostErrors()
{
    hostErr += QString::fromUtf8(host.readAllStandardError());
    return hostErr;
}

qint64 PanelHostBacnetBridge::serverPid()
{
    // Attaches on the first call that finds an image; later calls read the id afresh, so they see
    // a replacing server.
    if (!line.image().isAttached() && !line.attachImage(1000))
        return 0;
    const qint64 pid = T24_V4202_BAC_SHM::GetDriverProcessID(line.image());
    rememberServer(pid);
    return pid;
}

void PanelHostBacnetBridge::rememberServer(qint64 pid)
{
    // Drops the 0 of an image that names no process, and ids already held, so TearDown() ends each
    // server once.
    if (pid > 0 && !servers.contains(pid))
        servers.append(pid);
}

bool PanelHostBacnetBridge::hasEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    // The state letter stands two places after the bracket that closes the program name. The name
    // may itself hold brackets, hence the last one: in "42 (a) b) Z 1" it is at 8 and the state at
    // 10. With no bracket the sum is 1, which counts as ended, as when the process vanishes
    // between open and read.
    const int state = fields.lastIndexOf(')') + 2;
    return state < 2 || state >= fields.size() || fields.at(state) == 'Z' || fields.at(state) == 'X';
}

QList<qint64> PanelHostBacnetBridge::serversOfLine() const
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
        // Both the full path in this test's folder and the port must match, so servers of other
        // tests are left out. An ended but unreaped process has an empty command line, which
        // splits into one element and is not listed.
        if (arguments.size() >= 2 && arguments.at(0) == program && arguments.at(1) == "0")
            found.append(pid);
    }
    return found;
}

void PanelHostBacnetBridge::expectOneNewServerAfter(int signal, int replacedMs,
                                                    const std::function<void()> &beforeSignal)
{
    open({QStringLiteral("values"), QStringLiteral("changing")});
    start({"--watch", "bac_ai1", "--duration", "170"});
    // Two values, not one: the watched value is then known to be changing before the server is
    // disturbed.
    ASSERT_TRUE(waitUntil([&] { return hostValues("bac_ai1").size() >= 2; }, ServingMs + 20000))
        << qPrintable(hostOut) << qPrintable(QString::fromUtf8(host.readAllStandardError()));
    const qint64 first = serverPid();
    ASSERT_GT(first, 0);
    // The scan must agree with the image, or the counting of new servers below would start from a
    // wrong `first`.
    ASSERT_EQ(serversOfLine(), QList<qint64>{first});

    const double before = hostValues("bac_ai1").last().toDouble();
    if (beforeSignal)
        beforeSignal();
    ASSERT_EQ(::kill(pid_t(first), signal), 0);
    // Collects over all polls, so a surplus server that ran only briefly still counts if one poll
    // saw it.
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
            // The margin covers values the first server had read but the host had not yet printed:
            // after 30, only a value above 32 ends the wait.
            return hostValues("bac_ai1").last().toDouble() > before + 2;
        },
        ServingMs + 20000))
        << qPrintable(hostOut);
    // Comes before the checks, so that a failing one cannot keep these servers from being ended.
    for (qint64 pid : seen)
        rememberServer(pid);
    EXPECT_EQ(seen.size(), 1) << "servers seen after the signal";
    const QList<qint64> running = serversOfLine();
    ASSERT_EQ(running.size(), 1);
    EXPECT_EQ(serverPid(), running.first());
}
