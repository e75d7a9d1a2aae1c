#include "jobthread.h"

#include <QMutexLocker>

JobThread::JobThread()
    : m_loop(this)
{
}

JobThread::~JobThread()
{
    stop();
}

bool JobThread::start(QString *cause)
{
    QMutexLocker locker(&m_lock);
    return startLocked(cause);
}

bool JobThread::startLocked(QString *cause)
{
    if (m_looping)
        return true;
    // An ended loop is past its last look at the queue.
    m_loop.wait();
    m_stopping = false;
    m_looping = ThreadStart::start(&m_loop, cause);
    return m_looping;
}

bool JobThread::isRunning() const
{
    QMutexLocker locker(&m_lock);
    return m_looping && !m_stopping;
}

void JobThread::stop()
{
    {
        QMutexLocker locker(&m_lock);
        m_stopping = true;
        m_handed.wakeOne();
    }
    m_loop.wait();
}

QFuture<bool> JobThread::post(std::function<bool()> job, QString *cause)
{
    QMutexLocker locker(&m_lock);
    if (!startLocked(cause))
        return WorkerJob::finished(false);
    Pending pending{std::move(job), QFutureInterface<bool>()};
    pending.done.reportStarted();
    QFuture<bool> future = pending.done.future();
    m_pending.enqueue(std::move(pending));
    m_handed.wakeOne();
    return future;
}

// Until asked to stop with nothing left: a job handed while it stops still
// runs, so that no waiter waits for good.
void JobThread::runJobs()
{
    QMutexLocker locker(&m_lock);
    for (;;) {
        while (m_pending.isEmpty() && !m_stopping)
            m_handed.wait(&m_lock);
        if (m_pending.isEmpty()) {
            m_looping = false;
            return;
        }
        Pending pending = m_pending.dequeue();
        locker.unlock();
        pending.done.reportResult(pending.job());
        pending.done.reportFinished();
        locker.relock();
    }
}
