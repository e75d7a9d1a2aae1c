#ifndef LOCALDATABASEFILESERVICE_H
#define LOCALDATABASEFILESERVICE_H

#include "databasefileservice.h"

#include <QThread>

class FileCopyWorker;

// The database file service of a runtime without the panel's file system
// service: folders under the application folder, removable drives as the
// folders under a media root ("/media" on the panels), copies on a worker
// thread of its own, started on the first copy.
class LocalDatabaseFileService : public DatabaseFileService
{
    Q_OBJECT

public:
    explicit LocalDatabaseFileService(const QString &mediaRoot = QStringLiteral("/media"),
                                      QObject *parent = nullptr);
    ~LocalDatabaseFileService() override;

    QString databaseDirectory() override;
    void setBackupStoragePath(const QString &path) override;
    QString backupStoragePath(const QString &folder) override;
    bool copyFile(const QString &source, const QString &target, QString &id) override;

private:
    QString firstRemovableDrive() const;

    QString m_mediaRoot;
    QString m_databaseDirectory;
    QString m_backupStoragePath;
    QThread m_copyThread;
    FileCopyWorker *m_copyWorker = nullptr;
};

#endif // LOCALDATABASEFILESERVICE_H
