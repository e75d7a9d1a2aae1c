#include "ftpfolders.h"

#include "rootfolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace FtpFolders {

namespace {

bool isType(int type)
{
    return type >= Recipe && type <= Alarm;
}

} // namespace

QString root()
{
    return RootFolder::path(QStringLiteral("/ftp"));
}

QString folder(const QString &name)
{
    return root() + QLatin1Char('/') + name;
}

QString ofType(int type)
{
    static const QString Names[] = {QString(),
                                    QStringLiteral("recipe"),
                                    QStringLiteral("datalog"),
                                    QStringLiteral("project"),
                                    QStringLiteral("screenshot"),
                                    QStringLiteral("alarm")};
    return isType(type) ? folder(Names[type]) : root();
}

QString published(int type)
{
    if (!isType(type))
        return root();
    make(root(), GroupRead);
    const QString path = ofType(type);
    make(path, GroupReadWrite);
    return path;
}

void make(const QString &path, QFileDevice::Permissions rights)
{
    if (QFileInfo(path).isDir())
        return;
    if (!QDir().mkdir(path))
        qDebug() << "cannot make" << path;
    else if (rights)
        QFile::setPermissions(path, rights);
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
