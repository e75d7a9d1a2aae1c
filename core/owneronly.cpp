/*
 * Narrows files to mode 0600 through an open descriptor, so the file inspected is the file
 * changed; restrictDatabase repeats this for a database's side files.
 */
#include "owneronly.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace OwnerOnly {

bool restrict(const QString &path, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("cannot make %1 owner-only: %2").arg(path, why);
        return false;
    };
    // Not through a link: what it points at may be another user's file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        return fail(errno == ELOOP ? QStringLiteral("it is a link") : QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat status;
    // The mask includes the set-id and sticky bits, so 04600 is changed too, while an exact 0600
    // skips fchmod.
    const bool done = ::fstat(fd, &status) == 0
                      && ((status.st_mode & 07777) == (S_IRUSR | S_IWUSR) || ::fchmod(fd, S_IRUSR | S_IWUSR) == 0);
    // Saved first because close() may overwrite errno.
    const int cause = errno;
    ::close(fd);
    return done || fail(QString::fromLocal8Bit(std::strerror(cause)));
}

bool restrictDatabase(const QString &path, QString *error)
{
    if (path.isEmpty() || path == QLatin1String(":memory:"))
        return true;
    bool all = true;
    // restrict() stands before "&& all" so that a failure does not skip the remaining files.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        all = restrict(path + QLatin1String(suffix), error) && all;
    return all;
}

} // namespace OwnerOnly
