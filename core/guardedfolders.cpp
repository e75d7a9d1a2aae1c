/*
 * Opens folders as descriptors and, below a base, refuses links, other devices and names that
 * climb. enter walks from a base down to a folder and, on success, records the first folder below
 * that base; open later looks a path up in these records and repeats the walk for one inside them,
 * while other paths are opened directly. The records are shared by the whole process behind a
 * mutex. A refused walk returns with its folder closed and the reason filled in.
 */
#include "guardedfolders.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GuardedFolders {

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    // Releasing first keeps self-assignment harmless: the number leaves m_fd, reset finds nothing
    // to close and puts it back.
    reset(other.release());
    return *this;
}

int Descriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void Descriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

namespace {

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The guarded folders (the first folder below each base entered), each
// with its base: a handful on a panel.
class Guarded
{
public:
    void add(const QString &folder, const QString &base)
    {
        QMutexLocker lock(&m_mutex);
        m_bases.insert(folder, base);
    }

    // The base of the guarded folder `path` lies within, or empty.
    QString baseOf(const QString &path) const
    {
        QMutexLocker lock(&m_mutex);
        if (m_bases.isEmpty())
            return {};
        // Goes up one folder at a time on whole names: /a/b/c, /a/b, /a. A plain prefix test would
        // also match /a/bc for /a/b.
        for (QString at = path; !at.isEmpty() && at != QLatin1String("/");) {
            const auto found = m_bases.constFind(at);
            if (found != m_bases.constEnd())
                return *found;
            const int slash = at.lastIndexOf(QLatin1Char('/'));
            at.truncate(slash);
        }
        return {};
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_bases;
};

Guarded &guarded()
{
    static Guarded folders;
    return folders;
}

void (*afterOpen)(const QString &) = nullptr;

void stop(Entered &entered, const QString &why, bool laidThere)
{
    // Read before the folder is closed, since close can change errno.
    entered.error = laidThere ? EEXIST : (errno != 0 ? errno : EIO);
    entered.folder.reset();
    entered.refusal = why;
    entered.laidThere = laidThere;
}

// What stands at `name` in `folder` instead of a folder: "is a link", "is
// no folder"; empty when nothing or a folder does.
QString whatStands(int folder, const QByteArray &name, const QString &path)
{
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(status.st_mode))
        return QString();
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("%1 is a link").arg(path);
    return QStringLiteral("%1 is no folder").arg(path);
}

// Each name is opened relative to the descriptor of the folder before it, so a path changed
// meanwhile cannot divert a step already taken. The base is opened with links followed; only the
// names below it must be real folders.
Entered walk(const QString &base, const QString &relative, bool make)
{
    Entered entered;
    const auto stopped = [&entered](const QString &why, bool laidThere) {
        stop(entered, why, laidThere);
        return std::move(entered);
    };
    entered.folder.reset(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat status;
    if (!entered.folder.valid() || ::fstat(entered.folder.get(), &status) != 0)
        return stopped(QStringLiteral("cannot enter %1: %2").arg(base, systemError()), false);
    const dev_t device = status.st_dev;
    entered.path = QDir::cleanPath(QDir(base).absolutePath());
    for (const QString &name : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        entered.path += QLatin1Char('/') + name;
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            return stopped(QStringLiteral("%1 climbs").arg(entered.path), true);
        const QByteArray encoded = QFile::encodeName(name);
        // An existing entry is no failure yet: openat decides whether it is a folder.
        if (make && ::mkdirat(entered.folder.get(), encoded.constData(), 0755) != 0 && errno != EEXIST)
            return stopped(QStringLiteral("cannot make %1: %2").arg(entered.path, systemError()), false);
        Descriptor next(::openat(entered.folder.get(), encoded.constData(), FolderFlags));
        if (!next.valid()) {
            // The text is made before whatStands, whose fstatat can change errno.
            const QString failure = QStringLiteral("cannot enter %1: %2").arg(entered.path, systemError());
            const QString laidThere = whatStands(entered.folder.get(), encoded, entered.path);
            return laidThere.isEmpty() ? stopped(failure, false) : stopped(laidThere, true);
        }
        if (::fstat(next.get(), &status) != 0 || status.st_dev != device)
            return stopped(QStringLiteral("%1 lies on another device").arg(entered.path), true);
        // Closes the parent, so the walk holds at most two descriptors at a time.
        entered.folder = std::move(next);
    }
    return entered;
}

} // namespace

Entered enter(const QString &base, const QString &relative, bool make)
{
    Entered entered = walk(base, relative, make);
    // For usb/logs under /media this gives usb, so a later open of /media/usb/other is walked too.
    // An empty relative path records nothing.
    const QString first = relative.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
    if (entered.ok() && !first.isEmpty())
        guarded().add(QDir::cleanPath(QDir(base).absolutePath() + QLatin1Char('/') + first),
                      QDir::cleanPath(QDir(base).absolutePath()));
    return entered;
}

Entered open(const QString &path)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    const QString base = guarded().baseOf(folder);
    Entered entered;
    if (!base.isEmpty()) {
        // With base /media, /media/usb/logs leaves /usb/logs, whose leading slash walk skips as an
        // empty part. Passing false means that opening makes no folder.
        entered = walk(base, folder.mid(base.size()), false);
    } else {
        entered.path = folder;
        entered.folder.reset(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!entered.ok())
            stop(entered, QStringLiteral("cannot enter %1: %2").arg(folder, systemError()), false);
    }
    if (entered.ok() && afterOpen)
        afterOpen(folder);
    return entered;
}

void setAfterOpenHook(void (*hook)(const QString &))
{
    afterOpen = hook;
}

} // namespace GuardedFolders
