/*
 * Records one session with the scripted target and has its frames decoded by outside tools.
 * start() brings the capture script up first, then reconnects the hook and replaces the caller's
 * session; finish() stops the capture and has the script check the file in the temporary folder.
 * Where the capture did not start, start() can still succeed, and finish() decodes the device's
 * own log instead.
 */
#include "enipcapturerun.h"

#include "ciphooks.h"
#include "dissectedframes.h"
#include "scripteddevice.h"

#include <QProcess>

namespace {

const char captureScript[] = "eip/tests/enipcapture.py";

QString capturePath(const QTemporaryDir &folder)
{
    return folder.filePath(QStringLiteral("session.pcap"));
}

QList<QByteArray> fromHex(const QStringList &frames)
{
    QList<QByteArray> bytes;
    for (const QString &frame : frames)
        bytes.append(QByteArray::fromHex(frame.toLatin1()));
    return bytes;
}

} // namespace

EnipCaptureRun::EnipCaptureRun(ScriptedDevice &device, CipTcpCallback &hook, HeapSession &session)
    : m_device(device)
    , m_hook(hook)
    , m_session(session)
{
}

EnipCaptureRun::~EnipCaptureRun() = default;

bool EnipCaptureRun::start()
{
    // finish() may fall back on this log, so frames from before the run must go.
    m_device.clearLog();
    const QString port = QString::number(m_device.tcpPort());
    m_capture = std::make_unique<PeerProcess>(
        QStringLiteral("/usr/bin/python3"),
        QStringList{ScriptedDevice::scriptPath(captureScript), "capture", "--port", port, "--out", capturePath(m_folder)});
    m_capture->setReadyLine(QRegularExpression(QStringLiteral("^READY")));
    m_capture->setStartTimeout(20000);
    m_live = m_folder.isValid() && m_capture->start();
    if (!m_live)
        m_lastError = m_capture->lastError();
    // Read before the reset below frees the old session; without one, 1000 is used.
    const int timeout = m_session ? m_session->timeout : 1000;
    // The connection is dropped only after the capture has been started, or its opening handshake
    // would be missing from the file.
    m_hook.disconnect();
    if (!m_hook.connect("127.0.0.1", m_device.tcpPort(), 2000)) {
        m_lastError = m_hook.lastError();
        return false;
    }
    m_session.reset(NewSession(timeout, &m_hook));
    return true;
}

QString EnipCaptureRun::finish(int frames, const QStringList &protocols)
{
    if (!m_live) {
        // No capturing here: the same frames, from the target's log.
        const quint16 port = m_device.tcpPort();
        const DissectedFrames dissected = dissectFrames(fromHex(m_device.requests()), fromHex(m_device.replies()),
                                                        port, {"-d", QStringLiteral("tcp.port==%1,enip").arg(port)});
        return dissected.isClean() ? QString() : m_lastError + '\n' + dissected.text.right(4000);
    }
    m_capture->stop();
    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"),
                {ScriptedDevice::scriptPath(captureScript), "check", capturePath(m_folder), "--port",
                 QString::number(m_device.tcpPort()), "--protocols", protocols.join(','), "--frames",
                 QString::number(frames)});
    if (!check.waitForFinished(90000))
        return QStringLiteral("the check did not end");
    // After a crash the exit code means nothing, so the exit status has to be normal as well.
    if (check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0)
        return QString();
    return QString::fromLocal8Bit(check.readAllStandardOutput() + check.readAllStandardError()).right(4000);
}
