#include "ftpfolders.h"

#include "rootfolder.h"

#include <QFile>

#include <sys/stat.h>

namespace FtpFolders {

QString root()
{
    return RootFolder::path(QStringLiteral("/ftp"));
}

QString folder(const QString &name)
{
    return root() + QLatin1Char('/') + name;
}

bool isMountPoint(const QString &path)
{
    struct stat self;
    struct stat parent;
    if (::lstat(QFile::encodeName(path).constData(), &self) != 0
        || ::lstat(QFile::encodeName(path + QStringLiteral("/..")).constData(), &parent) != 0)
        return false;
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

} // namespace FtpFolders
