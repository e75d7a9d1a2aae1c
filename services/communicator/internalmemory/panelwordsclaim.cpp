#include "panelwordsclaim.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace PanelWordsClaim {

namespace {

QString lockPath(const QString &key)
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("hmi_panel_words-%1-%2.lock").arg(getuid()).arg(QString::fromLatin1(digest)));
}

// Why no lock file can be made or replaced in the temporary folder (a
// read-only file system, no right to write); empty when one can.
QString folderRefusal()
{
    const QString folder = QDir::tempPath();
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return {};
    return QStringLiteral("its lock file cannot be made in %1: %2")
        .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

bool claim(const QString &key, QString *why)
{
    static QMutex mutex;
    // Held to the end of the process: the words are the process's until then.
    static QHash<QString, std::shared_ptr<QLockFile>> held;
    QMutexLocker locker(&mutex);
    if (held.contains(key))
        return true;
    auto lock = std::make_shared<QLockFile>(lockPath(key));
    // Stale only when its process is gone, however long that one runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held.insert(key, lock);
        return true;
    }
    // A lock file left by a runtime that ended is taken over, unless the
    // folder cannot be written: that is the cause then, not the runtime.
    const QString unwritable = folderRefusal();
    qint64 pid = 0;
    QString hostName;
    QString application;
    if (lock->error() != QLockFile::LockFailedError || !unwritable.isEmpty())
        *why = unwritable.isEmpty() ? QStringLiteral("its lock file %1 cannot be made").arg(lockPath(key)) : unwritable;
    else if (lock->getLockInfo(&pid, &hostName, &application))
        *why = QStringLiteral("it belongs to the runtime of process %1 (%2) on the same root folder").arg(pid).arg(application);
    else
        *why = QStringLiteral("another runtime on the same root folder holds it (%1)").arg(lockPath(key));
    return false;
}

} // namespace PanelWordsClaim
