#include "storagesync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr qint64 FillChunk = 64 * 1024;

// The new file of a whole-file write: ".<name>.partial-" and six
// characters. Only files of this form are ever swept.
const QString PartialMark = QStringLiteral(".partial-");

QString partialPattern(const QString &fileName)
{
    return QLatin1Char('.') + fileName + PartialMark + QStringLiteral("XXXXXX");
}

bool isPartialName(const QString &name)
{
    const int mark = name.lastIndexOf(PartialMark);
    return name.startsWith(QLatin1Char('.')) && mark > 1 && name.size() == mark + PartialMark.size() + 6;
}

// Removes the regular files of `names` in `folder` that are unfinished
// whole-file writes; never a link or anything else.
int removePartials(const QDir &folder, const QStringList &names)
{
    int removed = 0;
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat info = {};
        if (isPartialName(name) && ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode)
            && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

// A write that failed without an errno value is an I/O error.
StorageResult failedOn(const QFileDevice &file, int error)
{
    return StorageResult::failure(error != 0 ? error : EIO,
                                 error != 0 ? storageErrorText(error, file.fileName()) : file.errorString());
}

// The nearest folder of `path` that is there.
QString existingFolderOf(const QString &path)
{
    QString folder = QFileInfo(path).absoluteFilePath();
    while (!QFileInfo(folder).isDir() && folder != QFileInfo(folder).absolutePath())
        folder = QFileInfo(folder).absolutePath();
    return folder;
}

bool holdsEveryBlock(QFile &file, qint64 size)
{
    struct stat info = {};
    return ::fstat(file.handle(), &info) == 0 && info.st_size >= size && qint64(info.st_blocks) * 512 >= size;
}

// Makes the rename of a file in `folder` survive a power cut.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool hasNoInodeLeft(const struct statvfs &figures)
{
    return figures.f_files > 0 && figures.f_favail == 0;
}

bool isOutOfInodes(const QString &path)
{
    struct statvfs figures = {};
    return ::statvfs(QFile::encodeName(existingFolderOf(path)).constData(), &figures) == 0 && hasNoInodeLeft(figures);
}

QString storageErrorText(int error, const QString &path)
{
    if (error != ENOSPC)
        return QString::fromLocal8Bit(::strerror(error));
    return isOutOfInodes(path) ? QObject::tr("no inodes left on the storage")
                               : QObject::tr("no space left on the storage");
}

StorageResult makeFolder(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(absolute).isDir())
        return {};
    const QString above = QFileInfo(absolute).absolutePath();
    if (above != absolute) {
        const StorageResult made = makeFolder(above);
        if (!made.ok)
            return made;
    }
    errno = 0;
    if (::mkdir(QFile::encodeName(absolute).constData(), 0755) == 0 || errno == EEXIST)
        return {};
    const int error = errno;
    return StorageResult::failure(error, QObject::tr("cannot make the folder %1: %2")
                                             .arg(QDir::toNativeSeparators(absolute), storageErrorText(error, absolute)));
}

bool syncToStorage(QFile &file)
{
    return file.flush() && ::fdatasync(file.handle()) == 0;
}

StorageResult allocateWhole(QFile &file, qint64 size)
{
    if (!file.flush())
        return failedOn(file, errno);
    if (holdsEveryBlock(file, size))
        return {};
    for (qint64 at = 0; at < size; at += FillChunk) {
        const qint64 length = qMin(FillChunk, size - at);
        QByteArray bytes(int(length), '\0');
        if (!file.seek(at))
            return failedOn(file, errno);
        const qint64 got = file.read(bytes.data(), length);
        if (got < 0)
            return failedOn(file, errno);
        errno = 0;
        if (!file.seek(at) || file.write(bytes) != length || !file.flush())
            return failedOn(file, errno);
    }
    errno = 0;
    if (::fdatasync(file.handle()) != 0)
        return StorageResult::failure(errno, QString::fromLocal8Bit(::strerror(errno)));
    // The fill leaves large cached pages behind: a small write later into
    // one of them would bring the whole page to the storage again.
    ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED);
    return {};
}

