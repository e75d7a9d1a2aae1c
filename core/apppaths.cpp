#include "apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QReadWriteLock>

namespace {

QReadWriteLock &overrideLock()
{
    static QReadWriteLock lock;
    return lock;
}

QString &overrideDir()
{
    static QString dir;
    return dir;
}

} // namespace

QString AppPaths::applicationDir()
{
    {
        QReadLocker locker(&overrideLock());
        if (!overrideDir().isEmpty())
            return overrideDir();
    }
    return QCoreApplication::applicationDirPath();
}

QString AppPaths::filePath(const QString &relative)
{
    return QDir(applicationDir()).filePath(relative);
}

void AppPaths::setApplicationDirForTesting(const QString &dir)
{
    QWriteLocker locker(&overrideLock());
    overrideDir() = dir.isEmpty() ? QString() : QDir::cleanPath(QDir(dir).absolutePath());
}
