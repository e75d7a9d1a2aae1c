#ifndef WORKERJOB_H
#define WORKERJOB_H

#include "threadstart.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent>

#include <exception>
#include <functional>

namespace WorkerJob {

// Logs what a job threw and gives the reason as text: its what() text, or
// that its type is unknown.
QString reportThrown(const char *job, const char *what);

// A job that cannot get a thread: logged, and its reason, which names the
// cause, for the caller's own report.
QString reportNoThread(const char *job, const QString &cause);
// A future that is done, with `result`.
QFuture<bool> finished(bool result);

// `job` (returning bool, true when done) as it runs on a worker thread:
// whatever it throws is caught there, logged, handed to `onThrown` as its
// reason and counted as a failed job, so the one who waits for its future
// never meets the exception.
template<typename Job, typename OnThrown>
std::function<bool()> guarded(const char *name, Job job, OnThrown onThrown)
{
    return [name, job, onThrown]() -> bool {
        QString reason;
        try {
            return job();
        } catch (const std::exception &thrown) {
            reason = reportThrown(name, thrown.what());
        } catch (...) {
            reason = reportThrown(name, nullptr);
        }
        onThrown(reason);
        return false;
    };
}

// Runs `job` guarded() on `pool`. A pool loses a job whose thread the
// system refuses, and its waiter waits for good: a job that finds no
// thread to be had fails the same way at once.
template<typename Job, typename OnThrown>
QFuture<bool> run(QThreadPool *pool, const char *name, Job job, OnThrown onThrown)
{
    QString cause;
    if (!ThreadStart::canStart(&cause)) {
        onThrown(reportNoThread(name, cause));
        return finished(false);
    }
    if (pool->stackSize() == 0)
        pool->setStackSize(ThreadStart::DefaultStackBytes);
    return QtConcurrent::run(pool, guarded(name, job, onThrown));
}

template<typename Job>
QFuture<bool> run(QThreadPool *pool, const char *name, Job job)
{
    return run(pool, name, job, [](const QString &) {});
}

} // namespace WorkerJob

#endif // WORKERJOB_H
