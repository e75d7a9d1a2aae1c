/*
 * Reads and changes blocks in a word file and supplies the lock that orders such accesses. Neither
 * block function takes that lock, so a caller that reads, changes and writes back must hold one
 * Lock across both calls. The block functions report failure as false.
 */
#include "wordfileblock.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace WordFileBlock {

bool readFileBlock(const QString &path, int word, int size, QByteArray &out)
{
    QFile file(path);
    if (word < 0 || size < 0 || !file.open(QIODevice::ReadOnly)) {
        qDebug() << "not success in read FRAM Block";
        return false;
    }
    const qint64 at = 2 * qint64(word);
    // In a 10-byte file with size 2, word 4 gives 8 + 2 = 10 and passes; word 5 gives 12 and
    // fails.
    if (at + size > file.size() || !file.seek(at)) {
        qDebug() << "read fail in read FRAM Block";
        return false;
    }
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size) {
        qDebug() << "read fail in read FRAM Block";
        return false;
    }
    out = bytes;
    return true;
}

bool writeFileBlock(const QString &path, int word, const QByteArray &data)
{
    QFile file(path);
    if (word < 0 || !file.open(QIODevice::ReadWrite)) {
        qDebug() << "InternalMemory::writeFileBlock open file error" << path;
        return false;
    }
    const qint64 at = 2 * qint64(word);
    // QFile buffers writes, so a failure may show only at the flush.
    if (at + data.size() > file.size() || !file.seek(at) || file.write(data) != data.size() || !file.flush()) {
        qDebug() << "InternalMemory::writeFileBlock write error" << path;
        return false;
    }
    return true;
}

Lock::Lock(const QString &path, Mode mode)
{
    // Read-only access is enough even for an exclusive flock.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    int locked;
    do {
        locked = ::flock(fd, mode == Exclusive ? LOCK_EX : LOCK_SH);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        qDebug() << "WordFileBlock: cannot lock" << path;
        ::close(fd);
        return;
    }
    m_fd = fd;
}

Lock::~Lock()
{
    // Closing the descriptor releases the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace WordFileBlock
