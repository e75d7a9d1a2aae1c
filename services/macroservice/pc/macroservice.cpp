/*
 * Runs a screen's open, looping and close macros, and queued immediate ones, on one worker thread
 * that the host starts, stops and moves between screens. The running flag lets passes go on, and
 * the in-process flag tells the host when the worker is out of one. The screen-macro lock guards
 * the slots and is held while a macro runs from its slot; the close macro is moved out and runs
 * without it. changeScreen() drops a close macro still in its slot, so processOnClose() has to
 * come first for it to run.
 */
#include "macroservice.h"
#include "clockdeadline.h"
#include "compiledmacrofiles.h"
#include "kmessagecenter.h"
#include "luamacroexecutor.h"
#include "platform.h"
#include "threadstart.h"

#include <QDebug>
#include <QMutexLocker>

namespace {

MacroService *global_instance = nullptr;

} // namespace

MacroService *MacroService::getInstance()
{
    if (!global_instance)
        global_instance = new MacroService;
    return global_instance;
}

MacroService *MacroService::existingInstance()
{
    return global_instance;
}

void MacroService::dropInstance()
{
    delete global_instance;
    global_instance = nullptr;
}

MacroService::MacroService(std::unique_ptr<MacroExecutor> executor, const MacroPacing &pacing, QObject *parent)
    : QThread(parent)
    , m_exec(executor ? std::move(executor) : std::make_unique<LuaMacroExecutor>())
    , m_pacing(pacing)
{
    m_exec->setTimeout(ExecutorTimeoutMs);
}

MacroService::~MacroService()
{
    // A thread that is destroyed while it runs takes the process down:
    // the running macro is cut short and the thread waited for.
    m_stop.store(true);
    setRunningFlag(false);
    {
        QMutexLocker locker(&m_runningLock);
        // Lowering the flag wakes nobody, so a worker waiting for it is woken here and finds the
        // stop flag set.
        m_runningRaised.wakeAll();
    }
    while (!wait(ClockDeadline::SliceMs))
        m_exec->forceExit();
    if (global_instance == this)
        global_instance = nullptr;
}

void MacroService::setComs(const QMap<int, CommunicatorInterface *> &coms)
{
    m_exec->setComs(coms);
}

void MacroService::changeScreen(int screenId)
{
    if (screenId == m_currentScreen)
        return;
    m_currentScreen = screenId;
    QMutexLocker locker(&m_screenMacroLock);
    for (int kind : {Open, Looping, Close}) {
        // Emptied before the lookup, so that a screen without a macro of this kind does not keep
        // the last screen's.
        dropSlot(kind);
        QList<int> entry;
        if (!m_exec->getMacroIdInterval(entry, screenId, kind) || entry.isEmpty())
            continue;
        if (kind == Looping) {
            QMutexLocker timeLocker(&m_loopingTimeLock);
            m_lastLoopingRun = 0;
            // An entry of 12, 250 gives 250 ms and 12, -5 gives 0; an entry with the id alone gets
            // the default.
            m_loopingInterval = entry.size() > 1 ? quint64(qMax(0, entry.at(1))) : DefaultLoopingIntervalMs;
        }
        m_screenMacros[size_t(kind)] = m_exec->getMacroById(entry.first());
    }
}

std::unique_ptr<RuntimeMacro> MacroService::setScrMacro(int kind, std::unique_ptr<RuntimeMacro> macro)
{
    if (!validKind(kind))
        return macro;
    QMutexLocker locker(&m_screenMacroLock);
    // The caller gets the slot's former macro to keep or delete; for an invalid kind it gets its
    // own back.
    m_screenMacros[size_t(kind)].swap(macro);
    return macro;
}

void MacroService::deleteScrMacro(int kind)
{
    if (!validKind(kind))
        return;
    QMutexLocker locker(&m_screenMacroLock);
    dropSlot(kind);
}

