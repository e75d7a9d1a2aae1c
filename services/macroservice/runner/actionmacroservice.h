#ifndef ACTIONMACROSERVICE_H
#define ACTIONMACROSERVICE_H

#include <QMap>
#include <QString>
#include <QThread>

#include <memory>

class CommunicatorInterface;
class MacroExec;

// One macro runner: a thread that takes macro names from its queue (at
// most 100 waiting) and runs each to its end on its own back end and Lua
// state. A name is turned into a macro id through the project's mapping
// file, and the macro is read from the pool file once and kept. Between
// two macros the runner pauses, longer on the slow panels and after a
// macro that sent no device request.
class ActionMacroService : public QThread
{
    Q_OBJECT

public:
    static constexpr int QueueCapacity = 100;
    static constexpr int LinkTimeoutMs = 7000;

    // Reads the mapping file; the thread starts with start().
    // How long a shut-down waits for a runner whose macro does not stop.
    static constexpr int ShutdownWaitMs = 3000;

    explicit ActionMacroService(QObject *parent = nullptr);
    // The thread must have ended (stopService, waitUnitlServiceEnd).
    ~ActionMacroService() override;

    // Queues a run of the named macro; false when the queue is full. An
    // empty name only wakes the runner. Any thread.
    bool processOnce(const QString &name);
    // Why the named macro cannot run: the project has no macro of that
    // name, its code cannot be read, or it is not Lua text. Empty when it
    // can. Any thread.
    QString refusal(const QString &name) const;
    // Before the thread starts.
    void setComs(const QMap<int, CommunicatorInterface *> &coms);
    bool inProcess() const;
    // Stops the running macro and ends the thread before its next name.
    // Any thread.
    void stopService();
    // Waits for the thread's end, stopping the running macro again every
    // 10 ms, for at most `timeoutMs`; false when the thread still runs.
    bool waitUnitlServiceEnd(int timeoutMs = ShutdownWaitMs);
    // Stops the named macro if it runs and drops its waiting requests;
    // false when there was neither. Any thread.
    bool stopMacro(const QString &name);

    // The pause after a macro, in milliseconds.
    static int pauseAfterMacro(bool slowPanel, bool requestSent);

protected:
    void run() override;

private:
    void runMacro(const QString &name);
    // The running macro's name is set from taking it off the queue until
    // its run has ended.
    QString takeNextToRun();
    void endRun();

    struct Impl;
    std::unique_ptr<Impl> d;
};

#endif // ACTIONMACROSERVICE_H
