/*
 * Leaves the machine's network in three steps that stop at the first failure: unshare into new
 * namespaces, map the ids, raise the loopback. A failure after the first step leaves the process
 * inside the new namespaces, so the caller should end rather than carry on.
 */
#include "privatenetwork.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PrivateNetwork {

namespace {

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// The kernel takes an id map in one write() only.
bool writeProcFile(const char *path, const QByteArray &text, QString *error)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    // A partial write counts as a failure, as the rest could not be sent in a second one.
    const bool written = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
    // Kept before close(), which may change errno.
    const int number = errno;
    if (fd >= 0)
        ::close(fd);
    if (!written)
        *error = QStringLiteral("cannot write %1: %2").arg(QString::fromLatin1(path), systemError(number));
    return written;
}

// Each id stands for itself inside: files and processes keep their owner.
bool mapOwnIds(uid_t uid, gid_t gid, QString *error)
{
    // An unprivileged process may map its group only once it gave up setgroups().
    return writeProcFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1\n", error)
           && writeProcFile("/proc/self/setgroups", "deny", error)
           && writeProcFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1\n",
                            error);
}

// A new network namespace has its loopback down.
bool bringLoopbackUp(QString *error)
{
    // Nothing is sent through this socket; it only gives the ioctl() calls a descriptor.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = QStringLiteral("no socket for the loopback: %1").arg(systemError(errno));
        return false;
    }
    ifreq request{};
    // The request starts zeroed and one byte is held back, so the name stays terminated.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The flags are read first, so that IFF_UP is added to those already set.
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags = short(request.ifr_flags | IFF_UP);
        up = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    const int number = errno;
    ::close(fd);
    if (!up)
        *error = QStringLiteral("cannot bring the loopback up: %1").arg(systemError(number));
    return up;
}

} // namespace

bool enter(QString *error)
{
    // Read before unshare(): until the maps are written, the new namespace shows the overflow ids
    // instead. Uid 1000 then gets the map line "1000 1000 1".
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        *error = QStringLiteral("no private network namespace: unshare(CLONE_NEWUSER | CLONE_NEWNET) failed (%1); "
                                "this machine does not let an unprivileged user make user namespaces "
                                "(see user.max_user_namespaces, kernel.unprivileged_userns_clone or the "
                                "security module's user-namespace rule)")
                     .arg(systemError(errno));
        return false;
    }
    return mapOwnIds(uid, gid, error) && bringLoopbackUp(error);
}

} // namespace PrivateNetwork
