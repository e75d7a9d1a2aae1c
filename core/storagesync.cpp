#include "storagesync.h"

#include "guardedfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 FillChunk = 64 * 1024;

// A write that failed without an errno value is an I/O error.
StorageResult failedOn(const QFileDevice &file, int error)
{
    return StorageResult::failure(error != 0 ? error : EIO,
                                 error != 0 ? QString::fromLocal8Bit(::strerror(error)) : file.errorString());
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
    return QFile::encodeName(QStringLiteral(".%1.").arg(name)) + suffix;
}

} // namespace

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
    return {};
}

StorageResult makeWholeFile(const QString &path, qint64 size)
{
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadWrite))
        return failedOn(file, errno);
    const StorageResult made = allocateWhole(file, existed ? file.size() : size);
    file.close();
    if (!made.ok && !existed)
        QFile::remove(path);
    return made;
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