// The caller holds the screen-macro lock.
void MacroService::dropSlot(int kind)
{
    std::unique_ptr<RuntimeMacro> &slot = m_screenMacros[size_t(kind)];
    if (!slot)
        return;
    if (kind == Close) {
        // The queue holds plain pointers, so the macro leaves it before the reset below deletes
        // it. Whoever waits for the close macro is then told, as it will not run any more.
        removeNextImmediateMacros(slot.get());
        closeDone();
    }
    slot.reset();
}

void MacroService::closeDone()
{
    // A count, not a flag: a waiter that saw 3 stops at 4, even if the next screen's close macro
    // already fills the slot. Both callers hold the screen-macro lock.
    ++m_closesDone;
    m_closeDone.wakeAll();
}

bool MacroService::hasScrMacro(int kind) const
{
    QMutexLocker locker(&m_screenMacroLock);
    return validKind(kind) && m_screenMacros[size_t(kind)];
}

void MacroService::runScrMacro(int kind, bool deleteAfter)
{
    if (!validKind(kind))
        return;
    QMutexLocker locker(&m_screenMacroLock);
    std::unique_ptr<RuntimeMacro> &slot = m_screenMacros[size_t(kind)];
    if (!slot)
        return;
    // The lock stays held through the run, so changing or deleting a slot from another thread
    // waits until the macro ends.
    runMacro(slot.get(), kind == Looping, kind != Close);
    if (deleteAfter)
        dropSlot(kind);
}

void MacroService::processOnClose()
{
    RuntimeMacro *close = nullptr;
    {
        QMutexLocker locker(&m_screenMacroLock);
        close = m_screenMacros[Close].get();
    }
    if (!close)
        return;
    const qint64 started = Platform::currentMSecsSinceBoot();
    // Waits for a looping run in progress: it holds the screen-macro lock.
    deleteScrMacro(Looping);
    // Put first, ahead of immediate macros already waiting.
    prependNextImmediateMacros(close);
    // The worker takes nothing from the queue while the flag is down.
    setRunningFlag(true);
    if (waitScrCloseMacro(CloseWaitMs)) {
        qDebug("close %d ms", int(Platform::currentMSecsSinceBoot() - started));
        return;
    }
    qDebug("failed to call screen close macro");
    // The removal tells the two cases apart: still in the queue means the worker never took it,
    // otherwise it is running and has to be forced out.
    if (removeNextImmediateMacros(close)) {
        // It never started: it goes unrun.
        deleteScrMacro(Close);
        return;
    }
    ClockDeadline deadline(CloseWaitMs);
    while (!waitScrCloseMacro(ClockDeadline::SliceMs)) {
        if (deadline.hasExpired()) {
            tellStuck(QStringLiteral("the close macro of screen %1").arg(m_currentScreen));
            return;
        }
        m_exec->forceExit();
    }
}

bool MacroService::closePending() const
{
    // The second part covers the time when the worker has moved the macro out of its slot and is
    // running it.
    return m_screenMacros[Close] || m_closeRunning;
}

bool MacroService::waitScrCloseMacro(unsigned long ms)
{
    QMutexLocker locker(&m_screenMacroLock);
    const ClockDeadline deadline{qint64(ms)};
    const quint64 seen = m_closesDone;
    while (closePending() && m_closesDone == seen) {
        if (deadline.hasExpired())
            return false;
        // The wait releases the screen-macro lock, which the worker needs to take the close macro
        // and to report its end.
        deadline.waitSlice(m_closeDone, m_screenMacroLock);
    }
    return true;
}

bool MacroService::startLooping()
{
    // Raised before the start, so that the new thread finds it at its first test; taken back if
    // the thread is refused.
    setRunningFlag(true);
    if (isRunning() || ThreadStart::startTold(this, QStringLiteral("screen macro")))
        return true;
    setRunningFlag(false);
    return false;
}

