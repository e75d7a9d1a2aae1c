#include "commandrunner.h"

#include <QAtomicPointer>
#include <QDebug>
#include <QProcess>

namespace {

QAtomicPointer<CommandRunner> installed;

CommandRunner *builtIn()
{
    static ProcessCommandRunner runner;
    return &runner;
}

} // namespace

CommandRunner::~CommandRunner() = default;

CommandRunner *CommandRunner::instance()
{
    CommandRunner *runner = installed.loadAcquire();
    return runner ? runner : builtIn();
}

void CommandRunner::setInstance(CommandRunner *runner)
{
    installed.storeRelease(runner);
}

CommandRunner::Result ProcessCommandRunner::run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    Result result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs)) {
        qDebug() << "cannot start" << program << process.errorString();
        return result;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        qDebug() << program << "did not finish within" << timeoutMs << "ms";
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    result.output = process.readAll();
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = result.finished ? process.exitCode() : -1;
    return result;
}

bool ProcessCommandRunner::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

RecordingCommandRunner::RecordingCommandRunner()
    : m_previous(installed.loadAcquire())
{
    setInstance(this);
}

RecordingCommandRunner::~RecordingCommandRunner()
{
    setInstance(m_previous);
}

CommandRunner::Result RecordingCommandRunner::run(const QString &program, const QStringList &arguments, int)
{
    QMutexLocker locker(&m_mutex);
    m_commands.append(QStringList(program) + arguments);
    Result result;
    result.finished = true;
    result.exitCode = 0;
    return m_answers.value(program, result);
}

bool RecordingCommandRunner::startDetached(const QString &program, const QStringList &arguments)
{
    QMutexLocker locker(&m_mutex);
    m_commands.append(QStringList(program) + arguments);
    return true;
}

void RecordingCommandRunner::answer(const QString &program, const QByteArray &output, int exitCode)
{
    QMutexLocker locker(&m_mutex);
    Result result;
    result.finished = true;
    result.exitCode = exitCode;
    result.output = output;
    m_answers.insert(program, result);
}

QList<QStringList> RecordingCommandRunner::commands() const
{
    QMutexLocker locker(&m_mutex);
    return m_commands;
}

void RecordingCommandRunner::clear()
{
    QMutexLocker locker(&m_mutex);
    m_commands.clear();
}
