#include "sealedchild.h"

#include <QByteArrayList>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr unsigned FirstInherited = 3;

// Runs between fork and exec in a child of a threaded process: system calls
// only, no allocation.
void closeInheritedOnExec()
{
    if (::close_range(FirstInherited, ~0u, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11 know no CLOSE_RANGE_CLOEXEC.
    rlimit limit{};
    rlim_t end = 1024;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        end = std::min<rlim_t>(limit.rlim_cur, 1 << 20);
    for (rlim_t descriptor = FirstInherited; descriptor < end; ++descriptor)
        ::fcntl(int(descriptor), F_SETFD, FD_CLOEXEC);
}

void reportError(int pipe)
{
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(pipe, &error, sizeof error);
}

} // namespace

void SealedProcess::setupChildProcess()
{
    closeInheritedOnExec();
}

bool startSealedDetached(const QString &program, const QStringList &arguments)
{
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    // Made before the fork: the child may not allocate.
    QByteArrayList encoded{QFile::encodeName(path)};
    for (const QString &argument : arguments)
        encoded.append(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Carries the error of a start that failed; closed unread by the exec.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t goBetween = ::fork();
    if (goBetween == 0) {
        // Ends at once, so that the program is nobody's child.
        ::setsid();
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGPIPE, SIG_DFL);
            closeInheritedOnExec();
            ::execv(argv.front(), argv.data());
            reportError(report[1]);
            ::_exit(127);
        }
        if (child < 0)
            reportError(report[1]);
        ::_exit(0);
    }
    ::close(report[1]);
    bool started = false;
    if (goBetween > 0) {
        while (::waitpid(goBetween, nullptr, 0) < 0 && errno == EINTR) {
        }
        int error = 0;
        ssize_t got;
        while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        started = got == 0;
    }
    ::close(report[0]);
    return started;
}
