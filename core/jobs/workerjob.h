#ifndef WORKERJOB_H
#define WORKERJOB_H

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent>

#include <exception>

namespace WorkerJob {

// Logs what a job threw (its what() text, when it has one).
void reportThrown(const char *job, const char *what);

// Runs `job` (returning bool, true when done) on `pool`. Whatever it
// throws is caught there, logged and counted as a failed job, so the one
// who waits for the future never meets the exception.
template<typename Job>
QFuture<bool> run(QThreadPool *pool, const char *name, Job job)
{
    return QtConcurrent::run(pool, [name, job]() -> bool {
        try {
            return job();
        } catch (const std::exception &thrown) {
            reportThrown(name, thrown.what());
        } catch (...) {
            reportThrown(name, nullptr);
        }
        return false;
    });
}

} // namespace WorkerJob

#endif // WORKERJOB_H
