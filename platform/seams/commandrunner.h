#ifndef COMMANDRUNNER_H
#define COMMANDRUNNER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class StartedCommand;

// Every outside program the runtime starts (mount, date, hwclock, reboot,
// ifconfig, route, beep, ...) goes through here: a program and its argument
// list, never a shell, so no text from outside can change what runs.
// Unless MachineChanges are allowed, a program that changes the machine
// (reboot, date, ifconfig, ...) does not run, whichever runner is installed:
// it is told to MachineChanges' listener and answered as if it had run
// (finished, exit code 0, no output).
class CommandRunner
{
public:
    struct Result
    {
        // The program ran to its end (it started and did not time out or crash).
        bool finished = false;
        int exitCode = -1;
        // Both output channels, in the order the program wrote them; only
        // its standard output when the channels were asked for apart.
        QByteArray output;
        // The standard error output, when asked for apart; else empty.
        QByteArray errorOutput;
    };

    enum class Channels { Merged, Separate };

    static constexpr int DefaultTimeoutMs = 30000;

    virtual ~CommandRunner();

    // Runs the program and waits for it, at most `timeoutMs` to start and
    // as long again to finish (a program that overruns is killed, and what
    // it wrote so far is kept); -1 waits without limit.
    Result run(const QString &program, const QStringList &arguments, int timeoutMs = DefaultTimeoutMs,
               Channels channels = Channels::Merged);
    // The same, with `input` written to the program's standard input, which
    // is then closed (a program that asks for a password twice).
    Result runWithInput(const QString &program, const QStringList &arguments, const QByteArray &input,
                        int timeoutMs = DefaultTimeoutMs);
    // Starts the program without waiting; whether it started.
    bool startDetached(const QString &program, const QStringList &arguments);
    // Starts the program without waiting, its standard input closed; the
    // command, owned by `parent`, tells when the program has ended.
    // Deleting the command ends a program still running.
    StartedCommand *start(const QString &program, const QStringList &arguments, QObject *parent);

    // The runner of this process: one that starts real programs, unless
    // setInstance() installed another (not owned; nullptr restores it).
    static CommandRunner *instance();
    static void setInstance(CommandRunner *runner);

protected:
    // The same, for a program that may run.
    virtual Result runProgram(const QString &program, const QStringList &arguments, int timeoutMs) = 0;
    // With the error output apart; a runner that cannot tell the channels
    // apart gives them merged.
    virtual Result runProgramSeparately(const QString &program, const QStringList &arguments, int timeoutMs);
    virtual Result runProgramWithInput(const QString &program, const QStringList &arguments, const QByteArray &input,
                                       int timeoutMs) = 0;
    virtual bool startProgramDetached(const QString &program, const QStringList &arguments) = 0;
    virtual StartedCommand *startProgram(const QString &program, const QStringList &arguments, QObject *parent) = 0;
};

// Starts real programs with QProcess.
class ProcessCommandRunner : public CommandRunner
{
protected:
    Result runProgram(const QString &program, const QStringList &arguments, int timeoutMs) override;
    Result runProgramSeparately(const QString &program, const QStringList &arguments, int timeoutMs) override;
    Result runProgramWithInput(const QString &program, const QStringList &arguments, const QByteArray &input,
                               int timeoutMs) override;
    bool startProgramDetached(const QString &program, const QStringList &arguments) override;
    StartedCommand *startProgram(const QString &program, const QStringList &arguments, QObject *parent) override;
};

// A program that CommandRunner::start() set going. Lives in the thread
// that started it.
class StartedCommand : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The program's process id while it runs, else 0.
    virtual qint64 processId() const { return 0; }

signals:
    // Once, when the program has ended, or could not start (the result is
    // then not finished). Output holds both of its output channels.
    void finished(const CommandRunner::Result &result);
};

// Starts nothing: keeps each argument list that reaches it (a program that
// changes the machine only while such changes are allowed), program first, and answers with
// the output and exit code given for the program (finished, exit code 0 and
// no output when none was given); a started program reports its end from
// the event loop. The programs named by passThrough() run for real, and
// are recorded all the same. Installs itself while it lives.
// Safe from any thread.
class RecordingCommandRunner : public CommandRunner
{
public:
    RecordingCommandRunner();
    ~RecordingCommandRunner() override;

    void answer(const QString &program, const QByteArray &output, int exitCode = 0,
                const QByteArray &errorOutput = QByteArray());
    // Every program started, program first, in order.
    QList<QStringList> commands() const;
    // What was written to the standard input of the programs run with
    // input, in order.
    QList<QByteArray> inputs() const;
    void clear();
    void passThrough(const QString &program);

protected:
    Result runProgram(const QString &program, const QStringList &arguments, int timeoutMs) override;
    Result runProgramSeparately(const QString &program, const QStringList &arguments, int timeoutMs) override;
    Result runProgramWithInput(const QString &program, const QStringList &arguments, const QByteArray &input,
                               int timeoutMs) override;
    bool startProgramDetached(const QString &program, const QStringList &arguments) override;
    StartedCommand *startProgram(const QString &program, const QStringList &arguments, QObject *parent) override;

private:
    // Records the command; whether it runs for real.
    bool record(const QString &program, const QStringList &arguments);
    Result answerFor(const QString &program) const;

    mutable QMutex m_mutex;
    QList<QStringList> m_commands;
    QList<QByteArray> m_inputs;
    QMap<QString, Result> m_answers;
    QSet<QString> m_passThrough;
    ProcessCommandRunner m_processes;
    CommandRunner *m_previous;
};

Q_DECLARE_METATYPE(CommandRunner::Result)

#endif // COMMANDRUNNER_H
