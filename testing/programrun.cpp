/*
 * Starts a program, waits for it and collects its exit code and both output streams, blocking the
 * caller meanwhile.
 */
#include "programrun.h"

#include <QProcess>
#include <QProcessEnvironment>

ProgramRun runWindowedProgram(const QString &program, const QStringList &arguments, bool useDisplay,
                              int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces an inherited platform choice too; with a display in use, that choice is left alone.
    if (!useDisplay || !environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    // A program that cannot start also ends here, with status -1 and empty texts.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
