#include "bridgelinelock.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct flock wholeFile(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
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
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return m_fd >= 0;
}

bool BridgeLineLock::take()
{
    if (m_taken)
        return true;
    struct flock lock = wholeFile(F_WRLCK);
    m_taken = open() && ::fcntl(m_fd, F_OFD_SETLK, &lock) == 0;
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
