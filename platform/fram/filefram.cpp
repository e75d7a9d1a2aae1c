/*
 * Keeps the settings memory in an ordinary file of PFram::Size bytes. Reads and writes take the
 * mutex, get the file through openFile() and move their bytes in runs that stop at the last
 * address. A failed transfer drops the file, so the next call opens it afresh. Opening for writing
 * has the whole file allocated before it is used, and the fault object hears of refusals and of
 * the return to working.
 */
#include "filefram.h"

#include "apppaths.h"
#include "kglobalpath.h"
#include "storagesync.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>

namespace {

// A run of bytes that may wrap past the chip's last address is at most two
// runs in the file.
template<typename Access>
bool forEachRun(quint32 address, quint32 length, Access access)
{
    quint32 done = 0;
    while (done < length) {
        const quint32 at = PFram::wrap(address + done);
        // Three bytes from 32767 make a run of one at 32767 and then, with `done` at 1, a run of
        // two at 0. A length of zero makes no run and succeeds.
        const quint32 run = qMin(length - done, PFram::Size - at);
        if (!access(at, done, run))
            return false;
        done += run;
    }
    return true;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("FileFram", text);
}

} // namespace

FileFram::FileFram(const QString &path)
    : m_path(path)
    , m_fault(tr("Storage"), tr("Non-volatile memory"), tr("write(s)"))
{
}

QString FileFram::defaultPath()
{
    return AppPaths::filePath(RESERVE_PATH + QStringLiteral("/fram"));
}

QString FileFram::storageName() const
{
    return QDir::toNativeSeparators(m_path);
}

StorageFault::Cause FileFram::writeFault() const
{
    return StorageFault::causeOf(m_path, m_lastError);
}

// Keeps the error for writeFault() and hands it to the fault with the number of writes lost: 1 for
// a failed transfer, 0 for a failed opening, where write() counts its own loss.
void FileFram::refuse(int error, int leftOut, const QString &detail)
{
    m_lastError = error;
    m_fault.failed(storageName(), m_path, error, leftOut, detail);
}

// Opened for reading and writing with every block given, else for reading
// only; false when the file cannot be had at all.
bool FileFram::openFile(bool forWriting)
{
    if (m_file && (m_writable || !forWriting))
        return true;
    // Write access is tried first even for a read when no file is open, and again at each write
    // while the file is held read-only.
    if (openForWriting())
        return true;
    // openForWriting() replaces m_file only when it succeeds, so a file already open for reading
    // is still there.
    if (m_file)
        return !forWriting;
    // A file that cannot be written is still read.
    auto file = std::make_unique<QFile>(m_path);
    if (file->size() == qint64(PFram::Size) && file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        m_file = std::move(file);
    return m_file && !forWriting;
}

bool FileFram::openForWriting()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Has to be asked before opening, which creates a missing file. It decides whether a file that
    // cannot be allocated is removed or, having been there before, kept.
    const bool existed = QFileInfo::exists(m_path);
    auto file = std::make_unique<QFile>(m_path);
    // Cleared so that a value left by an earlier call is not taken for this one; if it is still 0
    // after a failure, Qt's own text is used.
    errno = 0;
    if (!file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        const int error = errno;
        refuse(error, 0, tr("it cannot be opened for writing: %1")
                             .arg(error != 0 ? storageErrorText(error, m_path) : file->errorString()));
        return false;
    }
    const StorageResult allocated = allocateWhole(*file, PFram::Size);
    if (!allocated.ok) {
        // A file that is not whole is no memory: a later write could be
        // refused for want of a block.
        file->close();
        if (!existed)
            QFile::remove(m_path);
        refuse(allocated.error, 0, tr("the file cannot be given its %1 bytes: %2").arg(PFram::Size).arg(allocated.reason));
        return false;
    }
    m_file = std::move(file);
    m_writable = true;
    m_fault.resumed();
    return true;
}

bool FileFram::read(quint32 address, char *buffer, quint32 length)
{
    QMutexLocker locker(&m_mutex);
    // The runs are gathered here and copied out only when all have succeeded, so a failure in the
    // second leaves the caller's buffer alone.
    QByteArray bytes(int(length), '\0');
    const bool ok = openFile(false) && forEachRun(address, length, [&](quint32 at, quint32 done, quint32 run) {
        return m_file->seek(at) && m_file->read(bytes.data() + done, run) == qint64(run);
    });
    if (!ok) {
        qDebug() << "PFram::FM25V02_READ fail" << m_path;
        m_file.reset();
        m_writable = false;
        return false;
    }
    std::memcpy(buffer, bytes.constData(), length);
    return true;
}

bool FileFram::write(quint32 address, const char *buffer, quint32 length)
{
    QMutexLocker locker(&m_mutex);
    if (!openFile(true)) {
        m_fault.leftOut();
        return false;
    }
    errno = 0;
    const bool ok = forEachRun(address, length, [&](quint32 at, quint32 done, quint32 run) {
        return m_file->seek(at) && m_file->write(buffer + done, run) == qint64(run);
    });
    if (!ok) {
        // Error and text are taken before the reset below closes and destroys the file they come
        // from.
        const int error = errno;
        const QString reason = m_file->errorString();
        m_file.reset();
        m_writable = false;
        refuse(error, 1, reason);
        return false;
    }
    m_fault.resumed();
    return true;
}
