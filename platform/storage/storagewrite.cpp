/*
 * Makes folders and opens files for writing without following links, working from folder
 * descriptors rather than whole paths where removable storage is concerned. Failures run through
 * refuse(), which fills the caller's `refusal` and posts a message only for Tell. open() enters
 * the folder, looks at what has the file's name, opens it relative to the folder and checks the
 * descriptor before the QFile gets it. makeFolders() takes the guarded way below a known mount
 * point and plain mkpath elsewhere.
 */
#include "storagewrite.h"

#include "guardedfolders.h"
#include "kdevice.h"
#include "kmessagecenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace StorageWrite {

namespace {

// The one message-center entry every refusal updates.
const QObject *refusalOwner()
{
    static const QObject owner;
    return &owner;
}

// What the storage itself laid in the way (a link, a special file, another
// device) is told here; a plain failure is the writer's to report.
enum Telling { Tell, Quiet };

bool refuse(QString *refusal, const QString &why, Telling telling = Tell)
{
    if (telling == Tell)
        KHost::postMessage(refusalOwner(), QStringLiteral("Storage"), QStringLiteral("Nothing written: %1").arg(why));
    if (refusal)
        *refusal = why;
    return false;
}

// Reads errno, so it has to be called before another system call can overwrite it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

using GuardedFolders::Descriptor;

// What stands at `name` in `folder` instead of a plain file: "is a link",
// "is no plain file"; empty when nothing or a plain file does.
QString whatStands(int folder, const QByteArray &name, const QString &path)
{
    struct stat status;
    // A failed look counts as nothing there; the openat() that follows then meets the real error
    // and reports it.
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(status.st_mode))
        return QString();
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("%1 is a link").arg(path);
    return QStringLiteral("%1 is no plain file").arg(path);
}

// Tells what the storage laid in the way; a plain failure stays quiet.
bool refuse(QString *refusal, const GuardedFolders::Entered &entered)
{
    return refuse(refusal, entered.refusal, entered.laidThere ? Tell : Quiet);
}

} // namespace

QString enterFolders(const QString &base, const QString &relative, QString *refusal)
{
    const GuardedFolders::Entered entered = GuardedFolders::enter(base, relative, true);
    if (!entered.ok()) {
        refuse(refusal, entered);
        return QString();
    }
    return entered.path;
}

QString enterFoldersOrTell(const QString &base, const QString &relative)
{
    const GuardedFolders::Entered entered = GuardedFolders::enter(base, relative, true);
    if (!entered.ok()) {
        // Passing the text instead of `entered` picks the overload that tells by default, so plain
        // failures are posted too.
        refuse(nullptr, entered.refusal);
        return QString();
    }
    return entered.path;
}

bool open(QFile &file, QIODevice::OpenMode mode, QString *refusal)
{
    const QFileInfo info(file.fileName());
    const QString path = info.absoluteFilePath();
    const GuardedFolders::Entered entered = GuardedFolders::open(info.absolutePath());
    if (!entered.ok())
        return refuse(refusal, entered);
    const Descriptor &folder = entered.folder;
    struct stat folderStatus;
    if (::fstat(folder.get(), &folderStatus) != 0)
        return refuse(refusal, QStringLiteral("cannot enter the folder of %1: %2").arg(path, systemError()), Quiet);
    const QByteArray name = QFile::encodeName(info.fileName());
    // A device or a pipe in its place would be written to when opened.
    const QString laidThere = whatStands(folder.get(), name, path);
    if (!laidThere.isEmpty())
        return refuse(refusal, laidThere);
    // O_NOFOLLOW guards the last name only; the folders before it were already entered through
    // GuardedFolders.
    int flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    flags |= mode & QIODevice::ReadOnly ? O_RDWR : O_WRONLY;
    // The QFile gets a ready descriptor, so truncating and appending must be settled here.
    // WriteOnly alone gives O_WRONLY with O_TRUNC, ReadWrite gives O_RDWR and keeps the contents,
    // and WriteOnly with Append gives O_WRONLY with O_APPEND.
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    else if (!(mode & QIODevice::ReadOnly) || mode & QIODevice::Truncate)
        flags |= O_TRUNC;
    Descriptor fd(::openat(folder.get(), name.constData(), flags, 0644));
    if (!fd.valid()) {
        // With O_NOFOLLOW a link as the last name fails with ELOOP: one put there after
        // whatStands() looked ends here.
        if (errno == ELOOP)
            return refuse(refusal, QStringLiteral("%1 is a link").arg(path));
        return refuse(refusal, QStringLiteral("cannot write %1: %2").arg(path, systemError()), Quiet);
    }
    struct stat status;
    // Asked of the open descriptor, which a later change of the name cannot alter.
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_dev != folderStatus.st_dev)
        return refuse(refusal, QStringLiteral("%1 is no plain file on its folder's device").arg(path));
    if (!file.open(fd.get(), mode, QFileDevice::AutoCloseHandle))
        return refuse(refusal, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()), Quiet);
    // The QFile now closes the descriptor, so the guard must let go of it or it would be closed
    // twice.
    fd.release();
    return true;
}

bool makeFolders(const QString &path, QString *refusal)
{
    const QString wanted = QDir::cleanPath(QDir(path).absolutePath());
    KDevice *devices = KDevice::getInstance();
    for (const DeviceType type : {UsbDevice, SdDevice}) {
        const QString mount = QDir::cleanPath(devices->getMount(type));
        if (mount.isEmpty() || mount == QLatin1String("."))
            continue;
        // The added slash keeps "/run/media/sda10" from counting as below "/run/media/sda1". For
        // "/run/media/sda1/KExport_Data/a" the relative part becomes "KExport_Data/a".
        if (wanted == mount || wanted.startsWith(mount + QLatin1Char('/')))
            return !enterFolders(mount, wanted.mid(mount.size() + 1), refusal).isEmpty();
    }
    if (QDir().mkpath(wanted))
        return true;
    return refuse(refusal, QStringLiteral("cannot make %1").arg(wanted), Quiet);
}

bool taken(const QString &path)
{
    struct stat status;
    // lstat() looks at a link itself, not at its target, which is why a dangling link counts as
    // taken.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace StorageWrite
