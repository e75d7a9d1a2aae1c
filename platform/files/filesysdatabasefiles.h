#ifndef FILESYSDATABASEFILES_H
#define FILESYSDATABASEFILES_H

#include "databasefileservice.h"

#include <QHash>

// The runtime databases' folders and backup copies, through the file
// system service (FileSysService): its database folder, its backup storage
// path and its file worker. A copy's done becomes copyFinished with the
// target asked for and the error texts joined by line feeds.
class FileSysDatabaseFiles : public DatabaseFileService
{
    Q_OBJECT

public:
    explicit FileSysDatabaseFiles(QObject *parent = nullptr);

    QString databaseDirectory() override;
    void setBackupStoragePath(const QString &path) override;
    QString backupStoragePath(const QString &folder) override;
    bool copyFile(const QString &source, const QString &target, QString &id) override;

private slots:
    void taskDone(const QString &taskID, bool isSuccessful, const QStringList &errorList);

private:
    // Task id -> the targets of the copies under way with that id, in order.
    QHash<QString, QStringList> m_targets;
};

#endif // FILESYSDATABASEFILES_H
