#include "commandrunner.h"

#include "machinechanges.h"
#include "sealedchild.h"

#include <QAtomicPointer>
#include <QDebug>
#include <QProcess>
#include <QTimer>

namespace {

QAtomicPointer<CommandRunner> installed;

// A real program, run by a QProcess of its own.
class ProcessCommand : public StartedCommand
{
public:
    ProcessCommand(const QString &program, const QStringList &arguments, QObject *parent)
        : StartedCommand(parent)
    {
        qRegisterMetaType<CommandRunner::Result>();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
                [this](int exitCode, QProcess::ExitStatus status) {
                    CommandRunner::Result result;
                    result.finished = status == QProcess::NormalExit;
                    result.exitCode = result.finished ? exitCode : -1;
                    result.output = m_process.readAll();
                    emit finished(result);
                });
        // Queued: a program that cannot start may say so inside start(),
        // before the caller has connected.
        connect(
            &m_process, &QProcess::errorOccurred, this,
            [this, program](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart)
                    return;
                qDebug() << "cannot start" << program << m_process.errorString();
                emit finished(CommandRunner::Result());
            },
            Qt::QueuedConnection);
        m_process.start(program, arguments, QIODevice::ReadWrite);
        m_process.closeWriteChannel();
    }

    ~ProcessCommand() override
    {
        m_process.disconnect(this);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    qint64 processId() const override { return m_process.processId(); }

private:
    SealedProcess m_process;
};

// A recorded or simulated program: it ends with its answer once the event
// loop runs.
class RecordedCommand : public StartedCommand
{
public:
    RecordedCommand(const CommandRunner::Result &result, QObject *parent)
        : StartedCommand(parent)
    {
        qRegisterMetaType<CommandRunner::Result>();
        QTimer::singleShot(0, this, [this, result] { emit finished(result); });
    }
};

CommandRunner *builtIn()
{
    static ProcessCommandRunner runner;
    return &runner;
}

// A program that would change the machine, answered as if it had run.
CommandRunner::Result simulated(const QString &program, const QStringList &arguments)
{
    MachineChanges::simulate(MachineChanges::commandText(program, arguments));
    CommandRunner::Result result;
    result.finished = true;
    result.exitCode = 0;
    return result;
}

// Both output channels in one, as a caller that did not ask for them apart
// gets them.
CommandRunner::Result merged(CommandRunner::Result result)
{
    result.output += result.errorOutput;
    result.errorOutput.clear();
    return result;
}

bool mayRun(const QString &program, const QStringList &arguments)
{
    return MachineChanges::allowed() || !MachineChanges::changesMachine(program, arguments);
}

} // namespace

CommandRunner::~CommandRunner() = default;

CommandRunner::Result CommandRunner::run(const QString &program, const QStringList &arguments, int timeoutMs,
                                         Channels channels)
{
    if (!mayRun(program, arguments))
        return simulated(program, arguments);
    return channels == Channels::Separate ? runProgramSeparately(program, arguments, timeoutMs)
                                          : runProgram(program, arguments, timeoutMs);
}

CommandRunner::Result CommandRunner::runWithInput(const QString &program, const QStringList &arguments,
                                                  const QByteArray &input, int timeoutMs)
{
    if (!mayRun(program, arguments))
        return simulated(program, arguments);
    return runProgramWithInput(program, arguments, input, timeoutMs);
}

CommandRunner::Result CommandRunner::runProgramSeparately(const QString &program, const QStringList &arguments,
                                                          int timeoutMs)
{
    return runProgram(program, arguments, timeoutMs);
}

bool CommandRunner::startDetached(const QString &program, const QStringList &arguments)
{
    if (!mayRun(program, arguments))
        return simulated(program, arguments).finished;
    return startProgramDetached(program, arguments);
}

StartedCommand *CommandRunner::start(const QString &program, const QStringList &arguments, QObject *parent)
{
    if (!mayRun(program, arguments))
        return new RecordedCommand(simulated(program, arguments), parent);
    return startProgram(program, arguments, parent);
}

CommandRunner *CommandRunner::instance()
{
    CommandRunner *runner = installed.loadAcquire();
    return runner ? runner : builtIn();
}

void CommandRunner::setInstance(CommandRunner *runner)
{
    installed.storeRelease(runner);
}

