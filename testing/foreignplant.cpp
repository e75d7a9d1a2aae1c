/*
 * Forks child processes that put files, links, sockets and System V segments under names the
 * runtime would use, as another account when root allows it. The plant methods wrap their work in
 * lambdas for runChild, which waits for a one-byte answer and then leaves the child alive, holding
 * what it made. Ids and descriptors stored by a lambda stay in the child's memory; the parent
 * learns only success or failure. The destructor closes the end pipes and reaps the children, so
 * their cleanup is over before the temporary folder is removed.
 */
#include "foreignplant.h"

#include "ownedipc.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
// ftok() mixes this into the key, so planting and checking must use the value QSharedMemory uses,
// or they would reach another segment.
constexpr int QtKeyProject = 'Q';

std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// A file open to everyone, made by the child alone.
bool makeOpenFile(const std::string &path)
{
    // O_EXCL refuses a name that exists, even as a dangling link, so a leftover never passes for a
    // plant.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return false;
    const bool made = ::fchmod(fd, 0666) == 0;
    ::close(fd);
    return made;
}

} // namespace

ForeignPlant::ForeignPlant()
    : m_folder(QStringLiteral("/tmp/hmi-foreign-XXXXXX"))
    , m_previousTmpDir(qgetenv("TMPDIR"))
{
    // QTemporaryDir makes its folder for the owner alone; without this chmod the other account
    // could create nothing in it.
    m_valid = m_folder.isValid() && ::chmod(QFile::encodeName(m_folder.path()).constData(), 01777) == 0;
    if (m_valid)
        qputenv("TMPDIR", QFile::encodeName(m_folder.path()));
}

