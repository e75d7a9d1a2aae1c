/*
 * Hands the password over in one of two independent ways: as input to a program that is waited
 * for, or as a file replaced in one step.
 */
#include "vncpassword.h"

#include "commandrunner.h"
#include "rootfolder.h"

#include <QSaveFile>

namespace VncPassword {

bool setThroughProgram(const QString &password)
{
    // For "abc" the program reads "abc", newline, "abc", newline.
    const QByteArray line = password.toLatin1() + '\n';
    return CommandRunner::instance()
        ->runWithInput(QLatin1String(Program), {}, line + line, ProgramWaitMs)
        .finished;
}

bool store(const QString &password)
{
    QSaveFile file(RootFolder::path(QLatin1String(FilePath)));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before a byte is written, and kept by the rename.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray text = password.toUtf8();
    // The final name is untouched until commit(); a short write returns before it, and the
    // temporary file is discarded.
    return file.write(text) == text.size() && file.commit();
}

} // namespace VncPassword
