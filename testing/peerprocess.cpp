/*
 * Runs an outside program and decides when it is ready, by a line it prints or by a port that
 * accepts a connection. start() launches it and hands one running timer to the wait that applies,
 * so launch and wait share a time budget. Output gathers in m_output, one buffer per channel, and
 * serves both the search for the ready line and the error texts. Failures after launch go through
 * fail(), which ends the program before it composes lastError().
 */
#include "peerprocess.h"
#include "heldport.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString portPlaceholder = QStringLiteral("{port}");
const int terminateGraceMs = 2000;
const int killWaitMs = 1000;
const int pollMs = 20;
// Enough of a peer's standard error for a Python traceback's last frames.
const int lastWordsBytes = 1500;

// Ties the child's life to the thread that started it, so that a crashed
// or killed test leaves no peer behind.
class ChildProcess : public QProcess
{
public:
    ChildProcess() : m_parentPid(::getpid()) {}

protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl() took effect sends no signal any more. The child then
        // has a new parent, whose id differs from the one saved before the fork. _exit() skips the
        // exit handlers copied from the test process.
        if (::getppid() != m_parentPid)
            ::_exit(127);
    }

private:
    const pid_t m_parentPid;
};

int remaining(const QElapsedTimer &timer, int timeoutMs)
{
    // Stops at 0 because Qt's waitFor functions take -1 as "no time limit": with a limit of 30000
    // and 30001 ms elapsed, the bare difference would wait forever.
    return int(qMax<qint64>(0, timeoutMs - timer.elapsed()));
}

} // namespace

PeerProcess::PeerProcess(const QString &program, const QStringList &arguments)
    : m_process(std::make_unique<ChildProcess>())
    , m_program(program)
    , m_arguments(arguments)
{
    // The port is chosen once, here, so a later start() reuses the same number and arguments()
    // already shows it.
    if (!m_arguments.filter(portPlaceholder).isEmpty()) {
        m_port = std::make_unique<HeldPort>();
        for (QString &argument : m_arguments)
            argument.replace(portPlaceholder, QString::number(m_port->port()));
    }
    m_lifetimeTimer.setSingleShot(true);
    m_lifetimeTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_lifetimeTimer, &QTimer::timeout, [this] { stop(); });
}

PeerProcess::~PeerProcess()
{
    // Members go in reverse order, m_port before m_process, so the program has to be stopped here,
    // while its port is still held.
    stop();
}

QString PeerProcess::outputOf(const QString &program, const QStringList &arguments, int maxLifetimeMs)
{
    PeerProcess peer(program, arguments);
    peer.setMaxLifetime(maxLifetimeMs);
    if (!peer.start())
        return peer.lastError();
    waitUntil([&] { return !peer.isRunning(); }, maxLifetimeMs);
    return QString::fromLocal8Bit(peer.output(QProcess::StandardOutput));
}

quint16 PeerProcess::port() const
{
    return m_port ? m_port->port() : 0;
}

void PeerProcess::setReadyLine(const QRegularExpression &pattern, QProcess::ProcessChannel channel)
{
    m_readyPattern = pattern;
    m_readyChannel = channel;
}


bool PeerProcess::failEndedEarly()
{
    collectOutput();
    // Both channels are searched, and the first letter is left out so that "Address" and "address"
    // both match.
    const QByteArray said = m_output[QProcess::StandardError] + m_output[QProcess::StandardOutput];
    if (m_port && said.contains("ddress already in use"))
        return fail(QStringLiteral("found its port taken: it must bind with SO_REUSEADDR beside the port's hold"));
    return fail(QStringLiteral("ended before it was ready"));
}

bool PeerProcess::start()
{
    // Makes a restart possible: an earlier run is ended first, then its error, match and output
    // are cleared so that none of them passes for the new run's.
    stop();
    m_lastError.clear();
    m_readyMatch = QRegularExpressionMatch();
    m_output[QProcess::StandardOutput].clear();
    m_output[QProcess::StandardError].clear();

    QElapsedTimer timer;
    timer.start();
    m_process->start(m_program, m_arguments);
    if (m_port && m_port->port() == 0)
        return fail(QStringLiteral("no port to hand it: ") + m_port->error());
    if (!m_process->waitForStarted(m_startTimeoutMs))
        return fail(m_process->errorString());
    // Saved because QProcess reports 0 as the id once the program has ended, and condition() still
    // names it.
    m_pid = m_process->processId();
    if (m_maxLifetimeMs > 0)
        m_lifetimeTimer.start(m_maxLifetimeMs);

    if (!m_readyPattern.pattern().isEmpty())
        return waitForReadyLine(timer);
    if (m_port)
        return waitForPort(timer);
    return true;
}