ForeignPlant::~ForeignPlant()
{
    for (const Child &child : qAsConst(m_children)) {
        ::close(child.endPipe);
        int status = 0;
        // Waiting for the exit, not just closing the pipe, ensures cleanUp has run before m_folder
        // is destroyed. A signal only restarts the wait.
        while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    qputenv("TMPDIR", m_previousTmpDir);
}

bool ForeignPlant::asOtherUser()
{
    return ::geteuid() == 0;
}

bool ForeignPlant::runChild(const std::function<bool()> &plant, int holdMs, const std::function<void()> &afterHold,
                            const std::function<void()> &cleanUp)
{
    int answer[2];
    int end[2];
    // Close-on-exec keeps the pipe ends out of programs the test starts: one holding the write end
    // of `end` would keep the child from seeing it close.
    if (::pipe2(answer, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(end, O_CLOEXEC) != 0) {
        ::close(answer[0]);
        ::close(answer[1]);
        return false;
    }
    const bool other = asOtherUser();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child: system calls only, the parent has threads.
        ::close(answer[0]);
        ::close(end[1]);
        // Each earlier child ends when the parent alone lets it go.
        for (const Child &earlier : qAsConst(m_children))
            ::close(earlier.endPipe);
        ::umask(0);
        // Groups go before the user id, since after setuid() the child no longer has the right to
        // change them. If a step fails, nothing is planted and the answer is 0.
        const char planted =
            (!other || (::setgroups(0, nullptr) == 0 && ::setgid(NoGroup) == 0 && ::setuid(Nobody) == 0)) && plant()
                ? 1
                : 0;
        (void)!::write(answer[1], &planted, 1);
        ::close(answer[1]);
        // Nothing is ever written to this pipe; the parent closing it wakes poll() with a hangup.
        // With holdMs 200 a timeout runs afterHold and then waits without limit; with -1 there is
        // no timeout, so afterHold never runs.
        pollfd told = {end[0], POLLIN, 0};
        int waited = 0;
        do {
            waited = ::poll(&told, 1, holdMs);
        } while (waited < 0 && errno == EINTR);
        if (waited == 0) {
            afterHold();
            while (::poll(&told, 1, -1) < 0 && errno == EINTR) {
            }
        }
        // Runs after a failed plant too, so it must cope with ids still at -1. _exit() then skips
        // the destructors copied from the parent, which would remove the folder.
        cleanUp();
        ::_exit(0);
    }
    ::close(answer[1]);
    ::close(end[0]);
    if (pid < 0) {
        ::close(answer[0]);
        ::close(end[1]);
        return false;
    }
    // Recorded before the answer is known, so that a child whose plant failed is still ended and
    // reaped.
    m_children.append(Child{pid, end[1]});
    char planted = 0;
    ssize_t got = 0;
    do {
        got = ::read(answer[0], &planted, 1);
    } while (got < 0 && errno == EINTR);
    ::close(answer[0]);
    // A child that dies before answering closes its end, read() returns 0, and the plant counts as
    // failed.
    return got == 1 && planted == 1;
}

bool ForeignPlant::plantFile(const QString &path, const QByteArray &content)
{
    const std::string file = local(path);
    const std::string bytes = content.toStdString();
    return runChild(
        [file, bytes] {
            if (!makeOpenFile(file))
                return false;
            const int fd = ::open(file.c_str(), O_WRONLY);
            const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
            if (fd >= 0)
                ::close(fd);
            return written;
        },
        -1, [] {}, [] {});
}

bool ForeignPlant::plantLink(const QString &path, const QString &target)
{
    const std::string link = local(path);
    const std::string to = local(target);
    return runChild([link, to] { return ::symlink(to.c_str(), link.c_str()) == 0; }, -1, [] {}, [] {});
}

bool ForeignPlant::plantListener(const QString &path)
{
    const std::string socketPath = local(path);
    // The path needs room for its closing zero: with a sun_path of 108 bytes, 107 characters fit
    // and 108 are refused.
    if (socketPath.size() + 1 > sizeof(sockaddr_un::sun_path))
        return false;
    auto listening = std::make_shared<int>(-1);
    return runChild(
        [socketPath, listening] {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
            *listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // Connecting needs write permission on the socket file, hence the chmod. The kernel
            // completes connections into the backlog without accept(), so clients get through and
            // then hear nothing.
            return *listening >= 0 && ::bind(*listening, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                && ::chmod(socketPath.c_str(), 0777) == 0 && ::listen(*listening, 8) == 0;
        },
        -1, [] {}, [socketPath] { ::unlink(socketPath.c_str()); });
}

bool ForeignPlant::plantSegment(const QString &key, int size, char fill, int holdMs)
{
    const std::string segmentFile = local(OwnedIpc::segmentKeyFile(key));
    const std::string semaphoreFile = local(OwnedIpc::semaphoreKeyFile(key));
    // Both made by the child, known to the parent once it answered.
    auto segment = std::make_shared<int>(-1);
    // The three lambdas run in the same child, so the ids stored by the first reach the other two
    // through these pointers.
    auto semaphore = std::make_shared<int>(-1);
    return runChild(
        [=] {
            // The key files must exist first, because ftok() builds the key from their inode.
            if (!makeOpenFile(segmentFile) || !makeOpenFile(semaphoreFile))
                return false;
            *segment = ::shmget(::ftok(segmentFile.c_str(), QtKeyProject), size_t(size), IPC_CREAT | IPC_EXCL | 0666);
            *semaphore = ::semget(::ftok(semaphoreFile.c_str(), QtKeyProject), 1, IPC_CREAT | IPC_EXCL | 0666);
            if (*segment < 0 || *semaphore < 0)
                return false;
            void *bytes = ::shmat(*segment, nullptr, 0);
            if (bytes == reinterpret_cast<void *>(-1))
                return false;
            std::memset(bytes, fill, size_t(size));
            ::shmdt(bytes);
            // A semaphore made afresh holds 0: taken.
            return true;
        },
        holdMs,
        [semaphore] {
            // Adds 1 to semaphore number 0, which lets a process waiting for the lock go on.
            sembuf give = {0, 1, 0};
            ::semop(*semaphore, &give, 1);
        },
        [segment, semaphore] {
            ::shmctl(*segment, IPC_RMID, nullptr);
            ::semctl(*semaphore, 0, IPC_RMID);
        });
}

bool ForeignPlant::plantSegmentHandedOver(const QString &key, int size, char fill)
{
    const std::string segmentFile = local(OwnedIpc::segmentKeyFile(key));
    const std::string semaphoreFile = local(OwnedIpc::semaphoreKeyFile(key));
    // Made here in the parent so that they belong to this user. Mode 0600 does not stop the child,
    // since ftok() only needs to stat them.
    for (const std::string &file : {segmentFile, semaphoreFile}) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    // Read before the fork, because in the child these calls would give the other account's ids.
    const uid_t owner = ::geteuid();
    const gid_t group = ::getegid();
    auto segment = std::make_shared<int>(-1);
    auto semaphore = std::make_shared<int>(-1);
    return asOtherUser() && runChild(
        [=] {
            *segment = ::shmget(::ftok(segmentFile.c_str(), QtKeyProject), size_t(size), IPC_CREAT | IPC_EXCL | 0600);
            *semaphore = ::semget(::ftok(semaphoreFile.c_str(), QtKeyProject), 1, IPC_CREAT | IPC_EXCL | 0600);
            if (*segment < 0 || *semaphore < 0)
                return false;
            void *bytes = ::shmat(*segment, nullptr, 0);
            if (bytes == reinterpret_cast<void *>(-1))
                return false;
            std::memset(bytes, fill, size_t(size));
            ::shmdt(bytes);
            // IPC_SET writes the mode along with the owner, so the present status is read first to
            // keep 0600.
            shmid_ds segmentStatus{};
            semid_ds semaphoreStatus{};
            if (::shmctl(*segment, IPC_STAT, &segmentStatus) != 0 || ::semctl(*semaphore, 0, IPC_STAT, &semaphoreStatus) != 0)
                return false;
            // Only the owner changes; the creator's id stays, which also lets the child remove
            // both in cleanUp.
            segmentStatus.shm_perm.uid = owner;
            segmentStatus.shm_perm.gid = group;
            semaphoreStatus.sem_perm.uid = owner;
            semaphoreStatus.sem_perm.gid = group;
            // Free, as a runtime's own lock is between uses.
            return ::shmctl(*segment, IPC_SET, &segmentStatus) == 0 && ::semctl(*semaphore, 0, SETVAL, 1) == 0
                && ::semctl(*semaphore, 0, IPC_SET, &semaphoreStatus) == 0;
        },
        -1, [] {},
        [segment, semaphore] {
            ::shmctl(*segment, IPC_RMID, nullptr);
            ::semctl(*semaphore, 0, IPC_RMID);
        });
}

bool ForeignPlant::segmentHoldsOnly(const QString &key, int size, char fill) const
{
    // Size 0 without IPC_CREAT only finds an existing segment, so a removed one gives false and is
    // not made anew.
    const int id = ::shmget(::ftok(local(OwnedIpc::segmentKeyFile(key)).c_str(), QtKeyProject), 0, 0);
    if (id < 0)
        return false;
    void *bytes = ::shmat(id, nullptr, SHM_RDONLY);
    if (bytes == reinterpret_cast<void *>(-1))
        return false;
    // Copies `size` bytes, which must not be more than the segment was planted with.
    const QByteArray content(static_cast<const char *>(bytes), size);
    ::shmdt(bytes);
    return content == QByteArray(size, fill);
}
