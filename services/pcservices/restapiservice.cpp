#include "restapiservice.h"

#include "clock.h"
#include "platform.h"
#include "restapitriggeritem.h"
#include "restapiworker.h"
#include "threadstart.h"

namespace {

constexpr int loopTickMs = 1000;

} // namespace

RestApiService *RestApiService::instance()
{
    static RestApiService *service = new RestApiService;
    return service;
}

RestApiService::RestApiService(QObject *worker)
    : m_worker(worker ? worker : new RestApiWorker)
    , m_ownsWorker(!worker)
    , m_stopper(std::make_unique<QObject>())
    , m_loopTimer(std::make_unique<ClockTimer>())
{
    setObjectName(QStringLiteral("rest api auto"));
    m_worker->moveToThread(this);
    m_stopper->moveToThread(this);
    connect(this, &QThread::started, this, &RestApiService::setReadyStatus, Qt::DirectConnection);
    connect(this, &RestApiService::aboutToStop, m_stopper.get(), [this] { stopExecutor(); });
    // The loop timer fires once per start: it starts itself again.
    connect(m_loopTimer.get(), &ClockTimer::timeout, this, [this] {
        m_loopTimer->start(loopTickMs);
        timerEvent_();
    });
}

RestApiService::~RestApiService()
{
    m_stopping = true;
    m_loopTimer->stop();
    quit();
    wait();
    clearEntries();
    qDeleteAll(m_retiredItems);
    m_stopper.reset();
    if (m_ownsWorker)
        delete m_worker;
}

RestApiWorker *RestApiService::worker() const
{
    return m_ownsWorker ? static_cast<RestApiWorker *>(m_worker) : nullptr;
}

void RestApiService::clearEntries()
{
    // Links may still watch the items of an earlier start: they stay until
    // the service goes.
    m_retiredItems += m_triggerItems;
    m_triggerItems.clear();
    m_loopEntries.clear();
    m_lastPass.clear();
}

bool RestApiService::startService(const RestApiSetting &setting)
{
    if (isRunning())
        return true;
    clearEntries();
    if (RestApiWorker *restWorker = worker())
        restWorker->applySetting(setting);
    m_loopTimer->start(loopTickMs);
    int loopIndex = 0;
    for (const RestAuto &entry : setting.getAutoList()) {
        if (entry.mode == QLatin1String("Loop")) {
            m_loopEntries.insert(loopIndex, entry);
            m_lastPass.insert(loopIndex, 0);
            ++loopIndex;
        } else if (entry.mode == QLatin1String("Trigger")) {
            auto *item = new RestApiTriggerItem(entry.workName, entry.triggerTagId);
            connect(item, &RestApiTriggerItem::triggerWork, this, &RestApiService::triggerEvent_);
            m_triggerItems.append(item);
        }
    }
    QMutexLocker locked(&m_startLock);
    m_ready = false;
    // A thread the system refused never says it is ready.
    if (!ThreadStart::startTold(this, QStringLiteral("PC REST")))
        return false;
    while (!m_ready)
        m_readyCondition.wait(&m_startLock);
    return true;
}

void RestApiService::stopService()
{
    emit aboutToStop();
}

void RestApiService::stopExecutor()
{
    exit(0);
}

void RestApiService::setReadyStatus()
{
    QMutexLocker locked(&m_startLock);
    m_ready = true;
    m_readyCondition.wakeAll();
}

bool RestApiService::checkLoopInterval(int index)
{
    const RestAuto entry = m_loopEntries.value(index);
    const quint64 last = quint64(m_lastPass.value(index, 0));
    const quint64 now = quint64(Platform::currentMSecsSinceBoot());
    // Counted modulo 2^64: a clock that went back makes the entry due.
    const quint64 elapsed = now - last;
    const bool due = elapsed >= quint64(quint32(entry.intervalSeconds)) * 1000;
    if (due)
        m_lastPass.insert(index, qint64(now));
    if (!m_checkedOnce) {
        m_checkedOnce = true;
        return false;
    }
    return due;
}

void RestApiService::timerEvent_()
{
    if (m_stopping)
        return;
    for (auto it = m_loopEntries.cbegin(); it != m_loopEntries.cend(); ++it) {
        if (checkLoopInterval(it.key()))
            QMetaObject::invokeMethod(m_worker, "request", Qt::QueuedConnection, Q_ARG(QString, it.value().workName));
    }
}

void RestApiService::triggerEvent_(int tagID, QString work)
{
    QMetaObject::invokeMethod(m_worker, "resetTriggerTag", Qt::QueuedConnection, Q_ARG(int, tagID));
    QMetaObject::invokeMethod(m_worker, "request", Qt::QueuedConnection, Q_ARG(QString, work));
}

QList<RestApiTriggerItem *> RestApiService::getTriggerItems() const
{
    return m_triggerItems;
}

int RestApiService::triggerItemLinkID(RestApiTriggerItem *item) const
{
    return item ? item->linkId() : -1;
}

void RestApiService::setInProcess(bool inProcess)
{
    QMutexLocker locked(&m_inProcessLock);
    m_inProcess = inProcess;
}

bool RestApiService::runningFlag() const
{
    QMutexLocker locked(&m_runningLock);
    return m_running;
}
