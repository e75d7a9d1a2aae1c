#include "storagesync.h"

#include "guardedfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr qint64 FillChunk = 64 * 1024;

// The new file of a whole-file write: ".<name>.partial-" and six
// characters. Only files of this form are ever swept.
const QString PartialMark = QStringLiteral(".partial-");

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

StorageResult systemFailure()
{
    return StorageResult::failure(errno, QString::fromLocal8Bit(::strerror(errno)));
}

StorageResult notEntered(const GuardedFolders::Entered &folder)
{
    return StorageResult::failure(folder.error, folder.refusal);
}

// A link or anything but a regular file in the name's place was put there
// by someone else: it is neither followed nor replaced.
StorageResult refusedInPlace(int folder, const QByteArray &name, const QString &path)
{
    struct stat present = {};
    if (::fstatat(folder, name.constData(), &present, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(present.st_mode))
        return {};
    return StorageResult::failure(EEXIST, S_ISLNK(present.st_mode)
                                              ? QObject::tr("%1 is a link").arg(QDir::toNativeSeparators(path))
                                              : QObject::tr("%1 is no regular file").arg(QDir::toNativeSeparators(path)));
}

// ".name.XXXXXX" with six letters or digits of chance, as the sweep of
// unfinished whole-file writes expects.
QByteArray temporaryName(const QString &name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, 'X');
    for (char &letter : suffix)
        letter = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return QFile::encodeName(QLatin1Char('.') + name + PartialMark) + suffix;
}

// Removes, through the folder's descriptor, the unfinished writes of
// `fileName` in it: regular files of the partial form only.
void removePartialsAt(int at, const QString &fileName)
{
    const int listing = ::fcntl(at, F_DUPFD_CLOEXEC, 0);
    DIR *entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    const QString prefix = QLatin1Char('.') + fileName + PartialMark;
    while (const dirent *entry = ::readdir(entries)) {
        const QString name = QFile::decodeName(entry->d_name);
        struct stat info = {};
        if (name.startsWith(prefix) && isPartialName(name)
            && ::fstatat(at, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(at, entry->d_name, 0);
    }
    ::closedir(entries);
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
    const GuardedFolders::Entered folder = GuardedFolders::open(target.absolutePath());
    if (!folder.ok()) {
        if (folder.error == ENOENT)
            return StorageResult::failure(
                ENOENT, QObject::tr("the folder %1 is missing").arg(QDir::toNativeSeparators(target.absolutePath())));
        return notEntered(folder);
    }
    const int at = folder.folder.get();
    const QByteArray name = QFile::encodeName(target.fileName());
    const StorageResult inPlace = refusedInPlace(at, name, path);
    if (!inPlace.ok)
        return inPlace;
    // What a cut left of an earlier write of this file goes first.
    removePartialsAt(at, target.fileName());
    // Made exclusively under a name of its own, so no link is followed.
    QByteArray temporary;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        temporary = temporaryName(target.fileName());
        errno = 0;
        fd = ::openat(at, temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return systemFailure();
    }
    if (fd < 0)
        return systemFailure();
    // Readable by all, as a file made in place would be.
    ::fchmod(fd, 0644);
    QFile file;
    file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle);
    const auto failed = [&](const StorageResult &result) {
        file.close();
        ::unlinkat(at, temporary.constData(), 0);
        return result;
    };
    errno = 0;
    if (!write(file) || !file.flush())
        return failed(failedOn(file, errno));
    errno = 0;
    if (::fdatasync(file.handle()) != 0)
        return failed(systemFailure());
    // renameat(2) replaces the name without following it, should a link
    // have been put there meanwhile.
    errno = 0;
    if (::renameat(at, temporary.constData(), at, name.constData()) != 0)
        return failed(systemFailure());
    file.close();
    // Makes the rename survive a power cut.
    ::fsync(at);
    return {};
}

StorageResult writeWholeFile(const QString &path, const QByteArray &bytes)
{
    return writeWholeFile(path, [&bytes](QFileDevice &file) { return file.write(bytes) == bytes.size(); });
}

StorageResult appendWhole(const QString &path, const std::function<bool(QFileDevice &)> &write)
{
    const QFileInfo target(path);
    const GuardedFolders::Entered folder = GuardedFolders::open(target.absolutePath());
    if (!folder.ok())
        return notEntered(folder);
    // The file may be on a stick: a link in its place is not followed, a
    // pipe planted there does not hold the write, and only a regular file
    // is appended to.
    errno = 0;
    GuardedFolders::Descriptor fd(::openat(folder.folder.get(), QFile::encodeName(target.fileName()).constData(),
                                           O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        if (errno == ELOOP)
            return StorageResult::failure(errno, QObject::tr("%1 is a link").arg(QDir::toNativeSeparators(path)));
        return systemFailure();
    }
    struct stat info = {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return StorageResult::failure(EINVAL, QObject::tr("%1 is no regular file").arg(QDir::toNativeSeparators(path)));
    // The file's own descriptor stays for the cut: QFile closes the one it is given.
    QFile file;
    if (!file.open(::dup(fd.get()), QIODevice::Append, QFileDevice::AutoCloseHandle))
        return failedOn(file, EIO);
    const qint64 before = info.st_size;
    errno = 0;
    if (write(file) && file.flush()) {
        errno = 0;
        if (::fdatasync(file.handle()) == 0)
            return {};
    }
    const StorageResult failed = failedOn(file, errno);
    // What the storage did not take is let go before the cut.
    file.close();
    if (::ftruncate(fd.get(), before) != 0)
        qWarning("appendWhole: %s could not be cut back", qPrintable(path));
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
