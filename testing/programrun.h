#ifndef PROGRAMRUN_H
#define PROGRAMRUN_H

#include <QString>
#include <QStringList>

// A program of the project run as a user runs it, and how it ended.
struct ProgramRun
{
    // The exit code; -1 when it crashed or was killed.
    int status = -1;
    QString output;
    QString errors;
};

// Runs a program with windows on the offscreen platform, or on the test's
// own display when `useDisplay` and the test runs under one. A program that
// has not ended within `timeoutMs` is killed (status -1).
ProgramRun runWindowedProgram(const QString &program, const QStringList &arguments, bool useDisplay,
                              int timeoutMs);

#endif // PROGRAMRUN_H
