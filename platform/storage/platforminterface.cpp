/*
 * Measures a file system with statvfs and turns the figures into a state and a free byte count. A
 * failed measurement becomes all zeros, which stateOf() reads as Unreachable.
 */
#include "platforminterface.h"

#include "storagesync.h"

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
    // Asked before the inodes, so a read-only storage that has also run out of inodes is told as
    // ReadOnly.
    if (readOnlyMount || (figures.f_flag & ST_RDONLY))
        return StorageState::ReadOnly;
    return hasNoInodeLeft(figures) ? StorageState::NoInodes : StorageState::Writable;
}

quint64 PlatformInterface::freeBytes(const struct statvfs &figures, fsblkcnt_t blocks)
{
    return hasNoInodeLeft(figures) ? 0 : bytes(figures.f_bsize, blocks);
}
