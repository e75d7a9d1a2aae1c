#include "storagewrite.h"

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

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A descriptor that closes itself.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// What stands at `name` in `folder` instead of a `kind` (a folder or a
// plain file): "is a link", "is no folder" ...; empty when nothing or the
// right kind does.
QString whatStands(int folder, const QByteArray &name, const QString &path, mode_t kind)
{
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0
        || (status.st_mode & S_IFMT) == kind)
        return QString();
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("%1 is a link").arg(path);
    return kind == S_IFDIR ? QStringLiteral("%1 is no folder").arg(path) : QStringLiteral("%1 is no plain file").arg(path);
}

} // namespace

QString enterFolders(const QString &base, const QString &relative, QString *refusal)
{
    Descriptor folder(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat status;
    if (!folder.valid() || ::fstat(folder.get(), &status) != 0) {
        refuse(refusal, QStringLiteral("cannot enter %1: %2").arg(base, systemError()), Quiet);
        return QString();
    }
    const dev_t device = status.st_dev;
    QString path = QDir(base).absolutePath();
    for (const QString &name : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + name;
        if (name == QLatin1String(".") || name == QLatin1String("..")) {
            refuse(refusal, QStringLiteral("%1 climbs").arg(path));
            return QString();
        }
        const QByteArray encoded = QFile::encodeName(name);
        if (::mkdirat(folder.get(), encoded.constData(), 0755) != 0 && errno != EEXIST) {
            refuse(refusal, QStringLiteral("cannot make %1: %2").arg(path, systemError()), Quiet);
            return QString();
        }
        Descriptor next(::openat(folder.get(), encoded.constData(), FolderFlags));
        if (!next.valid()) {
            const QString failure = QStringLiteral("cannot enter %1: %2").arg(path, systemError());
            const QString laidThere = whatStands(folder.get(), encoded, path, S_IFDIR);
            if (laidThere.isEmpty())
                refuse(refusal, failure, Quiet);
            else
                refuse(refusal, laidThere);
            return QString();
        }
        if (::fstat(next.get(), &status) != 0 || status.st_dev != device) {
            refuse(refusal, QStringLiteral("%1 lies on another device").arg(path));
            return QString();
        }
        folder.reset(next.release());
    }
    return path;
}

bool open(QFile &file, QIODevice::OpenMode mode, QString *refusal)
{
    const QFileInfo info(file.fileName());
    const QString path = info.absoluteFilePath();
    Descriptor folder(::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat folderStatus;
    if (!folder.valid() || ::fstat(folder.get(), &folderStatus) != 0)
        return refuse(refusal, QStringLiteral("cannot enter the folder of %1: %2").arg(path, systemError()), Quiet);
    const QByteArray name = QFile::encodeName(info.fileName());
    // A device or a pipe in its place would be written to when opened.
    const QString laidThere = whatStands(folder.get(), name, path, S_IFREG);
    if (!laidThere.isEmpty())
        return refuse(refusal, laidThere);
    int flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    flags |= mode & QIODevice::ReadOnly ? O_RDWR : O_WRONLY;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    else if (!(mode & QIODevice::ReadOnly) || mode & QIODevice::Truncate)
        flags |= O_TRUNC;
    Descriptor fd(::openat(folder.get(), name.constData(), flags, 0644));
    if (!fd.valid()) {
        if (errno == ELOOP)
            return refuse(refusal, QStringLiteral("%1 is a link").arg(path));
        return refuse(refusal, QStringLiteral("cannot write %1: %2").arg(path, systemError()), Quiet);
    }
    struct stat status;
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_dev != folderStatus.st_dev)
        return refuse(refusal, QStringLiteral("%1 is no plain file on its folder's device").arg(path));
    if (!file.open(fd.get(), mode, QFileDevice::AutoCloseHandle))
        return refuse(refusal, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()), Quiet);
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
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace StorageWrite