void MacroService::stopLooping()
{
    setRunningFlag(false);
    // The first round cuts short what is marked interruptible, such as the looping macro, and lets
    // an open macro finish. The second, after CloseWaitMs, forces out whatever runs.
    if (forceOutOfPass(CloseWaitMs, true))
        return;
    qDebug("Oops! MacroService::stopLooping() out, not likely to happen :(");
    if (!forceOutOfPass(CloseWaitMs, false))
        tellStuck(QStringLiteral("a macro of screen %1").arg(m_currentScreen));
}

bool MacroService::forceOutOfPass(int ms, bool onlyInterruptible)
{
    ClockDeadline deadline(ms);
    while (inProcess()) {
        if (deadline.hasExpired())
            return false;
        if (!onlyInterruptible || isMacroInterruptible())
            m_exec->forceExit();
        QThread::msleep(1);
    }
    return true;
}

void MacroService::tellStuck(const QString &what)
{
    KHost::postMessage(this, tr("Screen macros"),
                       tr("%1 does not stop: it still runs after being told to end").arg(what));
}

void MacroService::setRunningFlag(bool running)
{
    QMutexLocker locker(&m_runningLock);
    // Waiters are woken when the flag goes from false to true, not when it is set again.
    const bool raised = running && !m_running;
    m_running = running;
    if (raised)
        m_runningRaised.wakeAll();
}

bool MacroService::runningFlag() const
{
    QMutexLocker locker(&m_runningLock);
    return m_running;
}

bool MacroService::waitUntilRunningFlagIsTrue(unsigned long ms)
{
    QMutexLocker locker(&m_runningLock);
    if (m_running)
        return true;
    // A single wait without a loop: after an early wake-up the result is false and run() comes
    // round again.
    m_runningRaised.wait(&m_runningLock, ms);
    return m_running;
}

void MacroService::setInProcess(bool inProcess)
{
    QMutexLocker locker(&m_inProcessLock);
    m_inProcess = inProcess;
}

bool MacroService::inProcess() const
{
    QMutexLocker locker(&m_inProcessLock);
    return m_inProcess;
}

void MacroService::setMacroInterruptible(bool interruptible)
{
    QMutexLocker locker(&m_interruptibleLock);
    m_interruptible = interruptible;
}

bool MacroService::isMacroInterruptible() const
{
    QMutexLocker locker(&m_interruptibleLock);
    return m_interruptible;
}

void MacroService::prependNextImmediateMacros(RuntimeMacro *macro)
{
    QMutexLocker locker(&m_immediateLock);
    m_immediate.prepend(macro);
}

bool MacroService::removeNextImmediateMacros(RuntimeMacro *macro)
{
    QMutexLocker locker(&m_immediateLock);
    return m_immediate.removeAll(macro) > 0;
}

RuntimeMacro *MacroService::popNextImmediateMacros()
{
    QMutexLocker locker(&m_immediateLock);
    return m_immediate.isEmpty() ? nullptr : m_immediate.takeFirst();
}

bool MacroService::nextImmediateMacrosIsEmpty() const
{
    QMutexLocker locker(&m_immediateLock);
    return m_immediate.isEmpty();
}

void MacroService::clearNextImmediateMacros()
{
    QMutexLocker locker(&m_immediateLock);
    m_immediate.clear();
}

void MacroService::checkImmediateQueue()
{
    // Tested before each macro, so a stop leaves the rest of the queue for later.
    while (runningFlag()) {
        RuntimeMacro *macro = nullptr;
        std::unique_ptr<RuntimeMacro> close;
        {
            // Taken off the queue and, when it is the close macro, out of
            // its slot in one step: a screen change meanwhile cannot
            // delete it under the run.
            QMutexLocker locker(&m_screenMacroLock);
            macro = popNextImmediateMacros();
            if (!macro)
                return;
            if (macro == m_screenMacros[Close].get()) {
                close = std::move(m_screenMacros[Close]);
                // Set under the same lock that empties the slot, so closePending() sees no gap
                // between the two.
                m_closeRunning = true;
            }
        }
        if (close)
            runCloseMacro(std::move(close));
        else
            processMacro(macro);
    }
}

