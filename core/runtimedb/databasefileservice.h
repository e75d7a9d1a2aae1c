#ifndef DATABASEFILESERVICE_H
#define DATABASEFILESERVICE_H

#include <QObject>
#include <QString>

// What the runtime databases need of the file system service: the folder
// of the database files, the backup folder and an asynchronous copy.
// The panel's file system service implements it; LocalDatabaseFileService
// is the stand-alone default.
class DatabaseFileService : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The absolute path of the folder "database" under the application
    // folder, created when missing.
    virtual QString databaseDirectory() = 0;

    // Stores the backup folder, replacing any stored one.
    virtual void setBackupStoragePath(const QString &path) = 0;

    // The stored backup folder; without one, the folder `folder` on the
    // first removable drive (stored from then on), or empty without a drive.
    virtual QString backupStoragePath(const QString &folder) = 0;

    // Queues a copy of `source` to `target`; an existing target makes the
    // copy go to a free numbered name. An empty `id` is filled with the
    // request time. The result says only whether the request was queued:
    // the outcome comes later through copyFinished with the same id.
    virtual bool copyFile(const QString &source, const QString &target, QString &id) = 0;

signals:
    void copyFinished(const QString &id, const QString &target, bool ok, const QString &errorText);
};

#endif // DATABASEFILESERVICE_H
