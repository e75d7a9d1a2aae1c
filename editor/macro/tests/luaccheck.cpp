/*
 * Writes the text to a temporary file and has the Lua 5.2 compiler parse it without producing
 * output; a clean exit with code 0 within ten seconds counts as acceptance.
 */
#include "luaccheck.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

bool acceptedByLuac(const QByteArray &source, QString &error)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("macro.lua")));
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size())
        return false;
    // Closing flushes the buffered text, so the compiler, which opens the file by name, sees all
    // of it.
    file.close();
    QProcess luac;
    luac.start(QStringLiteral("luac5.2"), {QStringLiteral("-p"), file.fileName()});
    const bool finished = luac.waitForFinished(10000);
    error = QString::fromLocal8Bit(luac.readAllStandardError());
    return finished && luac.exitStatus() == QProcess::NormalExit && luac.exitCode() == 0;
}
