/*
 * Runs the command on a new thread, which leaves its result in a shared object that outlives both
 * the thread and this call, and delivers it when the thread finishes.
 */
#include "backgroundcommand.h"

#include "threadstart.h"

#include <QObject>
#include <QThread>

#include <memory>

void runInBackground(QObject *context, const QString &program, const QStringList &arguments, int timeoutMs,
                     std::function<void(const CommandRunner::Result &)> done)
{
    CommandRunner *runner = CommandRunner::instance();
    auto result = std::make_shared<CommandRunner::Result>();
    QThread *thread = QThread::create(
        [runner, program, arguments, timeoutMs, result] { *result = runner->run(program, arguments, timeoutMs); });
    QObject::connect(thread, &QThread::finished, context, [result, done] { done(*result); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // A command that never ran is done too: it did not finish.
    if (!ThreadStart::startTold(thread, program)) {
        // A thread that did not start emits no finished(), so neither connection above would act.
        // `done` gets the untouched result before this function returns.
        delete thread;
        done(*result);
    }
}
