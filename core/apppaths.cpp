#include "apppaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Kept in the process environment rather than in a variable of this
// library: driver plug-ins carry their own copy of the core, and they must
// see the same application folder as the program that loaded them.
const char overrideVariable[] = "HMI_APP_DIR";

} // namespace

QString AppPaths::applicationDir()
{
    const QString overridden = qEnvironmentVariable(overrideVariable);
    return overridden.isEmpty() ? QCoreApplication::applicationDirPath() : overridden;
}

QString AppPaths::filePath(const QString &relative)
{
    return QDir(applicationDir()).filePath(relative);
}

void AppPaths::setApplicationDir(const QString &dir)
{
    if (dir.isEmpty())
        qunsetenv(overrideVariable);
    else
        qputenv(overrideVariable, QDir::cleanPath(QDir(dir).absolutePath()).toLocal8Bit());
}
