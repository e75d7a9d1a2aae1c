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

StorageState PlatformInterface::stateOf(const struct statvfs &figures, bool measured, bool readOnlyMount)
{
    if (!measured)
        return StorageState::Writable;
    // A failed measurement leaves zeros.
    if (figures.f_blocks == 0)
        return StorageState::Unreachable;
    return readOnlyMount || (figures.f_flag & ST_RDONLY) ? StorageState::ReadOnly : StorageState::Writable;
}