bool PeerProcess::waitForReadyLine(const QElapsedTimer &sinceStart)
{
    int scanned = 0;
    for (;;) {
        collectOutput();
        const QByteArray &text = m_output[m_readyChannel];
        // Only lines closed by a newline are matched; a partial one waits for the next round. With
        // "boot\nready 5020\n", the first pass takes bytes 0 to 3 and sets scanned to 5, the
        // second takes "ready 5020" and sets it to 16. The offset stays valid because
        // collectOutput() only appends.
        for (int end = text.indexOf('\n', scanned); end >= 0; end = text.indexOf('\n', scanned)) {
            const QString line = QString::fromLocal8Bit(text.mid(scanned, end - scanned)).trimmed();
            scanned = end + 1;
            QRegularExpressionMatch match = m_readyPattern.match(line);
            if (match.hasMatch()) {
                m_readyMatch = match;
                return true;
            }
        }
        if (!isRunning())
            return failEndedEarly();
        if (sinceStart.elapsed() >= m_startTimeoutMs)
            break;
        // waitForReadyRead() reports data on the current read channel only, so the channel being
        // searched must be selected first.
        m_process->setReadChannel(m_readyChannel);
        m_process->waitForReadyRead(qMin(remaining(sinceStart, m_startTimeoutMs), 100));
    }
    return fail(QStringLiteral("printed no line matching \"%1\" within %2 ms")
                    .arg(m_readyPattern.pattern())
                    .arg(m_startTimeoutMs));
}

bool PeerProcess::waitForPort(const QElapsedTimer &sinceStart)
{
    do {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port());
        // The probe connection closes on return, so the program sees one client come and go before
        // the test's own.
        if (socket.waitForConnected(qMin(remaining(sinceStart, m_startTimeoutMs), 200)))
            return true;
        // Paces the retries, since a refused connection returns at once, and notices a program
        // that has ended.
        if (m_process->waitForFinished(pollMs))
            return failEndedEarly();
    } while (sinceStart.elapsed() < m_startTimeoutMs);
    return fail(QStringLiteral("did not accept connections on port %1 within %2 ms")
                    .arg(port())
                    .arg(m_startTimeoutMs));
}

void PeerProcess::stop()
{
    m_lifetimeTimer.stop();
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    // A program that ignores SIGTERM can hold the caller for up to 2000 + 1000 ms.
    if (!m_process->waitForFinished(terminateGraceMs)) {
        m_process->kill();
        m_process->waitForFinished(killWaitMs);
    }
    collectOutput();
}

bool PeerProcess::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

qint64 PeerProcess::pid() const
{
    return m_process->processId();
}

QByteArray PeerProcess::output(QProcess::ProcessChannel channel)
{
    collectOutput();
    return m_output[channel];
}

void PeerProcess::collectOutput()
{
    // Takes in what the program wrote while no event loop ran.
    while (m_process->state() == QProcess::Running && m_process->waitForReadyRead(0)) {
    }
    m_output[QProcess::StandardOutput] += m_process->readAllStandardOutput();
    m_output[QProcess::StandardError] += m_process->readAllStandardError();
}

bool PeerProcess::fail(const QString &reason)
{
    // Callers build the reason before this call, so errorString() is read before stop() can change
    // it.
    stop();
    // A program that ended by itself left its last words unread.
    collectOutput();
    m_lastError = QStringLiteral("%1: %2").arg(description(), reason) + lastWords();
    return false;
}

QString PeerProcess::condition()
{
    collectOutput();
    QString state;
    if (isRunning())
        state = QStringLiteral("still runs");
    else if (m_process->exitStatus() == QProcess::CrashExit)
        state = QStringLiteral("was ended by a signal");
    else
        state = QStringLiteral("ended with exit code %1").arg(m_process->exitCode());
    return QStringLiteral("%1 (pid %2) %3").arg(description()).arg(m_pid).arg(state) + lastWords();
}

QString PeerProcess::lastWords()
{
    // Reads only what was already collected, so callers run collectOutput() first.
    const QByteArray errors = m_output[QProcess::StandardError].trimmed();
    if (errors.isEmpty())
        return QString();
    return QStringLiteral("; it said: ") + QString::fromLocal8Bit(errors.right(lastWordsBytes));
}

QString PeerProcess::description() const
{
    return (QStringList(m_program) + m_arguments).join(QLatin1Char(' '));
}
