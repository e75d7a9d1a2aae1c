#ifndef BRIDGELINE_H
#define BRIDGELINE_H

#include "bacbridgeprotocol.h"
#include "bacnetipdevice.h"
#include "drivertools.h"
#include "ownedipc.h"
#include "ptypair.h"
#include "scripteddevice.h"
#include "t24_v4202_bac_shm.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSharedMemory>
#include <QTemporaryDir>

#include <csignal>

#include <sys/ipc.h>
#include <sys/types.h>

// One host's connection to a bridge server's command socket, kept open as
// a driver keeps it: a session belongs to the connection that started it
// and ends with it.
class BridgeHost
{
public:
    explicit BridgeHost(const QString &socketPath)
    {
        m_socket.connectToServer(socketPath);
        m_socket.waitForConnected(5000);
    }
    // The replies to `lines`, one per line, as far as they came within
    // `replyMs` (the server closes the connection on a malformed line).
    QByteArray command(const QByteArray &lines, int replyMs = BacBridge::ReplyTimeoutMs)
    {
        m_socket.write(lines);
        m_socket.waitForBytesWritten(1000);
        QByteArray replies;
        QElapsedTimer waited;
        waited.start();
        while (replies.count('\n') < lines.count('\n') && waited.elapsed() < replyMs
               && m_socket.state() == QLocalSocket::ConnectedState) {
            m_socket.waitForReadyRead(50);
            replies += m_socket.readAll();
        }
        return replies + m_socket.readAll();
    }
    void close() { m_socket.abort(); }

private:
    QLocalSocket m_socket;
};

// What a bridge server process test runs: npm @bacnet-js/client scripted
// as a BACnet/IP device, the MS/TP relay in front of it on one end of a
// socat pty pair, and the server on the other end (the serial port of a
// port number of the test's own, below a scratch root folder), with the
// image attached by the test as the driver attaches it.
class BridgeLine
{
public:
    static constexpr int RelayStation = 113;
    static constexpr int ServerStation = 112;

    BridgeLine()
    {
        static int made = 0;
        // A port number, and so an image key and a command socket, that no
        // other test of any process uses.
        port = static_cast<int>(QCoreApplication::applicationPid()) * 16 + (++made % 16);
    }
    ~BridgeLine()
    {
        m_host.reset();
        stopServer();
        if (relay)
            relay->stop();
    }

    // Empty when the device and the relay run, else what failed.
    QString open(const QStringList &relayOptions = {})
    {
        if (!m_root.isValid() || !m_appDir.isValid())
            return QStringLiteral("no scratch folders");
        QString failure = device.start();
        if (!failure.isEmpty())
            return failure;
        m_relayOptions = relayOptions;
        return restoreLine();
    }

    // The line goes away as an unplugged adapter does: the pty pair ends
    // (the server's end hangs up) and the relay with it.
    void pullLine()
    {
        if (relay)
            relay->stop();
        relay.reset();
        m_pair.reset();
    }
    // A new pty pair where the line was, with a new relay on it; empty when
    // it runs, else what failed.
    QString restoreLine()
    {
        m_pair = std::make_unique<PtyPair>();
        if (!m_pair->start())
            return m_pair->lastError();
        if (!m_pair->linkBelow(m_root.path(), QStringLiteral("ttyO%1").arg(port)))
            return QStringLiteral("no serial port below the root folder");
        relay = std::make_unique<ScriptedDevice>(
            QStringLiteral("bacnet/mstprelay.py"),
            QStringList{"--station", QString::number(RelayStation), "--device-port", QString::number(device.port())}
                + m_relayOptions);
        if (!relay->startSerial(m_pair->slaveSide()))
            return relay->lastError();
        return {};
    }

    // Starts the server with the port number and `arguments` after it.
    void startServer(const QStringList &arguments, const QProcessEnvironment &extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HMI_ROOT_DIR"), m_root.path());
        environment.insert(QStringLiteral("HMI_APP_DIR"), m_appDir.path());
        for (const QString &name : extra.keys())
            environment.insert(name, extra.value(name));
        server.setProcessEnvironment(environment);
        const QStringList command =
            launcher + QStringList{QStringLiteral(HMI_BRIDGE_SERVER), QString::number(port)} + arguments;
        server.setProgram(command.first());
        server.setArguments(command.mid(1));
        server.start();
    }
    // The usual command line: the port, 38400 baud, station 112.
    void startServer() { startServer({QStringLiteral("38400"), QString::number(ServerStation)}); }

