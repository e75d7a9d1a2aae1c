#ifndef RESTAPISERVICE_H
#define RESTAPISERVICE_H

#include "restapisetting.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <memory>

class ClockTimer;
class RestApiTriggerItem;
class RestApiWorker;

// The PC runtime's automatic REST and MQTT works: "Loop" works run again
// every interval, "Trigger" works each time their bit tag turns on. The
// worker carries the works out in this service's thread; the loop checks
// and the trigger items live in the thread that made the service, and hand
// each run to the worker by a queued call. The caller attaches the trigger
// items to their tags' links.
class RestApiService : public QThread
{
    Q_OBJECT

public:
    static RestApiService *instance();

    // `worker` carries the works out (slots request(QString) and
    // resetTriggerTag(int)); by default a RestApiWorker of the service.
    explicit RestApiService(QObject *worker = nullptr);
    ~RestApiService() override;

    // The service's RestApiWorker; null when it was given another worker.
    RestApiWorker *worker() const;

    // When the thread is not running: takes the setting's automatic works,
    // starts the loop checks and the thread, and returns once it runs,
    // true, or at once, false, when the system refused the thread (told in
    // the message center).
    bool startService(const RestApiSetting &setting);
    void stopService();

    // Whether loop entry `index` is due now; when it is, it counts from now.
    // The service's first check answers false.
    bool checkLoopInterval(int index);
    QList<RestApiTriggerItem *> getTriggerItems() const;
    int triggerItemLinkID(RestApiTriggerItem *item) const;
    void setInProcess(bool inProcess);
    bool runningFlag() const;

signals:
    void aboutToStop();

public slots:
    void timerEvent_();
    void triggerEvent_(int tagID, QString work);
    void stopExecutor();
    void setReadyStatus();

private:
    void clearEntries();

    QList<RestApiTriggerItem *> m_triggerItems;
    QList<RestApiTriggerItem *> m_retiredItems;
    QHash<int, RestAuto> m_loopEntries;
    QHash<int, qint64> m_lastPass;
    QObject *m_worker;
    bool m_ownsWorker;
    // Lives in the service thread: a stop request ends the loop from there.
    std::unique_ptr<QObject> m_stopper;
    mutable QMutex m_runningLock;
    QMutex m_startLock;
    bool m_ready = false;
    bool m_stopping = false;
    QMutex m_inProcessLock;
    bool m_inProcess = false;
    bool m_running = false;
    bool m_checkedOnce = false;
    std::unique_ptr<ClockTimer> m_loopTimer;
    QWaitCondition m_readyCondition;
};

#endif // RESTAPISERVICE_H