namespace {

CommandRunner::Result runProcess(const QString &program, const QStringList &arguments, int timeoutMs,
                                 QProcess::ProcessChannelMode mode, const QByteArray &input = QByteArray())
{
    CommandRunner::Result result;
    SealedProcess process;
    process.setProcessChannelMode(mode);
    process.start(program, arguments, input.isEmpty() ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    if (!process.waitForStarted(timeoutMs)) {
        qDebug() << "cannot start" << program << process.errorString();
        return result;
    }
    if (!input.isEmpty()) {
        process.write(input);
        process.waitForBytesWritten(timeoutMs);
    }
    process.closeWriteChannel();
    const bool inTime = process.waitForFinished(timeoutMs);
    if (!inTime) {
        qDebug() << program << "did not finish within" << timeoutMs << "ms";
        // What it wrote so far tells a caller how far it got.
        result.output = process.readAllStandardOutput();
        result.errorOutput = process.readAllStandardError();
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    result.output = process.readAllStandardOutput();
    result.errorOutput = process.readAllStandardError();
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = result.finished ? process.exitCode() : -1;
    return result;
}

} // namespace

CommandRunner::Result ProcessCommandRunner::runProgram(const QString &program, const QStringList &arguments,
                                                       int timeoutMs)
{
    return runProcess(program, arguments, timeoutMs, QProcess::MergedChannels);
}

CommandRunner::Result ProcessCommandRunner::runProgramSeparately(const QString &program,
                                                                 const QStringList &arguments, int timeoutMs)
{
    return runProcess(program, arguments, timeoutMs, QProcess::SeparateChannels);
}

CommandRunner::Result ProcessCommandRunner::runProgramWithInput(const QString &program, const QStringList &arguments,
                                                                const QByteArray &input, int timeoutMs)
{
    return runProcess(program, arguments, timeoutMs, QProcess::MergedChannels, input);
}

bool ProcessCommandRunner::startProgramDetached(const QString &program, const QStringList &arguments)
{
    return startSealedDetached(program, arguments);
}

StartedCommand *ProcessCommandRunner::startProgram(const QString &program, const QStringList &arguments,
                                                   QObject *parent)
{
    return new ProcessCommand(program, arguments, parent);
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

bool RecordingCommandRunner::record(const QString &program, const QStringList &arguments)
{
    QMutexLocker locker(&m_mutex);
    m_commands.append(QStringList(program) + arguments);
    return m_passThrough.contains(program);
}

CommandRunner::Result RecordingCommandRunner::answerFor(const QString &program) const
{
    QMutexLocker locker(&m_mutex);
    Result result;
    result.finished = true;
    result.exitCode = 0;
    return m_answers.value(program, result);
}

CommandRunner::Result RecordingCommandRunner::runProgram(const QString &program, const QStringList &arguments,
                                                         int timeoutMs)
{
    if (record(program, arguments))
        return m_processes.run(program, arguments, timeoutMs);
    return merged(answerFor(program));
}

CommandRunner::Result RecordingCommandRunner::runProgramWithInput(const QString &program,
                                                                  const QStringList &arguments,
                                                                  const QByteArray &input, int timeoutMs)
{
    {
        QMutexLocker locker(&m_mutex);
        m_inputs.append(input);
    }
    if (record(program, arguments))
        return m_processes.runWithInput(program, arguments, input, timeoutMs);
    return merged(answerFor(program));
}

CommandRunner::Result RecordingCommandRunner::runProgramSeparately(const QString &program,
                                                                   const QStringList &arguments, int timeoutMs)
{
    if (record(program, arguments))
        return m_processes.run(program, arguments, timeoutMs, Channels::Separate);
    return answerFor(program);
}

bool RecordingCommandRunner::startProgramDetached(const QString &program, const QStringList &arguments)
{
    if (record(program, arguments))
        return m_processes.startDetached(program, arguments);
    return true;
}

StartedCommand *RecordingCommandRunner::startProgram(const QString &program, const QStringList &arguments,
                                                     QObject *parent)
{
    if (record(program, arguments))
        return m_processes.start(program, arguments, parent);
    return new RecordedCommand(merged(answerFor(program)), parent);
}

void RecordingCommandRunner::answer(const QString &program, const QByteArray &output, int exitCode,
                                    const QByteArray &errorOutput)
{
    QMutexLocker locker(&m_mutex);
    Result result;
    result.finished = true;
    result.exitCode = exitCode;
    result.output = output;
    result.errorOutput = errorOutput;
    m_answers.insert(program, result);
}

QList<QStringList> RecordingCommandRunner::commands() const
{
    QMutexLocker locker(&m_mutex);
    return m_commands;
}

QList<QByteArray> RecordingCommandRunner::inputs() const
{
    QMutexLocker locker(&m_mutex);
    return m_inputs;
}

void RecordingCommandRunner::clear()
{
    QMutexLocker locker(&m_mutex);
    m_commands.clear();
    m_inputs.clear();
}

void RecordingCommandRunner::passThrough(const QString &program)
{
    QMutexLocker locker(&m_mutex);
    m_passThrough.insert(program);
}
