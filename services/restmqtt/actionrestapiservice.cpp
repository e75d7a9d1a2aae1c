/*
 * Runs the REST worker on a thread of its own: the constructor moves it there, startService()
 * applies the settings before the thread starts, and stopService() ends the thread's event loop
 * and joins it.
 */
#include "actionrestapiservice.h"

#include "restapiworker.h"
#include "threadstart.h"

#include <QSemaphore>

#include <atomic>

namespace {

std::atomic<ActionRestApiService *> s_instance{nullptr};

} // namespace

ActionRestApiService *ActionRestApiService::instance()
{
    if (!s_instance)
        s_instance = new ActionRestApiService;
    return s_instance;
}

ActionRestApiService *ActionRestApiService::runningInstance()
{
    ActionRestApiService *service = s_instance;
    return service && service->isRunning() ? service : nullptr;
}

ActionRestApiService::ActionRestApiService()
    : m_worker(new RestApiWorker)
{
    setObjectName(QStringLiteral("rest api"));
    m_worker->moveToThread(this);
}

ActionRestApiService::~ActionRestApiService()
{
    stopService();
    // The thread has ended by now, so the worker can be deleted from here.
    delete m_worker;
}

bool ActionRestApiService::startService(const RestApiSetting &setting)
{
    if (isRunning())
        return true;
    m_worker->applySetting(setting);
    QSemaphore ready;
    // started is emitted in the new thread while this one blocks in acquire(); a queued slot would
    // never get its turn, hence the direct connection.
    const QMetaObject::Connection started =
        connect(this, &QThread::started, this, [&ready] { ready.release(); }, Qt::DirectConnection);
    // A thread the system refused never starts: nothing to wait for.
    const bool running = ThreadStart::startTold(this, QStringLiteral("REST API"), QThread::currentThread()->priority());
    if (running)
        ready.acquire();
    // The lambda refers to the local semaphore, so it must not outlive this call and fire at a
    // later start.
    disconnect(started);
    return running;
}

void ActionRestApiService::stopService()
{
    quit();
    wait();
}
