#include "actionmacroservice.h"
#include "compiledmacrofiles.h"
#include "luahost.h"
#include "macroexec.h"
#include "macronamesqueue.h"
#include "panelmodel.h"
#include "platform.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <atomic>

namespace {

// The TSeries panels: slower ones whose model names begin with T or TK and a number.
bool isSlowPanel()
{
    if (PanelModel::isFastPanel())
        return false;
    static const QRegularExpression tseries(QStringLiteral("^TK?\\d+"));
    return tseries.match(Platform::getInstance()->model()).hasMatch();
}

} // namespace

struct ActionMacroService::Impl
{
    std::atomic<bool> inProcess{false};
    std::atomic<bool> stopRequested{false};
    bool slowPanel = isSlowPanel();
    MacroNamesQueue queue{QueueCapacity};
    MacroExec exec;
    QHash<QString, std::shared_ptr<RuntimeMacro> > loaded;
    QHash<QString, int> mapping;
    // The name of the macro that runs; guarded, stopMacro reads it.
    QMutex runningLock;
    QString running;
};

ActionMacroService::ActionMacroService(QObject *parent)
    : QThread(parent)
    , d(std::make_unique<Impl>())
{
    d->exec.setTimeout(LinkTimeoutMs);
    if (!CompiledMacroFiles::readMapping(CompiledMacroFiles::mappingFilePath(), d->mapping))
        qDebug() << "macro mapping not exists";
}

ActionMacroService::~ActionMacroService() = default;

bool ActionMacroService::processOnce(const QString &name)
{
    return d->queue.push(name);
}

// The mapping is read once, before the thread starts; the pool file is
// read anew, as the runner reads it.
QString ActionMacroService::refusal(const QString &name) const
{
    const int id = d->mapping.value(name, -1);
    if (id < 0)
        return QStringLiteral("the project has no macro named \"%1\"").arg(name);
    const std::unique_ptr<RuntimeMacro> macro = CompiledMacroFiles::loadMacro(CompiledMacroFiles::poolFilePath(), id);
    if (!macro)
        return QStringLiteral("the code of macro \"%1\" cannot be read").arg(name);
    if (!kmacro::Lua::isSourceText(macro->code))
        return QStringLiteral("macro code refused: \"%1\" is not Lua text").arg(name);
    return QString();
}

void ActionMacroService::setComs(const QMap<int, CommunicatorInterface *> &coms)
{
    d->exec.setComs(coms);
}

bool ActionMacroService::inProcess() const
{
    return d->inProcess.load();
}

void ActionMacroService::stopService()
{
    d->stopRequested.store(true);
    if (d->inProcess.load())
        d->exec.forceExit();
}

bool ActionMacroService::waitUnitlServiceEnd(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!wait(10)) {
        if (waited.hasExpired(timeoutMs))
            return false;
        if (d->inProcess.load())
            d->exec.forceExit();
    }
    return true;
}

bool ActionMacroService::stopMacro(const QString &name)
{
    if (name.isEmpty())
        return false;
    QMutexLocker locker(&d->runningLock);
    const bool dropped = d->queue.removeAll(name) > 0;
    if (d->running != name)
        return dropped;
    d->exec.stopRun();
    return true;
}

int ActionMacroService::pauseAfterMacro(bool slowPanel, bool requestSent)
{
    if (slowPanel)
        return requestSent ? 10 : 30;
    return requestSent ? 0 : 1;
}

void ActionMacroService::run()
{
    while (!d->stopRequested.load()) {
        if (!d->queue.waitForName())
            continue;
        const QString name = takeNextToRun();
        if (name.isEmpty())
            continue;
        d->inProcess.store(true);
        runMacro(name);
        d->inProcess.store(false);
        endRun();
        const int pause = pauseAfterMacro(d->slowPanel, !d->exec.needSleep());
        if (pause > 0)
            QThread::msleep(unsigned(pause));
        d->exec.resetSlept();
    }
}

void ActionMacroService::runMacro(const QString &name)
{
    std::shared_ptr<RuntimeMacro> macro = d->loaded.value(name);
    if (!macro) {
        const int id = d->mapping.value(name, -1);
        if (id < 0)
            return;
        macro = d->exec.getMacroById(id);
        if (!macro)
            return;
        macro->name = name;
        d->loaded.insert(name, macro);
    }
    d->exec.setReadCacheEnabled(true);
    d->exec.processMacro(macro.get());
}

// Taking the name from the queue and marking it running happen under the
// lock stopMacro takes: a stop never falls between the two and gets lost.
QString ActionMacroService::takeNextToRun()
{
    QMutexLocker locker(&d->runningLock);
    d->running = d->queue.pop(0);
    return d->running;
}

void ActionMacroService::endRun()
{
    QMutexLocker locker(&d->runningLock);
    d->running.clear();
    // A stop of the macro that has just ended is not for the next one.
    d->exec.resetStopRun();
}
