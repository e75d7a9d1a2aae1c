#include "isolatedrun.h"

#include <QDir>
#include <QFile>

#include <sched.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Qt's shared segments and semaphores take their System V key from ftok()
// of a file in the temp folder, and ftok() keeps only 16 bits of the inode:
// runs in other temp folders can get the same key and write into this run's
// words. A namespace of our own (inherited by the peers a test starts)
// keeps every run's keys apart.
void isolateSystemVKeys()
{
    if (::unshare(CLONE_NEWIPC) != 0)
        std::fprintf(stderr, "warning: no IPC namespace of our own (%s); shared segments may meet other runs'\n",
                     std::strerror(errno));
}

// The key files themselves: another run in the same temp folder removes and
// remakes them, which gives them new inodes and so new keys halfway through
// this run. A temp folder per process, inherited by its peers, keeps them.
void useTempFolderOfOurOwn(const QTemporaryDir &folder)
{
    if (folder.isValid())
        qputenv("TMPDIR", QFile::encodeName(folder.path()));
}

// The machine's device, kernel and mount folders ("/dev", "/proc",
// "/run/media" ...) as the runtime sees them: an empty folder of this run,
// inherited by the programs a test starts, so that no test touches the
// machine's own. Tests that need such files lay them out there or in a
// root of their own.
void useRootFolderOfOurOwn(const QTemporaryDir &folder)
{
    if (folder.isValid() && QDir(folder.path()).mkpath(QStringLiteral("root")))
        qputenv("HMI_ROOT_DIR", QFile::encodeName(folder.filePath(QStringLiteral("root"))));
}

} // namespace

IsolatedRun::IsolatedRun()
    : m_folder(QDir::tempPath() + QStringLiteral("/hmi-test-XXXXXX"))
{
    isolateSystemVKeys();
    useTempFolderOfOurOwn(m_folder);
    useRootFolderOfOurOwn(m_folder);
}
