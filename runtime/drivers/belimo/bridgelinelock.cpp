#include "bridgelinelock.h"

#include "kmessagecenter.h"
#include "ownedipc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct flock wholeFile(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// Whether process `pid` has `file` open with a lock on it: the kernel
// lists a descriptor's locks in its fdinfo.
bool holdsLockOn(qint64 pid, const struct stat &file)
{
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat opened;
        if (::stat(QFile::encodeName(descriptors.filePath(fd)).constData(), &opened) != 0
            || opened.st_dev != file.st_dev || opened.st_ino != file.st_ino)
            continue;
        QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
        if (info.open(QIODevice::ReadOnly) && info.readAll().contains("\nlock:"))
            return true;
    }
    return false;
}

// What is not this user's alone under the line's name is refused, told
// once per file in the message center, and never written.
int openLineFile(const QString &path, QString *why)
{
    const int fd = OwnedIpc::openOwnFile(path, why);
    static QMutex toldLock;
    static QSet<QString> told;
    QMutexLocker locker(&toldLock);
    if (fd < 0 && !told.contains(path)) {
        told.insert(path);
        static const QObject owner;
        KHost::postMessage(&owner, QStringLiteral("BACnet bridge"),
                           QStringLiteral("The line's lock file is refused: %1").arg(*why));
    } else if (fd >= 0) {
        told.remove(path);
        why->clear();
    }
    return fd;
}

} // namespace

BridgeLineLock::BridgeLineLock(unsigned int portNumber) : m_path(path(portNumber)) {}

BridgeLineLock::~BridgeLineLock()
{
    release();
    if (m_fd >= 0)
        ::close(m_fd);
}

QString BridgeLineLock::path(unsigned int portNumber)
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("t24_v4202_bac%1.lock").arg(portNumber));
}

bool BridgeLineLock::open()
{
    if (m_fd < 0)
        m_fd = openLineFile(m_path, &m_refusal);
    return m_fd >= 0;
}

bool BridgeLineLock::take()
{
    if (m_taken)
        return true;
    struct flock lock = wholeFile(F_WRLCK);
    m_taken = open() && ::fcntl(m_fd, F_OFD_SETLK, &lock) == 0;
    if (m_taken) {
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, pid.constData(), size_t(pid.size()), 0) != pid.size())
            qWarning("%s: the process id is not written", qPrintable(m_path));
    }
    return m_taken;
}

void BridgeLineLock::release()
{
    if (!m_taken)
        return;
    struct flock lock = wholeFile(F_UNLCK);
    ::fcntl(m_fd, F_OFD_SETLK, &lock);
    m_taken = false;
}

bool BridgeLineLock::isHeld()
{
    if (m_taken)
        return true;
    struct flock lock = wholeFile(F_WRLCK);
    // A file that cannot be opened cannot be locked either.
    if (!open() || ::fcntl(m_fd, F_OFD_GETLK, &lock) != 0)
        return false;
    return lock.l_type != F_UNLCK;
}

qint64 BridgeLineLock::writtenHolder() const
{
    char text[32] = {};
    if (m_fd < 0 || ::pread(m_fd, text, sizeof text - 1, 0) <= 0)
        return 0;
    bool ok = false;
    const qint64 pid = QByteArray(text).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

bool BridgeLineLock::endHolder(int waitMs)
{
    struct stat file;
    if (m_taken || !open() || ::fstat(m_fd, &file) != 0)
        return false;
    const qint64 pid = writtenHolder();
    if (pid == 0 || pid == QCoreApplication::applicationPid())
        return false;
    // Held open from before the check to the signal, the process handle
    // keeps the id from passing to another process in between.
    const int process = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (process < 0)
        return false;
    const bool killed =
        holdsLockOn(pid, file) && ::syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0) == 0;
    if (killed) {
        // The handle turns readable once the process has ended and its
        // files, the claim among them, are closed.
        struct pollfd ended = {process, POLLIN, 0};
        while (::poll(&ended, 1, waitMs) < 0 && errno == EINTR) {
        }
    }
    ::close(process);
    return killed && !isHeld();
}

BridgeLineUsers::BridgeLineUsers(unsigned int portNumber) : m_path(path(portNumber)) {}

BridgeLineUsers::~BridgeLineUsers()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString BridgeLineUsers::path(unsigned int portNumber)
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("t24_v4202_bac%1.users").arg(portNumber));
}

bool BridgeLineUsers::open()
{
    QString why;
    if (m_fd < 0)
        m_fd = openLineFile(m_path, &why);
    return m_fd >= 0;
}

bool BridgeLineUsers::holdsFileAtPath() const
{
    struct stat held;
    struct stat named;
    return ::fstat(m_fd, &held) == 0 && ::lstat(QFile::encodeName(m_path).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool BridgeLineUsers::join()
{
    if (m_fd >= 0 && !holdsFileAtPath()) {
        ::close(m_fd);
        m_fd = -1;
    }
    struct flock lock = wholeFile(F_RDLCK);
    return open() && ::fcntl(m_fd, F_OFD_SETLK, &lock) == 0;
}

bool BridgeLineUsers::anyone()
{
    // A write lock would conflict with every user's shared one.
    struct flock lock = wholeFile(F_WRLCK);
    return open() && ::fcntl(m_fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}