    void stopServer()
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(5000);
        }
    }
    // The exit code, or -1 when the server has not ended in time.
    int exitCode(int timeoutMs)
    {
        if (!waitUntil([this] { return server.state() == QProcess::NotRunning; }, timeoutMs))
            return -1;
        return server.exitStatus() == QProcess::NormalExit ? server.exitCode() : -1;
    }
    QString output()
    {
        m_output += QString::fromLatin1(server.readAllStandardOutput());
        return m_output;
    }

    // Attaches the image once the server made it, as the driver does.
    bool attachImage(int timeoutMs)
    {
        m_image->setKey(BacBridge::imageKey(QString::number(port)));
        const bool attached =
            waitUntil([this] { return OwnedIpc::attach(*m_image, QSharedMemory::ReadOnly, nullptr); }, timeoutMs);
        if (attached)
            rememberIpcKeys();
        return attached;
    }
    unsigned char *base() { return static_cast<unsigned char *>(m_image->data()); }
    // The server has made the image its own (a segment just created reads
    // as zeroes) and lowered the flag.
    bool serving() { return madeByServer() && !T24_V4202_BAC_SHM::HasCommError(*m_image); }
    bool madeByServer()
    {
        return m_image->isAttached() && T24_V4202_BAC_SHM::GetDriverProcessID(*m_image) == server.processId();
    }

    QString socketPath() const
    {
        return QDir(QDir::tempPath()).filePath(BacBridge::serverName(static_cast<unsigned int>(port)));
    }
    // The test's own host connection, opened at the first use.
    BridgeHost &host()
    {
        if (!m_host)
            m_host = std::make_unique<BridgeHost>(socketPath());
        return *m_host;
    }
    // Command lines through socat, as a host that goes once answered sends
    // them: the client waits for the replies (or for the server to close)
    // before it closes its side, since a local socket whose peer has closed
    // is not answered.
    QByteArray command(const QByteArray &lines, int replyMs = BacBridge::ReplyTimeoutMs)
    {
        QProcess socat;
        socat.start(QStringLiteral("socat"), {QStringLiteral("-"), QStringLiteral("UNIX-CONNECT:") + socketPath()});
        if (!socat.waitForStarted(5000))
            return "socat did not start";
        socat.write(lines);
        QByteArray replies;
        waitUntil(
            [&] {
                replies += socat.readAllStandardOutput();
                return replies.count('\n') >= lines.count('\n') || socat.state() == QProcess::NotRunning;
            },
            replyMs);
        socat.closeWriteChannel();
        socat.waitForFinished(5000);
        return replies + socat.readAllStandardOutput();
    }

    // Ends a server that this test did not start itself (one the bridge
    // driver started), by its process id: "shutdown:" first, then a kill.
    // Only while that id is still a server started as `program` (by default
    // this line's): an id is given to another process once its own has
    // ended, which a busy machine does within seconds.
    void endServer(qint64 pid, const QString &program = QString())
    {
        const QByteArray started = QFile::encodeName(
            program.isEmpty() ? appDirPath() + QStringLiteral("/drivers/bacnet_bridge_server") : program);
        const auto isServer = [pid, started] {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').value(0) == started;
        };
        if (pid <= 0 || !isServer())
            return;
        command("shutdown:\n");
        if (!waitUntil([&isServer] { return !isServer(); }, 10000) && isServer())
            ::kill(pid_t(pid), SIGKILL);
    }

    // No shared memory segment or semaphore of the image is left behind
    // once the server has ended and the test detached.
    bool ipcClean()
    {
        // Detaching takes the lock, which makes the semaphore again when the
        // server has removed it already; it goes with its owner.
        m_image.reset();
        if (m_ipcKeys.isEmpty())
            return false;
        const QString segments = PeerProcess::outputOf(QStringLiteral("ipcs"), {QStringLiteral("-m")});
        const QString semaphores = PeerProcess::outputOf(QStringLiteral("ipcs"), {QStringLiteral("-s")});
        for (const QString &key : m_ipcKeys) {
            if (segments.contains(key) || semaphores.contains(key))
                return false;
        }
        return true;
    }

    int port = 0;
    // What the server is started through (prlimit, setpriv), before its path.
    QStringList launcher;
    BacnetIpDevice device;
    std::unique_ptr<ScriptedDevice> relay;
    QProcess server;
    QSharedMemory &image() { return *m_image; }
    // The scratch root folder (the serial port is dev/ttyO<port> below it)
    // and application folder.
    QString rootPath() const { return m_root.path(); }
    QString appDirPath() const { return m_appDir.path(); }

private:
    // The System V keys behind the segment and its lock, as ipcs shows them.
    void rememberIpcKeys()
    {
        const QString segmentFile = m_image->nativeKey();
        QString semaphoreFile = segmentFile;
        semaphoreFile.replace(QStringLiteral("qipc_sharedmemory_"), QStringLiteral("qipc_systemsem_"));
        for (const QString &file : {segmentFile, semaphoreFile}) {
            const key_t key = ::ftok(QFile::encodeName(file).constData(), 'Q');
            if (key != -1)
                m_ipcKeys.append(QStringLiteral("0x%1").arg(static_cast<quint32>(key), 8, 16, QLatin1Char('0')));
        }
    }

    std::unique_ptr<QSharedMemory> m_image = std::make_unique<QSharedMemory>();
    std::unique_ptr<BridgeHost> m_host;
    QTemporaryDir m_root;
    QTemporaryDir m_appDir;
    std::unique_ptr<PtyPair> m_pair;
    QStringList m_relayOptions;
    QString m_output;
    QStringList m_ipcKeys;
};

#endif // BRIDGELINE_H
