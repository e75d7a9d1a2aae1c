#ifndef RECORDINGFILESERVICE_H
#define RECORDINGFILESERVICE_H

#include "databasefileservice.h"

#include <QStringList>

// A database file service that keeps every request and copies nothing;
// the test decides when and how a copy finishes.
class RecordingFileService : public DatabaseFileService
{
    Q_OBJECT

public:
    struct CopyRequest
    {
        QString source;
        QString target;
        QString id;
    };

    explicit RecordingFileService(const QString &databaseDirectory);

    QString databaseDirectory() override;
    void setBackupStoragePath(const QString &path) override;
    QString backupStoragePath(const QString &folder) override;
    bool copyFile(const QString &source, const QString &target, QString &id) override;

    void finishCopy(int request, bool ok, const QString &errorText);

    QString directory;
    bool acceptCopies = true;
    QString storedBackupPath;
    QStringList backupFolderRequests;
    QList<CopyRequest> copies;
};

#endif // RECORDINGFILESERVICE_H
