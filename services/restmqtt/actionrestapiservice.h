#ifndef ACTIONRESTAPISERVICE_H
#define ACTIONRESTAPISERVICE_H

#include "restapisetting.h"

#include <QThread>

class RestApiWorker;

// The thread of the REST and MQTT worker: the worker lives in it and every
// work runs there, reached by queued calls (the system action "CallRestApi"
// invokes the worker's request). One per process, made by the host on the
// GUI thread.
class ActionRestApiService : public QThread
{
    Q_OBJECT

public:
    static ActionRestApiService *instance();
    // The service while its thread runs, else null; never makes one.
    static ActionRestApiService *runningInstance();

    RestApiWorker *worker() const { return m_worker; }

    // Hands the settings to the worker and starts the thread; returns once
    // it runs, true, or at once, false, when the system refused the thread
    // (told in the message center). Does nothing while it runs.
    bool startService(const RestApiSetting &setting);
    // Ends the thread and waits for it; the worker keeps what it made.
    void stopService();

private:
    ActionRestApiService();
    ~ActionRestApiService() override;

    RestApiWorker *m_worker;
};

#endif // ACTIONRESTAPISERVICE_H
