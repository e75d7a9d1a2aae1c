/*
 * Runs the project's open, looping and close macros one after the other on a single thread, while
 * the host steers it through two milestones and a stop flag. The constructor loads the macros
 * before the thread exists, so run() reads them without a lock. The thread reports the end of the
 * open phase through one milestone; the other holds back the close macro until looping is over.
 * The host must therefore call stopLoopingMacro() before it waits for the close macro, even when
 * there is no looping macro.
 */
#include "globalbackgroundmacroservice.h"
#include "clockdeadline.h"
#include "compiledmacrofiles.h"
#include "luamacroexecutor.h"
#include "platform.h"
#include "threadstart.h"

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <array>
#include <atomic>

namespace {

GlobalBackgroundMacroService *m_instance = nullptr;

// A flag that turns true once, with its waiters.
class Milestone
{
public:
    void reach()
    {
        QMutexLocker locker(&m_lock);
        m_reached = true;
        m_reachedCondition.wakeAll();
    }
    // For at most `ms` on the installed clock; a negative time waits for ever.
    bool wait(int ms)
    {
        QMutexLocker locker(&m_lock);
        if (ms < 0) {
            // Tested in a loop, since a wait on a condition can return without a wake-up.
            while (!m_reached)
                m_reachedCondition.wait(&m_lock);
            return true;
        }
        ClockDeadline deadline(ms);
        while (!m_reached && !deadline.hasExpired())
            deadline.waitSlice(m_reachedCondition, m_lock);
        return m_reached;
    }

private:
    mutable QMutex m_lock;
    QWaitCondition m_reachedCondition;
    bool m_reached = false;
};

} // namespace

struct GlobalBackgroundMacroService::Private
{
    Private(std::unique_ptr<MacroExecutor> executor, const MacroPacing &pacing)
        : exec(executor ? std::move(executor) : std::make_unique<LuaMacroExecutor>())
        , pacing(pacing)
    {
    }

    Milestone openDone;
    std::atomic<bool> stopLooping{false};
    // Reached by the thread after its last looping pass or, without a looping macro, by
    // stopLoopingMacro().
    Milestone loopingEnded;
    quint64 loopingInterval = 0;
    quint64 lastLoopingRun = 0;
    std::array<std::unique_ptr<RuntimeMacro>, 3> behaviors;
    std::unique_ptr<MacroExecutor> exec;
    const MacroPacing pacing;
};

GlobalBackgroundMacroService *GlobalBackgroundMacroService::instance()
{
    if (!m_instance)
        m_instance = new GlobalBackgroundMacroService;
    return m_instance;
}

void GlobalBackgroundMacroService::dropInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

GlobalBackgroundMacroService::GlobalBackgroundMacroService(std::unique_ptr<MacroExecutor> executor,
                                                           const MacroPacing &pacing, QObject *parent)
    : QThread(parent)
    , d(std::make_unique<Private>(std::move(executor), pacing))
{
    d->exec->setTimeout(ExecutorTimeoutMs);
    for (int kind : {MacroExecutor::Open, MacroExecutor::Looping, MacroExecutor::Close}) {
        QList<int> entry;
        if (!d->exec->getMacroIdInterval(entry, MacroExecutor::ProjectScreen, kind) || entry.isEmpty())
            continue;
        d->behaviors[size_t(kind)] = d->exec->getMacroById(entry.first());
        // A missing or negative interval becomes 0, which makes the macro due on each pass; an
        // entry of 7, 500 means macro 7 every 500 ms.
        if (kind == MacroExecutor::Looping)
            d->loopingInterval = quint64(qMax(0, entry.value(1)));
    }
}

GlobalBackgroundMacroService::~GlobalBackgroundMacroService()
{
    // Never destroyed while its thread runs: the looping phase ends, the
    // close macro runs and the thread is waited for.
    stopLoopingMacro();
    if (!waitUntilCloseMacroFinished()) {
        // Two time-outs have passed by now, so the forced exit is repeated every slice until the
        // thread ends.
        while (!wait(ClockDeadline::SliceMs))
            d->exec->forceExit();
    }
    if (m_instance == this)
        m_instance = nullptr;
}

void GlobalBackgroundMacroService::setComs(const QMap<int, CommunicatorInterface *> &coms)
{
    d->exec->setComs(coms);
}

bool GlobalBackgroundMacroService::hasMacro(int kind) const
{
    return kind >= MacroExecutor::Open && kind <= MacroExecutor::Close && d->behaviors[size_t(kind)];
}

quint64 GlobalBackgroundMacroService::loopingInterval() const
{
    return d->loopingInterval;
}

bool GlobalBackgroundMacroService::startService()
{
    return isRunning() || ThreadStart::startTold(this, QStringLiteral("project macro"));
}

void GlobalBackgroundMacroService::stopLoopingMacro()
{
    if (!d->behaviors[MacroExecutor::Looping]) {
        // No looping pass will report the end of the phase, so it is reported here; otherwise the
        // close macro would wait for ever.
        d->loopingEnded.reach();
        return;
    }
    // Set before the forced exit: the other way round, the thread could leave the cut macro and
    // start another pass.
    d->stopLooping.store(true);
    d->exec->forceExit();
}

bool GlobalBackgroundMacroService::waitUntilOpenMacroFinished()
{
    const int timeout = d->exec->timeout();
    if (d->openDone.wait(timeout))
        return true;
    d->exec->forceExit();
    return d->openDone.wait(timeout);
}

bool GlobalBackgroundMacroService::waitUntilCloseMacroFinished()
{
    const int timeout = d->exec->timeout();
    // Without a close macro there is nothing worth waiting for, so the forced exit comes at once.
    if (d->behaviors[MacroExecutor::Close] && waitForThreadEnd(timeout))
        return true;
    d->exec->forceExit();
    return waitForThreadEnd(timeout);
}

bool GlobalBackgroundMacroService::waitForThreadEnd(int ms)
{
    ClockDeadline deadline(ms);
    // The thread is waited for in real-time slices, but the installed clock decides when to give
    // up.
    while (!wait(ClockDeadline::SliceMs)) {
        if (deadline.hasExpired())
            return false;
    }
    return true;
}

void GlobalBackgroundMacroService::run()
{
    MacroExecutor &exec = *d->exec;
    if (const RuntimeMacro *open = d->behaviors[MacroExecutor::Open].get())
        exec.processMacro(open);
    // Reached even without an open macro, so that waitUntilOpenMacroFinished() does not sit out
    // its time-out.
    d->openDone.reach();
    if (const RuntimeMacro *looping = d->behaviors[MacroExecutor::Looping].get()) {
        while (!d->stopLooping.load()) {
            const quint64 now = quint64(Platform::currentMSecsSinceBoot());
            if (MacroPacing::intervalElapsed(now, d->lastLoopingRun, d->loopingInterval)) {
                // Stamped before the run: the interval counts from start to start, not from the
                // end of a long macro.
                d->lastLoopingRun = now;
                exec.setReadCacheEnabled(true);
                exec.processMacro(looping);
            }
            d->pacing.pause(exec, true, d->loopingInterval);
        }
        d->loopingEnded.reach();
    }
    if (const RuntimeMacro *close = d->behaviors[MacroExecutor::Close].get()) {
        // Without a looping macro the thread rests here from the end of the open macro until the
        // host stops the service.
        d->loopingEnded.wait(-1);
        exec.processMacro(close);
    }
}
