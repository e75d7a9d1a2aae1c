#include "rootfolder.h"

#include <QDir>

namespace {

// Kept in the process environment, as the application folder is: driver
// plug-ins carry their own copy of this library and must see the same root.
const char overrideVariable[] = "HMI_ROOT_DIR";

} // namespace

QString RootFolder::root()
{
    const QString overridden = qEnvironmentVariable(overrideVariable);
    return overridden.isEmpty() ? QStringLiteral("/") : overridden;
}

QString RootFolder::path(const QString &absolute)
{
    const QString base = root();
    if (base == QLatin1String("/"))
        return QDir::cleanPath(absolute);
    return QDir::cleanPath(base + QLatin1Char('/') + absolute);
}

void RootFolder::setRoot(const QString &dir)
{
    if (dir.isEmpty() || QDir::cleanPath(dir) == QLatin1String("/"))
        qunsetenv(overrideVariable);
    else
        qputenv(overrideVariable, QDir::cleanPath(QDir(dir).absolutePath()).toLocal8Bit());
}
