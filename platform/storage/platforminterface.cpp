#include "platforminterface.h"

#include <QDebug>
#include <QFile>

struct statvfs PlatformInterface::measure(const QString &folder)
{
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0) {
        qDebug() << "get file system info failed" << folder;
        info = {};
    }
    return info;
}
