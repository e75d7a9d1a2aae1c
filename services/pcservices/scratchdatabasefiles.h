#ifndef SCRATCHDATABASEFILES_H
#define SCRATCHDATABASEFILES_H

#include "localdatabasefileservice.h"

// Database files in a folder of the caller's instead of the application's,
// with their backups below it: for checks that must not touch the live
// databases.
class ScratchDatabaseFiles : public LocalDatabaseFileService
{
    Q_OBJECT

public:
    explicit ScratchDatabaseFiles(const QString &folder, QObject *parent = nullptr);

    QString databaseDirectory() override { return m_folder; }

private:
    QString m_folder;
};

#endif // SCRATCHDATABASEFILES_H