void MacroService::runCloseMacro(std::unique_ptr<RuntimeMacro> close)
{
    runMacro(close.get(), false, false);
    // Deleted before the end is reported: a host that is told finds the macro gone.
    close.reset();
    QMutexLocker locker(&m_screenMacroLock);
    m_closeRunning = false;
    closeDone();
}

void MacroService::processMacro(RuntimeMacro *macro)
{
    if (!macro)
        return;
    bool interruptible = false;
    bool readCache = true;
    {
        QMutexLocker locker(&m_screenMacroLock);
        // Compared under the lock, but run after it is released, so an immediate macro does not
        // hold up the host's access to the slots.
        interruptible = macro == m_screenMacros[Looping].get();
        readCache = macro != m_screenMacros[Close].get();
    }
    runMacro(macro, interruptible, readCache);
}

bool MacroService::determineInterruptible(RuntimeMacro *macro) const
{
    QMutexLocker locker(&m_screenMacroLock);
    return macro && macro == m_screenMacros[Looping].get();
}

void MacroService::runMacro(const RuntimeMacro *macro, bool interruptible, bool readCache)
{
    // Set before the run, as stopLooping() on the host's thread reads it to decide on a forced
    // exit.
    setMacroInterruptible(interruptible);
    // The close macro reads what the devices hold now.
    m_exec->setReadCacheEnabled(readCache);
    m_exec->processMacro(macro);
    setMacroInterruptible(true);
}

bool MacroService::checkLoopingMacroInterval()
{
    const quint64 now = quint64(Platform::currentMSecsSinceBoot());
    QMutexLocker locker(&m_loopingTimeLock);
    // The time is stamped when the macro is due and not otherwise: with a last run at 1000 and an
    // interval of 500, 1400 changes nothing and 1500 becomes the new start.
    if (!MacroPacing::intervalElapsed(now, m_lastLoopingRun, m_loopingInterval))
        return false;
    m_lastLoopingRun = now;
    return true;
}

void MacroService::setLastScreenUpdateTime(quint64 ms)
{
    QMutexLocker locker(&m_loopingTimeLock);
    m_lastLoopingRun = ms;
}

quint64 MacroService::lastScreenScreenUpdateTime() const
{
    QMutexLocker locker(&m_loopingTimeLock);
    return m_lastLoopingRun;
}

quint64 MacroService::loopingInterval() const
{
    QMutexLocker locker(&m_loopingTimeLock);
    return m_loopingInterval;
}

void MacroService::doSleep()
{
    m_pacing.pause(*m_exec, hasScrMacro(Looping), loopingInterval());
}

void MacroService::run()
{
    while (!m_stop.load()) {
        // Each early way out of a pass leads back here, which is what lets stopLooping() see the
        // worker out of its pass.
        setInProcess(false);
        if (!waitUntilRunningFlagIsTrue(IdleWaitMs) || m_stop.load())
            continue;
        // Rests before the pass is marked as begun, so that a stop does not have to wait for the
        // pause.
        doSleep();
        // Every run below first sees running still set after this: a
        // stopLooping that found the thread out of its pass runs nothing.
        setInProcess(true);
        checkImmediateQueue();
        if (!runningFlag())
            continue;
        // Deleted after its run, so the open macro runs once for each time it is loaded.
        runScrMacro(Open, true);
        if (!runningFlag())
            continue;
        // The slot is tested first, since the interval test stamps a new start time.
        if (hasScrMacro(Looping) && checkLoopingMacroInterval())
            runScrMacro(Looping, false);
        if (!runningFlag())
            continue;
        // Macros queued during the open or looping run go now, before the next pause.
        checkImmediateQueue();
    }
    setInProcess(false);
}
