/*
 * Points AppPaths at a temporary folder on construction and undoes that on destruction; the
 * helpers work on paths relative to that folder.
 */
#include "tempappdir.h"

#include "apppaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempAppDir::TempAppDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/hmi-app-XXXXXX"))
{
    if (m_dir.isValid())
        AppPaths::setApplicationDir(m_dir.path());
}

TempAppDir::~TempAppDir()
{
    // Runs before m_dir is destroyed, so the path is reset before the folder is deleted.
    AppPaths::setApplicationDir(QString());
}

QString TempAppDir::mkpath(const QString &relative) const
{
    const QString path = filePath(relative);
    QDir().mkpath(path);
    return path;
}

bool TempAppDir::writeFile(const QString &relative, const QByteArray &content) const
{
    const QString path = filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}
