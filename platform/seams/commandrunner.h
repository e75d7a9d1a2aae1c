#ifndef COMMANDRUNNER_H
#define COMMANDRUNNER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

// Every outside program the runtime starts (mount, date, hwclock, reboot,
// ifconfig, route, beep, ...) goes through here: a program and its argument
// list, never a shell, so no text from outside can change what runs.
class CommandRunner
{
public:
    struct Result
    {
        // The program ran to its end (it started and did not time out or crash).
        bool finished = false;
        int exitCode = -1;
        QByteArray output;
    };

    static constexpr int DefaultTimeoutMs = 30000;

    virtual ~CommandRunner();

    // Runs the program and waits for it, at most `timeoutMs` to start and
    // as long again to finish (a program that overruns is killed).
    virtual Result run(const QString &program, const QStringList &arguments, int timeoutMs = DefaultTimeoutMs) = 0;
    // Starts the program without waiting; whether it started.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;

    // The runner of this process: one that starts real programs, unless
    // setInstance() installed another (not owned; nullptr restores it).
    static CommandRunner *instance();
    static void setInstance(CommandRunner *runner);
};

// Starts real programs with QProcess.
class ProcessCommandRunner : public CommandRunner
{
public:
    Result run(const QString &program, const QStringList &arguments, int timeoutMs = DefaultTimeoutMs) override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
};

// Starts nothing: keeps each argument list, program first, and answers with
// the output and exit code given for the program (finished, exit code 0 and
// no output when none was given). Installs itself while it lives.
// Safe from any thread.
class RecordingCommandRunner : public CommandRunner
{
public:
    RecordingCommandRunner();
    ~RecordingCommandRunner() override;

    Result run(const QString &program, const QStringList &arguments, int timeoutMs = DefaultTimeoutMs) override;
    bool startDetached(const QString &program, const QStringList &arguments) override;

    void answer(const QString &program, const QByteArray &output, int exitCode = 0);
    // Every program started, program first, in order.
    QList<QStringList> commands() const;
    void clear();

private:
    mutable QMutex m_mutex;
    QList<QStringList> m_commands;
    QMap<QString, Result> m_answers;
    CommandRunner *m_previous;
};

#endif // COMMANDRUNNER_H
