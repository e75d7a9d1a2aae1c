/*
 * Keeps a queue of targets per task id, so that the service's done, which names no path, can be
 * passed on with the target that was asked for.
 */
#include "filesysdatabasefiles.h"

#include "filesysservice.h"

FileSysDatabaseFiles::FileSysDatabaseFiles(QObject *parent)
    : DatabaseFileService(parent)
{
    connect(FileSysService::instance(), &FileSysService::done, this, &FileSysDatabaseFiles::taskDone);
}

QString FileSysDatabaseFiles::databaseDirectory()
{
    QString folder;
    FileSysService::instance()->getDatabaseDirectory(folder);
    return folder;
}

void FileSysDatabaseFiles::setBackupStoragePath(const QString &path)
{
    FileSysService::instance()->setBackupStoragePath(path);
}

QString FileSysDatabaseFiles::backupStoragePath(const QString &folder)
{
    QString path;
    FileSysService::instance()->getBackupStoragePath(path, folder);
    return path;
}

bool FileSysDatabaseFiles::copyFile(const QString &source, const QString &target, QString &id)
{
    bool queued = false;
    FileSysService::instance()->copyFile(source, target, queued, id);
    // The entry is there in time although the task is already handed over: the worker's done comes
    // through this thread's event loop, after this call has returned.
    if (queued)
        m_targets[id].append(target);
    return queued;
}

void FileSysDatabaseFiles::taskDone(const QString &taskID, bool isSuccessful, const QStringList &errorList)
{
    // Tasks of other callers share the service's signal.
    auto targets = m_targets.find(taskID);
    if (targets == m_targets.end())
        return;
    // Two copies may share an id; the worker runs them in order, so the oldest target belongs to
    // this done.
    const QString target = targets->takeFirst();
    if (targets->isEmpty())
        m_targets.erase(targets);
    emit copyFinished(taskID, target, isSuccessful, errorList.join(QLatin1Char('\n')));
}
