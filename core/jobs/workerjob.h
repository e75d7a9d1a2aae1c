#ifndef WORKERJOB_H
#define WORKERJOB_H

#include <QFuture>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent>

#include <exception>

namespace WorkerJob {

// Logs what a job threw and gives the reason as text: its what() text, or
// that its type is unknown.
QString reportThrown(const char *job, const char *what);

// Runs `job` (returning bool, true when done) on `pool`. Whatever it
// throws is caught there, logged, handed to `onThrown` as its reason and
// counted as a failed job, so the one who waits for the future never meets
// the exception.
template<typename Job, typename OnThrown>
QFuture<bool> run(QThreadPool *pool, const char *name, Job job, OnThrown onThrown)
{
    return QtConcurrent::run(pool, [name, job, onThrown]() -> bool {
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
    });
}

template<typename Job>
QFuture<bool> run(QThreadPool *pool, const char *name, Job job)
{
    return run(pool, name, job, [](const QString &) {});
}

} // namespace WorkerJob

#endif // WORKERJOB_H
