#include "ownedipc.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The project id Qt gives ftok() for its System V keys.
constexpr int QtKeyProject = 'Q';

union SemaphoreArgument {
    int value;
    semid_ds *status;
    unsigned short *values;
};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool refuse(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

// Qt's name for a key: the prefix, the key's letters and its SHA-1, in the
// temporary folder.
QString keyFile(const QString &key, const QString &prefix)
{
    QString name = prefix;
    for (const QChar ch : key) {
        if ((ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')))
            name += ch;
    }
    name += QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
    return QDir::tempPath() + QLatin1Char('/') + name;
}

bool ownedAlone(const ipc_perm &perm)
{
    return perm.uid == ::geteuid() && perm.cuid == ::geteuid() && (perm.mode & 0077) == 0;
}

QString ownerText(const ipc_perm &perm)
{
    return QStringLiteral("made by user %1, owned by user %2, mode %3")
        .arg(perm.cuid)
        .arg(perm.uid)
        .arg(perm.mode & 0777, 4, 8, QLatin1Char('0'));
}

enum class Object { Segment, Semaphore };

// The key that the key file gives, or -1 while there is no key file; false
// for a key file that another user (or a link) put there.
bool keyOf(const QString &file, key_t &key, QString *why)
{
    key = -1;
    struct stat status;
    if (::lstat(QFile::encodeName(file).constData(), &status) != 0) {
        if (errno == ENOENT)
            return true;
        return refuse(why, QStringLiteral("%1: %2").arg(file, systemError(errno)));
    }
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return refuse(why, QStringLiteral("%1 is not a plain file of this user (user %2)").arg(file).arg(status.st_uid));
    key = ::ftok(QFile::encodeName(file).constData(), QtKeyProject);
    if (key == -1)
        return refuse(why, QStringLiteral("%1: %2").arg(file, systemError(errno)));
    return true;
}

// True when the object of the key file is this user's alone, or there is
// none yet.
bool checkObject(Object kind, const QString &file, QString *why)
{
    key_t key = -1;
    if (!keyOf(file, key, why))
        return false;
    if (key == -1)
        return true;
    const QString what = kind == Object::Segment ? QStringLiteral("shared-memory segment")
                                                 : QStringLiteral("lock semaphore");
    const int id = kind == Object::Segment ? ::shmget(key, 0, 0) : ::semget(key, 0, 0);
    if (id < 0) {
        if (errno == ENOENT)
            return true;
        return refuse(why, QStringLiteral("the %1 of %2: %3").arg(what, file, systemError(errno)));
    }
    ipc_perm perm{};
    bool inspected = false;
    if (kind == Object::Segment) {
        shmid_ds status{};
        inspected = ::shmctl(id, IPC_STAT, &status) == 0;
        perm = status.shm_perm;
    } else {
        semid_ds status{};
        SemaphoreArgument argument;
        argument.status = &status;
        inspected = ::semctl(id, 0, IPC_STAT, argument) == 0;
        perm = status.sem_perm;
    }
    if (!inspected)
        return refuse(why, QStringLiteral("the %1 of %2 is another user's (%3)").arg(what, file, systemError(errno)));
    if (!ownedAlone(perm))
        return refuse(why, QStringLiteral("the %1 of %2 is not this user's alone (%3)").arg(what, file, ownerText(perm)));
    return true;
}

bool checkKey(const QString &key, QString *why)
{
    return checkObject(Object::Semaphore, OwnedIpc::semaphoreKeyFile(key), why)
        && checkObject(Object::Segment, OwnedIpc::segmentKeyFile(key), why);
}

} // namespace

namespace OwnedIpc {

namespace {

// Whether `path` is a folder of this user alone; "" when it is, else why not.
QString notOursAlone(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return systemError(errno);
    if (status.st_uid != ::geteuid())
        return QStringLiteral("it belongs to user %1").arg(status.st_uid);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("it is no folder");
    if ((status.st_mode & 0077) != 0)
        return QStringLiteral("it is open to others (mode %1)").arg(status.st_mode & 0777, 4, 8, QLatin1Char('0'));
    return {};
}

} // namespace

QString useTempFolderOfOurOwn(QString *told)
{
    const QString shared = QDir::tempPath();
    if (notOursAlone(shared).isEmpty())
        return shared;
    const QString own = QStringLiteral("%1/hmi-%2").arg(shared).arg(::geteuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    QString why = notOursAlone(own);
    // Ours, but made open to others by an earlier umask or by hand.
    if (why.startsWith(QLatin1String("it is open")) && ::chmod(QFile::encodeName(own).constData(), 0700) == 0)
        why.clear();
    QString folder = own;
    if (!why.isEmpty()) {
        QByteArray pattern = QFile::encodeName(own + QStringLiteral("-XXXXXX"));
        if (!::mkdtemp(pattern.data())) {
            if (told)
                *told = QStringLiteral("the runtime's key and lock files stay in %1: %2 is refused (%3) and no "
                                       "folder of its own can be made (%4)")
                            .arg(shared, own, why, systemError(errno));
            return shared;
        }
        folder = QFile::decodeName(pattern);
        if (told)
            *told = QStringLiteral("%1 is refused (%2): the runtime's key and lock files are in %3, met only by the "
                                   "programs it starts")
                        .arg(own, why, folder);
    }
    qputenv("TMPDIR", QFile::encodeName(folder));
    return folder;
}

QString segmentKeyFile(const QString &key)
{
    return keyFile(key, QStringLiteral("qipc_sharedmemory_"));
}

QString semaphoreKeyFile(const QString &key)
{
    return keyFile(key, QStringLiteral("qipc_systemsem_"));
}

int openOwnFile(const QString &path, QString *why)
{
    // Non-blocking, so that a pipe put in the file's place cannot hold the
    // opening; the descriptor is switched back for the caller.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        refuse(why, QStringLiteral("%1 cannot be opened: %2").arg(path, systemError(errno)));
        return -1;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()
        || (status.st_mode & 0077) != 0) {
        refuse(why, QStringLiteral("%1 is not a plain file of this user alone (user %2, mode %3); refused")
                        .arg(path)
                        .arg(status.st_uid)
                        .arg(status.st_mode & 0777, 4, 8, QLatin1Char('0')));
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool setKey(QSharedMemory &memory, const QString &key, QString *why)
{
    if (!checkKey(key, why)) {
        memory.setKey(QString());
        return false;
    }
    memory.setKey(key);
    return true;
}

// Attaching and creating open the lock semaphore and take it: another
// user's must be found before. What another user cannot remove, one seen
// ours after stays ours.
bool attach(QSharedMemory &memory, QSharedMemory::AccessMode mode, QString *why)
{
    if (memory.isAttached())
        return true;
    const QString key = memory.key();
    if (key.isEmpty() || !checkKey(key, why))
        return key.isEmpty() ? refuse(why, QStringLiteral("the shared memory has no key")) : false;
    // Without a segment Qt's attach would make the lock semaphore and, at
    // the next try, remove it again: under a creator that is taking it
    // then, which fails its create (a driver polling for the image of the
    // server it started made that server fail its start).
    if (!QFileInfo::exists(segmentKeyFile(key)))
        return refuse(why, QStringLiteral("no shared-memory segment %1 yet").arg(key));
    if (!memory.attach(mode))
        return refuse(why, memory.errorString());
    if (!checkKey(key, why)) {
        memory.detach();
        return false;
    }
    return true;
}

bool create(QSharedMemory &memory, int size, QString *why)
{
    const QString key = memory.key();
    if (key.isEmpty() || !checkKey(key, why))
        return key.isEmpty() ? refuse(why, QStringLiteral("the shared memory has no key")) : false;
    if (!memory.create(size, QSharedMemory::ReadWrite))
        return refuse(why, memory.errorString());
    if (!checkKey(key, why)) {
        memory.detach();
        return false;
    }
    return true;
}

} // namespace OwnedIpc
