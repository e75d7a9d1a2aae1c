#include "filefram.h"

#include "apppaths.h"
#include "kglobalpath.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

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
        const quint32 run = qMin(length - done, PFram::Size - at);
        if (!access(at, done, run))
            return false;
        done += run;
    }
    return true;
}

} // namespace

FileFram::FileFram(const QString &path)
    : m_path(path)
{
}

QString FileFram::defaultPath()
{
    return AppPaths::filePath(RESERVE_PATH + QStringLiteral("/fram"));
}

bool FileFram::openFile()
{
    if (m_file)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    auto file = std::make_unique<QFile>(m_path);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)
        || (file->size() != qint64(PFram::Size) && !file->resize(PFram::Size))) {
        qWarning() << "FileFram: cannot make" << m_path << file->errorString();
        return false;
    }
    m_file = std::move(file);
    return true;
}

bool FileFram::read(quint32 address, char *buffer, quint32 length)
{
    QMutexLocker locker(&m_mutex);
    QByteArray bytes(int(length), '\0');
    const bool ok = openFile() && forEachRun(address, length, [&](quint32 at, quint32 done, quint32 run) {
        return m_file->seek(at) && m_file->read(bytes.data() + done, run) == qint64(run);
    });
    if (!ok) {
        qDebug() << "PFram::FM25V02_READ fail";
        m_file.reset();
        return false;
    }
    std::memcpy(buffer, bytes.constData(), length);
    return true;
}

bool FileFram::write(quint32 address, const char *buffer, quint32 length)
{
    QMutexLocker locker(&m_mutex);
    const bool ok = openFile() && forEachRun(address, length, [&](quint32 at, quint32 done, quint32 run) {
        return m_file->seek(at) && m_file->write(buffer + done, run) == qint64(run);
    });
    if (!ok) {
        qDebug() << "PFram::FM25V02_WRITE fail" << m_path;
        m_file.reset();
    }
    return ok;
}
