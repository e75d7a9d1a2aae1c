#include "dataloggerringfile.h"

#include "dataloggerfilesystem.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

bool DataLoggerRingFile::Stamp::operator==(const Stamp &other) const
{
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs;
}

DataLoggerRingFile::DataLoggerRingFile() = default;
DataLoggerRingFile::~DataLoggerRingFile() = default;

void DataLoggerRingFile::setPath(const QString &path)
{
    if (path == m_path)
        return;
    close();
    m_path = path;
    m_changedElsewhere = true;
}

DataLoggerRingFile::Stamp DataLoggerRingFile::stampOf(const struct stat &info)
{
    Stamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

bool DataLoggerRingFile::lookAtPath(Stamp &found) const
{
    struct stat info;
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return false;
    found = stampOf(info);
    return true;
}

bool DataLoggerRingFile::exists()
{
    Stamp found;
    return lookAtPath(found);
}

QFile *DataLoggerRingFile::open(Access access)
{
    // A file that is still missing, as it was when noted, has not changed.
    Stamp found;
    const bool present = lookAtPath(found);
    if (!(found == m_noted))
        m_changedElsewhere = true;
    const bool same = present && m_file && found.device == m_held.device && found.inode == m_held.inode;
    if (same && (access == Read || m_writable))
        return m_file.get();
    close();
    if (!present && access == Read)
        return nullptr;
    return openHeld(access) ? m_file.get() : nullptr;
}

bool DataLoggerRingFile::openHeld(Access access)
{
    if (tryOpen(access))
        return true;
    if (access != Write)
        return false;
    // The folder is made when the file is first made, and again when it went.
    return DataLoggerFileSystem::instance()->makePath(QFileInfo(m_path).absolutePath()) && tryOpen(access);
}

bool DataLoggerRingFile::tryOpen(Access access)
{
    m_file = DataLoggerFileSystem::instance()->file(m_path);
    m_writable = m_file->open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (!m_writable && (access == Write || !m_file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))) {
        close();
        return false;
    }
    struct stat info;
    if (::fstat(m_file->handle(), &info) != 0) {
        close();
        return false;
    }
    m_held = stampOf(info);
    // Slots are read and written one at a time: without read-ahead the
    // cache keeps small pages, and a record written dirties one of them,
    // not a large page that would go to the storage whole.
    ::posix_fadvise(m_file->handle(), 0, 0, POSIX_FADV_RANDOM);
    return true;
}

void DataLoggerRingFile::close()
{
    m_file.reset();
    m_writable = false;
    m_held = Stamp();
}

void DataLoggerRingFile::noteOwnWrite()
{
    struct stat info;
    if (m_file && ::fstat(m_file->handle(), &info) == 0)
        m_noted = stampOf(info);
    else
        m_noted = Stamp();
}

bool DataLoggerRingFile::takeChangedElsewhere()
{
    Stamp found;
    lookAtPath(found);
    if (!(found == m_noted))
        m_changedElsewhere = true;
    const bool changed = m_changedElsewhere;
    // What the caller reads now is the file from here on.
    m_noted = found;
    m_changedElsewhere = false;
    return changed;
}
