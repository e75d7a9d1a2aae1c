/*
 * Plays macros from tables the test fills and logs each run it is given. A run is entered in the
 * log under the lock, acts out its code with the lock free, and is marked ended under the lock
 * again. The test's thread can therefore read the log, force an exit or release a deaf macro while
 * the service's thread is inside a run.
 */
#include "scriptedexecutor.h"
#include "clock.h"

#include <QElapsedTimer>
#include <QMutexLocker>

ScriptedExecutor::~ScriptedExecutor()
{
    if (m_lastWords)
        m_lastWords(runs());
}

void ScriptedExecutor::whenDestroyed(std::function<void(const QList<Run> &)> lastWords)
{
    m_lastWords = std::move(lastWords);
}

void ScriptedExecutor::setEntry(int screenId, int kind, const QList<int> &entry)
{
    QMutexLocker locker(&m_lock);
    m_table[screenId][kind] = entry;
}

void ScriptedExecutor::setCode(int macroId, const QByteArray &code)
{
    QMutexLocker locker(&m_lock);
    m_codes[macroId] = code;
}

void ScriptedExecutor::release()
{
    QMutexLocker locker(&m_lock);
    // Stays set for good, so a later "ignoreExit" run ends at once.
    m_released = true;
    m_changed.wakeAll();
}

QList<ScriptedExecutor::Run> ScriptedExecutor::runs() const
{
    QMutexLocker locker(&m_lock);
    return m_runs;
}

QStringList ScriptedExecutor::runNames() const
{
    QStringList names;
    // runs() takes the lock itself and hands back a copy; holding the lock here as well would
    // deadlock, since the mutex is not recursive.
    for (const Run &run : runs())
        names << run.name;
    return names;
}

int ScriptedExecutor::runCount(const QString &name) const
{
    return runNames().count(name);
}

QString ScriptedExecutor::running() const
{
    QMutexLocker locker(&m_lock);
    return m_running;
}

int ScriptedExecutor::loads() const
{
    QMutexLocker locker(&m_lock);
    return m_loads;
}

int ScriptedExecutor::passes() const
{
    QMutexLocker locker(&m_lock);
    return m_passes;
}

void ScriptedExecutor::setTimeout(int milliseconds)
{
    QMutexLocker locker(&m_lock);
    m_timeout = milliseconds;
}

int ScriptedExecutor::timeout() const
{
    QMutexLocker locker(&m_lock);
    return m_timeout;
}

bool ScriptedExecutor::getMacroIdInterval(QList<int> &entry, int screenId, int kind) const
{
    QMutexLocker locker(&m_lock);
    const auto screen = m_table.constFind(screenId);
    // Without an entry for this screen and kind, `entry` is left as it was.
    if (screen == m_table.cend() || !screen->contains(kind))
        return false;
    entry = screen->value(kind);
    return true;
}

std::unique_ptr<RuntimeMacro> ScriptedExecutor::getMacroById(int id) const
{
    QMutexLocker locker(&m_lock);
    if (!m_codes.contains(id))
        return nullptr;
    ++m_loads;
    auto macro = std::make_unique<RuntimeMacro>();
    macro->name = QStringLiteral("m%1").arg(id);
    macro->code = m_codes.value(id);
    return macro;
}

void ScriptedExecutor::processMacro(const RuntimeMacro *macro)
{
    if (!macro)
        return;
    int index = 0;
    {
        // The lock must be dropped before the code is acted out: waitFor() takes it again, and
        // forceExit() needs it to reach the run. An exit forced before this point is lost.
        QMutexLocker locker(&m_lock);
        // As the Lua host does: a run starts with the exit flag clear.
        m_exit = false;
        m_running = macro->name;
        Run run;
        run.name = macro->name;
        run.readCache = m_readCache;
        m_runs.append(run);
        index = m_runs.size() - 1;
    }
    bool exited = false;
    const QByteArray code = macro->code;
    // "take 250" sleeps 250 ms: the number starts after the five characters of "take ".
    if (code.startsWith("take "))
        Clock::instance()->sleepMs(code.mid(5).toInt());
    else if (code == "untilExit")
        exited = waitFor(false);
    else if (code == "ignoreExit")
        waitFor(true);
    QMutexLocker locker(&m_lock);
    m_runs[index].exited = exited;
    m_runs[index].ended = true;
    m_running.clear();
}

bool ScriptedExecutor::waitFor(bool deaf)
{
    QElapsedTimer waited;
    waited.start();
    QMutexLocker locker(&m_lock);
    while (!waited.hasExpired(MaxRunMs)) {
        if (deaf ? m_released : m_exit)
            return true;
        // Waiting frees the lock for forceExit() and release(); the 10 ms slices let the time
        // limit be checked even when nobody wakes it.
        m_changed.wait(&m_lock, 10);
    }
    return false;
}

void ScriptedExecutor::setReadCacheEnabled(bool on)
{
    QMutexLocker locker(&m_lock);
    m_readCache = on;
}

void ScriptedExecutor::resetSlept()
{
    QMutexLocker locker(&m_lock);
    ++m_passes;
}

void ScriptedExecutor::forceExit()
{
    QMutexLocker locker(&m_lock);
    m_exit = true;
    m_changed.wakeAll();
}

void ScriptedExecutor::clearExit()
{
    QMutexLocker locker(&m_lock);
    m_exit = false;
}

bool ScriptedExecutor::exitFlag()
{
    QMutexLocker locker(&m_lock);
    return m_exit;
}
