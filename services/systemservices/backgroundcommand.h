#ifndef BACKGROUNDCOMMAND_H
#define BACKGROUNDCOMMAND_H

#include "commandrunner.h"

#include <QStringList>

#include <functional>

class QObject;

// Runs a program through the command runner on a thread of its own, so the
// GUI thread goes on, and hands the result to `done` in the thread of
// `context` (nothing when the context is gone by then).
void runInBackground(QObject *context, const QString &program, const QStringList &arguments, int timeoutMs,
                     std::function<void(const CommandRunner::Result &)> done);

#endif // BACKGROUNDCOMMAND_H