StorageResult makeWholeFile(const QString &path, qint64 size)
{
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadWrite)) {
        const int error = errno;
        const QString folder = QFileInfo(path).absolutePath();
        if (error == ENOENT && !QFileInfo(folder).isDir())
            return StorageResult::failure(ENOENT, QObject::tr("the folder %1 is missing").arg(QDir::toNativeSeparators(folder)));
        return failedOn(file, error);
    }
    const StorageResult made = allocateWhole(file, existed ? file.size() : size);
    file.close();
    if (!made.ok && !existed)
        QFile::remove(path);
    return made;
}

StorageResult makeWholeFileInFolder(const QString &path, qint64 size)
{
    const StorageResult folder = makeFolder(QFileInfo(path).absolutePath());
    return folder.ok ? makeWholeFile(path, size) : folder;
}

StorageResult writeWholeFile(const QString &path, const std::function<bool(QFileDevice &)> &write)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // A link or anything but a regular file in the name's place was put
    // there by someone else: it is neither followed nor replaced.
    struct stat present = {};
    if (::lstat(QFile::encodeName(target.absoluteFilePath()).constData(), &present) == 0 && !S_ISREG(present.st_mode))
        return StorageResult::failure(EEXIST, S_ISLNK(present.st_mode)
                                                  ? QObject::tr("%1 is a link").arg(QDir::toNativeSeparators(path))
                                                  : QObject::tr("%1 is no regular file").arg(QDir::toNativeSeparators(path)));
    if (!QDir(folder).exists())
        return StorageResult::failure(ENOENT, QObject::tr("the folder %1 is missing").arg(QDir::toNativeSeparators(folder)));
    // What a cut left of an earlier write of this file goes first.
    const QDir dir(folder);
    removePartials(dir, dir.entryList({QLatin1Char('.') + target.fileName() + PartialMark + QLatin1Char('*')},
                                      QDir::Files | QDir::Hidden | QDir::System));
    QTemporaryFile file(dir.filePath(partialPattern(target.fileName())));
    errno = 0;
    if (!file.open())
        return failedOn(file, errno);
    // Readable by all, as a file made in place would be.
    ::fchmod(file.handle(), 0644);
    errno = 0;
    if (!write(file) || !file.flush())
        return failedOn(file, errno);
    errno = 0;
    if (::fdatasync(file.handle()) != 0)
        return StorageResult::failure(errno, QString::fromLocal8Bit(::strerror(errno)));
    // rename(2) replaces the name without following it, should a link
    // have been put there meanwhile.
    errno = 0;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return StorageResult::failure(errno, QString::fromLocal8Bit(::strerror(errno)));
    file.setAutoRemove(false);
    syncFolder(folder);
    return {};
}

StorageResult writeWholeFile(const QString &path, const QByteArray &bytes)
{
    return writeWholeFile(path, [&bytes](QFileDevice &file) { return file.write(bytes) == bytes.size(); });
}

StorageResult appendWhole(const QString &path, const std::function<bool(QFileDevice &)> &write)
{
    // The file may be on a stick: a link in its place is not followed, a
    // pipe planted there does not hold the write, and only a regular file
    // is appended to.
    errno = 0;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          0644);
    if (fd < 0) {
        if (errno == ELOOP)
            return StorageResult::failure(errno, QObject::tr("%1 is a link").arg(QDir::toNativeSeparators(path)));
        return StorageResult::failure(errno, QString::fromLocal8Bit(::strerror(errno)));
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return StorageResult::failure(EINVAL, QObject::tr("%1 is no regular file").arg(QDir::toNativeSeparators(path)));
    }
    QFile file;
    if (!file.open(fd, QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failedOn(file, EIO);
    }
    const qint64 before = file.size();
    errno = 0;
    if (write(file) && file.flush()) {
        errno = 0;
        if (::fdatasync(file.handle()) == 0)
            return {};
    }
    const StorageResult failed = failedOn(file, errno);
    // What the storage did not take is let go before the cut.
    file.close();
    QFile::resize(path, before);
    return failed;
}

int sweepPartialWholeFiles(const QString &root, int depth)
{
    const QDir folder(root);
    if (depth < 0 || !folder.exists())
        return 0;
    int removed = removePartials(folder, folder.entryList({QStringLiteral(".*") + PartialMark + QLatin1Char('*')},
                                                          QDir::Files | QDir::Hidden | QDir::System));
    // Folders only, never through a link: a stick may hold links anywhere.
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        removed += sweepPartialWholeFiles(folder.filePath(name), depth - 1);
    return removed;
}
