#ifndef MACROSERVICE_H
#define MACROSERVICE_H

#include "macroexecutor.h"
#include "macropacing.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <array>
#include <atomic>
#include <memory>

class CommunicatorInterface;
struct RuntimeMacro;

// Runs the macros of the screen shown in the PC runtime on a thread of its
// own: the screen's open macro once after the screen is entered, its
// looping macro at its interval while the screen shows, its close macro
// when the screen is left, and ahead of all of them the macros queued for
// immediate execution.
//
// The host drives it from its own thread (screen changes, close, start and
// stop, the links); the service thread runs every macro. A screen macro
// runs under the screen-macro lock, so a screen change waits for it.
// Stopping a macro is cooperative, through the executor's forced exit.
class MacroService : public QThread
{
    Q_OBJECT

public:
    static constexpr int ExecutorTimeoutMs = 7000;
    static constexpr int CloseWaitMs = 5000;
    static constexpr int IdleWaitMs = 100;
    static constexpr quint64 DefaultLoopingIntervalMs = 5000;

    // The process's service, made on first use on the host's thread with the
    // project's macro files; dropInstance() ends it.
    static MacroService *getInstance();
    static MacroService *existingInstance();
    static void dropInstance();

    // A null executor gets the project's (LuaMacroExecutor).
    explicit MacroService(std::unique_ptr<MacroExecutor> executor = nullptr,
                          const MacroPacing &pacing = MacroPacing::forThisPanel(), QObject *parent = nullptr);
    // Stops the running of macros, ends the thread and waits for it.
    ~MacroService() override;

    void setComs(const QMap<int, CommunicatorInterface *> &coms);

    // Screen macros (host thread).
    // Loads the screen's three macros; nothing when it is the screen loaded.
    void changeScreen(int screenId);
    int currentScreen() const { return m_currentScreen; }
    // Puts a macro in a slot and hands back the one that was there.
    std::unique_ptr<RuntimeMacro> setScrMacro(int kind, std::unique_ptr<RuntimeMacro> macro);
    void deleteScrMacro(int kind);
    bool hasScrMacro(int kind) const;
    // Runs the slot's macro under the screen-macro lock, deleting it after
    // when asked; an empty slot runs nothing.
    void runScrMacro(int kind, bool deleteAfter);
    // Runs the close macro of the screen being left, ahead of everything,
    // and waits for it (CloseWaitMs, then CloseWaitMs more for a macro cut
    // short). The looping macro goes first.
    void processOnClose();
    // True at once without a close macro; else whether it was done within `ms`.
    bool waitScrCloseMacro(unsigned long ms);

    // Loop control (host thread). False when the system refuses the thread
    // (told in the message center, ThreadStart).
    bool startLooping();
    // Stops the running of macros and returns once the thread is out of its
    // pass, cutting the looping macro short; a macro that is not
    // interruptible gets CloseWaitMs, then is cut short, and after
    // CloseWaitMs more the service gives up waiting and says so in the
    // message center.
    void stopLooping();
    void setRunningFlag(bool running);
    bool runningFlag() const;
    bool waitUntilRunningFlagIsTrue(unsigned long ms);
    void setInProcess(bool inProcess);
    bool inProcess() const;
    void setMacroInterruptible(bool interruptible);
    bool isMacroInterruptible() const;
    void forceExit() { m_exec->forceExit(); }
    void clearExit() { m_exec->clearExit(); }
    bool exitFlag() { return m_exec->exitFlag(); }

    // The immediate queue (any thread). The queue does not own its macros.
    void prependNextImmediateMacros(RuntimeMacro *macro);
    bool removeNextImmediateMacros(RuntimeMacro *macro);
    RuntimeMacro *popNextImmediateMacros();
    bool nextImmediateMacrosIsEmpty() const;
    void clearNextImmediateMacros();

    // Running and timing (service thread).
    void checkImmediateQueue();
    void processMacro(RuntimeMacro *macro);
    bool determineInterruptible(RuntimeMacro *macro) const;
    bool checkLoopingMacroInterval();
    void setLastScreenUpdateTime(quint64 ms);
    quint64 lastScreenScreenUpdateTime() const;
    quint64 loopingInterval() const;
    void doSleep();

signals:
    void debugMessage(const QString &text);
    void requestChangeScreen(int screenId);

public slots:
    void processOnOpen() {}

protected:
    void run() override;

private:
    static bool validKind(int kind) { return kind >= Open && kind <= Close; }
    enum { Open = MacroExecutor::Open, Looping = MacroExecutor::Looping, Close = MacroExecutor::Close };

    void runMacro(const RuntimeMacro *macro, bool interruptible, bool readCache);
    // The close macro, taken out of its slot while it runs from the queue,
    // then deleted, and its waiters woken.
    void runCloseMacro(std::unique_ptr<RuntimeMacro> close);
    bool closePending() const;
    // Empties a slot (the screen-macro lock held); a close macro leaves the
    // immediate queue with it, and its waiters are woken.
    void dropSlot(int kind);
    void closeDone();
    // Asks the running macro to exit until the thread is out of its pass, for
    // at most `ms`; whether it is out.
    bool forceOutOfPass(int ms, bool onlyInterruptible);
    void tellStuck(const QString &what);

    std::unique_ptr<MacroExecutor> m_exec;
    const MacroPacing m_pacing;
    int m_currentScreen = -1;

    mutable QMutex m_runningLock;
    QWaitCondition m_runningRaised;
    bool m_running = false;

    mutable QMutex m_inProcessLock;
    bool m_inProcess = false;

    mutable QMutex m_interruptibleLock;
    bool m_interruptible = false;

    std::atomic<bool> m_stop{false};

    mutable QMutex m_loopingTimeLock;
    quint64 m_loopingInterval = DefaultLoopingIntervalMs;
    quint64 m_lastLoopingRun = 0;

    // The slots, and the close macro while it runs from the queue.
    mutable QMutex m_screenMacroLock;
    QWaitCondition m_closeDone;
    std::array<std::unique_ptr<RuntimeMacro>, 3> m_screenMacros;
    bool m_closeRunning = false;
    // Counts the close macros done or dropped: a waiter waits for the one
    // it saw pending, not for the next screen's.
    quint64 m_closesDone = 0;

    mutable QMutex m_immediateLock;
    QList<RuntimeMacro *> m_immediate;
};

#endif // MACROSERVICE_H
