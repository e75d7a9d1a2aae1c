#include "scratchdatabasefiles.h"

#include <QDir>

ScratchDatabaseFiles::ScratchDatabaseFiles(const QString &folder, QObject *parent)
    : LocalDatabaseFileService(folder, parent)
    , m_folder(QDir(folder).absolutePath())
{
    QDir(m_folder).mkpath(QStringLiteral("backup"));
    setBackupStoragePath(QDir(m_folder).filePath(QStringLiteral("backup")));
}
