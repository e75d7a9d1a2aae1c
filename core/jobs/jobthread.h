#ifndef JOBTHREAD_H
#define JOBTHREAD_H

#include "workerjob.h"

#include <QFuture>
#include <QFutureInterface>
#include <QMutex>
#include <QQueue>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <functional>

// A worker thread of its owner's own that runs the jobs handed to it one
// at a time, in the order they came. Unlike a pool, whose threads come and
// go, it holds its thread from start() on: an owner that starts it early
// still has it once others took what the system allows.
class JobThread
{
public:
    JobThread();
    // Runs what was handed, then ends the thread.
    ~JobThread();

    JobThread(const JobThread &) = delete;
    JobThread &operator=(const JobThread &) = delete;

    // Starts the thread where it does not run yet; false, with the cause in
    // `cause`, when the system refuses it.
    bool start(QString *cause);
    bool isRunning() const;

    // Runs `job` (returning bool, true when done) after the jobs handed
    // before it, as WorkerJob::run does on a pool: what it throws is caught,
    // logged, handed to `onThrown` and counted as failed. A thread that does
    // not run is started first; a job that gets no thread fails at once,
    // with the cause handed to `onThrown`.
    template<typename Job, typename OnThrown>
    QFuture<bool> run(const char *name, Job job, OnThrown onThrown)
    {
        QString cause;
        QFuture<bool> done = post(WorkerJob::guarded(name, job, onThrown), &cause);
        if (!cause.isEmpty())
            onThrown(WorkerJob::reportNoThread(name, cause));
        return done;
    }

    // Runs what was handed, then ends the thread; a later job starts it
    // again.
    void stop();

private:
    class Loop : public QThread
    {
    public:
        explicit Loop(JobThread *owner)
            : m_owner(owner)
        {
        }

    protected:
        void run() override { m_owner->runJobs(); }

    private:
        JobThread *m_owner;
    };

    // Hands `job` to the loop, started where it does not run; a future
    // failed at once, with the cause in `cause`, where it cannot start.
    QFuture<bool> post(std::function<bool()> job, QString *cause);
    bool startLocked(QString *cause);
    void runJobs();

    struct Pending
    {
        std::function<bool()> job;
        QFutureInterface<bool> done;
    };

    mutable QMutex m_lock;
    QWaitCondition m_handed;
    QQueue<Pending> m_pending;
    bool m_stopping = false;
    // Set as the loop is started, cleared by the loop as it ends: a job
    // handed after that starts it anew.
    bool m_looping = false;
    Loop m_loop;
};

#endif // JOBTHREAD_H
